// The Data Matrix encoder's codeword streams, size choices, ECC 000-140 road,
// tables and refusals. Decoding by real readers is in datamatrix_decode_test.cpp.
#include "symbols/BmpPixels.h"
#include "symbols/CodeFixtures.h"
#include "symbols/DataMatrix.h"
#include "symbols/Ecc000Tables.h"
#include "symbols/Symbol.h"
#include "symbols/include/Glyphor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

BCDataMatrixParam Ecc200Block(int modulePixels = 1) {
    BCDataMatrixParam p = codetest::SettingCodeDataMatrixBlock(modulePixels);
    p.eccLevel = 5;
    return p;
}

struct DmMade {
    int result = 0;
    BCDataMatrixParam block{};
    bool imageWritten = false;
    bmptest::Pixels pixels;
};

DmMade MakeDm(const std::string& text, BCDataMatrixParam block, int resolution = 600) {
    BCBaseParam base = codetest::SettingCodeBase(text, BC_DATAMATRIX);
    base.resolution = resolution;
    BCWriteCallerMark(base);
    uint8_t sentinel = 0;
    uint8_t* image = &sentinel;
    DmMade m;
    m.result = MakeBarCode(&base, &block, &image);
    m.block = block;
    m.imageWritten = image != &sentinel;
    if (m.result == BC_OK) m.pixels = bmptest::Read(image);
    DeleteData();
    return m;
}

// An encoder object on a base record, for the steps behind MakeBarCode.
struct Encoder {
    explicit Encoder(const std::string& t, BCDataMatrixParam block = Ecc200Block(), int resolution = 600)
        : text(t), base(codetest::SettingCodeBase(text, BC_DATAMATRIX)) {
        base.resolution = resolution;
        dm.SetBase(&base, &image);
        dm.SetResolution(resolution);
        dm.Param() = block;
        dm.SetText(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    }
    ~Encoder() { DeleteData(); }
    std::string text;
    BCBaseParam base;
    uint8_t* image = nullptr;
    BCDataMatrix dm;
};

std::vector<int> Stream(const std::string& text, BCDataMatrixParam block = Ecc200Block()) {
    Encoder e(text, block);
    EXPECT_EQ(e.dm.EncodeCodewords(), BC_OK);
    return e.dm.Codewords();
}

std::string Digits(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>('0' + (i * 7 + 3) % 10));
    return s;
}

}  // namespace

TEST(DataMatrixEncodation, CodewordVectors) {
    BCDataMatrixParam append = Ecc200Block();
    append.structuredAppend = 1;
    append.appendPosition = 2;
    append.appendTotal = 5;
    append.fileId1 = 10;
    append.fileId2 = 20;
    BCDataMatrixParam validatedOnly = append;
    validatedOnly.structuredAppend = 2;
    struct Case { std::string text; BCDataMatrixParam block; std::vector<int> stream; } cases[] = {
        {"1234", Ecc200Block(), {234, 142, 164}},
        {"A", Ecc200Block(), {234, 66}},
        {"\xC8", Ecc200Block(), {234, 235, 73}},
        {"123", Ecc200Block(), {234, 142, 52}},
        {"ABCD", Ecc200Block(), {234, 230, 89, 233, 254, 69}},
        {"1234", append, {234, 233, 28, 10, 20, 142, 164}},
        {"1234", validatedOnly, {234, 142, 164}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(Stream(c.text, c.block), c.stream);
    }
}

TEST(DataMatrixEncodation, LookAheadDecidesForC40AfterTheThirteenthLetter) {
    Encoder twenty(std::string(20, 'Q'));
    EXPECT_EQ(twenty.dm.LookAhead(0, BCDataMatrix::kAscii), BCDataMatrix::kC40);
    EXPECT_EQ(twenty.dm.LookAheadEnd(), 12);
    Encoder twelve(std::string(12, 'Q'));
    EXPECT_EQ(twelve.dm.LookAhead(0, BCDataMatrix::kAscii), BCDataMatrix::kC40);
    EXPECT_EQ(twelve.dm.LookAheadEnd(), 12);
    auto stream = Stream(std::string(20, 'Q'));
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[1], 230);
}

