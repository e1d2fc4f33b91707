/*
 * Exercises CBarCodeDib, which holds one BMP image in memory, with bitmaps built byte by byte
 * here. MakeBmp writes a file image, Loaded hands it to LoadFromMemory, and after an operation the
 * result is read back through LockBits, either as pixels or as raw bytes. The expected pixels come
 * from the same Pattern function that filled the source, with the coordinates mapped the way the
 * operation should have moved them. Refused operations are expected to return 0, and the header
 * cases also check that the earlier image stays.
 */
#include "codeimage/BarCodeDib.h"
#include "symbols/BmpPixels.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes the lowest byte first, the order BMP headers use; the vector must already reach at + 4.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// A bottom-up BMP of the given depth; `value(x, y)` (y from the top) gives each
// pixel's raw bits. Paletted depths get a grey ramp with white first, black second.
std::vector<uint8_t> MakeBmp(int width, int height, int bits, const std::function<uint32_t(int, int)>& value) {
    int colours = bits <= 8 ? 1 << bits : 0;
    int rowBytes = CBarCodeDib::RowBytes(bits, width);
    // The two headers take 14 + 40 = 54 bytes and each colour four more, so the pixels of a 1-bit
    // image start at 62.
    size_t offset = 54 + 4 * static_cast<size_t>(colours);
    std::vector<uint8_t> v(offset + static_cast<size_t>(rowBytes) * height, 0);
    v[0] = 'B';
    v[1] = 'M';
    Put32(v, 2, static_cast<uint32_t>(v.size()));
    Put32(v, 10, static_cast<uint32_t>(offset));
    Put32(v, 14, 40);
    Put32(v, 18, static_cast<uint32_t>(width));
    Put32(v, 22, static_cast<uint32_t>(height));
    v[26] = 1;
    v[28] = static_cast<uint8_t>(bits);
    Put32(v, 34, static_cast<uint32_t>(rowBytes * height));
    for (int i = 0; i < colours; ++i) {
        // With 16 colours entry 8 becomes 255 * 8 / 16 = 127; only entries 0 and 1 leave the
        // rising ramp.
        uint8_t g = i == 0 ? 255 : i == 1 ? 0 : static_cast<uint8_t>(255 * i / colours);
        v[54 + 4 * i] = v[55 + 4 * i] = v[56 + 4 * i] = g;
    }
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so the top row, y = 0, goes last in the buffer.
        uint8_t* row = v.data() + offset + static_cast<size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            uint32_t p = value(x, y);
            switch (bits) {
                // The leftmost pixel is the highest bit of its byte; at 4 bits the even x takes
                // the high half. Bits are ORed in, which relies on the buffer starting as zeros.
                case 1: if (p) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7)); break;
                case 4: row[x >> 1] |= static_cast<uint8_t>(p << ((x & 1) ? 0 : 4)); break;
                case 8: row[x] = static_cast<uint8_t>(p); break;
                case 24: row[3 * x] = p & 0xFF; row[3 * x + 1] = (p >> 8) & 0xFF; row[3 * x + 2] = (p >> 16) & 0xFF; break;
                default: break;
            }
        }
    }
    return v;
}

// The first column is always set, so a mirrored or turned picture cannot pass for the original.
uint32_t Pattern(int x, int y) { return ((x * 7 + y * 3) % 5 == 0 || x == 0) ? 1 : 0; }

// A failed load is reported but does not stop the test, which goes on with the holder as it is.
CBarCodeDib Loaded(const std::vector<uint8_t>& bmp) {
    CBarCodeDib dib;
    EXPECT_EQ(dib.LoadFromMemory(bmp.data(), bmp.size()), 1);
    return dib;
}

bmptest::Pixels PixelsOf(CBarCodeDib& dib) { return bmptest::Read(dib.LockBits()); }

bool Valid(CBarCodeDib& dib) {
    BCBmpLayout layout;
    return CheckBmp(dib.LockBits(), dib.ImageSize(), layout);
}

}  // namespace

