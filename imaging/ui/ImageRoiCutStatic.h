#pragma once
// The picture of the region cut dialog: the whole sensor area in black with the
// current image at its place, and the new window the user draws with the mouse
// (message 1151 to the parent when one is drawn).
#include <wx/bitmap.h>
#include <wx/control.h>

#include "imaging/RoiCutGeometry.h"

enum : int { WM_ROI_CUT_DRAWN = 1151 };

class CImageRoiCutStatic : public wxControl {
public:
    CImageRoiCutStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize);

    // The picture drawn in the image rectangle; without one nothing can be drawn.
    void SetImage(const wxBitmap& image);
    bool HasImage() const { return m_image.IsOk(); }
    void SetSensorSize(int width, int height) { m_geometry.SetSensorSize(width, height); }
    // Sensor pixels: where the current image lies (the cut rectangle starts there too).
    void SetImageRect(int left, int top, int right, int bottom);
    // Sensor pixels: the cut rectangle.
    void SetCutRect(int left, int top, int right, int bottom);
    // The cut rectangle in sensor pixels; false while the view has no area.
    bool GetCutRect(StripRect& sensor) const;

    const StripRect& ImageRectInView() const { return m_imageRect; }
    const StripRect& CutRectInView() const { return m_cutRect; }
    bool Dragging() const { return m_dragging; }
    void Render(wxDC& dc);

protected:
    wxSize DoGetBestSize() const override { return wxSize(480, 360); }

private:
    void OnPaint(wxPaintEvent&);
    void OnLeftDown(wxMouseEvent& e);
    void OnMotion(wxMouseEvent& e);
    void OnLeftUp(wxMouseEvent& e);
    void SyncClientSize();

    RoiCutGeometry m_geometry;
    bool m_dragging = false;
    StripPoint m_start, m_current;
    StripRect m_imageRect, m_cutRect;
    wxBitmap m_image;
    wxBitmap m_surface;
};
