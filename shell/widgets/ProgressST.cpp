/*
 * Keeps the position inside the range and paints the filled part as a gradient over a light
 * background.
 */
#include "shell/widgets/ProgressST.h"

#include "shell/widgets/SkinLooks.h"

#include "shell/widgets/WidgetSupport.h"

#include <algorithm>

CProgressST::CProgressST(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
    BindBufferedPaint(this);
}

void CProgressST::SetPos(int position) {
    // std::clamp needs its lower bound first, so the ends are sorted: a range set from 100 down to
    // 0 still holds a position of 120 at 100.
    m_pos = std::clamp(position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    Refresh(false);
}

void CProgressST::Render(wxDC& dc, const wxRect& rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(236, 236, 236)));
    dc.DrawRectangle(rect);
    int width = ProgressFilledWidth(m_pos, m_lower, m_range, rect.width);
    if (width <= 0) return;
    wxRect filled(rect.x, rect.y, width, rect.height);
    dc.SetBrush(wxBrush(wxColour(69, 138, 148)));
    dc.DrawRectangle(filled);
    dc.GradientFillLinear(filled, wxColour(151, 222, 212), wxColour(60, 178, 170), wxEAST);
}
