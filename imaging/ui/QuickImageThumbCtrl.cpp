#include "imaging/ui/QuickImageThumbCtrl.h"
#include "imaging/ui/StripRectWx.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "shell/LayoutMetrics.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinEnv.h"

namespace {

const wxColour kStripBackground(160, 160, 160);
const wxColour kTrack(77, 77, 77);
const wxColour kNumberBox(102, 102, 102);
const wxColour kNumberBoxSelected(12, 52, 132);
const wxColour kStripResultPen(0, 255, 0);
const wxColour kStripOutlinePen(0, 0, 255);

}  // namespace

CQuickImageThumbCtrl::CQuickImageThumbCtrl(wxWindow* parent, wxWindowID id, wxEvtHandler* notify)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_notify(notify),
      m_numberBoxWidth(ScaleToScreen(20)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // the surface covers everything
    m_thumbPicture = skin::Picture(wxT("ThumbCtrlScorll.png"));
    m_topLeft = skin::Picture(wxT("01.png"));
    m_bottomLeft = skin::Picture(wxT("03.png"));
    m_scrollBarWidth = (m_thumbPicture.IsOk() ? m_thumbPicture.GetWidth() : 0) + 4;
    Bind(wxEVT_PAINT, &CQuickImageThumbCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CQuickImageThumbCtrl::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CQuickImageThumbCtrl::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CQuickImageThumbCtrl::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CQuickImageThumbCtrl::OnDoubleClick, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_geometry.EndDrag(); });
}

void CQuickImageThumbCtrl::LayoutStrip() {
    const wxSize c = GetClientSize();
    if (c.x > 0 && c.y > 0) m_surface.Create(c.x, c.y, 24);
    m_geometry.Layout(c.x, c.y, 0, m_scrollBarWidth);
    Refresh(false);
}

void CQuickImageThumbCtrl::AddThumbnail(std::unique_ptr<ThumbnailEntry> entry) {
    if (!entry) return;
    m_entries.Add(std::move(entry));
    Refresh(false);
}

void CQuickImageThumbCtrl::ClearThumbnails() {
    m_entries.Clear();
    m_geometry.ResetScroll();
    Refresh(false);
}

void CQuickImageThumbCtrl::SetCaptionForImage(const wxBitmap& image, const wxString& text) {
    m_entries.Visit([&](size_t, ThumbnailEntry& e) {
        if (!e.image.IsSameAs(image)) return true;
        e.caption = text;
        return false;
    });
}

void CQuickImageThumbCtrl::SetImageSize(int width, int height) {
    const int oldWidth = m_geometry.ImageWidth(), oldHeight = m_geometry.ImageHeight();
    m_geometry.SetImageSize(width, height);
    // Slots laid out for another shape would stretch every thumbnail.
    if (m_geometry.LaidOut() && (m_geometry.ImageWidth() != oldWidth || m_geometry.ImageHeight() != oldHeight))
        LayoutStrip();
}

void CQuickImageThumbCtrl::SetSelection(int index) {
    m_entries.Select(index);
    Refresh(false);
}

bool CQuickImageThumbCtrl::WithEntry(int sequence, const std::function<void(const ThumbnailEntry&)>& use) {
    return m_entries.WithSequence(sequence, [&](ThumbnailEntry& e) { use(e); });
}

void CQuickImageThumbCtrl::ClickAt(int x, int y, bool doubleClick) {
    const int index = m_geometry.HitTest(x, y, m_entries.Count());
    if (index < 0) return;
    m_entries.Select(index);
    Refresh(false);
    PostPrivateMessage(m_notify, doubleClick ? WM_THUMB_DOUBLE_CLICKED : WM_THUMB_CLICKED, 0,
                       m_entries.SequenceAt(index));
}

// ----------------------------------------------------------------------------- mouse

void CQuickImageThumbCtrl::OnLeftDown(wxMouseEvent& e) {
    if (m_geometry.BeginThumbDrag(e.GetX(), e.GetY(), m_entries.Count())) {
        if (!HasCapture()) CaptureMouse();
        return;
    }
    ClickAt(e.GetX(), e.GetY());
}

void CQuickImageThumbCtrl::OnMotion(wxMouseEvent& e) {
    if (!m_geometry.Dragging()) return;
    m_geometry.DragTo(e.GetY(), m_entries.Count());
    Refresh(false);
}

