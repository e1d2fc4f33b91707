#include "symbols/BitBuffer.h"
#include "symbols/Symbol.h"
#include "symbols/include/Glyphor.h"
#include "symbols/CodeFixtures.h"

#include <gtest/gtest.h>

TEST(SymbolFrame, UnitConversions) {
    EXPECT_EQ(BCSymbol::MmToPixels(0.5f, 600), 11);
    EXPECT_NEAR(BCSymbol::PixelsToMm(3, 600), 0.127, 1e-12);
}

TEST(SymbolFrame, SplitEvenly) {
    struct Case { int total, parts, result; std::vector<int> starts, lengths; } cases[] = {
        {10, 3, 3, {0, 3, 6}, {3, 3, 4}},
        {2, 3, 0, {}, {}},
        {10, 0, 0, {}, {}},
        {9, 1, 1, {0}, {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << "/" << c.parts);
        std::vector<int> starts(4, -1), lengths(4, -1);
        ASSERT_EQ(SplitEvenly(starts.data(), lengths.data(), c.total, c.parts), c.result);
        for (size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(starts[i], c.starts[i]);
            EXPECT_EQ(lengths[i], c.lengths[i]);
        }
    }
}

TEST(SymbolFrame, XorBytes) {
    const uint8_t bytes[] = {0x12, 0x34, 0xFF};
    EXPECT_EQ(XorBytes(bytes, 0), 0);
    EXPECT_EQ(XorBytes(bytes, 2), 0x26);
    EXPECT_EQ(XorBytes(bytes, 3), 0xD9);
}

TEST(BitBuffer, AppendsMostSignificantBitFirstAndGrows) {
    BCBitBuffer b;
    ASSERT_TRUE(b.Reset(2));
    EXPECT_FALSE(b.AppendBits(0xFF, 0));
    EXPECT_FALSE(b.AppendBits(0xFF, 9));
    EXPECT_EQ(b.BitCount(), 0);
    ASSERT_TRUE(b.AppendBits(0xE0, 3));
    ASSERT_TRUE(b.AppendBits(0xFC, 6));
    EXPECT_EQ(b.BitCount(), 9);
    EXPECT_EQ(b.ByteCount(), 2);
    EXPECT_EQ(b.Data()[0], 0xFF);
    EXPECT_EQ(b.Data()[1], 0x80);
    EXPECT_EQ(b.UsedBitsInLastByte(), 1);
    EXPECT_EQ(b.FreeBitsInLastByte(), 7);

    // Past the capacity the storage grows by the step and keeps what was written.
    const uint8_t more[] = {0xA5, 0x5A, 0x0F};
    ASSERT_TRUE(b.AppendBytes(more, 3));
    EXPECT_EQ(b.BitCount(), 33);
    EXPECT_GE(b.Capacity(), 5);
    const uint8_t expected[] = {0xFF, 0xD2, 0xAD, 0x07, 0x80};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.Data()[i], expected[i]) << i;
    EXPECT_FALSE(b.AppendBytes(more, 0));

    b.Clear();
    EXPECT_EQ(b.BitCount(), 0);
    EXPECT_EQ(b.Data(), nullptr);
}

class MakeBarCodeFrame : public testing::Test {
protected:
    void TearDown() override { DeleteData(); }
    std::string text = "@SETUPE1";
    BCBaseParam base = codetest::SettingCodeBase(text);
    BCCode128Param block = codetest::SettingCodeBlock();
};

TEST_F(MakeBarCodeFrame, RefusesWrongMarkerAndUnselectableSymbologies) {
    uint8_t sentinel = 0;
    uint8_t* image = &sentinel;
    base.marker = kBCCallerMarker ^ 0xFF;
    EXPECT_EQ(MakeBarCode(&base, &block, &image), BC_BAD_PARAMETER);
    EXPECT_EQ(image, &sentinel);

    BCWriteCallerMark(base);
    // Symbologies without an encoder in this build.
    for (int symbology : {3, 4, 5, 7, 15, -1}) {
        SCOPED_TRACE(symbology);
        base.symbology = symbology;
        EXPECT_EQ(MakeBarCode(&base, &block, &image), BC_BAD_PARAMETER);
        EXPECT_EQ(image, &sentinel);
    }
}

TEST_F(MakeBarCodeFrame, HeldImageIsACompleteBmpUntilDeleted) {
    DeleteData();
    DeleteData();  // nothing held: nothing happens
    BCWriteCallerMark(base);
    uint8_t* image = nullptr;
    ASSERT_EQ(MakeBarCode(&base, &block, &image), BC_OK);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image[0], 'B');
    EXPECT_EQ(image[1], 'M');
    uint32_t width = image[18] | image[19] << 8, height = image[22] | image[23] << 8;
    uint32_t rowSize = ((width + 7) / 8 + 3) / 4 * 4;
    uint32_t fileSize = image[2] | image[3] << 8 | image[4] << 16 | image[5] << 24;
    EXPECT_EQ(fileSize, 62 + rowSize * height);
    EXPECT_EQ(height, 254u + 60u);
    DeleteData();
    DeleteData();
}
