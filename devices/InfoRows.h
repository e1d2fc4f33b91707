#pragma once
// The rows of the caption and value list, kept apart from its window: a pool of
// rows that repeated fills reuse, the reading of an information text into rows,
// the copy text and the scroll geometry.
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

struct InfoRow {
    wxString caption;
    wxString value;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t valueColor = 0;  // COLORREF
};

class CInfoRowList {
public:
    // Appends a row, growing the pool only when every pooled row is in use.
    void AddRow(const wxString& caption, const wxString& value, uint32_t valueColor);
    // Frees every pooled row.
    void ClearRows();
    // Replaces the rows by the lines of `text` ("caption:value"; a line without ':'
    // is all caption; an empty caption gives no row). Pooled rows are reused.
    void SetInfoText(const wxString& text, uint32_t captionColor);
    // Every used row as caption + value + "\r\n".
    wxString CopyText() const;

    size_t Count() const { return m_used; }
    size_t PoolSize() const { return m_pool.size(); }
    InfoRow& Row(size_t i) { return *m_pool[i]; }
    const InfoRow& Row(size_t i) const { return *m_pool[i]; }
    const InfoRow* PoolEntry(size_t i) const { return m_pool[i].get(); }

private:
    std::vector<std::unique_ptr<InfoRow>> m_pool;
    size_t m_used = 0;
};

// A vertical picture scroll bar beside content taller than its view.
struct ScrollGeometry {
    bool shown = false;
    int upTop = 0, upBottom = 0, downTop = 0, downBottom = 0;
    int trackTop = 0, trackBottom = 0;
    int thumbTop = 0, thumbBottom = 0;
    int contentTop = 0;  // where the content starts after scrolling
    int TrackLength() const { return trackBottom - trackTop; }
    int ThumbLength() const { return thumbBottom - thumbTop; }
    int MaxOffset() const { return TrackLength() - ThumbLength(); }
};

// The list's scroll bar for a view from top to bottom, content height `total` and
// an offset in track pixels (forced to 0 when everything fits), buttons `button`
// pixels high.
ScrollGeometry LayoutListScroll(int top, int bottom, int total, int button, int& offset);
// Offset moved by delta and clamped to 0 .. maximum.
int ClampScroll(int offset, int delta, int maximum);
