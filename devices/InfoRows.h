#pragma once
// The caption and value list of the home page, kept apart from its window: its
// rows (shell/InfoRowList.h) and the scroll geometry.
#include "shell/InfoRowList.h"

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
