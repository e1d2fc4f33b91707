/*
 * Keeps recent images in a deque, newest at the front, and paints them as a column of cells of
 * equal height. Index, cell position and m_selection all follow the deque order, so they shift
 * with each added image. A click therefore reports the image's sequence number, which
 * FindBySequence turns back into the record.
 */
#include "imaging/ui/ImageViewStandIn.h"

#include <wx/dcbuffer.h>

#include <algorithm>

#include "shell/widgets/PrivateMessages.h"

namespace {

constexpr int kThumbHeight = 100;

// The rectangle a picture takes when fitted into `area` with its proportions.
wxRect FitInto(const wxSize& picture, const wxRect& area) {
    if (picture.x < 1 || picture.y < 1 || area.width < 1 || area.height < 1) return wxRect();
    // The smaller ratio makes both sides fit: 640 by 368 in an area of 200 by 92 gives 0.25, so
    // 160 by 92, moved 20 pixels right to centre it.
    double scale = std::min(double(area.width) / picture.x, double(area.height) / picture.y);
    const int w = int(picture.x * scale), h = int(picture.y * scale);
    return wxRect(area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h);
}

}  // namespace

// ----------------------------------------------------------------------------- strip

CThumbStripStandIn::CThumbStripStandIn(wxWindow* parent, wxWindowID id, wxEvtHandler* notify)
    : wxPanel(parent, id), m_notify(notify) {
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(236, 236, 236));
    Bind(wxEVT_PAINT, &CThumbStripStandIn::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CThumbStripStandIn::OnClick, this);
}

void CThumbStripStandIn::AddThumbnail(std::unique_ptr<ThumbImage> thumb) {
    if (!thumb) return;
    // Numbers restart at 1 after 20000. The images still kept then have numbers just below that,
    // so the new ones do not collide with them.
    if (m_thumbs.empty() || m_nextSequence > int(kCapacity) * 1000) m_nextSequence = 1;
    thumb->sequence = m_nextSequence++;
    m_thumbs.push_front(std::move(thumb));
    while (m_thumbs.size() > kCapacity) m_thumbs.pop_back();
    m_selection = 0;
    Refresh();
}

void CThumbStripStandIn::ClearThumbnails() {
    m_thumbs.clear();
    m_selection = -1;
    Refresh();
}

void CThumbStripStandIn::SetImagePath(const wxBitmap& image, const wxString& path) {
    // IsSameAs compares the shared bitmap data, not the pixels, so an equal picture in a separate
    // bitmap is not matched.
    for (auto& t : m_thumbs)
        if (t->bitmap.IsSameAs(image)) t->name = path;
}

const ThumbImage* CThumbStripStandIn::FindBySequence(int sequence) const {
    for (const auto& t : m_thumbs)
        if (t->sequence == sequence) return t.get();
    return nullptr;
}

void CThumbStripStandIn::ClickThumbnail(size_t index) {
    if (index >= m_thumbs.size()) return;
    m_selection = int(index);
    Refresh();
    PostPrivateMessage(m_notify, WM_THUMB_CLICKED, 0, m_thumbs[index]->sequence);
}

// A click at y 250 gives index 2. Negative positions are raised to 0 before the unsigned cast,
// which would make them huge; ClickThumbnail ignores an index past the last image.
void CThumbStripStandIn::OnClick(wxMouseEvent& e) { ClickThumbnail(size_t(std::max(0, e.GetY() / kThumbHeight))); }

void CThumbStripStandIn::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const int w = GetClientSize().x;
    for (size_t i = 0; i < m_thumbs.size(); ++i) {
        const wxRect cell(4, int(i) * kThumbHeight + 4, w - 8, kThumbHeight - 8);
        const wxRect at = FitInto(m_thumbs[i]->bitmap.GetSize(), cell);
        // A very long, thin picture can shrink to a side of 0 pixels; it is skipped, since Rescale
        // needs positive sizes.
        if (!at.IsEmpty()) {
            wxImage small = m_thumbs[i]->bitmap.ConvertToImage();
            small.Rescale(at.width, at.height, wxIMAGE_QUALITY_BILINEAR);
            dc.DrawBitmap(wxBitmap(small), at.GetPosition());
        }
        if (int(i) == m_selection) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(wxColour(0, 120, 215), 2));
            dc.DrawRectangle(cell);
        }
    }
}
