#include "devices/OnLineDeviceInfoStatic.h"

#include "devices/DrawSupport.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/TextMeasure.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/MenuEx.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

namespace {
constexpr uint32_t kInfoBackground = 0xF0F0F0, kEvenFill = 0xF0F0F0, kOddFill = 0xF0F0F0, kGrid = 0xAAAAAA;
constexpr uint32_t kCaptionColor = 0;

// Text drawn in a box, vertically centred with the line height, cut with an ellipsis.
void DrawCellText(wxDC& dc, const wxString& text, const wxRect& box, int lineHeight, bool centred) {
    if (box.width <= 0) return;
    const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, box.width);
    const wxSize size = dc.GetTextExtent(shown);
    const int x = centred ? box.x + (box.width - size.x) / 2 : box.x;
    const int y = box.y + (box.height - std::max(lineHeight, size.y)) / 2 + std::max(0, (lineHeight - size.y) / 2);
    dc.DrawText(shown, x, y);
}
}  // namespace

COnLineDeviceInfoStatic::COnLineDeviceInfoStatic(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_rowHeight(ScaleToScreen(30)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_hint = TranslateText(wxT("ID_FRDTEXT_SELECT_DEVICE"), wxString(L"请选择一台设备"));
    wxFont base = TextFont();
    m_hintFont = base;
    m_hintFont.SetWeight(wxFONTWEIGHT_BOLD);
    SetFontPixelHeight(m_hintFont, std::max(8, base.GetPixelSize().y + 24));
    if (const wxImage* up = ProgramPicture(wxT("PanelUp.png"))) m_barWidth = up->GetWidth();
    Bind(wxEVT_PAINT, &COnLineDeviceInfoStatic::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &COnLineDeviceInfoStatic::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &COnLineDeviceInfoStatic::OnLeftUp, this);
    Bind(wxEVT_MOTION, &COnLineDeviceInfoStatic::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &COnLineDeviceInfoStatic::OnWheel, this);
    Bind(wxEVT_RIGHT_DOWN, &COnLineDeviceInfoStatic::OnRightDown, this);
    Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (e.GetId() + kMenuItemIdBase == kCopyCommand)
            CopyRowsToClipboard();
        else
            e.Skip();
    });
}

COnLineDeviceInfoStatic::~COnLineDeviceInfoStatic() = default;