void CQuickImageThumbCtrl::OnLeftUp(wxMouseEvent&) {
    if (!m_geometry.Dragging()) return;
    m_geometry.EndDrag();
    if (HasCapture()) ReleaseMouse();
}

void CQuickImageThumbCtrl::OnDoubleClick(wxMouseEvent& e) { ClickAt(e.GetX(), e.GetY(), true); }

// ----------------------------------------------------------------------------- painting

void CQuickImageThumbCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_surface.IsOk()) return;
    {
        wxMemoryDC memory(m_surface);
        Render(memory);
    }
    dc.DrawBitmap(m_surface, 0, 0);
}

void CQuickImageThumbCtrl::DrawNumberBox(wxDC& dc, const StripRect& slot, const wxString& text, bool selected) {
    const wxRect box(slot.left, slot.top, m_numberBoxWidth, slot.Height());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(selected ? kNumberBoxSelected : kNumberBox));
    dc.DrawRectangle(box);
    if (!text.empty()) dc.DrawLabel(text, box, wxALIGN_CENTER);
}

void CQuickImageThumbCtrl::DrawEntry(wxDC& dc, const ThumbnailEntry& entry, const StripRect& slot, bool selected) {
    const wxRect picture(slot.left + m_numberBoxWidth, slot.top, slot.Width() - m_numberBoxWidth, slot.Height());
    if (entry.image.IsOk() && picture.width > 0 && picture.height > 0) {
        wxMemoryDC source;
        source.SelectObjectAsSource(entry.image);
        dc.StretchBlit(picture.GetPosition(), picture.GetSize(), &source, wxPoint(0, 0), entry.image.GetSize());
    }
    DrawNumberBox(dc, slot, wxString::Format(wxT("%02d"), entry.number), selected);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const auto draw = [&](const auto& records, const wxColour& colour) {
        dc.SetPen(wxPen(colour, 2));
        for (const auto& record : records) {
            if (!record) continue;
            wxPoint points[4];
            for (size_t i = 0; i < 4; ++i) {
                const CodePoint& corner = record->corners[i];
                const StripPoint p = m_geometry.MapCorner(corner.x, corner.y, slot, m_numberBoxWidth);
                points[i] = wxPoint(p.x, p.y);
            }
            dc.DrawPolygon(4, points);
        }
    };
    draw(entry.outlines, kStripOutlinePen);
    draw(entry.results, kStripResultPen);
}

void CQuickImageThumbCtrl::Render(wxDC& dc) {
    const int clientHeight = m_geometry.ClientHeight();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(skin::DefaultFont().Bold());
    dc.SetTextForeground(*wxWHITE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kStripBackground));
    dc.DrawRectangle(0, 0, m_geometry.ClientWidth(), clientHeight);
    dc.SetBrush(wxBrush(kTrack));
    dc.DrawRectangle(ToWxRect(m_geometry.Track()));
    size_t count = 0;
    m_entries.Locked([&](const auto& entries, int selection) {
        count = entries.size();
        for (int i = 0; i < ThumbStripGeometry::kMaxSlots; ++i) {
            const StripRect slot = m_geometry.ShownSlot(i, count);
            if (slot.bottom <= 0) continue;
            if (slot.top >= clientHeight) break;
            if (size_t(i) < count) {
                DrawEntry(dc, *entries[size_t(i)], slot, i == selection);
                continue;
            }
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(ToWxRect(slot));
            DrawNumberBox(dc, slot, wxString(), false);
        }
    });
    if (m_geometry.ScrollBarShown(count) && m_thumbPicture.IsOk()) {
        const wxRect thumb = ToWxRect(m_geometry.Thumb(count));
        if (thumb.width > 0 && thumb.height > 0)
            dc.DrawBitmap(wxBitmap(m_thumbPicture.Scale(thumb.width, thumb.height)), thumb.GetPosition());
    }
    if (m_topLeft.IsOk()) dc.DrawBitmap(wxBitmap(m_topLeft), 0, 0);
    if (m_bottomLeft.IsOk()) dc.DrawBitmap(wxBitmap(m_bottomLeft), 0, clientHeight - m_bottomLeft.GetHeight());
}
