#pragma once
// The thumbnail strip at the left of the image panel: the last 20 images, newest
// on top, each numbered with the outlines of the codes found in it. A click asks
// the panel (message 10355) to show that image again with its results.
#include <wx/bitmap.h>
#include <wx/control.h>

#include <functional>
#include <memory>
#include <vector>

#include "imaging/CapturedImage.h"
#include "imaging/CodeInfo.h"
#include "imaging/ThumbStripModel.h"

enum : int { WM_THUMB_CLICKED = 10355, WM_THUMB_DOUBLE_CLICKED = 10356 };

// One kept image; the strip owns it once added. Corners are in image pixels.
struct ThumbnailEntry {
    wxBitmap image;
    int number = 0;                // 1 to 20, shown as "%02d"
    wxString caption;              // the file path once the image is saved
    int indicatorValue = 0;        // the image view's two indicators for this image
    int indicatorPercentage = 0;
    // Drawn over the thumbnail, and copied into the image view when it is shown again.
    std::vector<std::shared_ptr<CodeInfo>> results;      // decoded codes
    std::vector<std::shared_ptr<DbnnPolygon>> outlines;  // located-code outlines
    // Unique while the strip lives: a posted click carries it instead of the
    // entry, which may be dropped before the click is handled.
    int sequence = 0;
};

class CQuickImageThumbCtrl : public wxControl {
public:
    // `notify` gets messages 10355 and 10356 with the entry's sequence number as lParam.
    CQuickImageThumbCtrl(wxWindow* parent, wxWindowID id, wxEvtHandler* notify);

    // Remakes the drawing surface at the client size, lays out the slots, repaints.
    void LayoutStrip();
    // The new entry becomes the newest and selected one; beyond 20 the oldest goes.
    void AddThumbnail(std::unique_ptr<ThumbnailEntry> entry);
    void ClearThumbnails();
    // The entry holding this image gets the caption.
    void SetCaptionForImage(const wxBitmap& image, const wxString& text);
    // From every image; a zero size keeps the previous one. The slots follow the new shape.
    void SetImageSize(int width, int height);

    size_t Count() const { return m_entries.Count(); }
    int Selection() const { return m_entries.Selection(); }
    void SetSelection(int index);
    int SequenceAt(int index) const { return m_entries.SequenceAt(index); }
    // Runs `use` on the entry with that sequence number; false when it is gone.
    bool WithEntry(int sequence, const std::function<void(const ThumbnailEntry&)>& use);
    // What a click or double click at this client point does (also called by tests).
    void ClickAt(int x, int y, bool doubleClick = false);
    const ThumbStripGeometry& Geometry() const { return m_geometry; }
    int NumberBoxWidth() const { return m_numberBoxWidth; }
    int ScrollBarWidth() const { return m_scrollBarWidth; }
    // Draws the strip as it is (the surface copied to the window on paint).
    void Render(wxDC& dc);

protected:
    wxSize DoGetBestSize() const override { return wxSize(160, 400); }

private:
    void OnPaint(wxPaintEvent&);
    void OnLeftDown(wxMouseEvent& e);
    void OnMotion(wxMouseEvent& e);
    void OnLeftUp(wxMouseEvent& e);
    void OnDoubleClick(wxMouseEvent& e);
    void DrawEntry(wxDC& dc, const ThumbnailEntry& entry, const StripRect& slot, bool selected);
    void DrawNumberBox(wxDC& dc, const StripRect& slot, const wxString& text, bool selected);

    wxEvtHandler* m_notify;
    wxBitmap m_surface;
    ThumbEntryList<ThumbnailEntry> m_entries;
    ThumbStripGeometry m_geometry;
    int m_numberBoxWidth;
    int m_scrollBarWidth;
    wxImage m_thumbPicture, m_topLeft, m_bottomLeft;
};