wxFont COnLineDeviceInfoStatic::TextFont() const {
    return g_defaultFont.IsOk() ? g_defaultFont : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

void COnLineDeviceInfoStatic::ClearRows() {
    m_rows.ClearRows();
    m_offset = 0;
}

void COnLineDeviceInfoStatic::SetHintText(const wxString& text) {
    m_hint = text;
    Refresh();
}

void COnLineDeviceInfoStatic::SetInfoText(const wxString& text) {
    m_offset = 0;
    m_captionWidth = 0;
    m_rows.SetInfoText(text, kCaptionColor);
    Refresh(false);
}

int COnLineDeviceInfoStatic::GetPreferredWidth() {
    wxClientDC dc(this);
    if (m_rows.Count() > 0) {
        dc.SetFont(TextFont());
        int caption = 0, value = 0;
        for (size_t i = 0; i < m_rows.Count(); ++i) {
            caption = std::max(caption, dc.GetTextExtent(m_rows.Row(i).caption).x);
            value = std::max(value, dc.GetTextExtent(m_rows.Row(i).value).x);
        }
        return caption + value + 60;
    }
    // The hint as it is drawn when it wraps: inside a box 400 pixels wide, lines
    // ending between words.
    dc.SetFont(m_hintFont);
    int width = 0;
    const wxArrayString lines = WrapTextLines(dc, m_hint, 400);
    for (const wxString& line : lines) width = std::max(width, dc.GetTextExtent(line).x);
    m_lineHeight = dc.GetCharHeight() * std::max<int>(1, int(lines.size()));
    return width < 1 ? 0 : width + 40;
}

void COnLineDeviceInfoStatic::ScrollBy(int delta) { m_offset = ClampScroll(m_offset, delta, m_scroll.MaxOffset()); }

bool COnLineDeviceInfoStatic::CopyRowsToClipboard() {
    const wxString text = m_rows.CopyText();
    if (!wxTheClipboard->Open()) return false;
    const bool ok = wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return ok;
}

void COnLineDeviceInfoStatic::OnPaint(wxPaintEvent&) {
    PaintBuffered(this, m_back, [this](wxDC& dc, const wxSize& size) { Render(dc, size); });
}

void COnLineDeviceInfoStatic::Render(wxDC& dc, const wxSize& size) {
    dc.SetBackground(wxBrush(FromColorRef(kInfoBackground)));
    dc.Clear();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxRect inner(0, 2, size.x, size.y - 4);
    if (m_border) inner.Deflate(2, 0);
    const wxPen gridPen(FromColorRef(kGrid), 1);
    if (m_rows.Count() == 0) {
        dc.SetFont(m_hintFont);
        dc.SetTextForeground(FromColorRef(kCaptionColor));
        const wxSize hint = dc.GetTextExtent(m_hint);
        if (hint.x <= size.x - 20) {
            m_hintBox = wxRect(10, 0, size.x - 20, size.y);
            m_hintLines = wxArrayString(1, &m_hint);
            dc.DrawText(m_hint, (size.x - hint.x) / 2, (size.y - hint.y) / 2);
        } else {
            // Wrapped between words (or beside CJK characters).
            const wxRect box(4, 4, size.x - 8, size.y - 8);
            const wxArrayString lines = WrapTextLines(dc, m_hint, box.width);
            const wxString wrapped = wxJoin(lines, '\n', 0);
            dc.DrawLabel(wrapped, box, (m_textFormat == 1 ? wxALIGN_CENTER_HORIZONTAL : wxALIGN_LEFT) | wxALIGN_TOP);
            m_hintBox = box;
            m_hintLines = lines;
        }
    } else {
        const int total = int(m_rows.Count()) * m_rowHeight;
        m_scroll = LayoutListScroll(inner.y, inner.GetBottom() + 1, total, m_barWidth, m_offset);
        const int right = m_scroll.shown ? inner.GetRight() + 1 - m_barWidth : inner.GetRight() + 1;
        dc.SetFont(TextFont());
        int widest = 0;
        for (size_t i = 0; i < m_rows.Count(); ++i) widest = std::max(widest, dc.GetTextExtent(m_rows.Row(i).caption).x);
        m_captionWidth = std::max(m_captionWidth, widest + 20);
        m_lineHeight = dc.GetCharHeight();
        int y = m_scroll.contentTop;
        for (size_t i = 0; i < m_rows.Count(); ++i, y += m_rowHeight) {
            if (y + m_rowHeight <= 0) continue;
            if (y > inner.GetBottom()) break;
            InfoRow& row = m_rows.Row(i);
            row.left = inner.x;
            row.top = y;
            row.right = right;
            row.bottom = y + m_rowHeight;
            DrawRow(dc, row, i == 0, i % 2 == 1);
        }
        if (m_scroll.shown) {
            const int x = inner.GetRight() + 1 - m_barWidth;
            if (const wxImage* up = ProgramPicture(wxT("PanelUp.png")))
                DrawPictureStretched(dc, *up, wxRect(x, m_scroll.upTop, m_barWidth, m_scroll.upBottom - m_scroll.upTop));
            if (const wxImage* down = ProgramPicture(wxT("PanelDown.png")))
                DrawPictureStretched(dc, *down,
                                     wxRect(x, m_scroll.downTop, m_barWidth, m_scroll.downBottom - m_scroll.downTop));
            if (const wxImage* thumb = ProgramPicture(wxT("PanelScroll.png")))
                DrawScrollThumb(dc, *thumb, wxRect(x, m_scroll.thumbTop + 1, m_barWidth, m_scroll.ThumbLength() - 2),
                                4, 23);
        }
    }
    if ((m_border || m_rows.Count() == 0) && m_grid) {
        dc.SetPen(gridPen);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(1, 0, size.x - 2, size.y - 1);
    }
}

void COnLineDeviceInfoStatic::DrawRow(wxDC& dc, InfoRow& row, bool first, bool odd) {
    wxRect r(row.left + 2, row.top, row.right - row.left - 4, row.bottom - row.top);
    const wxPen gridPen(FromColorRef(kGrid), 1);
    if (m_grid) {
        dc.SetPen(gridPen);
        dc.DrawLine(r.x, r.y, r.x, r.GetBottom());
        dc.DrawLine(r.x, r.GetBottom(), r.GetRight(), r.GetBottom());
        dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetRight(), r.y);
        if (first) dc.DrawLine(r.GetRight(), r.y, r.x, r.y);
    }
    const int split = std::min(m_captionWidth, r.width / 2 - 2);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(FromColorRef(odd ? kOddFill : kEvenFill)));
    dc.DrawRectangle(r.x + 1, r.y + 1, r.width - 2, r.height - 2);
    const bool centred = m_textFormat == 1;
    dc.SetTextForeground(FromColorRef(kCaptionColor));
    DrawCellText(dc, row.caption, wxRect(r.x + 2, r.y, split - 2, r.height), m_lineHeight, centred);
    dc.SetTextForeground(FromColorRef(row.valueColor));
    DrawCellText(dc, row.value, wxRect(r.x + split + 6, r.y, r.width - split - 6, r.height), m_lineHeight, centred);
    if (m_grid) {
        dc.SetPen(gridPen);
        dc.DrawLine(r.x + split + 2, r.y, r.x + split + 2, r.GetBottom());
    }
}