// Rows are padded to whole groups of four bytes: three 24-bit pixels need 9 bytes and take 12, ten
// 1-bit pixels need 2 and take 4.
TEST(BarCodeDib, RowBytes) {
    struct Case { int bits, width, bytes; } cases[] = {
        {1, 10, 4}, {24, 3, 12}, {8, 5, 8}, {4, 9, 8}, {16, 3, 8}, {32, 1, 4}, {1, 320, 40},
    };
    for (const auto& c : cases) EXPECT_EQ(CBarCodeDib::RowBytes(c.bits, c.width), c.bytes) << c.bits << "/" << c.width;
}

TEST(BarCodeDib, LoadReadsTheHeader) {
    auto bmp = MakeBmp(320, 86, 1, Pattern);
    CBarCodeDib dib = Loaded(bmp);
    EXPECT_EQ(dib.Width(), 320);
    EXPECT_EQ(dib.Height(), 86);
    EXPECT_EQ(dib.Colours(), 2);
    EXPECT_EQ(dib.ColourTableBytes(), 8);
    int rowBytes = 0, otherRowBytes = 0;
    // The second argument names another depth, and the third receives the row size the same width
    // would have there: 320 pixels * 3 bytes = 960.
    ASSERT_NE(dib.LockBits(&rowBytes, 24, &otherRowBytes), nullptr);
    EXPECT_EQ(rowBytes, 40);
    EXPECT_EQ(otherRowBytes, 960);
    auto table = dib.CopyColourTable();
    EXPECT_EQ(table, std::vector<uint8_t>({255, 255, 255, 0, 0, 0, 0, 0}));
}

TEST(BarCodeDib, RefusesHeadersThatLieAboutTheBytes) {
    // 20 pixels at 1 bit take 4 bytes a row, so the file is 62 + 10 * 4 = 102 bytes. Each case
    // spoils one thing in a copy: height 11 would need 44 pixel bytes where 40 exist, and offset
    // 58 falls inside the colour table at 54 to 61.
    const auto good = MakeBmp(20, 10, 1, Pattern);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"truncated pixel rows", [](auto& v) { v.resize(v.size() - 1); }},
        {"truncated header", [](auto& v) { v.resize(40); }},
        {"file size past the buffer", [](auto& v) { Put32(v, 2, static_cast<uint32_t>(v.size() + 100)); }},
        {"pixel offset past the end", [](auto& v) { Put32(v, 10, static_cast<uint32_t>(v.size())); }},
        {"pixel offset inside the colour table", [](auto& v) { Put32(v, 10, 58); }},
        {"height larger than the rows", [](auto& v) { Put32(v, 22, 11); }},
        {"huge width", [](auto& v) { Put32(v, 18, 0x7FFFFFFF); }},
        {"zero width", [](auto& v) { Put32(v, 18, 0); }},
        {"top-down height", [](auto& v) { Put32(v, 22, static_cast<uint32_t>(-10)); }},
        {"info header past the file", [](auto& v) { Put32(v, 14, 0xFFFFFFF0u); }},
        {"short info header", [](auto& v) { Put32(v, 14, 12); }},
        {"three bits a pixel", [](auto& v) { v[28] = 3; }},
        {"compressed", [](auto& v) { Put32(v, 30, 1); }},
        {"two planes", [](auto& v) { v[26] = 2; }},
        {"not a BMP", [](auto& v) { v[0] = 'P'; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBarCodeDib dib = Loaded(good);
        auto bad = good;
        c.spoil(bad);
        EXPECT_EQ(dib.LoadFromMemory(bad.data(), bad.size()), 0);
        EXPECT_EQ(dib.LastError(), DIB_MALFORMED);
        // The image held before stays.
        EXPECT_EQ(dib.Width(), 20);
        EXPECT_EQ(dib.ImageSize(), good.size());
    }
    CBarCodeDib empty;
    EXPECT_EQ(empty.LoadFromMemory(nullptr, 0), 0);
    EXPECT_FALSE(empty.HasImage());
}

