// Pictures drawn into the slots of an image-list strip.
#include "shell/widgets/ImageStrip.h"

#include <gtest/gtest.h>

namespace {

wxImage Filled(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), r, g, b);
    return image;
}

TEST(ImageStrip, PictureIsScaledIntoItsSlotOnly) {
    wxImage strip = Filled(96, 32, 0, 0, 0);
    DrawImageIntoStrip(strip, Filled(64, 48, 200, 10, 20), 32);  // scaled to 32 × 32
    for (int x : {31, 32, 63, 64})
        for (int y : {0, 31}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool inSlot = x >= 32 && x < 64;
            EXPECT_EQ(strip.GetRed(x, y), inSlot ? 200 : 0);
            EXPECT_EQ(strip.GetBlue(x, y), inSlot ? 20 : 0);
        }
}

TEST(ImageStrip, UnusablePictureOrSlotLeavesTheStripAsItWas) {
    wxImage strip = Filled(64, 32, 1, 2, 3);
    DrawImageIntoStrip(strip, wxImage(), 0);
    DrawImageIntoStrip(strip, Filled(8, 8, 200, 200, 200), 40);  // would run past the end
    DrawImageIntoStrip(strip, Filled(8, 8, 200, 200, 200), -1);
    for (int x = 0; x < 64; ++x) EXPECT_EQ(strip.GetRed(x, 16), 1) << x;
}

}  // namespace
