/*
 * Computes where the strip's slots, scroll bar and outline corners lie. Layout must run first, and
 * again after SetImageSize, because the slots keep the image's old shape until then. The number of
 * entries is not stored: callers pass it in, and the content height, thumb and slot shift are
 * derived from it on each call. The scroll offset links dragging, drawing and hit testing.
 */
#include "imaging/ThumbStripModel.h"

#include <algorithm>

void ThumbStripGeometry::SetImageSize(int width, int height) {
    // A size of 0 would divide by zero in the layout and the outline scaling.
    if (width > 0 && height > 0) {
        m_imageWidth = width;
        m_imageHeight = height;
    }
}

void ThumbStripGeometry::Layout(int clientWidth, int clientHeight, int leftMargin, int scrollBarWidth) {
    m_clientWidth = std::max(clientWidth, 0);
    m_clientHeight = std::max(clientHeight, 0);
    m_scrollBarWidth = std::max(scrollBarWidth, 0);
    const int w = std::max(m_clientWidth - leftMargin - m_scrollBarWidth, 0);
    // The height follows the image's shape: a 640 x 480 image in slots 200 wide gives 150, so with
    // the gap the tops are 0, 151, 302.
    const int h = int(int64_t(m_imageHeight) * w / m_imageWidth);
    for (int i = 0; i < kMaxSlots; ++i) {
        const int top = i * (h + kGap);
        m_slots[size_t(i)] = StripRect{leftMargin, top, leftMargin + w, top + h};
    }
    m_scrollOffset = 0;
    m_dragging = false;
    m_laidOut = true;
}

int ThumbStripGeometry::ContentHeight(size_t entries) const {
    // An empty strip counts as exactly filling the view, which keeps the scroll bar hidden.
    if (entries == 0) return m_clientHeight;
    const size_t last = std::min(entries, size_t(kMaxSlots)) - 1;
    return m_slots[last].bottom;
}

bool ThumbStripGeometry::ScrollBarShown(size_t entries) const { return m_clientHeight < ContentHeight(entries); }

StripRect ThumbStripGeometry::Track() const {
    return StripRect{m_clientWidth - m_scrollBarWidth, 0, m_clientWidth, m_clientHeight};
}

StripRect ThumbStripGeometry::Thumb(size_t entries) const {
    if (!ScrollBarShown(entries)) return {};
    const StripRect track = Track();
    // The offset is measured in track pixels, not content pixels, so it is the thumb's top as it
    // stands.
    const int top = m_scrollOffset;
    return StripRect{track.left + 2, top, track.right - 2, std::min(top + ThumbLength(entries), m_clientHeight)};
}

int ThumbStripGeometry::ThumbLength(size_t entries) const {
    const int content = ContentHeight(entries);
    return content > 0 ? int(int64_t(Track().Height()) * m_clientHeight / content) : 0;
}

int ThumbStripGeometry::SlotShift(size_t entries) const {
    const int track = Track().Height();
    if (!ScrollBarShown(entries) || track <= 0) return 0;
    // Turns track pixels into content pixels: with a view 300 high and content of 600, the thumb
    // is 150 long and an offset of 100 moves the slots up by 200. The largest offset, 150, moves
    // them 300, which brings the last slot's bottom to the view's edge.
    return int(int64_t(m_scrollOffset) * ContentHeight(entries) / track);
}

StripRect ThumbStripGeometry::ShownSlot(int index, size_t entries) const {
    StripRect r = m_slots[size_t(index)];
    const int shift = SlotShift(entries);
    r.top -= shift;
    r.bottom -= shift;
    return r;
}

int ThumbStripGeometry::HitTest(int x, int y, size_t entries) const {
    if (!m_laidOut) return -1;
    const int kept = int(std::min(entries, size_t(kMaxSlots)));
    // Tests the slots where they are drawn, scroll included; a point in the gap between two slots
    // hits nothing.
    for (int i = 0; i < kept; ++i)
        if (ShownSlot(i, entries).Contains(x, y)) return i;
    return -1;
}

bool ThumbStripGeometry::BeginThumbDrag(int x, int y, size_t entries) {
    if (!ScrollBarShown(entries) || !Thumb(entries).Contains(x, y)) return false;
    m_dragging = true;
    m_lastDragY = y;
    return true;
}

void ThumbStripGeometry::DragTo(int y, size_t entries) {
    if (!m_dragging) return;
    const int limit = std::max(Track().Height() - ThumbLength(entries), 0);
    m_scrollOffset = std::clamp(m_scrollOffset + (y - m_lastDragY), 0, limit);
    // Each move is measured from the previous one, so this must follow every step.
    m_lastDragY = y;
}

StripPoint ThumbStripGeometry::MapCorner(int x, int y, const StripRect& slot, int numberBoxWidth) const {
    const int left = slot.left + numberBoxWidth;
    // The picture has only the slot's width less the number box, so x and y scale differently.
    const int width = slot.right - left;
    return StripPoint{left + int(int64_t(x) * width / m_imageWidth) - 1,
                      slot.top + int(int64_t(y) * slot.Height() / m_imageHeight) + 1};
}
