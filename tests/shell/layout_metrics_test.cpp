#include "shell/LayoutMetrics.h"

#include <gtest/gtest.h>

TEST(LayoutMetrics, ScalingAppliesOnlyAboveFullHd) {
    const int saved = g_screenWidth;
    struct Case { int screen, value, scaled; } cases[] = {
        {1920, 160, 160}, {1921, 160, 213}, {2560, 160, 284}, {3840, 38, 101}, {1280, 44, 44}, {0, 100, 100},
    };
    for (const auto& c : cases) {
        g_screenWidth = c.screen;
        EXPECT_EQ(ScaleToScreen(c.value), c.scaled) << c.screen << " " << c.value;
    }

    g_screenWidth = 2880;  // twice
    const int controlHeight = g_controlHeight, rowHeight = g_rowHeight;
    InitLayoutMetrics(0);  // no font yet: the font-based values stay
    EXPECT_EQ(g_controlHeight, controlHeight);
    EXPECT_EQ(g_rowHeight, rowHeight);
    EXPECT_EQ(g_valueWidth, 320);
    EXPECT_EQ(g_deviceIconWidth, 76);
    EXPECT_EQ(g_batchButtonWidth, 200);
    InitLayoutMetrics(20);
    EXPECT_EQ(g_controlHeight, 24);
    EXPECT_EQ(g_rowHeight, 36);

    g_screenWidth = saved;
    InitLayoutMetrics(0);
    g_controlHeight = controlHeight;
    g_rowHeight = rowHeight;
}
