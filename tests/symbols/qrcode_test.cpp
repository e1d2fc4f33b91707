#include "symbols/QRCode.h"
#include "symbols/BmpPixels.h"
#include "symbols/CodeFixtures.h"
#include "symbols/QRTables.h"
#include "symbols/Symbol.h"
#include "symbols/include/Glyphor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using QrBytes = std::vector<uint8_t>;

struct Built {
    int result = 0;
    std::vector<BCQRSegment> segments;
    BCQRSymbol symbol;  // the codewords, built once more after Make
    std::vector<int> runs, balance;
    bmptest::Pixels pixels;  // one pixel a module
};

// Runs the encoder object itself so that its steps can be looked at.
Built Build(const std::string& text, BCQRCodeParam block, uint8_t prefixMode = 0, uint8_t prefixValue = 0) {
    BCBaseParam base = codetest::SettingCodeBase(text, BC_QRCODE);
    BCWriteCallerMark(base);
    base.qrPrefixMode = prefixMode;
    base.qrPrefixValue = prefixValue;
    uint8_t* image = nullptr;
    BCQRCode q;
    q.SetBase(&base, &image);
    Built b;
    b.result = q.Make(&block);
    if (b.result == BC_OK) b.pixels = bmptest::Read(image);
    DeleteData();
    b.runs.assign(q.MaskRuns(), q.MaskRuns() + 8);
    b.balance.assign(q.MaskBalance(), q.MaskBalance() + 8);
    if (b.result == BC_OK) {
        EXPECT_EQ(q.BuildCodewords(b.symbol), BC_OK);
        b.segments = q.Segments();
    }
    return b;
}

BCQRCodeParam QrBlock(int level, int mask = 8, int moduleSize = 1) {
    return codetest::QRSettingCodeBlock(level, mask, moduleSize);
}

int ReadFormat(const bmptest::Pixels& p, bool splitCopy = false) { return bmptest::QRFormatBits(p, 1, splitCopy); }

std::string Command(const std::string& body) { return codetest::SettingText(body); }

QrBytes Hex(std::initializer_list<int> values) { return QrBytes(values.begin(), values.end()); }

// The data codewords in block order, taken back out of the interleaved sequence.
QrBytes DataCodewords(const BCQRSymbol& s) {
    const int blocks = s.blocks1 + s.blocks2;
    QrBytes data;
    for (int k = 0; k < blocks; ++k) {
        const int count = k < s.blocks1 ? s.data1 : s.data2;
        for (int col = 0; col < count; ++col)
            data.push_back(s.codewords[static_cast<size_t>(col < s.data1 ? col * blocks + k
                                                                             : s.data1 * blocks + (k - s.blocks1))]);
    }
    return data;
}

BCQRSegment Seg(BCQRMode mode, int start, int count) { return BCQRSegment{mode, start, count}; }

constexpr BCQRMode B = BCQRMode::Byte, N = BCQRMode::Numeric, A = BCQRMode::Alphanumeric;

}  // namespace

TEST(QRCodeTables, DataCodewordsAndBlocksOfTheStandard) {
    struct Case { int version, level, blocks1, total1, data1, blocks2, total2, data2; } cases[] = {
        {1, 0, 1, 26, 19, 0, 0, 0},     {1, 1, 1, 26, 16, 0, 0, 0},    {1, 3, 1, 26, 9, 0, 0, 0},
        {5, 2, 2, 33, 15, 2, 34, 16},   {5, 3, 2, 33, 11, 2, 34, 12},  {10, 1, 4, 69, 43, 1, 70, 44},
        {15, 0, 5, 109, 87, 1, 110, 88}, {27, 1, 22, 73, 45, 3, 74, 46}, {40, 0, 19, 148, 118, 6, 149, 119},
        {40, 3, 20, 45, 15, 61, 46, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << "-" << "LMQH"[c.level]);
        auto b = qrtables::BlockStructure(c.version, c.level);
        EXPECT_EQ(b.blocks1, c.blocks1);
        EXPECT_EQ(b.total1, c.total1);
        EXPECT_EQ(b.data1, c.data1);
        EXPECT_EQ(b.blocks2, c.blocks2);
        EXPECT_EQ(b.total2, c.total2);
        EXPECT_EQ(b.data2, c.data2);
    }
}

