#include "app/TopBarStrip.h"

#include "app/MainDispatcher.h"
#include "app/MainIds.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinDraw.h"
#include "shell/widgets/StripRules.h"

#include <wx/dcbuffer.h>

CTopBarStrip::CTopBarStrip(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTopBarStrip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTopBarStrip::OnLeftDown, this);
    Bind(wxEVT_SIZE, &CTopBarStrip::OnSize, this);
}

void CTopBarStrip::SetColours(const wxColour& text, const wxColour& selectedFace, const wxColour& selectedText) {
    m_text = text;
    m_selectedFace = selectedFace;
    m_selectedText = selectedText;
}

void CTopBarStrip::AddText(const wxString& text, const wxRect& rect) { m_texts.push_back({text, rect}); }

void CTopBarStrip::AddFlowButton(int id, const wxString& text, const wxImage& icon, const wxImage& iconSelected,
                                 int width) {
    Button b;
    b.id = id;
    b.text = text;
    b.images[0] = icon;
    b.images[1] = iconSelected;
    b.rect = wxRect(0, 0, width, 0);
    m_buttons.push_back(b);
}

void CTopBarStrip::AddFixedButton(int id, const wxImage& normal, const wxImage& pressed, const wxRect& rect) {
    Button b;
    b.id = id;
    b.images[0] = normal;
    b.images[1] = pressed;
    b.rect = rect;
    b.fixed = true;
    m_buttons.push_back(b);
}

void CTopBarStrip::SetFlowMetrics(int left, int gap, int top, int bottomMargin) {
    m_flowLeft = left;
    m_flowGap = gap;
    m_flowTop = top;
    m_flowBottom = bottomMargin;
}

CTopBarStrip::Button* CTopBarStrip::Find(int id) {
    for (Button& b : m_buttons)
        if (b.id == id) return &b;
    return nullptr;
}
const CTopBarStrip::Button* CTopBarStrip::FindButton(int id) const {
    return const_cast<CTopBarStrip*>(this)->Find(id);
}

void CTopBarStrip::ShowButton(int id, bool shown) {
    if (Button* b = Find(id)) b->visible = shown;
}
bool CTopBarStrip::IsButtonShown(int id) const {
    const Button* b = FindButton(id);
    return b && b->visible;
}

void CTopBarStrip::SelectButton(int id) {
    for (Button& b : m_buttons)
        if (!b.fixed) b.selected = b.id == id;
    Refresh();
}

int CTopBarStrip::SelectedButton() const {
    for (const Button& b : m_buttons)
        if (b.selected) return b.id;
    return 0;
}

void CTopBarStrip::SetButtonText(int id, const wxString& text) {
    if (Button* b = Find(id)) b->text = text;
    Refresh();
}

void CTopBarStrip::Relayout() {
    int x = m_flowLeft;
    const int height = GetClientSize().GetHeight();
    for (Button& b : m_buttons) {
        if (b.fixed || !b.visible) continue;
        b.rect = wxRect(x, m_flowTop, b.rect.GetWidth(), std::max(0, height - m_flowBottom - m_flowTop));
        x = b.rect.GetRight() + 1 + m_flowGap;
    }
    Refresh();
}

int CTopBarStrip::ButtonAt(const wxPoint& p) const {
    for (const Button& b : m_buttons)
        if (b.visible && b.rect.Contains(p)) return b.id;
    return 0;
}

void CTopBarStrip::ClickButton(int id) {
    const Button* b = FindButton(id);
    if (!b || !b->visible || !IsEnabled()) return;
    wxPoint below = ClientToScreen(wxPoint(b->rect.GetLeft(), b->rect.GetBottom() + 1));
    ScreenPoint at{below.x, below.y};
    SendPrivateMessage(GetParent(), WM_SKIN_BUTTON_CLICK, id, reinterpret_cast<intptr_t>(&at));
}

void CTopBarStrip::OnLeftDown(wxMouseEvent& e) {
    if (int id = ButtonAt(e.GetPosition())) ClickButton(id);
    else e.Skip();
}

void CTopBarStrip::OnSize(wxSizeEvent& e) {
    Relayout();
    e.Skip();
}

void CTopBarStrip::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (m_background.IsOk() && size.x > 0 && size.y > 0) {
        // The background as the skin button strips lay it: copies of the piece
        // across the strip, each stretched to its height.
        for (const StripBackgroundPiece& p : StripBackground(wxRect(size), 0, {wxSize(), m_background.GetSize(), wxSize()}))
            skin::DrawPart(dc, m_background, p.src, p.dst);
    } else {
        dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
        dc.Clear();
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(m_text);
    for (const TextItem& t : m_texts) {
        wxSize ext = dc.GetTextExtent(t.text);
        dc.DrawText(t.text, t.rect.GetLeft() + 10, t.rect.GetTop() + (t.rect.GetHeight() - ext.y) / 2);
    }
    for (const Button& b : m_buttons) {
        if (!b.visible) continue;
        const wxImage& picture = b.images[b.selected ? 1 : 0].IsOk() ? b.images[b.selected ? 1 : 0] : b.images[0];
        if (b.fixed) {
            if (picture.IsOk()) dc.DrawBitmap(wxBitmap(picture), b.rect.GetLeft(), b.rect.GetTop(), true);
            continue;
        }
        if (b.selected) {
            dc.SetBrush(wxBrush(m_selectedFace));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRoundedRectangle(b.rect, 4);
        }
        int x = b.rect.GetLeft() + 6;
        if (picture.IsOk()) {
            dc.DrawBitmap(wxBitmap(picture), x, b.rect.GetTop() + (b.rect.GetHeight() - picture.GetHeight()) / 2, true);
            x += picture.GetWidth() + 6;
        }
        dc.SetTextForeground(b.selected ? m_selectedText : m_text);
        wxSize ext = dc.GetTextExtent(b.text);
        dc.DrawText(b.text, x, b.rect.GetTop() + (b.rect.GetHeight() - ext.y) / 2);
    }
}
