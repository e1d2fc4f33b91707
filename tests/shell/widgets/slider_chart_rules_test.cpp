// Slider geometry and steps, and the decode statistics chart's axes.
#include "shell/widgets/ChartRules.h"
#include "shell/widgets/SliderRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SliderRules, PositionFromPointer) {
    struct Case {
        int p, pixels, min, max, expected;
    } cases[] = {
        {0, 100, 0, 10, 0},
        {100, 100, 0, 10, 10},
        {50, 100, 0, 10, 5},
        {16, 100, 0, 10, 2},     // 1 step of 10 px and 6 more: rounds up
        {14, 100, 0, 10, 1},
        {15, 100, 0, 10, 1},     // a half step counts downwards
        {174, 232, 0, 100, 75},  // pixels that are not a whole number per step
        {175, 232, 0, 100, 75},
        {176, 232, 0, 100, 76},
        {-20, 100, 0, 10, 0},    // clamped
        {500, 100, 0, 10, 10},
        {30, 100, 5, 5, 5},      // empty value range: the minimum
        {30, 0, 0, 10, 0},       // empty pixel range
        {60, 120, -100, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " of " << c.pixels << " in " << c.min << ".." << c.max);
        EXPECT_EQ(SliderPosFromOffset(c.p, c.pixels, c.min, c.max, c.min), c.expected);
    }
}

TEST(SliderRules, ThumbStandsAtTheRightEndForAnEmptyRange) {
    HSliderLayout l = LayoutHSlider(0, 0, 200, 14, 14, 7, 7, 7);
    EXPECT_EQ(l.trackLeft, 14);
    EXPECT_EQ(l.trackRight, 186);
    EXPECT_EQ(l.thumbX, 186 - 14);
    EXPECT_EQ(l.filledRight, 186);
}

TEST(SliderRules, ThumbAndFilledPart) {
    struct Case {
        int pos, thumbX, filledRight;
    } cases[] = {
        {0, 14, 14 + 7},       // offset -7 becomes 0
        {50, 14 + 86 - 7, 14 + 86},
        {100, 186 - 14, 14 + 172 - 7 + 7},  // at the end the thumb stops at the track's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        HSliderLayout l = LayoutHSlider(0, 0, 200, 14, 14, 0, 100, c.pos);
        EXPECT_EQ(l.thumbX, c.thumbX);
        EXPECT_EQ(l.filledRight, c.filledRight);
    }
}

TEST(SliderRules, WheelStepsAndDisplayedValues) {
    EXPECT_EQ(SliderWheelStep(5, 0, 99, 120), 6);
    EXPECT_EQ(SliderWheelStep(5, 0, 100, 120), 15);
    EXPECT_EQ(SliderWheelStep(5, 0, 100, 0), 0);  // zero counts as downwards, clamped
    EXPECT_EQ(SliderWheelStep(95, 0, 100, 120), 100);
    EXPECT_EQ(SliderDisplayValue(7, 10, false), 70);
    EXPECT_EQ(SliderDisplayValue(123, 1, true), 123 + 256 + 72);
    EXPECT_EQ(VSliderThumbTop(0, 120, 20, 0, 100, 0), 100);
    EXPECT_EQ(VSliderThumbTop(0, 120, 20, 0, 100, 100), 0);
    EXPECT_EQ(VSliderThumbTop(0, 120, 20, 3, 3, 3), -1);
}

TEST(SliderRules, ThreePartStrip) {
    // 4-pixel pieces over 19 pixels: left, two whole middles, one squeezed, right cut.
    std::vector<StripPiece> pieces = HorizontalStrip(0, 19, 4, 4, 4);
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0].part, 0);
    EXPECT_EQ(pieces[1].x, 4);
    EXPECT_EQ(pieces[2].x, 8);
    EXPECT_EQ(pieces[3].width, 3);   // squeezed copy of the middle
    EXPECT_EQ(pieces[4].part, 2);
    EXPECT_EQ(pieces[4].x, 15);
    EXPECT_EQ(pieces[4].x + pieces[4].width, 19);
    // A span narrower than the left picture shows its leftmost columns only.
    std::vector<StripPiece> narrow = HorizontalStrip(10, 13, 4, 4, 4);
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0].width, 3);
    std::vector<VStripPiece> v = VerticalStrip(0, 100, 58);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].y + v[2].height, 100);
    EXPECT_EQ(VerticalStrip(0, 30, 58).size(), 1u);  // squeezed whole
}

TEST(ChartRules, PercentTabWithoutPoints) {
    ChartAxis a = PercentAxis(200);
    EXPECT_EQ(a.divisions, 20);
    EXPECT_EQ(a.divisionHeight, 10);
    ASSERT_EQ(a.labels.size(), 5u);
    EXPECT_EQ(a.labels.front().text, wxString("20"));
    EXPECT_EQ(a.labels.back().text, wxString("100"));
    EXPECT_EQ(a.labels.back().division, 20);
    EXPECT_EQ(ChartXLabels(0), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ChartXLabels(7), (std::vector<int>{2, 4, 6, 8, 10}));
}

TEST(ChartRules, TimeAxisDivisions) {
    struct Case {
        uint32_t maximum;
        int divisions;
        int scale;
        const char* top;
    } cases[] = {
        {1000, 20, 1000, "10.0"},
        {2500, 20, 2500, "25.0"},
        {1010, 21, 1060, "10.1"},  // scale 50.5 x 21 truncated; the top grid line is division 20
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        ChartAxis a = TimeAxis(210, c.maximum, c.maximum);
        EXPECT_EQ(a.divisions, c.divisions);
        EXPECT_EQ(a.timeScale, c.scale);
        EXPECT_EQ(a.labels.back().text, wxString(c.top));
        EXPECT_EQ(a.plotHeight, a.divisionHeight * a.divisions);
    }
}

TEST(ChartRules, PointPositions) {
    EXPECT_EQ(ChartPointX(0, 1, 0, 500), 100);
    EXPECT_EQ(ChartPointX(4, 5, 0, 500), 500);
    EXPECT_EQ(ChartPointX(5, 6, 0, 500), 300);  // six points spread over ten slots
    EXPECT_EQ(ChartPointY(10000, 200, 200, 10000), 0);
    EXPECT_EQ(ChartPointY(5000, 200, 200, 10000), 100);
}

}  // namespace
