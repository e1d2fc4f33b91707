// Geometry of the command node list's scroll strip and of the rule manager's bar.
#include "dataformat/model/NodeStripLayout.h"

#include <gtest/gtest.h>

TEST(NodeStripLayout, StripShownWhenTheRowsFillTheView) {
    const wxRect view(2, 2, 200, 300);
    struct Case {
        int rows;
        bool shown;
    } cases[] = {{12, true}, {10, true}, {9, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const NodeStripLayout l = NodeStripLayout::Make(view, c.rows, 30, 40, 25);
        EXPECT_EQ(l.stripShown, c.shown);
        if (!c.shown) {
            EXPECT_EQ(l.scrollPosition, 0);
            EXPECT_EQ(l.firstRowTop, 2);
            EXPECT_EQ(l.rowsRight, 202);
        } else {
            EXPECT_EQ(l.rowsRight, 162);
            EXPECT_EQ(l.up.GetLeft(), 162);
            EXPECT_EQ(l.down.GetBottom(), 301);
        }
    }
}

TEST(NodeStripLayout, ThumbStopsAtTheEndOfTheTrack) {
    const NodeStripLayout l = NodeStripLayout::Make(wxRect(2, 2, 200, 300), 20, 30, 40, 0);
    const int limit = l.track.GetHeight() - l.thumb.GetHeight();
    EXPECT_GT(limit, 0);
    EXPECT_EQ(l.ScrollBy(0, 10000), limit);
    EXPECT_EQ(l.ScrollBy(5, -100), 0);
    const NodeStripLayout scrolled = NodeStripLayout::Make(wxRect(2, 2, 200, 300), 20, 30, 40, 10000);
    EXPECT_EQ(scrolled.scrollPosition, limit);
    // The last row ends at the bottom of the view when the thumb is at the end.
    EXPECT_NEAR(scrolled.firstRowTop + 20 * 30, 302, 30);
}

TEST(RuleManagerScrollRange, RangeAndPage) {
    RuleScrollRange r = RuleManagerScrollRange(360, 5, 1000);
    EXPECT_EQ(r.maximum, 1812);
    EXPECT_EQ(r.page, 1000);
    r = RuleManagerScrollRange(360, 2, 1000);
    EXPECT_EQ(r.maximum, 999);
    EXPECT_EQ(RuleManagerX(360, 0, 0), 2);
    EXPECT_EQ(RuleManagerX(360, 3, 100), 2 - 100 + 3 * 362);
}
