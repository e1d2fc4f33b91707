#pragma once
// A plain stand-in for the thumbnail strip of the image panel: the operations the
// panel calls on it and a column of kept images. The full strip replaces it.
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
