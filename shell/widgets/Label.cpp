#include "shell/widgets/Label.h"

#include "shell/widgets/SkinDraw.h"
#include "shell/widgets/SkinEnv.h"

#include "shell/widgets/WidgetSupport.h"
#include <wx/tokenzr.h>

CLabel::CLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos, const wxSize& size,
               long style)
    : wxControl(parent, id, pos, size, style | wxBORDER_NONE) {
    SetLabel(text);
    SetFont(skin::DefaultFont());
    BindBufferedPaint(this);
    // The click stops at the label.
    Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent&) {});
    Bind(wxEVT_LEFT_UP, [](wxMouseEvent&) {});
}

void CLabel::SetLabel(const wxString& text) {
    if (text == GetLabel()) return;
    wxControl::SetLabel(text);
    Refresh();
}

void CLabel::SetImage(const wxString& fileName) {
    m_picture = skin::Picture(fileName);
    Refresh();
}

void CLabel::SetTextColor(const wxColour& colour) {
    m_text = colour;
    Refresh();
    Update();
}

wxSize CLabel::DoGetBestSize() const {
    wxSize t = GetTextExtent(LabelShownText(GetLabel(), m_marker));
    return wxSize(t.x + 4, t.y + 4);
}

namespace {
bool IsCjkChar(wxUniChar c) {
    const unsigned v = c.GetValue();
    return (v >= 0x2E80 && v <= 0x9FFF) || (v >= 0xAC00 && v <= 0xD7AF) || (v >= 0xF900 && v <= 0xFAFF) ||
           (v >= 0xFE30 && v <= 0xFE4F) || (v >= 0xFF00 && v <= 0xFFEF);
}
// A line may end before position i of the text: at a space, or beside a CJK
// character (those texts have no spaces between words).
bool CanBreakBefore(const wxString& text, size_t i) {
    if (i == 0 || i >= text.length()) return false;
    return text[i] == ' ' || IsCjkChar(text[i - 1]) || IsCjkChar(text[i]);
}
}  // namespace

wxArrayString WrapTextLines(wxDC& dc, const wxString& text, int width) {
    return WrapTextLines([&dc](const wxString& piece) { return dc.GetTextExtent(piece).x; }, text, width);
}

wxArrayString WrapTextLines(const std::function<int(const wxString&)>& widthOf, const wxString& text, int width) {
    wxArrayString lines;
    wxStringTokenizer paragraphs(text, wxT("\n"), wxTOKEN_RET_EMPTY_ALL);
    while (paragraphs.HasMoreTokens()) {
        wxString rest = paragraphs.GetNextToken();
        if (rest.empty()) {
            lines.Add(wxString());
            continue;
        }
        while (!rest.empty()) {
            if (width <= 0 || widthOf(rest) <= width) {
                lines.Add(rest);
                break;
            }
            // The longest head that fits, cut back to the last place a line may end.
            size_t fit = 1;
            while (fit < rest.length() && widthOf(rest.Left(fit + 1)) <= width) ++fit;
            size_t cut = fit;
            while (cut > 0 && !CanBreakBefore(rest, cut)) --cut;
            // A single word wider than the line is cut where it must, so nothing is lost.
            if (cut == 0) cut = fit;
            wxString head = rest.Left(cut);
            head.Trim(true);
            lines.Add(head);
            rest = rest.Mid(cut);
            rest.Trim(false);
        }
    }
    return lines;
}

void CLabel::Render(wxDC& dc, const wxRect& rect) {
    if (m_picture.IsOk()) {
        skin::DrawStretched(dc, m_picture, rect);
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(m_background));
        dc.DrawRectangle(rect);
    }
    unsigned long rgb = LabelTextRgb(m_hot, m_marker, (m_text.Red() << 16) | (m_text.Green() << 8) | m_text.Blue());
    dc.SetTextForeground(wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(GetFont());
    wxArrayString lines = WrapTextLines(dc, LabelShownText(GetLabel(), m_marker), rect.width);
    int lineHeight = dc.GetCharHeight();
    int total = lineHeight * static_cast<int>(lines.size());
    int y = rect.y + (rect.height - total) / 2;
    int align = HasFlag(wxALIGN_RIGHT) ? wxALIGN_RIGHT : HasFlag(wxALIGN_CENTRE_HORIZONTAL) ? wxALIGN_CENTRE_HORIZONTAL
                                                                                            : wxALIGN_LEFT;
    for (const wxString& line : lines) {
        dc.DrawLabel(line, wxRect(rect.x, y, rect.width, lineHeight), align | wxALIGN_TOP);
        y += lineHeight;
    }
}
