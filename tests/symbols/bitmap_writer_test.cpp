#include "symbols/BitmapWriter.h"
#include "symbols/Symbol.h"
#include "symbols/BmpPixels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

BCFontSpec Font(int height = 20, const char* face = "Arial") {
    BCFontSpec f;
    f.height = height;
    f.weight = 400;
    f.pitchAndFamily = 32;
    f.face = face;
    return f;
}

struct WriterTest : testing::Test {
    void TearDown() override { glyphor::ReleaseHeldImage(); }
    uint8_t* image = nullptr;
};

// Bounding box of the dark pixels in rows [top, bottom).
struct Box {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool Empty() const { return right < 0; }
};
Box DarkBox(const bmptest::Pixels& p, int top, int bottom) {
    Box b;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

}  // namespace

TEST_F(WriterTest, MatrixImageHeaderByteForByte) {
    // 21 × 21 modules, the first matrix row dark, 4 × 4 pixels a module.
    std::vector<uint8_t> matrix(21 * 3, 0);
    for (int c = 0; c < 21; ++c) matrix[c >> 3] |= static_cast<uint8_t>(0x80 >> (c & 7));
    BCBitmapWriter w;
    w.SetMatrix(matrix.data(), 21, 21, 4, 4);
    ASSERT_EQ(w.Render(&image), BC_OK);
    ASSERT_EQ(image, glyphor::g_lastImage);
    const uint8_t header[62] = {
        'B', 'M', 0x2E, 0x04, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,   // file size 1070, offset 62
        40, 0, 0, 0, 84, 0, 0, 0, 84, 0, 0, 0, 1, 0, 1, 0,     // 84 × 84, 1 plane, 1 bit
        0, 0, 0, 0, 0xF0, 0x03, 0, 0,                           // no compression, 1008 bytes
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0,                        // white, black
    };
    EXPECT_TRUE(std::equal(header, header + 62, image));
    auto p = bmptest::Read(image);
    for (int y = 0; y < 84; ++y) {
        bool bottomModule = y >= 80;
        for (int x = 0; x < 84; ++x) ASSERT_EQ(p.At(x, y), bottomModule) << x << "," << y;
    }
    // Row padding stays zero: 84 pixels use 10.5 of the 12 bytes.
    EXPECT_EQ(image[62 + 10], 0xF0);
    EXPECT_EQ(image[62 + 11], 0);
}

TEST_F(WriterTest, BarsWithoutTextRepeatTheRow) {
    const uint8_t row[] = {0xF0, 0x0F, 0xFF};  // 20 pixels used
    BCBitmapWriter w;
    w.SetBars(row, 1, 20, 7, nullptr, -1, Font(), 1);
    ASSERT_EQ(w.Render(&image), BC_OK);
    EXPECT_EQ(bmptest::Le32(image + 22), 7u);
    for (int y = 0; y < 7; ++y) {
        const uint8_t* r = image + 62 + 4 * y;
        EXPECT_EQ(r[0], 0xF0);
        EXPECT_EQ(r[1], 0x0F);
        EXPECT_EQ(r[2], 0xF0);  // pixels past the row width are cleared
        EXPECT_EQ(r[3], 0);
    }
}

TEST_F(WriterTest, OnePixelRowTakesFourBytes) {
    const uint8_t row[] = {0x80};
    BCBitmapWriter w;
    w.SetBars(row, 1, 1, 2, nullptr, -1, Font(), 1);
    ASSERT_EQ(w.Render(&image), BC_OK);
    EXPECT_EQ(bmptest::Le32(image + 2), 62u + 8u);
    EXPECT_EQ(BmpRowBytes(1), 4);
    EXPECT_EQ(BmpRowBytes(32), 4);
    EXPECT_EQ(BmpRowBytes(33), 8);
}