// Without an image each operation must fail by its return value, not by touching a buffer that
// does not exist.
TEST(BarCodeDib, OperationsWithoutAnImage) {
    CBarCodeDib dib;
    EXPECT_EQ(dib.LockBits(), nullptr);
    EXPECT_EQ(dib.LastError(), DIB_NO_IMAGE);
    EXPECT_EQ(dib.Rotate(90), 0);
    EXPECT_EQ(dib.LastError(), DIB_NO_IMAGE);
    EXPECT_EQ(dib.Stretch(10, 10), 0);
    EXPECT_EQ(dib.Crop(0, 0, 1, 1), 0);
    EXPECT_EQ(dib.ConvertDepth(8), 0);
    EXPECT_TRUE(dib.CopyColourTable().empty());
}

TEST(BarCodeDib, QuarterTurnsMovePixelsClockwise) {
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        auto bmp = MakeBmp(13, 7, bits, [bits](int x, int y) {
            // At 24 bits each pixel gets its own value, since x * 40 stays below 3000, so any
            // misplaced pixel shows. The other depths use the two-valued Pattern.
            return bits == 24 ? static_cast<uint32_t>(x * 40 + y * 3000) : Pattern(x, y);
        });
        CBarCodeDib dib = Loaded(bmp), original = Loaded(bmp);
        ASSERT_EQ(dib.Rotate(90), 1);
        ASSERT_EQ(dib.Width(), 7);
        ASSERT_EQ(dib.Height(), 13);
        // Old (x, y) lands at column H - 1 - y, row x.
        CBarCodeDib check = Loaded(bmp);
        ASSERT_EQ(check.Rotate(270), 1);
        ASSERT_EQ(check.Rotate(180), 1);  // 270 then 180 is 90
        // Compares the whole file image, so headers, colour table and row padding must agree as
        // well as the pixels.
        EXPECT_EQ(std::vector<uint8_t>(dib.LockBits(), dib.LockBits() + dib.ImageSize()),
                  std::vector<uint8_t>(check.LockBits(), check.LockBits() + check.ImageSize()));
        // 90 and then 270 make a full turn, so the bytes must equal the source again, with width
        // and height swapped back.
        ASSERT_EQ(dib.Rotate(270), 1);
        EXPECT_EQ(std::vector<uint8_t>(dib.LockBits(), dib.LockBits() + dib.ImageSize()), bmp);
        ASSERT_EQ(dib.Rotate(180), 1);
        ASSERT_EQ(dib.Rotate(180), 1);
        EXPECT_EQ(std::vector<uint8_t>(dib.LockBits(), dib.LockBits() + dib.ImageSize()), bmp);
        EXPECT_EQ(dib.Rotate(45), 0);
        EXPECT_EQ(dib.LastError(), DIB_BAD_ANGLE);
    }
    // The 1-bit case pixel by pixel.
    auto bmp = MakeBmp(13, 7, 1, Pattern);
    CBarCodeDib dib = Loaded(bmp);
    ASSERT_EQ(dib.Rotate(90), 1);
    auto p = PixelsOf(dib);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(p.At(7 - 1 - y, x), Pattern(x, y) != 0) << x << "," << y;
}

// Eleven pixels do not fill whole bytes, so the mirror has to work within the 11 used bits and not
// across the 4-byte row.
TEST(BarCodeDib, MirrorKeepsNarrowRowsInPlace) {
    auto bmp = MakeBmp(11, 3, 1, Pattern);
    CBarCodeDib dib = Loaded(bmp);
    ASSERT_EQ(dib.MirrorRows(), 1);
    auto p = PixelsOf(dib);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x) EXPECT_EQ(p.At(10 - x, y), Pattern(x, y) != 0);
    // Row padding stays clear.
    const uint8_t* pixels = dib.LockBits() + 62;
    // Pixels 8 to 10 sit in the top three bits of the row's second byte; the low five, mask 0x1F,
    // are padding.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(pixels[4 * r + 1] & 0x1F, 0);
    ASSERT_EQ(dib.FlipRows(), 1);
    p = PixelsOf(dib);
    // After the mirror and the flip, the top right pixel is the one that stood at the bottom left,
    // (0, 2).
    EXPECT_EQ(p.At(10, 0), Pattern(0, 2) != 0);
}

