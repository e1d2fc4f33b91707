#include "imaging/ui/ImageViewStandIn.h"

#include <wx/dcbuffer.h>

#include <algorithm>

#include "shell/widgets/PrivateMessages.h"

namespace {

// The rectangle a picture takes when fitted into `area` with its proportions.
wxRect FitInto(const wxSize& picture, const wxRect& area, int zoom) {
    if (picture.x < 1 || picture.y < 1 || area.width < 1 || area.height < 1) return wxRect();
    double scale = std::min(double(area.width) / picture.x, double(area.height) / picture.y);
    scale *= double(1 << zoom);
    const int w = int(picture.x * scale), h = int(picture.y * scale);
    return wxRect(area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h);
}

}  // namespace

CImageViewStandIn::CImageViewStandIn(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(128, 128, 128));
    Bind(wxEVT_PAINT, &CImageViewStandIn::OnPaint, this);
}

void CImageViewStandIn::SetImage(const wxBitmap& bitmap, const wxString& name, bool repaint) {
    m_bitmap = bitmap;
    m_name = name;
    if (repaint) Refresh();
}

void CImageViewStandIn::ClearImage() {
    m_bitmap = wxBitmap();
    m_name.clear();
    Refresh();
}

void CImageViewStandIn::ClearCodeOverlays() {
    std::lock_guard<std::mutex> g(m_overlayLock);
    m_codeOverlays = 0;
}

void CImageViewStandIn::ClearPolygonOverlays() {
    std::lock_guard<std::mutex> g(m_overlayLock);
    m_polygonOverlays = 0;
}

void CImageViewStandIn::ShowOverlay(int index, bool show, bool select, int l, int t, int r, int b) {
    RegionOverlay& o = m_overlays[size_t(index)];
    o.shown = show;
    o.selected = show && select;
    if (show) o.left = l, o.top = t, o.right = r, o.bottom = b;
}

void CImageViewStandIn::ShowAimAreaRect(bool show, int l, int t, int r, int b, int x, int y) {
    ShowOverlay(kOverlayAim, show, true, l, t, r, b);
    if (show) m_overlays[kOverlayAim].aimX = x, m_overlays[kOverlayAim].aimY = y;
}

void CImageViewStandIn::ClearRegionOverlays() {
    for (RegionOverlay& o : m_overlays) o.shown = o.selected = false;
}

void CImageViewStandIn::ZoomIn() {
    if (!HasImage() || m_zoom >= kZoomSteps - 1) return;
    ++m_zoom;
    Refresh(false);
}

void CImageViewStandIn::ZoomOut() {
    if (!HasImage() || m_zoom <= 0) return;
    --m_zoom;
    Refresh(false);
}

void CImageViewStandIn::RestoreZoom() {
    m_zoom = 0;
    Refresh(false);
}

void CImageViewStandIn::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!m_bitmap.IsOk()) return;
    const wxRect at = FitInto(m_bitmap.GetSize(), wxRect(GetClientSize()), m_zoom);
    if (at.IsEmpty()) return;
    wxImage scaled = m_bitmap.ConvertToImage();
    if (scaled.GetSize() != at.GetSize()) scaled.Rescale(at.width, at.height, wxIMAGE_QUALITY_NEAREST);
    dc.DrawBitmap(wxBitmap(scaled), at.GetPosition());
    // Overlays are in full-image pixels.
    if (m_imageWidth < 1 || m_imageHeight < 1) return;
    const double sx = double(at.width) / m_imageWidth, sy = double(at.height) / m_imageHeight;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (const RegionOverlay& o : m_overlays) {
        if (!o.shown) continue;
        dc.SetPen(wxPen(o.selected ? wxColour(0, 200, 0) : wxColour(255, 160, 0), 2));
        dc.DrawRectangle(at.x + int(o.left * sx), at.y + int(o.top * sy), int((o.right - o.left) * sx),
                         int((o.bottom - o.top) * sy));
    }
}
