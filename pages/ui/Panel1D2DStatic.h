#pragma once
// The on/off panel window: the header and item switches of the list in three
// columns on a light grey ground with picture corners; clicks go to the list,
// message 1180 selects an item.
#include "description/Panel1D2DMntInfo.h"
#include "pages/ui/NavWidget.h"

class CPrivateMessageEvent;

// The four corner pictures of the switch panels, at natural size.
void DrawPanelCorners(INavPainter& painter, const wxSize& client);

class CPanel1D2DStatic : public CNavWidget {
public:
    CPanel1D2DStatic(wxWindow* parent, wxWindowID id);

    CPanel1D2DMntInfo& List() { return m_list; }
    // Loads the list (the host set owner and notify window) and lays it out anew.
    bool Load(const wxString& fileName);
    // A click or double click at a point of the panel (tests call these too).
    bool Click(const wxPoint& at, bool doubleClick);

protected:
    void PaintContent(wxDC& dc, const wxSize& client, bool resized) override;

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    CPanel1D2DMntInfo m_list;
    bool m_layoutNeeded = true;
};