TEST(QRCode, ReedSolomonOfTheStandardsExample) {
    QrBytes data = Hex({0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11});
    QrBytes ec(10);
    BCQRCode::ReedSolomon(data.data(), 16, 10, ec.data());
    EXPECT_EQ(ec, Hex({0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

TEST(QRCode, OneByteSegmentAtLevelLWithItsMaskChoice) {
    Built b = Build("@ABC;", QrBlock(0));
    ASSERT_EQ(b.result, BC_OK);
    EXPECT_EQ(b.segments, (std::vector<BCQRSegment>{Seg(B, 0, 5)}));
    EXPECT_EQ(b.symbol.version, 0);
    QrBytes expected = Hex({0x40, 0x54, 0x04, 0x14, 0x24, 0x33, 0xB0, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11,
                          0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xF4, 0xD1, 0x01, 0x47, 0x20, 0xCA, 0x2A});
    EXPECT_EQ(b.symbol.codewords, expected);
    EXPECT_EQ(b.symbol.bitCount, 26 * 8);
    EXPECT_EQ(b.runs, (std::vector<int>{40, 48, 49, 44, 41, 47, 47, 40}));
    EXPECT_EQ(b.balance, (std::vector<int>{30, 10, 0, 10, 20, 10, 30, 0}));
    // Totals 70, 58, 49, 54, 61, 57, 77, 40: mask 7.
    EXPECT_EQ(BCQRCode::FormatBits(0, 7), 0x6976);
    EXPECT_EQ(ReadFormat(b.pixels), 0x6976);
    EXPECT_EQ(ReadFormat(b.pixels, true), 0x6976);
}

TEST(QRCode, FormatAndVersionInformation) {
    struct Case { int level, mask, bits; } format[] = {
        {1, 0, 0x5412}, {0, 0, 0x77C4}, {0, 7, 0x6976}, {2, 0, 0x355F}, {3, 0, 0x1689},
    };
    for (const auto& c : format) EXPECT_EQ(BCQRCode::FormatBits(c.level, c.mask), c.bits) << c.level << c.mask;
    EXPECT_EQ(BCQRCode::VersionBits(7), 0x07C94);
    EXPECT_EQ(BCQRCode::VersionBits(8), 0x085BC);
    EXPECT_EQ(BCQRCode::VersionBits(40), 0x28C69);

    // Forced masks are written as given, in both copies.
    for (int mask : {0, 3, 5}) {
        Built b = Build("@abc;", QrBlock(2, mask));
        ASSERT_EQ(b.result, BC_OK);
        EXPECT_EQ(ReadFormat(b.pixels), BCQRCode::FormatBits(2, mask));
        EXPECT_EQ(ReadFormat(b.pixels, true), BCQRCode::FormatBits(2, mask));
        EXPECT_EQ(bmptest::QRMask(ReadFormat(b.pixels)), mask);
    }
}

TEST(QRCode, SegmentSplits) {
    std::string letters = "ABCDEFGHIJKLMNOP";
    std::string digits13 = "1234567890123";
    struct Case { std::string text; std::vector<BCQRSegment> segments; } cases[] = {
        {"@123456;", {Seg(B, 0, 1), Seg(N, 1, 6), Seg(B, 7, 1)}},
        {"@12345;", {Seg(B, 0, 7)}},
        {"@" + letters + ";", {Seg(B, 0, 1), Seg(A, 1, 16), Seg(B, 17, 1)}},
        {"@ABCDEFGHIJK;", {Seg(B, 0, 1), Seg(A, 1, 11), Seg(B, 12, 1)}},
        {"@ABCDEFGHIJ;", {Seg(B, 0, 12)}},
        // Digits do not count toward the alphanumeric run.
        {"@ABCDE12345F;", {Seg(B, 0, 13)}},
        // Inside an alphanumeric segment digits join it unless 13 follow one another.
        {"@ABCDEFGHIJK" + digits13 + ";", {Seg(B, 0, 1), Seg(A, 1, 11), Seg(N, 12, 13), Seg(B, 25, 1)}},
        {"@ABCDEFGHIJK" + digits13.substr(1) + ";", {Seg(B, 0, 1), Seg(A, 1, 23), Seg(B, 24, 1)}},
        // A numeric segment hands over to alphanumeric at the first letter.
        {"#A123456B;", {Seg(B, 0, 2), Seg(N, 2, 6), Seg(A, 8, 1), Seg(B, 9, 1)}},
        {"@abc123456def;", {Seg(B, 0, 4), Seg(N, 4, 6), Seg(B, 10, 4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Built b = Build(c.text, QrBlock(0));
        ASSERT_EQ(b.result, BC_OK);
        EXPECT_EQ(b.segments, c.segments);
    }
}

TEST(QRCode, VersionClassIsCorrectedByOneRebuildWithTheSameHeaderRules) {
    // As bytes the 250 characters need version 10 (class 1); their codewords fit version 6.
    std::string text = Command(std::string(248, '7'));
    ASSERT_EQ(qrtables::VersionClass(10), 1);
    ASSERT_LT(qrtables::ByteCapacity(9, 0), 250);

    Built plain = Build(text, QrBlock(0));
    ASSERT_EQ(plain.result, BC_OK);
    EXPECT_EQ(plain.symbol.version, 5);
    EXPECT_EQ(plain.segments, (std::vector<BCQRSegment>{Seg(B, 0, 1), Seg(N, 1, 248), Seg(B, 249, 1)}));
    // Two blocks of 68 data codewords. Byte mode, an 8-bit count of 1 (class 0),
    // '@', numeric mode: no structured append header.
    EXPECT_EQ(plain.symbol.blocks1, 2);
    QrBytes data = DataCodewords(plain.symbol);
    ASSERT_EQ(data.size(), 136u);
    EXPECT_EQ(QrBytes(data.begin(), data.begin() + 3), Hex({0x40, 0x14, 0x01}));

    BCQRCodeParam withHeader = QrBlock(0);
    withHeader.structuredAppend = 1;
    withHeader.appendPosition = 3;
    withHeader.appendTotal = 5;
    withHeader.appendParity = 0x1A5;  // only the low 8 bits are written
    Built header = Build(text, withHeader);
    ASSERT_EQ(header.result, BC_OK);
    EXPECT_EQ(header.symbol.version, 5);
    // 0011, position 2, total 4, parity A5, then byte mode: the header is written once.
    data = DataCodewords(header.symbol);
    EXPECT_EQ(QrBytes(data.begin(), data.begin() + 5), Hex({0x32, 0x4A, 0x54, 0x01, 0x40}));

    // Any other non-zero value checks the fields but writes no header.
    BCQRCodeParam checkedOnly = withHeader;
    checkedOnly.structuredAppend = 2;
    Built checked = Build(text, checkedOnly);
    ASSERT_EQ(checked.result, BC_OK);
    EXPECT_EQ(checked.symbol.codewords, plain.symbol.codewords);
}

TEST(QRCode, PrefixPairOpensTheStream) {
    for (uint8_t mode : {1, 2}) {
        Built b = Build("@ABC;", QrBlock(0), mode, 0x5A);
        ASSERT_EQ(b.result, BC_OK);
        EXPECT_EQ(b.symbol.codewords[0], kBCQRPrefixMarker);
        EXPECT_EQ(b.symbol.codewords[1], 0x5A);
        EXPECT_EQ(b.symbol.codewords[2], 0x40);  // byte mode, count 5
        EXPECT_EQ(b.symbol.codewords[3], 0x54);
    }
    EXPECT_EQ(Build("@ABC;", QrBlock(0), 3, 0x5A).result, BC_BAD_PARAMETER);
}

TEST(QRCodeMatrix, FunctionPatternsLeaveTheStandardsDataModules) {
    for (int version = 1; version <= 40; ++version) {
        SCOPED_TRACE(version);
        BCQRMatrix m;
        ASSERT_TRUE(m.Allocate(qrtables::Size(version)));
        BCQRCode::DrawFunctionPatterns(m, version);
        int free = 0;
        for (int r = 0; r < m.size; ++r)
            for (int c = 0; c < m.size; ++c) free += !m.Function(r, c);
        EXPECT_EQ(free, qrtables::DataModules(version));
        EXPECT_TRUE(m.Function(m.size - 8, 8) && m.Dark(m.size - 8, 8));
    }
}

TEST(QRCodeMatrix, AlignmentAndVersionAreas) {
    BCQRMatrix v2;
    ASSERT_TRUE(v2.Allocate(25));
    BCQRCode::DrawFunctionPatterns(v2, 2);
    // The one alignment pattern of version 2, centred at row 18, column 18.
    for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc) {
            EXPECT_TRUE(v2.Function(18 + dr, 18 + dc));
            EXPECT_EQ(v2.Dark(18 + dr, 18 + dc), std::max(std::abs(dr), std::abs(dc)) != 1) << dr << "," << dc;
        }
    EXPECT_FALSE(v2.Function(18, 15));
    EXPECT_FALSE(v2.Function(15, 18));

    // Version 6 has no version information; version 7 has both copies.
    for (int version : {6, 7}) {
        BCQRMatrix m;
        ASSERT_TRUE(m.Allocate(qrtables::Size(version)));
        BCQRCode::DrawFunctionPatterns(m, version);
        EXPECT_EQ(m.Function(0, m.size - 11), version >= 7);
        BCQRCode::DrawVersion(m, version);
        if (version < 7) continue;
        const int bits = BCQRCode::VersionBits(7);
        for (int i = 0; i < 18; ++i) {
            bool dark = (bits >> i) & 1;
            EXPECT_EQ(m.Dark(i / 3, m.size - 11 + i % 3), dark) << i;
            EXPECT_EQ(m.Dark(m.size - 11 + i % 3, i / 3), dark) << i;
        }
    }
}

TEST(QRCodeMatrix, PackedBottomRowFirstThreeBytesARow) {
    BCQRMatrix m;
    ASSERT_TRUE(m.Allocate(21));
    BCQRCode::DrawFunctionPatterns(m, 1);
    QrBytes packed;
    BCQRCode::Pack(m, packed);
    ASSERT_EQ(packed.size(), 63u);
    // Bottom row: the lower-left finder, its separator, the light format area.
    EXPECT_EQ(QrBytes(packed.begin(), packed.begin() + 3), Hex({0xFE, 0x00, 0x00}));
    // Top row: both upper finders; the bits past the 21st module are 0.
    EXPECT_EQ(QrBytes(packed.end() - 3, packed.end()), Hex({0xFE, 0x03, 0xF8}));

    // In the picture the dark module of version 1 is at row 13, column 8.
    Built b = Build("@ABC;", QrBlock(0));
    ASSERT_EQ(b.result, BC_OK);
    ASSERT_EQ(b.pixels.width, 21);
    ASSERT_EQ(b.pixels.height, 21);
    EXPECT_TRUE(b.pixels.At(8, 13));
    EXPECT_TRUE(b.pixels.At(0, 0) && b.pixels.At(20, 0) && b.pixels.At(0, 20) && !b.pixels.At(20, 20));
}

TEST(QRCode, RefusalsInTheirOrder) {
    const std::string ok = "@ABC;";
    auto withBlock = [](auto change) {
        BCQRCodeParam p = codetest::QRSettingCodeBlock();
        change(p);
        return p;
    };
    struct Case {
        std::string name;
        std::string text;
        BCQRCodeParam block;
        int result;
    } cases[] = {
        {"empty", "", codetest::QRSettingCodeBlock(), BC_BAD_PARAMETER},
        {"7090 bytes", Command(std::string(7088, 'a')), codetest::QRSettingCodeBlock(), BC_DATA_TOO_LONG},
        {"7090 bytes before a bad level", Command(std::string(7088, 'a')), codetest::QRSettingCodeBlock(4),
         BC_DATA_TOO_LONG},
        {"4097 bytes", Command(std::string(4095, 'a')), codetest::QRSettingCodeBlock(), BC_BAD_PARAMETER},
        {"level 4", ok, codetest::QRSettingCodeBlock(4), BC_BAD_PARAMETER},
        {"level -1", ok, codetest::QRSettingCodeBlock(-1), BC_BAD_PARAMETER},
        {"mask 9", ok, codetest::QRSettingCodeBlock(0, 9), BC_BAD_PARAMETER},
        {"module 0", ok, codetest::QRSettingCodeBlock(0, 8, 0), BC_BAD_PARAMETER},
        {"module 501", ok, codetest::QRSettingCodeBlock(0, 8, 501), BC_BAD_PARAMETER},
        {"two bytes", "@;", codetest::QRSettingCodeBlock(), BC_BAD_PARAMETER},
        {"no '@' or '#'", "ABC;", codetest::QRSettingCodeBlock(), BC_BAD_PARAMETER},
        {"no ';'", "@ABC", codetest::QRSettingCodeBlock(), BC_BAD_PARAMETER},
        {"position 0", ok, withBlock([](BCQRCodeParam& p) { p.structuredAppend = 1, p.appendPosition = 0; }),
         BC_BAD_PARAMETER},
        {"total 17", ok, withBlock([](BCQRCodeParam& p) { p.structuredAppend = 1, p.appendTotal = 17; }),
         BC_BAD_PARAMETER},
        {"total 1, checked only", ok,
         withBlock([](BCQRCodeParam& p) { p.structuredAppend = -1, p.appendTotal = 1; }), BC_BAD_PARAMETER},
        {"position past the total", ok,
         withBlock([](BCQRCodeParam& p) { p.structuredAppend = 1, p.appendPosition = 9, p.appendTotal = 2; }),
         BC_OK},
        {"fits no version at H", Command(std::string(1298, 'q')), codetest::QRSettingCodeBlock(3), BC_ENCODE_FAILED},
        {"largest at H", Command(std::string(1271, 'q')), codetest::QRSettingCodeBlock(3, 8, 1), BC_OK},
        {"one more at H", Command(std::string(1272, 'q')), codetest::QRSettingCodeBlock(3, 8, 1), BC_ENCODE_FAILED},
        // Version 40 at 500-pixel modules is larger than any picture the writer makes.
        {"version 40, module 500", Command(std::string(2951, 'q')), codetest::QRSettingCodeBlock(0, 8, 500),
         BC_NO_IMAGE_MEMORY},
        {"4096 bytes at L", Command(std::string(4094, '1')), codetest::QRSettingCodeBlock(0, 8, 1), BC_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BCBaseParam base = codetest::SettingCodeBase(c.text, BC_QRCODE);
        BCWriteCallerMark(base);
        BCQRCodeParam block = c.block;
        const BCQRCodeParam before = block;
        uint8_t sentinel = 0;
        uint8_t* image = &sentinel;
        EXPECT_EQ(MakeBarCode(&base, &block, &image), c.result);
        EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);  // the caller's block is never written
        if (c.result == BC_OK) {
            EXPECT_EQ(image, glyphor::g_lastImage);
        } else {
            EXPECT_EQ(image, &sentinel);
            EXPECT_EQ(glyphor::g_lastImage, nullptr);  // nothing held after a refusal
        }
        DeleteData();
    }
}
