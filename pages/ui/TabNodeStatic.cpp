#include "pages/ui/TabNodeStatic.h"

CTabNodeStatic::CTabNodeStatic(wxWindow* parent, wxWindowID id) : CNavWidget(parent, id) {
    m_list.m_stripWindow = this;
    m_list.m_measure = DefaultFontMeasurer(this);
    auto click = [this](wxMouseEvent& e) {
        Click(e.GetPosition());
        e.Skip();
    };
    Bind(wxEVT_LEFT_DOWN, click);
    Bind(wxEVT_LEFT_DCLICK, click);
}

int CTabNodeStatic::GetPreferredWidth() {
    if (m_preferredWidth == 0) m_preferredWidth = CTabNodeMntInfo::PreferredWidth();
    return m_preferredWidth;
}

bool CTabNodeStatic::Click(const wxPoint& at) {
    // The list is not read after the announcement: its receiver may load anew.
    if (!m_list.HitTest(at.x, at.y)) return false;
    Refresh(false);
    return true;
}

void CTabNodeStatic::PaintContent(wxDC& dc, const wxSize& client, bool resized) {
    if (resized) m_layoutNeeded = true;
    if (m_layoutNeeded) {
        m_list.Layout(0, 0, client.x, client.y);
        m_layoutNeeded = false;
    }
    CDcNavPainter painter(dc);
    painter.FillRect({0, 0, client.x, client.y}, NavRgb(240, 240, 240));
    m_list.DrawAll(painter);
}
