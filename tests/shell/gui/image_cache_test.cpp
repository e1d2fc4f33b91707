/*
 * Checks the image cache with small PNG files written to temporary directories. GetImage must
 * return the same object for the same path, and a failed load is kept just like a good one, so the
 * tests change the files between two requests to show that the disk is not read again.
 * GetImageDcPair builds on a picture and gives two bitmaps, one for each card background, but only
 * once the cache has been given a reference context. PixelAt reads their colours back for
 * comparison.
 */
#include "shell/ui/ImageLoadMnt.h"

#include "common/TestEnvironment.h"
#include "shell/LayoutMetrics.h"

#include "platform/FileUtil.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <cstdio>

namespace {

// A 20 x 20 picture: transparent border of 5 pixels around a red square.
std::string WritePicture(const std::string& dir, const std::string& name) {
    // Saving needs the PNG handler, and it is registered once for the process, so it is looked up
    // first.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    wxImage image(20, 20);
    // The transparent border is red as well. If the alpha were ignored when the picture is drawn,
    // the corners would come out red and the background checks would fail.
    image.SetRGB(wxRect(0, 0, 20, 20), 255, 0, 0);
    image.InitAlpha();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) image.SetAlpha(x, y, (x >= 5 && x < 15 && y >= 5 && y < 15) ? 255 : 0);
    std::string path = dir + "/" + name;
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    return path;
}

wxColour PixelAt(const wxBitmap& bitmap, int x, int y) {
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

}  // namespace

// The two names differ only in case, so the test needs a file system that tells them apart. On
// another one, removing card.png would remove CARD.png too, and the last load would fail.
TEST(ImageCache, SamePathSameObjectAndCaseMakesTwoEntries) {
    std::string dir = testenv::MakeTempDir("images");
    std::string path = WritePicture(dir, "card.png");
    std::string upper = WritePicture(dir, "CARD.png");
    CImageLoadMnt cache;
    const wxImage* first = cache.GetImage(wxString::FromUTF8(path));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsOk());
    EXPECT_EQ(first->GetWidth(), 20);

    std::remove(path.c_str());  // later requests never touch the disk
    EXPECT_EQ(cache.GetImage(wxString::FromUTF8(path)), first);
    const wxImage* other = cache.GetImage(wxString::FromUTF8(upper));
    EXPECT_NE(other, first);
    EXPECT_TRUE(other->IsOk());
    EXPECT_EQ(CImageLoadMnt::Instance(), CImageLoadMnt::Instance());
}

// A failure is a non-null image that is not Ok, so callers have to test IsOk and not just the
// pointer. This holds for an absent file and for one that is no picture.
TEST(ImageCache, FailuresAreCachedAndNeverRetried) {
    std::string dir = testenv::MakeTempDir("images");
    std::string missing = dir + "/later.png";
    std::string notAPicture = dir + "/text.png";
    ASSERT_TRUE(platform::WriteFileAtomically(notAPicture, "not a picture"));
    CImageLoadMnt cache;
    for (const std::string& path : {missing, notAPicture}) {
        SCOPED_TRACE(path);
        const wxImage* failed = cache.GetImage(wxString::FromUTF8(path));
        ASSERT_NE(failed, nullptr);
        EXPECT_FALSE(failed->IsOk());
    }
    WritePicture(dir, "later.png");  // appears afterwards: still the cached failure
    const wxImage* again = cache.GetImage(wxString::FromUTF8(missing));
    EXPECT_FALSE(again->IsOk());
}

TEST(ImageCache, CardPairsNeedTheReferenceContextAndShowBothBackgrounds) {
    std::string dir = testenv::MakeTempDir("images");
    std::string path = WritePicture(dir, "device.png");
    CImageLoadMnt cache;
    // This null must not be remembered: the same path has to give a pair once the context is set.
    EXPECT_EQ(cache.GetImageDcPair(wxString::FromUTF8(path)), nullptr);

    wxBitmap referenceBitmap(4, 4);
    wxMemoryDC reference(referenceBitmap);
    cache.m_referenceDc = &reference;
    const ImageDcPair* pair = cache.GetImageDcPair(wxString::FromUTF8(path));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(cache.GetImageDcPair(wxString::FromUTF8(path)), pair);
    ASSERT_TRUE(pair->normal.IsOk());
    EXPECT_EQ(pair->normal.GetWidth(), g_deviceIconWidth);
    EXPECT_EQ(pair->selected.GetHeight(), g_deviceIconHeight);
    // The opaque square covers pixels 5 to 14 of 20, the middle half of each side, so after
    // scaling the centre is still red and the corner still transparent.
    const int mid = g_deviceIconWidth / 2;
    EXPECT_EQ(PixelAt(pair->normal, 1, 1), wxColour(0xF0, 0xF0, 0xF0));
    // A COLORREF keeps red in its lowest byte, so 0x84340C reads as red 0x0C, green 0x34 and blue
    // 0x84.
    EXPECT_EQ(PixelAt(pair->selected, 1, 1), wxColour(0x0C, 0x34, 0x84));  // COLORREF 0x84340C
    EXPECT_EQ(PixelAt(pair->normal, mid, mid), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(pair->selected, mid, mid), wxColour(255, 0, 0));

    // A picture that cannot be read still gives the two plain backgrounds.
    const ImageDcPair* blank = cache.GetImageDcPair(wxString::FromUTF8(dir + "/none.png"));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(PixelAt(blank->normal, mid, mid), wxColour(0xF0, 0xF0, 0xF0));
    // The context is a local declared after the cache and is destroyed before it, so the borrowed
    // pointer is cleared first.
    cache.m_referenceDc = nullptr;
}
