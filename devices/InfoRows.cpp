#include "devices/InfoRows.h"

#include <algorithm>

ScrollGeometry LayoutListScroll(int top, int bottom, int total, int button, int& offset) {
    ScrollGeometry g;
    const int view = bottom - top;
    if (total < view || total <= 0) {
        offset = 0;
        g.contentTop = top;
        return g;
    }
    g.shown = true;
    g.upTop = top;
    g.upBottom = top + button;
    g.downTop = bottom - button;
    g.downBottom = bottom;
    g.trackTop = top + button;
    g.trackBottom = bottom - button;
    const int track = std::max(1, g.TrackLength());
    const int thumb = static_cast<int>(int64_t(track) * view / total);
    offset = std::clamp(offset, 0, std::max(0, track - thumb));
    g.thumbTop = g.trackTop + offset;
    g.thumbBottom = g.thumbTop + thumb;
    g.contentTop = top - static_cast<int>(int64_t(total) * offset / track);
    return g;
}

int ClampScroll(int offset, int delta, int maximum) { return std::clamp(offset + delta, 0, std::max(0, maximum)); }
