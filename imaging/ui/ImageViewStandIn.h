#pragma once
// Plain stand-ins for the image view and the thumbnail strip of the image panel:
// the operations the panel calls on them, a fitted picture with its region
// overlays, and a column of kept images. The full view (zoomed drawing, dragging
// of overlays, code labels) and the full strip replace them.
#include <wx/bitmap.h>
#include <wx/panel.h>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "imaging/CapturedImage.h"

enum : int { WM_THUMB_CLICKED = 10355 };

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

// One kept image of the strip.
struct ThumbImage {
    wxBitmap bitmap;
    int sequence = 0;
    wxString name;
    std::vector<std::shared_ptr<CodeInfo>> codes;
    std::vector<std::shared_ptr<DbnnPolygon>> polygons;
};

class CThumbStripStandIn : public wxPanel {
public:
    static constexpr size_t kCapacity = 20;
    CThumbStripStandIn(wxWindow* parent, wxWindowID id, wxEvtHandler* notify);

    // Newest first, numbered; the oldest is dropped beyond the capacity.
    void AddThumbnail(std::unique_ptr<ThumbImage> thumb);
    void ClearThumbnails();
    void RebuildBuffer() { Refresh(); }
    void SetImagePath(const wxBitmap& image, const wxString& path);
    void SetImageSize(int width, int height) { m_imageWidth = width; m_imageHeight = height; }
    int Selection() const { return m_selection; }
    void SetSelection(int index) { m_selection = index; }
    size_t Count() const { return m_thumbs.size(); }
    // The record with that sequence number (null when it was dropped).
    const ThumbImage* FindBySequence(int sequence) const;
    const ThumbImage* At(size_t index) const { return index < m_thumbs.size() ? m_thumbs[index].get() : nullptr; }
    // A click on the thumbnail at `index`: it is selected and 10355 goes to the
    // panel with its sequence number, which stays valid when it is dropped meanwhile.
    void ClickThumbnail(size_t index);

private:
    void OnPaint(wxPaintEvent&);
    void OnClick(wxMouseEvent&);
    std::deque<std::unique_ptr<ThumbImage>> m_thumbs;
    int m_selection = -1;
    int m_nextSequence = 1;
    int m_imageWidth = 0, m_imageHeight = 0;
    wxEvtHandler* m_notify;
};
