// Where the installation diagram puts the reader, the installation picture and
// the result texts.
#include "settingcodes/QuickTopViewGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(QuickTopViewGeometry, ThirdForTheReaderHalfForTheInstallation) {
    // 540 x 600 client; reader picture 150 x 100, installation picture 340 x 320.
    const TopViewGeometry g = ComputeTopViewGeometry({0, 0, 540, 600}, 150, 100, 340, 320);
    ASSERT_TRUE(g.drawPictures);
    // h1 = 600 / 3 = 200, w1 = 150 x 200 / 100 = 300, x1 = 540 - 300 - 60 = 180, y1 = 28.
    EXPECT_EQ(g.reader.height, 200);
    EXPECT_EQ(g.reader.width, 300);
    EXPECT_EQ(g.reader.x, 180);
    EXPECT_EQ(g.reader.y, 28);
    EXPECT_EQ(g.caption.x, 180);
    EXPECT_EQ(g.caption.y, 0);
    // h2 = 600 / 2 = 300, w2 = 340 x 300 / 320 = 318, x2 = (540 - 318) / 2 = 111, y2 = 28 + 200 = 228.
    EXPECT_EQ(g.background.height, 300);
    EXPECT_EQ(g.background.width, 318);
    EXPECT_EQ(g.background.x, 111);
    EXPECT_EQ(g.background.y, 228);
    // Marks scale with the drawn picture: (130, 112) -> (130 x 318 / 340, 112 x 300 / 320) = (121, 105).
    EXPECT_EQ(g.rangeText.x, 111 + 121);
    EXPECT_EQ(g.rangeText.y, 228 + 105);
    EXPECT_EQ(g.horizontalText.x, 111 + 124 * 318 / 340);
    EXPECT_EQ(g.horizontalText.y, 228 + 294 * 300 / 320);
    EXPECT_EQ(g.verticalText.x, 111 + 10 * 318 / 340);
    EXPECT_EQ(g.heightText.y, 228 + 62 * 300 / 320);
}

TEST(QuickTopViewGeometry, OffsetClientAndUnscaledMarks) {
    // A picture drawn at its own size keeps the marks where they are drawn.
    const TopViewGeometry g = ComputeTopViewGeometry({10, 20, 800, 640}, 100, 100, 340, 320);
    EXPECT_EQ(g.reader.height, 213);  // 640 / 3
    EXPECT_EQ(g.reader.x, 810 - 213 - 60);
    EXPECT_EQ(g.reader.y, 48);
    EXPECT_EQ(g.caption.y, 0);
    EXPECT_EQ(g.background.width, 340);
    EXPECT_EQ(g.background.height, 320);
    EXPECT_EQ(g.background.x, 10 + (810 - 340 - 10) / 2);
    EXPECT_EQ(g.background.y, 48 + 213);
    EXPECT_EQ(g.heightText.x, g.background.x + 226);
    EXPECT_EQ(g.heightText.y, g.background.y + 62);
    EXPECT_EQ(g.verticalText.x, g.background.x + 10);
    EXPECT_EQ(g.verticalText.y, g.background.y + 226);
}

TEST(QuickTopViewGeometry, AMissingPictureLeavesTheFillOnly) {
    struct Case {
        int rw, rh, bw, bh;
    } cases[] = {{0, 0, 340, 320}, {150, 100, 0, 0}, {150, 0, 340, 320}, {150, 100, 340, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rw << "x" << c.rh << " " << c.bw << "x" << c.bh);
        EXPECT_FALSE(ComputeTopViewGeometry({0, 0, 540, 600}, c.rw, c.rh, c.bw, c.bh).drawPictures);
    }
}

}  // namespace
