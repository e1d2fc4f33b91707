#pragma once
// The rules of a settings page, without windows: the common label and value
// columns, the width the rows are laid out with, the content height and the
// scroll positions.
#include "description/ModelInterfaces.h"

class CPageXmlInfo;

struct PageColumns {
    int labelColumnWidth = 0;  // widest label + 10
    int valueColumnWidth = 0;  // widest value window
    int minimumWidth = 300;
    int layoutWidth = 300;
    int contentHeight = 0;
};

// Measures every group's labels (once; the groups cache them), hands every row
// the common label width and every caption the row width, and sums what the
// shown groups take.
PageColumns ComputePageColumns(CPageXmlInfo* page, const TextMeasurer& measure, PageColumns current,
                               bool showCaptions);

// 400 without a page; else the widest label + the widest value + 90.
int PreferredPageWidth(CPageXmlInfo* page, const TextMeasurer& measure);

// The sum of the group heights; `hasExtendedTabs` tells whether a group holds a
// navigation-file tab container (which scrolls itself).
int SumGroupHeights(CPageXmlInfo* page, bool* hasExtendedTabs);

enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, ThumbTrack, ThumbPosition, Top, Bottom, EndScroll };

struct ScrollBarState {
    int minimum = 0, maximum = 0, page = 0, position = 0;
    int Limit() const { return maximum - page + 1; }
};

// The new position for a request, or -1 when the request moves nothing.
// Lines are `lineStep` pixels.
int ScrollPositionFor(ScrollRequest request, const ScrollBarState& bar, int trackPosition, int lineStep);

// Where a popup page of width x height stands on a screen: centred, pulled back
// 20 pixels from the right or bottom edge it would pass. A page larger than the
// screen is cut to the screen (it scrolls) and never starts above or left of it.
struct PopupPlacement {
    int left = 0, top = 0, width = 0, height = 0;
};
PopupPlacement PlacePopupPage(int screenWidth, int screenHeight, int width, int height);

// The height of a tab strip container: 0 without a page, else the strip and the
// page's content with 40 pixels to spare, at least `minimum`.
int TabStripContainerHeight(bool hasPage, int stripHeight, int pageContentHeight, int minimum);
