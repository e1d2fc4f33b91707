#include "pages/ui/NavWidget.h"

#include "pages/ui/ControlBase.h"
#include "pages/ui/TabPageNodeDlg.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinDraw.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

namespace {

wxColour Colour(std::uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

wxRect ToRect(const RowRect& r) { return wxRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height())); }

}  // namespace

// ---------------------------------------------------------------- painter

CDcNavPainter::CDcNavPainter(wxDC& dc) : m_dc(dc) {
    m_dc.SetFont(CControlBase::RowFont());
    m_lineHeight = m_dc.GetCharHeight();
}

void CDcNavPainter::FillRect(const RowRect& r, std::uint32_t rgb) {
    if (r.IsEmpty()) return;
    m_dc.SetBrush(wxBrush(Colour(rgb)));
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.DrawRectangle(ToRect(r));
}

void CDcNavPainter::RoundRect(const RowRect& r, int corner, std::uint32_t fill, std::uint32_t pen) {
    if (r.IsEmpty()) return;
    m_dc.SetBrush(wxBrush(Colour(fill)));
    m_dc.SetPen(wxPen(Colour(pen), 1));
    m_dc.DrawRoundedRectangle(ToRect(r), corner / 2.0);
}

bool CDcNavPainter::PictureSize(const wxString& file, int& width, int& height) {
    const wxImage picture = skin::Picture(file);
    width = picture.IsOk() ? picture.GetWidth() : 0;
    height = picture.IsOk() ? picture.GetHeight() : 0;
    return picture.IsOk();
}

void CDcNavPainter::DrawPicture(const wxString& file, int x, int y) { skin::DrawPicture(m_dc, skin::Picture(file), x, y); }

void CDcNavPainter::StretchPicture(const wxString& file, const RowRect& source, const RowRect& target) {
    if (target.IsEmpty()) return;
    const wxImage picture = skin::Picture(file);
    if (source.IsEmpty()) skin::DrawStretched(m_dc, picture, ToRect(target));
    else skin::DrawPart(m_dc, picture, ToRect(source), ToRect(target));
}

std::vector<wxString> CDcNavPainter::Lines(const wxString& text, int width, int flags) {
    if (!(flags & kWrap)) return {text};
    const wxArrayString lines = WrapTextLines(m_dc, text, std::max(1, width));
    return std::vector<wxString>(lines.begin(), lines.end());
}

TextExtent CDcNavPainter::MeasureText(const wxString& text, int width, int flags) {
    TextExtent extent;
    for (const wxString& line : Lines(text, width, flags)) {
        extent.width = std::max(extent.width, m_dc.GetTextExtent(line).x);
        extent.height += m_lineHeight;
    }
    return extent;
}

void CDcNavPainter::DrawText(const wxString& text, const RowRect& r, std::uint32_t rgb, int flags) {
    if (r.Width() <= 0) return;
    m_dc.SetTextForeground(Colour(rgb));
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxDCClipper clip(m_dc, ToRect({r.left, r.top, r.right, std::max(r.bottom, r.top + m_lineHeight)}));
    std::vector<wxString> lines = Lines(text, r.Width(), flags);
    if (flags & kEllipsis) lines = {wxControl::Ellipsize(text, m_dc, wxELLIPSIZE_END, r.Width())};
    const int total = static_cast<int>(lines.size()) * m_lineHeight;
    int y = (flags & kMiddle) ? r.top + (r.Height() - total) / 2 : r.top;
    for (const wxString& line : lines) {
        const int width = m_dc.GetTextExtent(line).x;
        const int x = (flags & kCentre) ? r.left + (r.Width() - width) / 2 : r.left;
        m_dc.DrawText(line, x, y);
        y += m_lineHeight;
    }
}

TextMeasurer DefaultFontMeasurer(wxWindow* window) {
    wxWeakRef<wxWindow> weak(window);
    return [weak](const wxString& text) {
        if (!weak) return TextExtent{};
        wxClientDC dc(weak.get());
        dc.SetFont(CControlBase::RowFont());
        const wxSize size = dc.GetTextExtent(text);
        return TextExtent{size.x, size.y};
    };
}

// ---------------------------------------------------------------- buffer and widget

bool CNavPaintBuffer::Prepare(const wxSize& size) {
    if (size == m_size && m_bitmap.IsOk()) return false;
    m_dc.SelectObject(wxNullBitmap);
    m_bitmap = wxBitmap(std::max(1, size.x), std::max(1, size.y), 24);
    m_dc.SelectObject(m_bitmap);
    m_size = size;
    return true;
}

void CNavPaintBuffer::CopyTo(wxDC& target) { target.Blit(0, 0, m_size.x, m_size.y, &m_dc, 0, 0); }

CNavWidget::CNavWidget(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
    SetFont(CControlBase::RowFont());
    Bind(wxEVT_PAINT, &CNavWidget::OnPaint, this);
}

void CNavWidget::Repaint(bool erase) { Refresh(erase); }

void CNavWidget::Render(wxDC& dc) {
    const wxSize client = GetClientSize();
    const bool resized = m_buffer.Prepare(client);
    PaintContent(m_buffer.Dc(), client, resized);
    m_buffer.CopyTo(dc);
}

void CNavWidget::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    Render(dc);
}

// ---------------------------------------------------------------- host adapter

void CWindowNavigationNotify::SendNavigationMessage(int message, void* node, intptr_t lParam) {
    if (m_target) SendPrivateMessage(m_target.get(), message, reinterpret_cast<intptr_t>(node), lParam);
}

void CWindowNavigationNotify::PreparePageWindow(CTabPageNodeXmlInfo& page) {
    if (m_target) GetPageDlg(page, m_target.get(), 0, 2, false);
}