TEST(DataMatrixEncodation, AlwaysAdvancesPastSegmentsThatConsumeNothing) {
    // X12 is proposed in front of the at sign, which X12 cannot carry; taken
    // literally, latch and unlatch would repeat until the stream limit.
    for (std::string text : {"@AA*A*B**>B", "@BBBB>***B*", "@*AAA*B*B*>B", "A@BCA*>B*>**"}) {
        SCOPED_TRACE(text);
        auto stream = Stream(text);
        EXPECT_LE(stream.size(), text.size() + 3);
        DmMade m = MakeDm(text, Ecc200Block());
        EXPECT_EQ(m.result, BC_OK);
    }
}

TEST(DataMatrixSymbol, SizeChoices) {
    // A text of k digit pairs is a stream of k + 1 codewords.
    struct Case {
        int codewords;
        int rectangular, fixedRows, fixedColumns;
        int result;
        int rows, columns;    // of the symbol, or written back after a refusal
        int rectangularAfter;
    } cases[] = {
        {3, 0, 0, 0, BC_OK, 10, 10, 0},
        {4, 0, 0, 0, BC_OK, 12, 12, 0},
        {5, 1, 0, 0, BC_OK, 8, 18, 1},
        {49, 1, 0, 0, BC_OK, 16, 48, 1},
        {50, 1, 0, 0, BC_OK, 32, 32, 0},
        {40, 0, 24, 24, BC_BAD_PARAMETER, 26, 26, 0},
        {40, 0, 11, 11, BC_BAD_PARAMETER, 26, 26, 0},
        {3, 0, 24, 24, BC_OK, 24, 24, 0},
        {3, 0, 8, 18, BC_BAD_PARAMETER, 10, 10, 0},
        {5, 1, 16, 48, BC_OK, 16, 48, 1},
        {5, 1, 10, 10, BC_BAD_PARAMETER, 8, 18, 1},
        {1025, 0, 0, 0, BC_OK, 120, 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codewords << " codewords, rectangular " << c.rectangular << ", fixed "
                                        << c.fixedRows << "x" << c.fixedColumns);
        BCDataMatrixParam block = Ecc200Block();
        block.rectangular = c.rectangular;
        block.fixedSize = c.fixedRows != 0;
        block.fixedRows = c.fixedRows;
        block.fixedColumns = c.fixedColumns;
        DmMade m = MakeDm(Digits(2 * (c.codewords - 1)), block);
        EXPECT_EQ(m.result, c.result);
        EXPECT_EQ(m.block.eccLevel, 5);
        EXPECT_EQ(m.block.rectangular, c.rectangularAfter);
        if (c.result == BC_OK) {
            EXPECT_EQ(m.pixels.height, c.rows);
            EXPECT_EQ(m.pixels.width, c.columns);
        } else {
            EXPECT_FALSE(m.imageWritten);
            EXPECT_EQ(m.block.fixedRows, c.rows);
            EXPECT_EQ(m.block.fixedColumns, c.columns);
        }
    }
}

TEST(DataMatrixSymbol, PadsWith129ThenRandomisedPads) {
    Encoder e(Digits(6));  // 234 and three pairs: 12 x 12 holds 5
    ASSERT_EQ(e.dm.Encode(), BC_OK);
    auto stream = e.dm.Codewords();
    ASSERT_EQ(stream.size(), 12u);
    EXPECT_EQ(stream[4], 129);
    Encoder two("1");  // 234 and one codeword: 10 x 10 holds 3
    ASSERT_EQ(two.dm.Encode(), BC_OK);
    EXPECT_EQ(two.dm.Codewords()[2], 129);
    EXPECT_EQ(BCDataMatrix::Randomize253(129, 4), 220);
    EXPECT_EQ(BCDataMatrix::Randomize253(129, 5), 115);
    EXPECT_EQ(BCDataMatrix::Randomize255(5, 2), 49);
    EXPECT_EQ(BCDataMatrix::Randomize255(200, 3), 137);
}

