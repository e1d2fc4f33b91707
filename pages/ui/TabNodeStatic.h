#pragma once
// The tab strip window: paints the list's tabs and forwards clicks to it.
#include "description/TabNodeMntInfo.h"
#include "pages/ui/NavWidget.h"

class CTabNodeStatic : public CNavWidget {
public:
    CTabNodeStatic(wxWindow* parent, wxWindowID id);

    // The host sets the list's page owner and notify window, then loads.
    CTabNodeMntInfo& List() { return m_list; }
    int GetNeededHeight(int width) const { return m_list.GetNeededHeight(width); }
    int GetPreferredWidth();
    // The tabs are placed again at the next paint.
    void MarkLayoutNeeded() { m_layoutNeeded = true; }
    // A click or double click at a point of the strip.
    bool Click(const wxPoint& at);

protected:
    void PaintContent(wxDC& dc, const wxSize& client, bool resized) override;

private:
    CTabNodeMntInfo m_list;
    bool m_layoutNeeded = true;
    int m_preferredWidth = 0;
};