TEST(BarCodeDib, CropNormalisesTheRectangle) {
    auto bmp = MakeBmp(20, 10, 1, Pattern);
    // Both edges belong to the rectangle, so 2 to 5 is four pixels wide. -1 on all sides keeps the
    // whole image, and 15 to 100 is cut to 15 to 19, five wide.
    struct Case { int l, t, r, b; int w, h, x0, y0; } cases[] = {
        {-1, -1, -1, -1, 20, 10, 0, 0},
        {2, 3, 5, 6, 4, 4, 2, 3},
        {5, 6, 2, 3, 4, 4, 2, 3},      // given right to left and bottom to top
        {15, 8, 100, 100, 5, 2, 15, 8},  // cut to the image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
        CBarCodeDib dib = Loaded(bmp);
        ASSERT_EQ(dib.Crop(c.l, c.t, c.r, c.b), 1);
        ASSERT_EQ(dib.Width(), c.w);
        ASSERT_EQ(dib.Height(), c.h);
        auto p = PixelsOf(dib);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) ASSERT_EQ(p.At(x, y), Pattern(c.x0 + x, c.y0 + y) != 0);
        EXPECT_TRUE(Valid(dib));
    }
}

TEST(BarCodeDib, StretchPicksNearestPixels) {
    auto bmp = MakeBmp(10, 4, 1, Pattern);
    CBarCodeDib dib = Loaded(bmp);
    EXPECT_EQ(dib.Stretch(0, 5), 0);
    EXPECT_EQ(dib.Stretch(0x7FFFFFFF, 2), 0);
    EXPECT_EQ(dib.Stretch(100000, 100000), 0);  // larger than the holder takes
    // The refused sizes must leave the image as it was.
    EXPECT_EQ(dib.Width(), 10);
    uint8_t* before = dib.LockBits();
    EXPECT_EQ(dib.Stretch(10, 4), 1);
    // Asking for the present size succeeds and keeps the same buffer, so pointers from LockBits
    // stay good in that case.
    EXPECT_EQ(dib.LockBits(), before);
    ASSERT_EQ(dib.Stretch(25, 7), 1);
    auto p = PixelsOf(dib);
    // Integer division picks the source pixel: column 24 takes 24 * 10 / 25 = 9 and row 6 takes 6
    // * 4 / 7 = 3, the last of each.
    for (int j = 0; j < 7; ++j)
        for (int k = 0; k < 25; ++k) ASSERT_EQ(p.At(k, j), Pattern(k * 10 / 25, j * 4 / 7) != 0);
}

TEST(BarCodeDib, DepthConversionRoundTrip) {
    auto bmp = MakeBmp(9, 5, 1, Pattern);
    CBarCodeDib dib = Loaded(bmp);
    EXPECT_EQ(dib.ConvertDepth(1), 1);
    // Each conversion starts from the result of the one before. The order goes through depths
    // without a colour table and then back to ones that need it, so the table has to be made anew.
    for (int bits : {24, 32, 16, 8, 4, 1}) {
        SCOPED_TRACE(bits);
        ASSERT_EQ(dib.ConvertDepth(bits), 1);
        EXPECT_EQ(dib.BitsPerPixel(), bits);
        EXPECT_TRUE(Valid(dib));
    }
    // Through true colour and back the black and white pixels survive.
    auto p = PixelsOf(dib);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(p.At(x, y), Pattern(x, y) != 0);
    EXPECT_EQ(dib.ConvertDepth(3), 0);
}