void COnLineDeviceInfoStatic::OnLeftDown(wxMouseEvent& e) {
    if (!m_scroll.shown) return;
    const wxPoint p = e.GetPosition();
    const int barLeft = GetClientSize().x - (m_border ? 2 : 0) - m_barWidth;
    if (p.x < barLeft) return;
    if (p.y >= m_scroll.thumbTop && p.y < m_scroll.thumbBottom) {
        if (!HasCapture()) CaptureMouse();
        m_dragging = true;
        m_lastY = p.y;
    } else if (p.y >= m_scroll.downTop && p.y < m_scroll.downBottom) {
        ScrollBy(m_rowHeight);
    } else if (p.y >= m_scroll.upTop && p.y < m_scroll.upBottom) {
        ScrollBy(-m_rowHeight);
    }
    Refresh(false);
}

void COnLineDeviceInfoStatic::OnLeftUp(wxMouseEvent&) {
    if (HasCapture()) ReleaseMouse();
    m_dragging = false;
}

void COnLineDeviceInfoStatic::OnMotion(wxMouseEvent& e) {
    if (!m_dragging) return;
    ScrollBy(e.GetPosition().y - m_lastY);
    m_lastY = e.GetPosition().y;
    Refresh(false);
}

void COnLineDeviceInfoStatic::OnWheel(wxMouseEvent& e) {
    if (!m_scroll.shown) return;
    ScrollBy(e.GetWheelRotation() > 0 ? -10 : 10);
    Refresh(false);
}

void COnLineDeviceInfoStatic::OnRightDown(wxMouseEvent&) {
    if (m_rows.Count() == 0 || !m_copyEnabled) return;
    m_menu = std::make_unique<CMenuEx>(this);
    auto* menu = new wxMenu;
    menu->Append(kCopyCommand - kMenuItemIdBase, wxT("Copy"));
    m_menu->Attach(menu);
    m_menu->MakeOwnerDraw(false);
    m_menu->SetItemText(kCopyCommand - kMenuItemIdBase, TranslateText(wxT("ID_CFG_MUL_COPY"), wxString(L"复制")));
    m_menu->TrackPopupMenu(wxGetMousePosition());
}
