#pragma once
// The batch device progress list: one row per batch item with its picture, its
// name and a status line that the list composes from the item's state at every
// repaint, on green or red once the device is done and over a moving block bar
// while it is worked on. A skinned scroll bar appears when the rows do not fit.
// A click on a row selects it and is reported to the notify window (message
// 1185, wParam the row).
#include "devices/NetUpgradeList.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/window.h>

enum : int { kMsgUpgradeRowClicked = 1185, kIdUpgradeList = 1597 };

class CNetUpgradeStatic : public wxWindow {
public:
    CNetUpgradeStatic(wxWindow* parent, wxWindowID id = kIdUpgradeList);

    CNetUpgradeList& Rows() { return m_list; }
    int AddDevice(std::unique_ptr<BatchDeviceItem>& item, const wxString& picturePath, bool atFront) {
        return m_list.AddDevice(item, picturePath, atFront);
    }
    void Clear() { m_list.Clear(); }
    wxWindow* notifyWindow = nullptr;

    // Draws the whole list as a paint does (tests render it off screen).
    void Render(wxDC& dc, const wxSize& size);

private:
    void DrawRow(wxDC& dc, CNetUpgradeInfo& row, bool selected, int left, int top, int right);
    void LeftDown(const wxPoint& point);

    CNetUpgradeList m_list;
    wxBitmap m_back;
    wxFont m_font;
};
