#pragma once
// The thumbnail strip's rules without a window: the kept entries (newest first,
// numbered 1 to 20 over and over), the slot layout that follows the image's
// aspect ratio, the scroll bar's track and thumb, and which entry a point hits.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

struct StripRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const StripRect&) const = default;
};

struct StripPoint {
    int x = 0, y = 0;
    bool operator==(const StripPoint&) const = default;
};

class ThumbStripGeometry {
public:
    static constexpr int kMaxSlots = 20;
    static constexpr int kGap = 1;

    ThumbStripGeometry() = default;

    // The size the thumbnails' aspect ratio and the outlines' scaling come from;
    // a zero or negative size keeps the previous one.
    void SetImageSize(int width, int height);
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }

    // Lays the slots out in a client area of that size (the scroll track takes
    // `scrollBarWidth` at the right edge); the scroll returns to the top.
    void Layout(int clientWidth, int clientHeight, int leftMargin, int scrollBarWidth);
    bool LaidOut() const { return m_laidOut; }
    const StripRect& Slot(int index) const { return m_slots[size_t(index)]; }
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }

    // With `entries` kept: the height of what the strip holds, whether the
    // scroll bar shows, its track and thumb, and how far the slots move up.
    int ContentHeight(size_t entries) const;
    bool ScrollBarShown(size_t entries) const;
    StripRect Track() const;
    StripRect Thumb(size_t entries) const;
    int SlotShift(size_t entries) const;
    // Slot `index` where it is drawn (moved up by the scroll while the bar shows).
    StripRect ShownSlot(int index, size_t entries) const;
    // The entry under the point, newest first; -1 for none (an empty slot too).
    int HitTest(int x, int y, size_t entries) const;

    int ScrollOffset() const { return m_scrollOffset; }
    void ResetScroll() { m_scrollOffset = 0; }
    // A press on the shown thumb starts a drag (true); moves follow it, kept on the track.
    bool BeginThumbDrag(int x, int y, size_t entries);
    bool Dragging() const { return m_dragging; }
    void DragTo(int y, size_t entries);
    void EndDrag() { m_dragging = false; }

    // A corner in image pixels where it is drawn in a slot whose picture starts
    // `numberBoxWidth` right of the slot's left edge: one pixel left, one down.
    StripPoint MapCorner(int x, int y, const StripRect& slot, int numberBoxWidth) const;

private:
    int ThumbLength(size_t entries) const;

    int m_imageWidth = 640, m_imageHeight = 480;
    int m_clientWidth = 0, m_clientHeight = 0, m_scrollBarWidth = 0;
    std::array<StripRect, kMaxSlots> m_slots{};
    bool m_laidOut = false;
    int m_scrollOffset = 0;
    bool m_dragging = false;
    int m_lastDragY = 0;
};

// The kept entries, newest first, under the strip's lock. `Entry` has the int
// fields `number` (1 to 20, shown) and `sequence` (unique while the list lives,
// so that a posted click still finds the entry, or finds it gone).
template <class Entry>
class ThumbEntryList {
public:
    static constexpr size_t kMaxEntries = 20;

    // The new entry becomes the newest and the selected one; beyond 20 the oldest goes.
    void Add(std::unique_ptr<Entry> entry) {
        std::lock_guard<std::mutex> guard(m_lock);
        const int next = m_entries.empty() ? 1 : m_entries.front()->number + 1;
        entry->number = next > int(kMaxEntries) ? 1 : next;
        entry->sequence = ++m_lastSequence;
        m_entries.push_front(std::move(entry));
        m_selection = 0;
        while (m_entries.size() > kMaxEntries) m_entries.pop_back();
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.clear();
        m_selection = -1;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries.size();
    }
    int Selection() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_selection;
    }
    void Select(int index) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_selection = index >= 0 && size_t(index) < m_entries.size() ? index : -1;
    }
    // The sequence number of the entry at `index`, 0 when there is none.
    int SequenceAt(int index) const {
        std::lock_guard<std::mutex> guard(m_lock);
        return index >= 0 && size_t(index) < m_entries.size() ? m_entries[size_t(index)]->sequence : 0;
    }
    // Runs `visit` on each entry in order under the lock (index, entry); stops when it returns false.
    void Visit(const std::function<bool(size_t, Entry&)>& visit) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (!visit(i, *m_entries[i])) return;
    }
    // Runs `use` on the whole list (newest first) and the selection under the lock.
    void Locked(const std::function<void(const std::deque<std::unique_ptr<Entry>>&, int)>& use) const {
        std::lock_guard<std::mutex> guard(m_lock);
        use(m_entries, m_selection);
    }
    // Runs `use` on the entry with that sequence number under the lock; false when it is gone.
    bool WithSequence(int sequence, const std::function<void(Entry&)>& use) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto& entry : m_entries)
            if (entry->sequence == sequence) {
                use(*entry);
                return true;
            }
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::deque<std::unique_ptr<Entry>> m_entries;
    int m_selection = -1;
    int m_lastSequence = 0;
};
