#pragma once
// A plain stand-in for the image view of the image panel: the operations the
// panel calls on it and a fitted picture with its region overlays. The full view
// (zoomed drawing, dragging of overlays, code labels) replaces it.
#include <wx/bitmap.h>
#include <wx/panel.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "imaging/CapturedImage.h"

struct RegionOverlay {
    bool shown = false, selected = false, dragging = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    int aimX = 0, aimY = 0;
};

class CImageViewStandIn : public wxPanel {
public:
    enum : int { kOverlayArea = 0, kOverlayCrop = 1, kOverlayAutoCrop = 2, kOverlayDecode = 3, kOverlayAim = 4 };
    static constexpr int kZoomSteps = 6;

    CImageViewStandIn(wxWindow* parent, wxWindowID id);

    void SetImageSize(int width, int height) { m_imageWidth = width; m_imageHeight = height; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    void SetImage(const wxBitmap& bitmap, const wxString& name, bool repaint);
    void ClearImage();
    bool HasImage() const { return m_bitmap.IsOk(); }
    const wxBitmap& Image() const { return m_bitmap; }
    const wxString& ImageName() const { return m_name; }

    // Code and polygon overlays arrive with trigger images; the requesting thread
    // clears them, so they are counted under a lock.
    void ClearCodeOverlays();
    void ClearPolygonOverlays();
    void ClearResultOverlays() {}
    void ClearResultEntries() {}

    void ShowCropRect(bool show, int l, int t, int r, int b) { ShowOverlay(kOverlayCrop, show, true, l, t, r, b); }
    void ShowDecodeAreaRect(bool show, int l, int t, int r, int b) { ShowOverlay(kOverlayDecode, show, true, l, t, r, b); }
    void ShowAutoCropRect(bool show, int l, int t, int r, int b) { ShowOverlay(kOverlayAutoCrop, show, false, l, t, r, b); }
    void ShowAimAreaRect(bool show, int l, int t, int r, int b, int x, int y);
    void ClearRegionOverlays();
    const RegionOverlay& Overlay(int index) const { return m_overlays[size_t(index)]; }
    RegionOverlay& MutableOverlay(int index) { return m_overlays[size_t(index)]; }
    void SetMultiRegionDisplay(bool on) { m_multiRegion = on; }
    bool MultiRegionDisplay() const { return m_multiRegion; }

    // Zoom steps: 0 fits the picture; each step doubles it.
    int ZoomStep() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();
    void RestoreZoom();

    void SetBusy(bool on) { m_busy = on; }
    bool IsBusy() const { return m_busy; }
    void SetToolbar(wxWindow* w) { m_toolbar = w; }
    void SetBrightnessPanel(wxWindow* w) { m_brightness = w; }
    wxWindow* BrightnessPanel() const { return m_brightness; }

private:
    void ShowOverlay(int index, bool show, bool select, int l, int t, int r, int b);
    void OnPaint(wxPaintEvent&);

    wxBitmap m_bitmap;
    wxString m_name;
    int m_imageWidth = 640, m_imageHeight = 480;
    std::array<RegionOverlay, 5> m_overlays;
    bool m_multiRegion = false;
    int m_zoom = 0;
    std::atomic<bool> m_busy{false};
    wxWindow* m_toolbar = nullptr;
    wxWindow* m_brightness = nullptr;
    std::mutex m_overlayLock;
    size_t m_codeOverlays = 0, m_polygonOverlays = 0;
};