TEST_F(WriterTest, TextBandBelowOrAboveTheBars) {
    const int X = 2, width = 200, barHeight = 30, F = 24;
    std::vector<uint8_t> row((width + 7) / 8, 0);
    for (int x = 20; x < 180; x += 4) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    const std::string text = "HELLO";
    struct Case { int position; bool below; int align; } cases[] = {
        {0, true, 0}, {1, true, 1}, {2, true, 2}, {3, false, 0}, {4, false, 1}, {5, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        BCBitmapWriter w;
        w.SetBars(row.data(), X, width, barHeight, reinterpret_cast<const uint8_t*>(text.data()),
                  static_cast<int>(text.size()), Font(F), c.position);
        ASSERT_EQ(w.Render(&image), BC_OK);
        auto p = bmptest::Read(image);
        ASSERT_EQ(p.height, barHeight + F);
        int bandTop = c.below ? barHeight : 0, barTop = c.below ? 0 : F;
        for (int y = barTop; y < barTop + barHeight; ++y) ASSERT_EQ(p.Row(y), p.Row(barTop)) << y;
        EXPECT_TRUE(p.At(20, barTop));
        for (int y = bandTop; y < bandTop + F; ++y) ASSERT_NE(p.Row(y), p.Row(barTop)) << "bars in the band, row " << y;
        Box box = DarkBox(p, bandTop, bandTop + F);
        ASSERT_FALSE(box.Empty()) << "no text drawn";
        EXPECT_GE(box.left, 10 * X);
        EXPECT_LT(box.right, width - 10 * X);
        int leftGap = box.left - 10 * X, rightGap = width - 10 * X - 1 - box.right;
        if (c.align == 0) {
            EXPECT_LT(leftGap, 4);
        }
        if (c.align == 2) {
            EXPECT_LT(rightGap, 4);
        }
        if (c.align == 1) {
            EXPECT_NEAR(leftGap, rightGap, 4);
        }
    }
}

TEST_F(WriterTest, UnknownTextPositionGivesAWhitePicture) {
    const uint8_t row[] = {0xFF, 0xFF};
    const uint8_t text[] = {'A'};
    BCBitmapWriter w;
    w.SetBars(row, 1, 16, 10, text, 1, Font(12), 7);
    ASSERT_EQ(w.Render(&image), BC_OK);
    auto p = bmptest::Read(image);
    EXPECT_EQ(p.height, 22);
    EXPECT_TRUE(DarkBox(p, 0, p.height).Empty());
}

TEST_F(WriterTest, RetailLayoutsKeepTheBandWithoutText) {
    std::vector<uint8_t> row(12, 0xAA);
    const int guards[] = {0, 10, 40, 60, 80};
    for (int layout = 3; layout <= 6; ++layout) {
        SCOPED_TRACE(layout);
        BCBitmapWriter w;
        switch (layout) {
            case 3: w.SetUpcA(row.data(), 1, guards, 95, 40, 5, nullptr, -1, false, Font(10)); break;
            case 4: w.SetUpcE(row.data(), 1, guards, 95, 40, 5, nullptr, -1, false, Font(10)); break;
            case 5: w.SetEan13(row.data(), 1, guards, 95, 40, 5, nullptr, -1, false, Font(10), true, true); break;
            default: w.SetEan8(row.data(), 1, guards, 95, 40, 5, nullptr, -1, false, Font(10), true, true); break;
        }
        ASSERT_EQ(w.Render(&image), BC_OK);
        auto p = bmptest::Read(image);
        EXPECT_EQ(p.height, 50);
        EXPECT_TRUE(DarkBox(p, 40, 50).Empty());
    }
}

TEST_F(WriterTest, Ean13DrawsGuardsAndDigitsInTheBand) {
    // Bars everywhere but the guard positions matter: the band below gets guard
    // extensions and digits.
    std::vector<uint8_t> row(29, 0);
    const int X = 2, guards[] = {22, 108, 194};
    for (int g : guards)
        for (int x : {g, g + 1, g + 4, g + 5}) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    const std::string digits = "5901234123457";
    BCBitmapWriter w;
    w.SetEan13(row.data(), X, guards, 230, 60, 10, reinterpret_cast<const uint8_t*>(digits.data()), 13, false,
               Font(20), false, true);
    ASSERT_EQ(w.Render(&image), BC_OK);
    auto p = bmptest::Read(image);
    ASSERT_EQ(p.height, 80);
    // The left guard reaches into the band (the digit groups' opaque background
    // may cover the others where the face's digits are wider than its average).
    EXPECT_TRUE(p.At(guards[0], 65));
    EXPECT_FALSE(p.At(guards[0] + 2, 65));
    EXPECT_TRUE(p.At(guards[0] + 4, 65));
    EXPECT_FALSE(p.At(guards[0] + 4, 75)) << "the extension stops after its rows";
    EXPECT_FALSE(DarkBox(p, 60, 80).Empty());
    EXPECT_FALSE(DarkBox(p, 60, 80).left > 5) << "the first digit stands left of the guard";
}

TEST_F(WriterTest, UpcAAddOnSitsBesideTheMainRowWithItsDigitsAbove) {
    // Main row 100 pixels of bars, add-on 40 pixels of bars; X = 1, band 12.
    std::vector<uint8_t> row(13, 0xFF), addOn(5, 0xFF);
    const int guards[] = {0, 10, 46, 84, 90};
    const std::string digits = "012345678905", addOnText = "12";
    BCBitmapWriter w;
    w.SetUpcA(row.data(), 1, guards, 100, 40, 6, reinterpret_cast<const uint8_t*>(digits.data()), 12, true,
              Font(12));
    w.SetAddOn(addOn.data(), 40, reinterpret_cast<const uint8_t*>(addOnText.data()), 2);
    ASSERT_EQ(w.Render(&image), BC_OK);
    auto p = bmptest::Read(image);
    ASSERT_EQ(p.width, 140);
    ASSERT_EQ(p.height, 52);
    // Whitening from g4 + 10X = 100 over the top band rows, then the add-on digits there.
    int dark = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 100; x < 140; ++x) dark += p.At(x, y);
    EXPECT_GT(dark, 10) << "add-on digits";
    EXPECT_LT(dark, 40 * 12 / 2) << "whitened behind the digits";
    EXPECT_TRUE(p.At(120, 20)) << "add-on bars below its digits";
    EXPECT_TRUE(p.At(50, 5)) << "main bars stay full height";
}

