// Where a tab container opens an item's page, and how tall a tab strip container is.
#include "pages/ui/PageLayout.h"

#include <gtest/gtest.h>

TEST(TabContainerRules, PopupPagesStayOnTheScreen) {
    struct Case { int screenW, screenH, width, height, left, top, w, h; } cases[] = {
        {1920, 1080, 300, 500, 810, 290, 300, 500},
        // Taller than the screen: cut to the screen (the page scrolls), never above it.
        {1920, 1080, 300, 1200, 810, 0, 300, 1080},
        {1920, 1080, 300, 1079, 810, 1, 300, 1079},
        {1920, 1080, 2500, 400, 0, 340, 1920, 400},
        {800, 600, 800, 600, 0, 0, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " on " << c.screenW << "x" << c.screenH);
        const PopupPlacement p = PlacePopupPage(c.screenW, c.screenH, c.width, c.height);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.width, c.w);
        EXPECT_EQ(p.height, c.h);
        EXPECT_LE(p.top + p.height, c.screenH);
        EXPECT_LE(p.left + p.width, c.screenW);
    }
}

TEST(TabContainerRules, StripContainersFitStripAndPage) {
    EXPECT_EQ(TabStripContainerHeight(false, 60, 500, 280), 0);
    EXPECT_EQ(TabStripContainerHeight(true, 60, 500, 280), 600);
    EXPECT_EQ(TabStripContainerHeight(true, 60, 100, 280), 280);
}
