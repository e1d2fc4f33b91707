#include "pages/ui/Panel1D2DStatic.h"

#include "shell/widgets/PrivateMessages.h"

void DrawPanelCorners(INavPainter& painter, const wxSize& client) {
    int w = 0, h = 0;
    painter.DrawPicture(wxT("tab_lefttop.png"), 0, 0);
    painter.PictureSize(wxT("tab_leftbottom.png"), w, h);
    painter.DrawPicture(wxT("tab_leftbottom.png"), 0, client.y - h);
    painter.PictureSize(wxT("tab_righttop.png"), w, h);
    painter.DrawPicture(wxT("tab_righttop.png"), client.x - w, 0);
    painter.PictureSize(wxT("tab_rightbottom.png"), w, h);
    painter.DrawPicture(wxT("tab_rightbottom.png"), client.x - w, client.y - h);
}

CPanel1D2DStatic::CPanel1D2DStatic(wxWindow* parent, wxWindowID id) : CNavWidget(parent, id) {
    m_list.m_panelWindow = this;
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        Click(e.GetPosition(), false);
        e.Skip();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { Click(e.GetPosition(), true); });
    Bind(wxEVT_PRIVATE_MESSAGE, &CPanel1D2DStatic::OnPrivateMessage, this);
}

bool CPanel1D2DStatic::Load(const wxString& fileName) {
    m_layoutNeeded = true;
    return m_list.Load(fileName);
}

bool CPanel1D2DStatic::Click(const wxPoint& at, bool doubleClick) {
    if (!m_list.HitTest(doubleClick, at.x, at.y)) return false;
    Refresh(false);
    return true;
}

void CPanel1D2DStatic::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() != kMsgSelectNavNode) {
        e.Skip();
        return;
    }
    m_list.SelectItem(reinterpret_cast<CPanel1D2DInfo*>(e.GetWParam()));
}

void CPanel1D2DStatic::PaintContent(wxDC& dc, const wxSize& client, bool resized) {
    if (resized || m_layoutNeeded) m_list.Layout(0, 0, client.x, client.y);
    m_layoutNeeded = false;
    CDcNavPainter painter(dc);
    painter.FillRect({0, 0, client.x, client.y}, NavRgb(235, 235, 235));
    m_list.DrawAll(painter);
    DrawPanelCorners(painter, client);
}