TEST(BarCodeDib, NearestColourAndExtensions) {
    const uint8_t whiteBlack[] = {255, 255, 255, 0, 0, 0, 0, 0};
    const uint8_t blackBlack[] = {0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CBarCodeDib::NearestColour(0, 0, 0, whiteBlack, 2), 1);
    EXPECT_EQ(CBarCodeDib::NearestColour(255, 255, 255, whiteBlack, 2), 0);
    // 128 is 127 away from white and 128 from black, so white wins by one; with two equal entries,
    // as in the next check, the lower index is returned.
    EXPECT_EQ(CBarCodeDib::NearestColour(128, 128, 128, whiteBlack, 2), 0);
    EXPECT_EQ(CBarCodeDib::NearestColour(200, 10, 10, blackBlack, 2), 0);

    // Positions count from 1, letter case is ignored, and the dot is required: plain "bmp" gives
    // -1, as do an unlisted extension, an empty name and a null pointer.
    struct Case { const char* name; int position; } cases[] = {
        {"code.BMP", 1}, {"code.bmp", 1}, {"x.Gif", 2}, {"a.tif", 6}, {"a.png", -1}, {"bmp", -1}, {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CBarCodeDib::FindExtension(c.name), c.position) << c.name;
    EXPECT_EQ(CBarCodeDib::FindExtension(nullptr), -1);
}

TEST(BarCodeDib, GradientColoursDarkenByBlock) {
    // Each colour takes four bytes with red third, so 32 colours make 128 bytes. The same 16 base
    // colours repeat in each block, weaker in the second: 255 / 2 = 127 and 150 / 2 = 75.
    auto c = CBarCodeDib::MakeGradientColours(32);
    ASSERT_EQ(c.size(), 128u);
    EXPECT_EQ(c[0], 255);                 // white, full strength
    EXPECT_EQ(c[2 * 4 + 2], 255);         // red in the red byte
    EXPECT_EQ(c[16 * 4 + 0], 127);        // white of the second block at half
    EXPECT_EQ(c[(16 + 5) * 4 + 1], 75);   // grey 150 at half
    EXPECT_TRUE(CBarCodeDib::MakeGradientColours(0).empty());
}

TEST(BarCodeDib, CopyFromDuplicatesTheImage) {
    auto bmp = MakeBmp(9, 5, 1, Pattern);
    CBarCodeDib a = Loaded(bmp), b;
    ASSERT_EQ(b.CopyFrom(a), 1);
    // The buffers must differ, so that changing or freeing one holder's image leaves the other's
    // alone.
    EXPECT_NE(b.LockBits(), a.LockBits());
    EXPECT_EQ(std::vector<uint8_t>(b.LockBits(), b.LockBits() + b.ImageSize()), bmp);
    EXPECT_EQ(b.Colours(), 2);
}

TEST(BarCodeDib, DrawPaintsTheScaledImage) {
    auto bmp = MakeBmp(8, 4, 1, Pattern);
    CBarCodeDib dib = Loaded(bmp);
    std::vector<uint8_t> canvas(3 * 10 * 10, 77);
    BCDrawTarget target{canvas.data(), 10, 10, 30};
    // The factor is source pixels per target pixel, so 2.0 halves the 8 by 4 image.
    ASSERT_EQ(dib.Draw(target, 1, 2, 2.0), 0);
    // 4 × 2 pixels at (1, 2), each the old pixel (2k, 2j).
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 4; ++k) {
            // A set pattern bit is palette entry 1, black; the first byte checked lies at 3 * (2 *
            // 10 + 1) = 63.
            uint8_t expected = Pattern(2 * k, 2 * j) ? 0 : 255;
            EXPECT_EQ(canvas[3 * ((2 + j) * 10 + 1 + k)], expected) << k << "," << j;
        }
    EXPECT_EQ(canvas[0], 77);
    // -1 keeps the last position; a picture running off the target is short.
    EXPECT_EQ(dib.Draw(target, -1, 9, 1.0), DIB_DRAW_SHORT);
    CBarCodeDib empty;
    EXPECT_EQ(empty.Draw(target, 0, 0, 1.0), DIB_NO_IMAGE);
}