TEST_F(WriterTest, AddOnOfWidthZeroIsRefusedAndKeepsTheHeldImage) {
    const uint8_t row[] = {0xFF};
    BCBitmapWriter first;
    first.SetBars(row, 1, 8, 2, nullptr, -1, Font(), 0);
    ASSERT_EQ(first.Render(&image), BC_OK);
    uint8_t* held = glyphor::g_lastImage;

    const int guards[] = {0, 1, 2, 3, 4};
    BCBitmapWriter w;
    w.SetUpcA(row, 1, guards, 8, 4, 1, nullptr, -1, true, Font());
    w.SetAddOn(row, 0, nullptr, 0);
    uint8_t* out = nullptr;
    EXPECT_EQ(w.Render(&out), BC_BAD_PARAMETER);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(glyphor::g_lastImage, held);

    BCBitmapWriter none;
    EXPECT_EQ(none.Render(&out), BC_BAD_PARAMETER);
}

TEST(BmpImages, InfoMeasureAndJoin) {
    // Two images 10 × 3 and 5 × 4 joined with a gap of 2: 17 × 4.
    const int widths[] = {10, 5}, heights[] = {3, 4};
    int total = 0, largest = 0;
    int size = MeasureJoin(widths, heights, 2, &total, &largest, 2);
    EXPECT_EQ(total, 17);
    EXPECT_EQ(largest, 4);
    ASSERT_EQ(size, 62 + 4 * 4);
    std::vector<uint8_t> a(4 * 3, 0), b(4 * 4, 0);
    for (int r = 0; r < 3; ++r) a[4 * r] = 0x80;      // leftmost pixel of the first
    for (int r = 0; r < 4; ++r) b[4 * r] = 0x08;      // fifth pixel of the second
    const uint8_t* rows[] = {a.data(), b.data()};
    std::vector<uint8_t> joined(static_cast<size_t>(size), 0xEE);
    EXPECT_EQ(JoinTwoImages(rows, widths, heights, joined.data(), 2, size - 62, 17, 4), 1);
    int w = 0, h = 0, pixelBytes = 0;
    EXPECT_EQ(BmpImageInfo(joined.data(), joined.size(), &w, &h, &pixelBytes), 62);
    EXPECT_EQ(w, 17);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(pixelBytes, 16);
    auto p = bmptest::Read(joined.data());
    // Stored row r is picture row 3 - r: the first image fills the bottom three.
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(p.At(0, y), y >= 1);
        EXPECT_TRUE(p.At(12 + 4, y));
    }
    EXPECT_EQ(MeasureJoin(widths, heights, 0, &total, &largest, 2), 0);
    EXPECT_EQ(BmpImageInfo(joined.data(), 20, &w, &h, &pixelBytes), 0);
}