TEST(DataMatrixSymbol, WidthMode) {
    struct Case {
        std::string text;
        float widthMm;
        int growToFit, rectangular, resolution;
        int result, side, modulePixels;
    } cases[] = {
        // 10 x 10 would need 47-pixel modules; the symbol grows until 36 x 36 gives 13.
        {"1234", 20.0f, 1, 0, 600, BC_OK, 36, 13},
        {"1234", 20.0f, 0, 0, 600, BC_OK, 10, 47},
        // Below one pixel a module.
        {"1234", 0.1f, 1, 0, 600, BC_BAD_PARAMETER, 0, 0},
        // Even 144 x 144 gives modules above the upper bound: 144 x 144 is kept.
        {"1234", 183.0f, 1, 0, 100, BC_OK, 144, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.widthMm << " mm grow " << c.growToFit);
        BCDataMatrixParam block = Ecc200Block(7);
        block.widthMode = 1;
        block.symbolWidthMm = c.widthMm;
        block.growToFit = c.growToFit;
        block.rectangular = c.rectangular;
        DmMade m = MakeDm(c.text, block, c.resolution);
        ASSERT_EQ(m.result, c.result);
        if (c.result != BC_OK) continue;
        EXPECT_EQ(m.block.modulePixels, c.modulePixels);
        EXPECT_EQ(m.pixels.width, c.side * c.modulePixels);
        EXPECT_EQ(m.pixels.height, c.side * c.modulePixels);
    }
    // A rectangular size keeps the module of the block and is padded.
    BCDataMatrixParam block = Ecc200Block(3);
    block.widthMode = 1;
    block.symbolWidthMm = 20.0f;
    block.growToFit = 1;
    block.rectangular = 1;
    Encoder e("1234", block);
    ASSERT_EQ(e.dm.Encode(), BC_OK);
    EXPECT_EQ(e.dm.Param().modulePixels, 3);
    EXPECT_EQ(DataMatrixSizeTable[e.dm.SizeIndex()].symbolColumns, 18);
    EXPECT_EQ(e.dm.Codewords()[3], 129);
}

TEST(DataMatrixSymbol, LargestSizeHasTenInterleavedBlocks) {
    // 144 x 144: data codeword i goes to block i mod 10, so blocks 8 and 9 hold
    // 155 data codewords and their error codewords start one round earlier.
    Encoder e(std::string(1557, 'a'));
    std::vector<int> data(1558);
    for (int i = 0; i < 1558; ++i) data[i] = (i * 37 + 11) % 256;
    e.dm.SetCodewords(data);
    e.dm.SetSizeIndex(BCDataMatrix::k144Index);
    ASSERT_EQ(e.dm.AddErrorCorrection(), BC_OK);
    auto stream = e.dm.Codewords();
    ASSERT_EQ(stream.size(), 2180u);
    for (int i = 0; i < 1558; ++i) ASSERT_EQ(stream[i], data[i]) << i;
    EXPECT_EQ(stream[2178], 0);
    EXPECT_EQ(stream[2179], 0);
    // Each block, read back with its error codewords, is a Reed-Solomon codeword:
    // every syndrome over GF(256)/301 is zero.
    auto mul = [](int a, int b) {
        int r = 0;
        for (; b; b >>= 1, a = (a << 1) ^ ((a & 0x80) ? 301 : 0))
            if (b & 1) r ^= a;
        return r;
    };
    for (int b = 0; b < 10; ++b) {
        SCOPED_TRACE(b);
        std::vector<int> block;
        int dataCount = b < 8 ? 156 : 155;
        for (int j = 0; j < dataCount + 62; ++j) block.push_back(stream[static_cast<size_t>(j) * 10 + b]);
        int alpha = 1;
        for (int k = 1; k <= 62; ++k) {
            alpha = mul(alpha, 2);
            int syndrome = 0;
            for (int v : block) syndrome = mul(syndrome, alpha) ^ v;
            ASSERT_EQ(syndrome, 0) << "syndrome " << k;
        }
    }
}

