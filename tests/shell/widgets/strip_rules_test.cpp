// The rules of the skin button strip and the picture spin.
#include "shell/widgets/StripRules.h"

#include <gtest/gtest.h>

TEST(StripRules, VisibleButtonsCloseUpBehindTheFirst) {
    struct Case {
        const char* what;
        std::vector<StripButtonBox> in;
        std::vector<int> lefts;
    } cases[] = {
        {"all shown", {{{10, 5, 40, 20}}, {{300, 5, 50, 20}}, {{0, 5, 30, 20}}}, {10, 52, 104}},
        {"a hidden button leaves no gap", {{{10, 5, 40, 20}}, {{60, 5, 50, 20}, false}, {{0, 5, 30, 20}}},
         {10, 60, 52}},
        {"the first visible button keeps its place", {{{10, 5, 40, 20}, false}, {{200, 5, 50, 20}}, {{0, 5, 30, 20}}},
         {10, 200, 252}},
        {"none shown", {{{10, 5, 40, 20}, false}}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<wxRect> out = LayoutStripButtons(c.in, 2);
        ASSERT_EQ(out.size(), c.lefts.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].x, c.lefts[i]) << i;
            EXPECT_EQ(out[i].y, c.in[i].rect.y);
            EXPECT_EQ(out[i].GetSize(), c.in[i].rect.GetSize());
        }
    }
}

TEST(StripRules, BackgroundPieces) {
    const StripBitmapSizes sizes{{16, 64}, {8, 64}, {16, 64}};
    // Left piece at its width, middle copies while x <= right, right piece at the end.
    std::vector<StripBackgroundPiece> p = StripBackground(wxRect(0, 0, 40, 56), 16, sizes);
    ASSERT_EQ(p.size(), 1u + 4u + 1u);
    EXPECT_EQ(p[0], (StripBackgroundPiece{0, wxRect(0, 0, 16, 64), wxRect(0, 0, 16, 56)}));
    EXPECT_EQ(p[1].dst, wxRect(16, 0, 8, 56));
    EXPECT_EQ(p[4].dst, wxRect(40, 0, 8, 56));
    EXPECT_EQ(p[5], (StripBackgroundPiece{2, wxRect(0, 0, 16, 64), wxRect(24, 0, 16, 56)}));

    // A left width of 26 over a 16-wide picture: the band from the picture's last
    // 4 columns (the last copy 2 wide), then the picture centred in it.
    p = StripBackground(wxRect(0, 0, 30, 56), 26, sizes);
    std::vector<StripBackgroundPiece> band(p.begin(), p.begin() + 7);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(band[i], (StripBackgroundPiece{0, wxRect(12, 0, 4, 64), wxRect(i * 4, 0, 4, 56)}));
    EXPECT_EQ(band[6].src.width, 2);
    EXPECT_EQ(band[6].dst, wxRect(24, 0, 2, 56));
    EXPECT_EQ(p[7], (StripBackgroundPiece{0, wxRect(0, 0, 16, 64), wxRect(5, 0, 16, 56)}));
    EXPECT_EQ(p[8].dst.x, 26);  // the middle starts after the band

    EXPECT_TRUE(StripBackground(wxRect(0, 0, 30, 56), 0, StripBitmapSizes()).empty());
}

TEST(StripRules, LabelsCaptionDragAndSpinSteps) {
    const wxRect r(100, 0, 200, 40);
    EXPECT_EQ(StripLabelX(r, 0, 50), 100);
    EXPECT_EQ(StripLabelX(r, 1, 50), 175);
    EXPECT_EQ(StripLabelX(r, 2, 50), 249);

    struct Move { wxPoint to; bool starts; } moves[] = {
        {{7, 7}, false}, {{-7, 0}, false}, {{8, 0}, true}, {{0, -8}, true},
    };
    for (const Move& m : moves) {
        CCaptionDrag drag;
        EXPECT_FALSE(drag.Move(m.to));  // not pressed: nothing
        drag.Press({0, 0});
        EXPECT_EQ(drag.Move(m.to), m.starts) << m.to.x << "," << m.to.y;
        EXPECT_EQ(drag.IsArmed(), !m.starts);  // a started move ends the drag
    }
    CCaptionDrag drag;
    drag.Press({0, 0});
    drag.Disarm();
    EXPECT_FALSE(drag.Move({50, 50}));

    struct Step { int minimum, maximum, step; } steps[] = {
        {0, 9999, 1}, {0, 10000, 100}, {0, 50000, 100}, {0, 999999, 100}, {0, 1000000, 1000}, {0, 2000000, 1000},
        {-5, 5, 1}, {-2000000000, 2000000000, 1000},
    };
    for (const Step& s : steps) EXPECT_EQ(SpinStepForRange(s.minimum, s.maximum), s.step) << s.minimum << "-" << s.maximum;
}
