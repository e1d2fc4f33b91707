// Where the LED panels put their pictures and LEDs: fitting, scaling and the
// drawn panel's bands.
#include "controls/model/LedGeometry.h"

#include <gtest/gtest.h>

TEST(LedGeometry, PicturesFitLeftAlignedAndVerticallyCentred) {
    struct Case {
        int cw, ch, w, h;
        wxRect fitted;
    } cases[] = {
        {250, 400, 500, 280, {0, 130, 250, 140}},  // as wide as the client, centred in its height
        {400, 100, 500, 280, {0, 0, 178, 100}},    // too high at full width: as high as the client
        {120, 120, 500, 680, {0, 0, 88, 120}},     // a narrow panel keeps the picture at the left
        {0, 0, 500, 280, {0, 0, 0, 0}},
        {100, 100, 0, 0, {0, 0, 0, 0}},            // no picture size: nothing to fit
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitLedPicture(c.cw, c.ch, c.w, c.h), c.fitted) << c.cw << "x" << c.ch << " " << c.w << "x" << c.h;
}

TEST(LedGeometry, BoxesScaleIntoTheFittedPicture) {
    const wxRect fitted(0, 130, 250, 140);  // 500 x 280 at half size
    EXPECT_EQ(ScaleLedBox({130, 20, 370, 100}, fitted, 500, 280), wxRect(65, 140, 120, 40));
    EXPECT_EQ(RectPolygon(wxRect(65, 140, 120, 40)),
              (std::vector<wxPoint>{{65, 140}, {185, 140}, {185, 180}, {65, 180}}));
    // Every LED of every model lies inside its picture at any size.
    for (LedPanelKind kind : {LedPanelKind::Bastel100, LedPanelKind::Bastel180, LedPanelKind::Bastel300,
                              LedPanelKind::Bastel300_1, LedPanelKind::Bastel300_2, LedPanelKind::Bastel800}) {
        const wxRect picture = FitLedPicture(333, 211, 500, 680);
        for (const auto& led : LedLayout(kind))
            for (const LedBox& box : led) {
                const wxRect r = ScaleLedBox(box, picture, 500, 680);
                EXPECT_TRUE(r.x >= picture.x && r.y >= picture.y && r.x + r.width <= picture.x + picture.width &&
                            r.y + r.height <= picture.y + picture.height);
            }
    }
}

TEST(LedGeometry, ModelsHaveTheirCountsAndCodings) {
    EXPECT_EQ(LedCountOf(LedPanelKind::One), 4);
    EXPECT_EQ(LedCountOf(LedPanelKind::Bastel300), 10);
    EXPECT_EQ(LedLayout(LedPanelKind::Bastel300)[4].size(), 2u);
    EXPECT_EQ(LedCountOf(LedPanelKind::Bastel800), 4);
    EXPECT_EQ(LedCodingOf(LedPanelKind::Bastel100), LedCoding::Base);
    EXPECT_EQ(LedCodingOf(LedPanelKind::One), LedCoding::Base);
    EXPECT_EQ(LedCodingOf(LedPanelKind::Bastel300_2), LedCoding::BitMask);
    EXPECT_EQ(LedCodingOf(LedPanelKind::Bastel300), LedCoding::BitMaskExclusive);
    // The drawn panel's bands: top, bottom, right, left of a 100 x 80 client.
    const auto bands = OneLedBands(0, 0, 100, 80);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_TRUE(PointInPolygon(bands[0], {50, 10}));
    EXPECT_TRUE(PointInPolygon(bands[1], {50, 70}));
    EXPECT_TRUE(PointInPolygon(bands[2], {90, 40}));
    EXPECT_TRUE(PointInPolygon(bands[3], {10, 40}));
    EXPECT_FALSE(PointInPolygon(bands[0], {50, 40}));
}
