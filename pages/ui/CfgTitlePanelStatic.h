#pragma once
// The title column window: paints the node list with its picture scroll bar,
// forwards clicks, drags the thumb, scrolls with the wheel and selects a node on
// message 1180.
#include "description/CfgTitlePanelMntInfo.h"
#include "pages/ui/NavWidget.h"

class CPrivateMessageEvent;

class CCfgTitlePanelStatic : public CNavWidget {
public:
    CCfgTitlePanelStatic(wxWindow* parent, wxWindowID id);

    CCfgTitlePanelMntInfo& List() { return m_list; }
    // Light grey panel and nodes (the host's look), before loading.
    void UseLightBackground();
    void SetNodeImages(const wxString& normal, const wxString& selected);
    // The content width + 20, measured once.
    int GetPreferredWidth();

    // Mouse input as the handlers receive it (tests call these too).
    void PointerDown(const wxPoint& at);
    void PointerMove(const wxPoint& at);
    void PointerUp();
    void DoubleClick(const wxPoint& at);
    void WheelTurn(int rotation);
    bool IsDragging() const { return m_dragging; }

protected:
    void PaintContent(wxDC& dc, const wxSize& client, bool resized) override;

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void StartDrag(const wxPoint& at);

    CCfgTitlePanelMntInfo m_list;
    std::uint32_t m_background = NavRgb(43, 64, 89);
    wxPoint m_last;
    bool m_dragging = false;
    int m_preferredWidth = 0;
};
