/*
 * Shows the sensor area with the current image in its place and lets the user drag a new cut
 * rectangle over it. Rectangles arrive in sensor pixels, are converted by m_geometry and are kept
 * in view pixels; GetCutRect converts back on request. A drag runs from OnLeftDown through
 * OnMotion to OnLeftUp, which stores the finished rectangle and tells the parent by message. The
 * conversions depend on the sensor and client sizes, so the sensor size is to be set before the
 * rectangles.
 */
#include "imaging/ui/ImageRoiCutStatic.h"
#include "imaging/ui/StripRectWx.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "shell/widgets/PrivateMessages.h"

namespace {

const wxColour kRoiFrame(90, 180, 255);

}  // namespace

CImageRoiCutStatic::CImageRoiCutStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
    // OnPaint covers the whole client area itself, so the background must not be erased first,
    // which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CImageRoiCutStatic::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CImageRoiCutStatic::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CImageRoiCutStatic::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CImageRoiCutStatic::OnLeftUp, this);
    // wxWidgets requires a window that captures the mouse to handle losing it. The drag is dropped
    // and m_cutRect keeps its last value.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        SyncClientSize();
        e.Skip();
    });
    SyncClientSize();
}

void CImageRoiCutStatic::SyncClientSize() {
    const wxSize c = GetClientSize();
    m_geometry.SetClientSize(c.x, c.y);
}

void CImageRoiCutStatic::SetImage(const wxBitmap& image) {
    m_image = image;
    SetCursor(m_image.IsOk() ? wxCursor(wxCURSOR_CROSS) : wxNullCursor);
    Refresh(false);
}

void CImageRoiCutStatic::SetImageRect(int left, int top, int right, int bottom) {
    SyncClientSize();
    const auto view = m_geometry.ToView({left, top, right, bottom});
    if (!view) return;
    // The cut rectangle is overwritten too, so a different one has to be set after this call, not
    // before it.
    m_imageRect = m_cutRect = *view;
    Refresh(false);
}

void CImageRoiCutStatic::SetCutRect(int left, int top, int right, int bottom) {
    SyncClientSize();
    const auto view = m_geometry.ToView({left, top, right, bottom});
    if (!view) return;
    m_cutRect = *view;
    Refresh(false);
}

bool CImageRoiCutStatic::GetCutRect(StripRect& sensor) const {
    const auto r = m_geometry.ToSensor(m_cutRect);
    if (!r) return false;
    sensor = *r;
    return true;
}

void CImageRoiCutStatic::OnLeftDown(wxMouseEvent& e) {
    if (!m_image.IsOk()) return;
    if (!HasCapture()) CaptureMouse();
    m_dragging = true;
    // Both ends start at the same point, so a repaint before the first movement does not use the
    // end of an earlier drag.
    m_start = m_current = StripPoint{e.GetX(), e.GetY()};
}

void CImageRoiCutStatic::OnMotion(wxMouseEvent& e) {
    if (!m_dragging) return;
    m_current = StripPoint{e.GetX(), e.GetY()};
    Refresh(false);
}

void CImageRoiCutStatic::OnLeftUp(wxMouseEvent& e) {
    if (HasCapture()) ReleaseMouse();
    // A button release can arrive without a press on this control; then nothing is finished or
    // posted.
    const bool wasDragging = m_dragging;
    m_dragging = false;
    if (!m_image.IsOk() || !wasDragging) return;
    SyncClientSize();
    const auto drawn = m_geometry.FinishDrag(m_start, StripPoint{e.GetX(), e.GetY()});
    // A drag that yields no rectangle keeps the old one. The repaint below is needed either way,
    // to remove the drag outline.
    if (drawn) m_cutRect = *drawn;
    Refresh(false);
    if (drawn) PostPrivateMessage(GetParent(), WM_ROI_CUT_DRAWN, 0, 0);
}

void CImageRoiCutStatic::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize c = GetClientSize();
    if (c.x <= 0 || c.y <= 0) return;
    if (!m_surface.IsOk() || m_surface.GetSize() != c) m_surface.Create(c.x, c.y, 24);
    {
        // The inner block ends the memory DC before the bitmap is drawn, because a bitmap still
        // selected into one must not be drawn through another DC.
        wxMemoryDC memory(m_surface);
        Render(memory);
    }
    dc.DrawBitmap(m_surface, 0, 0);
}

void CImageRoiCutStatic::Render(wxDC& dc) {
    const wxSize c = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(0, 0, c.x, c.y);
    if (m_image.IsOk() && m_imageRect.Width() > 0 && m_imageRect.Height() > 0) {
        wxMemoryDC source;
        source.SelectObjectAsSource(m_image);
        dc.StretchBlit(wxPoint(m_imageRect.left, m_imageRect.top), wxSize(m_imageRect.Width(), m_imageRect.Height()),
                       &source, wxPoint(0, 0), m_image.GetSize());
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (!m_dragging) {
        // A 2-pixel frame drawn just inside the rectangle.
        dc.SetPen(wxPen(kRoiFrame, 2));
        const wxRect r = ToWxRect(m_cutRect);
        if (r.width > 1 && r.height > 1) dc.DrawRectangle(r.x + 1, r.y + 1, r.width - 1, r.height - 1);
        return;
    }
    const bool backwards = m_current.x < m_start.x || m_current.y < m_start.y;
    dc.SetPen(wxPen(*wxRED, 1, backwards ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID));
    // wxRect orders the two corners and includes both: from 50,50 to 40,80 it starts at 40,50 and
    // measures 11 by 31.
    const wxPoint a(m_start.x, m_start.y), b(m_current.x, m_current.y);
    dc.DrawRectangle(wxRect(a, b));
}
