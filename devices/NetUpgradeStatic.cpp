#include "devices/NetUpgradeStatic.h"

#include "devices/DrawSupport.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/TextMeasure.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/PrivateMessages.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

constexpr uint32_t kUpgradeBackground = 0xE5E5E5;
constexpr uint32_t kLine = 0xAAAAAA;
constexpr uint32_t kSelected = 0xC0C0C0;
constexpr int kRowHeight = 60;
constexpr int kThumbSlices = 20;

wxSize UpgradePictureSize(const wxChar* name) {
    const wxImage* p = ProgramPicture(name);
    return p ? wxSize(p->GetWidth(), p->GetHeight()) : wxSize(0, 0);
}

// Text lines broken at spaces (and inside words that do not fit) to `width`.
wxString WrapTitle(wxDC& dc, const wxString& text, int width) {
    wxString out, line;
    for (const wxUniChar c : text) {
        const wxString next = line + c;
        if (!line.empty() && dc.GetTextExtent(next).GetWidth() > width) {
            out << line << wxT("\n");
            line = c == ' ' ? wxString() : wxString(c);
        } else {
            line = next;
        }
    }
    return out + line;
}

}  // namespace

CNetUpgradeStatic::CNetUpgradeStatic(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_list(ScaleToScreen(kRowHeight)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_font = g_defaultFont.IsOk() ? g_defaultFont : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    SetFontPixelHeight(m_font, 16);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        PaintBuffered(this, m_back, [this](wxDC& dc, const wxSize& size) { Render(dc, size); });
    });
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { LeftDown(e.GetPosition()); });
    Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (HasCapture()) ReleaseMouse();
        m_list.ButtonUp();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_list.ButtonUp(); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (m_list.MouseMove(e.GetPosition())) Refresh(false);
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (m_list.Wheel(e.GetWheelRotation())) Refresh(false);
    });
}

void CNetUpgradeStatic::LeftDown(const wxPoint& point) {
    CNetUpgradeInfo* clicked = nullptr;
    const bool repaint = m_list.ButtonDown(point, &clicked);
    if (m_list.Dragging()) {
        CaptureMouse();
        return;
    }
    if (clicked && notifyWindow)
        SendPrivateMessage(notifyWindow, kMsgUpgradeRowClicked, reinterpret_cast<intptr_t>(clicked), 0);
    if (repaint) Refresh(false);
}

void CNetUpgradeStatic::Render(wxDC& dc, const wxSize& size) {
    const wxRect view(0, 0, size.GetWidth(), size.GetHeight());
    dc.SetBrush(wxBrush(FromColorRef(kUpgradeBackground)));
    dc.SetPen(wxPen(FromColorRef(kLine)));
    dc.DrawRectangle(view);
    const UpgradeListLayout& layout =
        m_list.Layout(view, UpgradePictureSize(wxT("PanelUp.png")), UpgradePictureSize(wxT("PanelDown.png")));
    const int rowHeight = m_list.RowHeight();
    const int bottom = view.GetBottom() + 1;
    dc.SetPen(wxPen(FromColorRef(kLine)));
    for (int y = layout.rowsTop + rowHeight; y < bottom; y += rowHeight) dc.DrawLine(0, y, layout.rowsRight, y);
    int top = layout.rowsTop;
    CNetUpgradeInfo* selected = m_list.Selected();
    m_list.ForEachRow([&](CNetUpgradeInfo& row) {
        if (top >= bottom) return;
        DrawRow(dc, row, &row == selected, 0, top, layout.rowsRight);
        top += rowHeight;
    });
    if (layout.needsScroll) {
        if (const wxImage* up = ProgramPicture(wxT("PanelUp.png"))) DrawPictureStretched(dc, *up, layout.up);
        if (const wxImage* down = ProgramPicture(wxT("PanelDown.png"))) DrawPictureStretched(dc, *down, layout.down);
        if (const wxImage* thumb = ProgramPicture(wxT("PanelScroll.png"))) {
            wxRect t = layout.thumb;
            t.y += 1;
            t.height = std::max(0, t.height - 2);
            // Slices only where the top and bottom 20 rows fit without overlapping.
            DrawScrollThumb(dc, *thumb, t, 4, kThumbSlices * 2 + 1);
        }
    }
    dc.SetPen(wxPen(FromColorRef(kLine)));
    dc.DrawLine(0, 0, view.GetRight() + 1, 0);
}

void CNetUpgradeStatic::DrawRow(wxDC& dc, CNetUpgradeInfo& row, bool selected, int left, int top, int right) {
    BatchDeviceItem& item = row.Item();
    UpdateItemStatus(item, row.TextMode());
    const int rowHeight = m_list.RowHeight();
    wxRect rect(left, top, right - left, rowHeight);
    rect.Deflate(1);
    row.lastDrawn = rect;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(FromColorRef(selected ? kSelected : kUpgradeBackground)));
    dc.DrawRectangle(rect);
    dc.SetTextForeground(selected ? *wxWHITE : *wxBLACK);

    int textLeft = rect.GetLeft() + 4;
    const int textRight = rect.GetRight() + 1 - 4;
    if (!row.picture && !row.PicturePath().empty()) row.picture = ProgramPicture(row.PicturePath());
    if (row.picture) {
        const int side = rect.GetHeight() - (selected ? 4 : 6);
        const int pictureTop = rect.GetTop() + (selected ? 2 : 3);
        DrawPictureStretched(dc, *row.picture, wxRect(textLeft, pictureTop, side, side));
        textLeft += side + 4;
    }
    const int textWidth = std::max(0, textRight - textLeft);
    dc.SetFont(m_font);
    const wxString name = WrapTitle(dc, item.Title(), textWidth);
    const int nameHeight = dc.GetMultiLineTextExtent(name).GetHeight();
    dc.DrawLabel(name, wxRect(textLeft, rect.GetTop(), textWidth, nameHeight), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);

    const int lineTop = rect.GetTop() + nameHeight;
    const int rowBottom = rect.GetBottom() + 1;
    const wxString status = item.StateText();
    const bool running = item.running.load() != 0;
    if (!status.empty()) {
        if (!running) {
            dc.SetBrush(wxBrush(FromColorRef(item.stateColour.load())));
            dc.DrawRectangle(textLeft, lineTop, std::max(0, textRight - 2 - textLeft), std::max(0, rowBottom - 2 - lineTop));
        }
        dc.DrawLabel(status, wxRect(textLeft, lineTop, textWidth, nameHeight), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    if (running) {
        const int barTop = lineTop + nameHeight + 2, barBottom = rowBottom - 2;
        int block = barBottom - barTop;
        if (block <= 0) block = 4;
        const int end = textLeft + textWidth * item.activityCounter / 100;
        dc.SetBrush(wxBrush(FromColorRef(kActivityBlock)));
        const int height = std::max(1, barBottom - barTop);
        // The first block is b wide; each later one starts 2 pixels after the
        // previous one and ends b pixels after it.
        int blockLeft = textLeft, blockRight = textLeft + block;
        while (blockRight < end) {
            dc.DrawRectangle(blockLeft, barTop, blockRight - blockLeft, height);
            blockLeft = blockRight + 2;
            blockRight += block;
        }
    }
}