TEST(DataMatrixSymbol, SizeTableAndRegionsOfEverySize) {
    for (int i = 0; i < 31; ++i) {
        if (i == BCDataMatrix::kShortBlocksIndex) continue;
        const DataMatrixSize& s = DataMatrixSizeTable[i];
        SCOPED_TRACE(testing::Message() << s.symbolRows << "x" << s.symbolColumns);
        int down = s.mappingRows / s.regionRows, across = s.mappingColumns / s.regionColumns;
        EXPECT_EQ(down * s.regionRows, s.mappingRows);
        EXPECT_EQ(across * s.regionColumns, s.mappingColumns);
        EXPECT_EQ(down * across, s.regions);
        EXPECT_EQ(down * (s.regionRows + 2), s.symbolRows);
        EXPECT_EQ(across * (s.regionColumns + 2), s.symbolColumns);
        EXPECT_EQ(s.mappingRows * s.mappingColumns / 8, s.dataCodewords + s.errorCodewords);
        if (i == BCDataMatrix::k144Index) {
            // Built with ten blocks: the table's eight and the two shorter ones of row 24.
            EXPECT_EQ(8 * s.dataPerBlock + 2 * DataMatrixSizeTable[24].dataPerBlock, s.dataCodewords);
            EXPECT_EQ(10 * s.errorPerBlock, s.errorCodewords);
        } else {
            EXPECT_EQ(s.blocks * s.dataPerBlock, s.dataCodewords);
            EXPECT_EQ(s.blocks * s.errorPerBlock, s.errorCodewords);
        }

        // The symbol at this size: every data region has a solid left column and
        // bottom row, a top row dark in even columns and a right column dark in odd rows.
        BCDataMatrixParam block = Ecc200Block();
        block.fixedSize = 1;
        block.fixedRows = s.symbolRows;
        block.fixedColumns = s.symbolColumns;
        block.rectangular = i >= BCDataMatrix::kFirstRectangular;
        DmMade m = MakeDm("1234", block);
        ASSERT_EQ(m.result, BC_OK);
        ASSERT_EQ(m.pixels.height, s.symbolRows);
        ASSERT_EQ(m.pixels.width, s.symbolColumns);
        int bad = 0;
        for (int y = 0; y < s.symbolRows; ++y) {
            for (int x = 0; x < s.symbolColumns; ++x) {
                int oy = y % (s.regionRows + 2), ox = x % (s.regionColumns + 2);
                bool dark = m.pixels.At(x, y);
                if (ox == 0 || oy == s.regionRows + 1)
                    bad += !dark;
                else if (oy == 0)
                    bad += dark != (x % 2 == 0);
                else if (ox == s.regionColumns + 1)
                    bad += dark != (y % 2 == 1);
            }
        }
        EXPECT_EQ(bad, 0);
    }
}

TEST(DataMatrixEcc000, FormatsAndSizes) {
    struct Case {
        std::string text;
        int level;
        int formatId;
        int dataBits;  // prefix and data
        int side;
    } cases[] = {
        {"12345", 0, 0, 30 + 18, 11},
        {"12 34", 0, 0, 30 + 18, 11},
        {"HELLO WORLD", 0, 1, 30 + 24 + 24 + 5, 13},
        {"AB12", 0, 3, 30 + 21, 11},
        {"AB-12", 0, 2, 30 + 22 + 6, 11},
        {"A/B", 0, 2, 30 + 17, 11},
        {"@ABCD;", 0, 4, 30 + 42, 11},  // 79 bits with the header: 9 x 9 data modules
        {"abc", 0, 4, 30 + 21, 11},
        {"\xC8x", 0, 5, 30 + 16, 11},
        {"1", 0, 0, 30 + 4, 9},
        {"12", 0, 0, 30 + 7, 9},
        // Nine letters are 81 bits with the header: a stream of exactly 9 x 9 bits takes 11 x 11.
        {"ABCDEFGHI", 0, 1, 30 + 44, 13},
        {"ABCDEFGH", 0, 1, 30 + 39, 11},
        {"AB12-X", 1, 2, 30 + 33, 13},
        {"@ABCD;", 2, 4, 30 + 42, 15},
        {"@ABCD;", 3, 4, 30 + 42, 17},
        {"@ABCD;", 4, 4, 30 + 42, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.text) << " level " << c.level);
        BCDataMatrixParam block = codetest::SettingCodeDataMatrixBlock(1);
        block.eccLevel = c.level;
        Encoder e(c.text, block);
        ASSERT_EQ(e.dm.Encode(), BC_OK);
        EXPECT_EQ(e.dm.FormatId(), c.formatId);
        EXPECT_EQ(e.dm.Ecc000DataBitCount(), c.dataBits);
        EXPECT_EQ(e.dm.Param().eccLevel, c.level);
        EXPECT_EQ(e.dm.Param().fixedRows, c.side);
        EXPECT_EQ(e.dm.Param().fixedColumns, c.side);
        ASSERT_NE(e.image, nullptr);
        bmptest::Pixels p = bmptest::Read(e.image);
        ASSERT_EQ(p.width, c.side);
        // The finder: solid left column and bottom row, the other two edges alternate.
        for (int k = 0; k < c.side; ++k) {
            EXPECT_TRUE(p.At(0, k));
            EXPECT_TRUE(p.At(k, c.side - 1));
            EXPECT_EQ(p.At(k, 0), k % 2 == 0);
            EXPECT_EQ(p.At(c.side - 1, k), k % 2 == 0);
        }
    }
}

