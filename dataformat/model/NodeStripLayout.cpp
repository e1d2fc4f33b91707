#include "dataformat/model/NodeStripLayout.h"

#include <algorithm>

NodeStripLayout NodeStripLayout::Make(const wxRect& view, int rows, int rowHeight, int arrowWidth, int scrollPosition) {
    NodeStripLayout l;
    const int t = view.GetTop(), b = view.GetBottom() + 1, r = view.GetRight() + 1;
    const int total = rowHeight * rows;
    l.stripShown = rows > 0 && total >= b - t;
    l.rowsRight = r;
    l.firstRowTop = t;
    if (!l.stripShown) return l;
    const int a = arrowWidth;
    l.up = wxRect(r - a, t, a, a - t);
    l.down = wxRect(r - a, b - a, a, a);
    l.track = wxRect(r - a, a, a, b - 2 * a);
    const int trackLength = std::max(1, l.track.GetHeight());
    const int thumbLength = std::max(1, int(int64_t(trackLength) * (b - t) / std::max(1, total)));
    l.thumb = wxRect(r - a, 0, a, thumbLength);
    l.scrollPosition = std::clamp(scrollPosition, 0, std::max(0, trackLength - thumbLength));
    l.thumb.y = l.track.y + l.scrollPosition;
    l.firstRowTop = t - int(int64_t(l.scrollPosition) * total / trackLength);
    l.rowsRight = r - a;
    return l;
}

int NodeStripLayout::ScrollBy(int position, int delta) const {
    return std::clamp(position + delta, 0, std::max(0, track.GetHeight() - thumb.GetHeight()));
}

RuleScrollRange RuleManagerScrollRange(int ruleWidth, int rules, int clientWidth) {
    const int total = (ruleWidth + 2) * rules + 2;
    return {total < clientWidth ? clientWidth - 1 : total, clientWidth};
}
