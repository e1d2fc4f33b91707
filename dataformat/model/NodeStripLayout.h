#pragma once
// The geometry of the rule dialog's command node list: whether the rows need
// the scroll strip, where its arrows, track and thumb lie, where the first row
// starts, and how far the thumb may move.
#include <wx/gdicmn.h>

struct NodeStripLayout {
    bool stripShown = false;
    wxRect up, down, track, thumb;
    int firstRowTop = 0;
    int rowsRight = 0;
    int scrollPosition = 0;  // clamped

    // `view`: the client rectangle shrunk by 2; `rows` rows of `rowHeight`;
    // `arrowWidth` the width of the arrow pictures.
    static NodeStripLayout Make(const wxRect& view, int rows, int rowHeight, int arrowWidth, int scrollPosition);
    // The position after moving by `delta`, kept between 0 and track - thumb.
    int ScrollBy(int position, int delta) const;
};

// The rule manager's horizontal bar: the largest position and the page for
// `rules` rules of `ruleWidth` side by side, 2 pixels apart, in a client area
// `clientWidth` wide.
struct RuleScrollRange {
    int maximum = 0;
    int page = 0;
};
RuleScrollRange RuleManagerScrollRange(int ruleWidth, int rules, int clientWidth);
// The x of rule `index` at scroll position `position`.
inline int RuleManagerX(int ruleWidth, int index, int position) { return 2 - position + index * (ruleWidth + 2); }