TEST(DataMatrixEcc000, FallsBackToEcc200) {
    struct Case { std::string text; int level; int result; int eccAfter; } cases[] = {
        {std::string(144, 'a'), 4, BC_OK, 5},   // too long after the rate 1/4 code
        {std::string(144, '7'), 4, BC_OK, 4},   // Base 11 still fits 47 x 47 at rate 1/4
        {std::string(145, '7'), 4, BC_OK, 5},   // past the level's length limit
        {std::string(511, '7'), 0, BC_OK, 0},
        {std::string(511, 'a'), 0, BC_OK, 5},
        {std::string(600, 'a'), 0, BC_OK, 5},
        // 2209 bits after the rate 1/2 code: 47 x 47 modules hold no more than 2208.
        {std::string(300, '1'), 3, BC_OK, 5},
        {std::string(299, '1'), 3, BC_OK, 3},
        {std::string(402, 'Z'), 2, BC_OK, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " x '" << c.text[0] << "' level " << c.level);
        BCDataMatrixParam block = codetest::SettingCodeDataMatrixBlock(1);
        block.eccLevel = c.level;
        DmMade m = MakeDm(c.text, block);
        EXPECT_EQ(m.result, c.result);
        EXPECT_EQ(m.block.eccLevel, c.eccAfter);
        if (c.eccAfter != 5) {
            EXPECT_EQ(m.pixels.width % 2, 1);
            EXPECT_EQ(m.block.fixedRows, m.pixels.width);
        } else {
            EXPECT_EQ(m.pixels.width % 2, 0);
        }
    }
}

TEST(DataMatrixEcc000, FixedSizes) {
    struct Case { int rows, columns; int result; int written; } cases[] = {
        {11, 11, BC_OK, 11},
        {15, 15, BC_OK, 15},
        {49, 49, BC_OK, 49},
        {9, 9, BC_BAD_PARAMETER, 11},    // too small for 79 bits
        {12, 12, BC_BAD_PARAMETER, 11},  // even
        {13, 15, BC_BAD_PARAMETER, 11},  // not square
        // No placement grid beyond 49 x 49: refused before any table is read.
        {51, 51, BC_BAD_PARAMETER, 11},
        {1001, 1001, BC_BAD_PARAMETER, 11},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), BC_BAD_PARAMETER, 11},
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), BC_BAD_PARAMETER, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns);
        BCDataMatrixParam block = codetest::SettingCodeDataMatrixBlock(1);
        block.fixedSize = 1;
        block.fixedRows = c.rows;
        block.fixedColumns = c.columns;
        DmMade m = MakeDm("@ABCD;", block);
        EXPECT_EQ(m.result, c.result);
        EXPECT_EQ(m.block.fixedRows, c.written);
        EXPECT_EQ(m.block.fixedColumns, c.written);
        EXPECT_EQ(m.block.eccLevel, 0);
        if (c.result == BC_OK) {
            EXPECT_EQ(m.pixels.width, c.written);
        }
        EXPECT_EQ(m.imageWritten, c.result == BC_OK);
    }
}

TEST(DataMatrixEcc000, CrcOverSingleBits) {
    // The CCITT register over the bits of "123456789", most significant bit first.
    std::vector<uint8_t> bits;
    for (char ch : std::string("123456789"))
        for (int k = 7; k >= 0; --k) bits.push_back((static_cast<uint8_t>(ch) >> k) & 1);
    EXPECT_EQ(BCDataMatrix::Crc16Bits(bits.data(), static_cast<int>(bits.size())), 0x31C3);
}

