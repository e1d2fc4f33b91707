#include "pages/ui/CfgTitlePanelStatic.h"

#include "shell/widgets/PrivateMessages.h"

#include <wx/dcclient.h>

CCfgTitlePanelStatic::CCfgTitlePanelStatic(wxWindow* parent, wxWindowID id) : CNavWidget(parent, id) {
    m_list.m_panelWindow = this;
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        PointerDown(e.GetPosition());
        e.Skip();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        PointerMove(e.GetPosition());
        e.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        PointerUp();
        e.Skip();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { DoubleClick(e.GetPosition()); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { WheelTurn(e.GetWheelRotation()); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
    Bind(wxEVT_PRIVATE_MESSAGE, &CCfgTitlePanelStatic::OnPrivateMessage, this);
}

void CCfgTitlePanelStatic::UseLightBackground() {
    m_background = NavRgb(240, 240, 240);
    m_list.UseLightBackground();
}

void CCfgTitlePanelStatic::SetNodeImages(const wxString& normal, const wxString& selected) {
    m_list.SetNodeImages(nav::PlainName(normal), nav::PlainName(selected));
}

int CCfgTitlePanelStatic::GetPreferredWidth() {
    if (m_preferredWidth == 0) {
        wxClientDC dc(this);
        CDcNavPainter painter(dc);
        m_preferredWidth = m_list.GetContentWidth(painter) + 20;
    }
    return m_preferredWidth;
}

void CCfgTitlePanelStatic::StartDrag(const wxPoint& at) {
    if (!HasCapture()) CaptureMouse();
    m_dragging = true;
    m_last = at;
}

void CCfgTitlePanelStatic::PointerDown(const wxPoint& at) {
    if (m_list.PointInThumb(at.x, at.y)) {
        StartDrag(at);
        return;
    }
    if (!m_list.HitTest(false, at.x, at.y)) return;
    if (m_list.m_scrollBarShown) StartDrag(at);
    Refresh(false);
}

void CCfgTitlePanelStatic::PointerMove(const wxPoint& at) {
    if (!m_dragging) return;
    m_list.DragThumb(at.y - m_last.y);
    m_last = at;
    Refresh(false);
}

void CCfgTitlePanelStatic::PointerUp() {
    if (HasCapture()) ReleaseMouse();
    m_dragging = false;
}

void CCfgTitlePanelStatic::DoubleClick(const wxPoint& at) {
    if (m_list.HitTest(true, at.x, at.y)) Refresh(false);
}

void CCfgTitlePanelStatic::WheelTurn(int rotation) {
    if (!m_list.m_scrollBarShown) return;
    m_list.Wheel(rotation);
    Refresh(false);
}

void CCfgTitlePanelStatic::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() != kMsgSelectNavNode) {
        e.Skip();
        return;
    }
    m_list.SelectNode(reinterpret_cast<CCfgTitlePanelInfo*>(e.GetWParam()));
}

void CCfgTitlePanelStatic::PaintContent(wxDC& dc, const wxSize& client, bool) {
    CDcNavPainter painter(dc);
    painter.FillRect({0, 0, client.x, client.y}, m_background);
    m_list.DrawAll(painter, {0, 0, client.x, client.y});
}