TEST(DataMatrixEcc000, TablesHoldTheirInvariants) {
    const uint8_t opening[] = {0x05, 0xFF, 0xC7, 0x31, 0x88, 0xA8, 0x83, 0x9C};
    EXPECT_EQ(sizeof MasterRandomBits, 277u);
    EXPECT_TRUE(std::equal(std::begin(opening), std::end(opening), MasterRandomBits));
    // The largest region uses 2209 bits of the stream's 2216.
    EXPECT_GE(sizeof MasterRandomBits * 8, 47u * 47u);

    for (int n : {5, 6, 8, 48, 49, -7}) EXPECT_EQ(Ecc000_140PlacementGrid(n), nullptr) << n;
    for (int n = 7; n <= 47; n += 2) {
        SCOPED_TRACE(n);
        const uint16_t* grid = Ecc000_140PlacementGrid(n);
        ASSERT_NE(grid, nullptr);
        std::vector<int> sorted(grid, grid + n * n);
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> expected(static_cast<size_t>(n) * n);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(sorted, expected);
        // Bits 0 to 3 sit in the corners.
        EXPECT_EQ(grid[0], 2);
        EXPECT_EQ(grid[n - 1], 1);
        EXPECT_EQ(grid[n * (n - 1)], 0);
        EXPECT_EQ(grid[n * n - 1], 3);
    }
    const uint16_t* seven = Ecc000_140PlacementGrid(7);
    EXPECT_EQ(std::vector<int>(seven, seven + 7), (std::vector<int>{2, 45, 10, 38, 24, 21, 1}));
}

TEST(DataMatrixRefusals, BadInput) {
    auto block = [](auto change) {
        BCDataMatrixParam b = Ecc200Block(4);
        change(b);
        return b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::string text;
        BCDataMatrixParam block;
        int result;
        bool copiedBack;
    } cases[] = {
        {"2049 bytes", std::string(2049, 'A'), Ecc200Block(4), BC_BAD_PARAMETER, false},
        {"2048 exclamation marks", std::string(2048, '!'), Ecc200Block(4), BC_DATA_TOO_LONG, true},
        {"empty", "", Ecc200Block(4), BC_BAD_PARAMETER, true},
        {"append position 17", "1234", block([](auto& b) { b.structuredAppend = 1, b.appendPosition = 17, b.appendTotal = 5; }),
         BC_BAD_PARAMETER, false},
        {"append total 1", "1234", block([](auto& b) { b.structuredAppend = 3, b.appendPosition = 1, b.appendTotal = 1; }),
         BC_BAD_PARAMETER, false},
        {"file id 256", "1234",
         block([](auto& b) { b.structuredAppend = 1, b.appendPosition = 1, b.appendTotal = 2, b.fileId1 = 256; }),
         BC_BAD_PARAMETER, false},
        {"file id -1", "1234",
         block([](auto& b) { b.structuredAppend = 1, b.appendPosition = 1, b.appendTotal = 2, b.fileId2 = -1; }),
         BC_BAD_PARAMETER, false},
        {"width 0 mm", "1234", block([](auto& b) { b.widthMode = 1, b.symbolWidthMm = 0.0f; }), BC_BAD_PARAMETER, true},
        {"width NaN", "1234", block([&](auto& b) { b.widthMode = 1, b.symbolWidthMm = nan; }), BC_BAD_PARAMETER, true},
        {"width -5 mm", "1234", block([](auto& b) { b.widthMode = 1, b.symbolWidthMm = -5.0f; }), BC_BAD_PARAMETER, true},
        {"width infinite", "1234",
         block([](auto& b) { b.widthMode = 1, b.symbolWidthMm = std::numeric_limits<float>::infinity(); }),
         BC_NO_IMAGE_MEMORY, true},
        {"module 0", "1234", block([](auto& b) { b.modulePixels = 0; }), BC_BAD_PARAMETER, true},
        {"ECC 000 module 0", "1234", block([](auto& b) { b.eccLevel = 0, b.modulePixels = 0; }), BC_BAD_PARAMETER, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BCDataMatrixParam b = c.block;
        b.reserved = 0x5A5A;  // never read, never written
        b.eccLevel = b.eccLevel == 0 ? 0 : 9;  // any other level is ECC 200, written back as 5
        DeleteData();
        DmMade m = MakeDm(c.text, b);
        EXPECT_EQ(m.result, c.result);
        EXPECT_FALSE(m.imageWritten);
        EXPECT_EQ(glyphor::g_lastImage, nullptr);
        EXPECT_EQ(m.block.reserved, 0x5A5A);
        if (!c.copiedBack) {
            EXPECT_EQ(m.block.eccLevel, 9);
        }
    }
}
