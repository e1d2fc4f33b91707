#include "symbols/Pdf417.h"
#include "symbols/Pdf417Tables.h"
#include "symbols/BmpPixels.h"
#include "symbols/CodeFixtures.h"
#include "symbols/include/Glyphor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace {

using Codewords = std::vector<int>;

// Element widths of a pattern of `modules` modules, first module in the highest bit.
std::vector<int> Widths(uint32_t pattern, int modules) {
    std::vector<int> widths;
    int previous = -1;
    for (int i = modules - 1; i >= 0; --i) {
        int bit = (pattern >> i) & 1;
        if (bit == previous)
            ++widths.back();
        else
            widths.push_back(1);
        previous = bit;
    }
    return widths;
}

// The codewords that Compact writes after the length descriptor, or nothing.
struct Compacted {
    int count = 0;
    Codewords codewords;
};

Compacted CompactText(const std::string& text, int prefixMode = 0, int prefixValue = 0) {
    BCBaseParam base = codetest::SettingCodeBase(text, BC_PDF417);
    BCWriteCallerMark(base);
    base.pdfPrefixMode = static_cast<uint8_t>(prefixMode);
    base.pdfPrefixValue[0] = static_cast<uint8_t>(prefixValue);
    base.pdfPrefixValue[1] = static_cast<uint8_t>(prefixValue >> 8);
    uint8_t* image = nullptr;
    BCPdf417 encoder;
    encoder.SetBase(&base, &image);
    std::vector<int> codewords(929, -1);
    Compacted c;
    c.count = encoder.Compact(base.data, base.length, codewords.data(), BCPdf417::kRoom);
    if (c.count > 0) c.codewords.assign(codewords.begin() + 1, codewords.begin() + c.count);
    return c;
}

// A setting text: '@', the body and ';'.
std::string Setting(const std::string& body) {
    std::string s(1, '@');
    s.append(body);
    s.push_back(';');
    return s;
}

std::string Letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + i % 26));
    return s;
}

// "@", n upper-case letters and ";": D = 1 + (n + 4) / 2 for even n.
std::string TextOfDataCount(int d) { return Setting(Letters(2 * (d - 1) - 4)); }

codetest::Made Make(const std::string& text, BCPdf417Param& block) {
    return codetest::MakeAndRead(codetest::SettingCodeBase(text, BC_PDF417), &block);
}

// The codewords of a symbol picture, read row by row through the pattern
// tables: for each row the left indicator, the data columns and (for a normal
// symbol) the right indicator. Start and stop patterns are checked on the way.
struct SymbolRows {
    bool ok = true;
    std::vector<Codewords> rows;
};

SymbolRows ReadRows(const bmptest::Pixels& pixels, int moduleWidth, int rowHeight, bool compact) {
    std::map<uint32_t, int> inverse[3];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < pdf417::kCodewords; ++k) inverse[c][pdf417::Patterns()[c][k]] = k;
    SymbolRows out;
    auto modules = bmptest::SampleModules(pixels, moduleWidth, rowHeight);
    for (size_t r = 0; r < modules.size(); ++r) {
        const auto& row = modules[r];
        auto take = [&](size_t at, int count) {
            uint32_t v = 0;
            for (int i = 0; i < count; ++i) v = v << 1 | row[at + i];
            return v;
        };
        if (take(0, 17) != pdf417::kStartPattern) out.ok = false;
        size_t end = compact ? row.size() - 1 : row.size() - 18;
        if (compact ? row.back() != 1 : take(end, 18) != pdf417::kStopPattern) out.ok = false;
        Codewords values;
        for (size_t at = 17; at + 17 <= end; at += 17) {
            auto it = inverse[r % 3].find(take(at, 17));
            values.push_back(it == inverse[r % 3].end() ? -1 : it->second);
        }
        out.rows.push_back(values);
    }
    return out;
}

}  // namespace

TEST(Pdf417Tables, PatternsAreFourBarsAndFourSpacesOfTheirCluster) {
    std::set<uint32_t> all;
    for (int cluster = 0; cluster < 3; ++cluster) {
        for (int k = 0; k < pdf417::kCodewords; ++k) {
            uint32_t pattern = pdf417::Patterns()[cluster][k];
            SCOPED_TRACE(testing::Message() << "cluster " << 3 * cluster << " codeword " << k);
            ASSERT_LT(pattern, 1u << 17);
            ASSERT_TRUE(pattern >> 16) << "starts with a bar";
            ASSERT_FALSE(pattern & 1) << "ends with a space";
            std::vector<int> w = Widths(pattern, 17);
            ASSERT_EQ(w.size(), 8u);
            for (int e : w) ASSERT_TRUE(e >= 1 && e <= 6);
            EXPECT_EQ((w[0] - w[2] + w[4] - w[6] + 9) % 9, 3 * cluster);
            all.insert(pattern);
        }
    }
    EXPECT_EQ(all.size(), 3u * pdf417::kCodewords) << "every pattern is distinct";
    EXPECT_EQ(Widths(pdf417::kStartPattern, pdf417::kStartModules), (std::vector<int>{8, 1, 1, 1, 1, 1, 1, 3}));
    EXPECT_EQ(Widths(pdf417::kStopPattern, pdf417::kStopModules) , (std::vector<int>{7, 1, 1, 3, 1, 1, 1, 2, 1}));
}

TEST(Pdf417Tables, TextCharactersTakeTheLastSubmodeThatHoldsThem) {
    using namespace pdf417;
    struct Case { int byte; bool text; int submode, value; } cases[] = {
        {' ', true, kMixed, 26},  {'A', true, kAlpha, 0},   {'Z', true, kAlpha, 25}, {'a', true, kLower, 0},
        {'z', true, kLower, 25},  {'0', true, kMixed, 0},   {'9', true, kMixed, 9},  {'&', true, kMixed, 10},
        {'#', true, kMixed, 15},  {'+', true, kMixed, 20},  {'%', true, kMixed, 21}, {'=', true, kMixed, 23},
        {'^', true, kMixed, 24},  {'\r', true, kPunctuation, 11}, {'\t', true, kPunctuation, 12},
        {',', true, kPunctuation, 13}, {':', true, kPunctuation, 14}, {'\n', true, kPunctuation, 15},
        {'-', true, kPunctuation, 16}, {'.', true, kPunctuation, 17}, {'$', true, kPunctuation, 18},
        {'/', true, kPunctuation, 19}, {'*', true, kPunctuation, 22}, {';', true, kPunctuation, 0},
        {'@', true, kPunctuation, 3},  {'\'', true, kPunctuation, 28}, {'~', true, kPunctuation, 9},
        {0, false, 0, 0}, {8, false, 0, 0}, {11, false, 0, 0}, {12, false, 0, 0}, {31, false, 0, 0},
        {127, false, 0, 0}, {128, false, 0, 0}, {0xB0, false, 0, 0}, {255, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        const TextValue& t = TextValues()[static_cast<size_t>(c.byte)];
        EXPECT_EQ(t.text, c.text);
        if (!c.text) continue;
        EXPECT_EQ(t.submode, c.submode);
        EXPECT_EQ(t.value, c.value);
    }
    for (int b = 32; b <= 126; ++b) EXPECT_TRUE(TextValues()[static_cast<size_t>(b)].text) << b;
}

TEST(Pdf417Compaction, Vectors) {
    const std::string digits13 = "1234567890123";
    struct Case { std::string text; int mode, value; Codewords expected; } cases[] = {
        {"@AB;", 0, 0, {873, 1, 870}},
        {"@A B;", 0, 0, {873, 28, 808, 59, 29}},
        {"@aBCD;", 0, 0, {873, 810, 811, 812, 813, 870}},
        // Thirteen digits are a numeric segment between two text segments; twelve stay text.
        {Setting(digits13), 0, 0, {873, 902, 17, 110, 836, 811, 223, 900, 870}},
        {"@123456789012;", 0, 0, {873, 841, 63, 125, 187, 249, 1, 89, 29}},
        // One non-text byte before five text characters is shifted; two or six are latched.
        {"@\x01" "ABCDE;", 0, 0, {873, 913, 1, 900, 1, 63, 149, 29}},
        {"@\x01\x02" "ABCDE;", 0, 0, {873, 901, 1, 2, 900, 1, 63, 149, 29}},
        {std::string("@\x01\x02\x03\x80\xFF\x7F") + "ABCDE;", 0, 0, {873, 924, 1, 620, 99, 175, 531, 900, 1, 63, 149, 29}},
        // Fewer than five text characters before the end join the byte run.
        {"@AB\x01" "cd;", 0, 0, {873, 1, 901, 1, 99, 100, 59}},
        // The byte shift also follows a numeric segment, in text compaction.
        {"@" + digits13 + "\x01" "ABCDE;", 0, 0, {873, 902, 17, 110, 836, 811, 223, 900, 913, 1, 900, 1, 63, 149, 29}},
        // The leading function codeword and its value.
        {"@AB;", 1, 5, {920, 5, 900, 873, 1, 870}},
        {"@AB;", 2, 899, {921, 899, 900, 873, 1, 870}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " prefix " + std::to_string(c.mode));
        Compacted got = CompactText(c.text, c.mode, c.value);
        EXPECT_EQ(got.count, static_cast<int>(c.expected.size()) + 1);
        EXPECT_EQ(got.codewords, c.expected);
    }
}

TEST(Pdf417Compaction, RefusedPrefixesAndDataThatDoesNotFit) {
    EXPECT_LT(CompactText("@AB;", 3, 5).count, 0);
    EXPECT_LT(CompactText("@AB;", 255, 5).count, 0);
    EXPECT_LT(CompactText("@AB;", 1, 900).count, 0);
    EXPECT_LT(CompactText("@AB;", 2, 65535).count, 0);
    // 1846 letters fill positions 1..925 exactly; one more letter is data left over.
    EXPECT_EQ(CompactText(Setting(Letters(1846))).count, BCPdf417::kRoom);
    EXPECT_LT(CompactText(Setting(Letters(1847))).count, 0);
    // Byte runs: 1105 bytes (';' joins the run) take 901, 184 groups of five and one.
    EXPECT_EQ(CompactText(Setting(std::string(1104, '\x80'))).count, 924);
    EXPECT_LT(CompactText(Setting(std::string(1110, '\x80'))).count, 0);
    // A run of more than 44 digits needs room for a whole group of 15 codewords.
    std::string digits(45, '7');
    int before = CompactText(Setting(Letters(1820))).count;  // 913 positions
    ASSERT_EQ(before, 913);
    EXPECT_LT(CompactText(Setting(Letters(1820) + digits)).count, 0);
    // Long digit runs: 44 digits make 15 codewords, the rest a shorter group.
    Compacted numeric = CompactText(Setting(std::string(100, '5')));
    ASSERT_GT(numeric.count, 0);
    EXPECT_EQ(numeric.codewords[1], 902);
    EXPECT_EQ(numeric.count, 1 + 1 + 1 + 15 + 15 + 5 + 2);
}

TEST(Pdf417ErrorCorrection, LevelOneVector) {
    const int data[] = {5, 453, 178, 121, 239};
    int ec[4] = {};
    BCPdf417::ErrorCorrection(data, 5, 4, ec);
    EXPECT_EQ(std::vector<int>(ec, ec + 4), (std::vector<int>{452, 327, 657, 619}));
}

TEST(Pdf417Symbol, RowsCarryIndicatorsDataAndCorrectionTopRowFirst) {
    for (int compact : {0, 1}) {
        SCOPED_TRACE(compact);
        BCPdf417Param block = codetest::SettingPdf417Block(compact);
        codetest::Made m = Make("@AB;", block);
        ASSERT_EQ(m.result, BC_OK);
        EXPECT_EQ(block.ecLevel, 2);
        EXPECT_EQ(block.rows, 12);
        EXPECT_EQ(block.columns, 1);
        int modules = compact ? 3 * 17 + 1 : 5 * 17 + 1;
        EXPECT_EQ(m.pixels.width, modules * 2);
        EXPECT_EQ(m.pixels.height, 12 * 6);
        SymbolRows rows = ReadRows(m.pixels, 2, 6, compact != 0);
        EXPECT_TRUE(rows.ok) << "start and stop patterns";
        ASSERT_EQ(rows.rows.size(), 12u);
        const Codewords sequence = {4, 873, 1, 870, 294, 618, 510, 128, 303, 159, 711, 876};
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE(r);
            const Codewords& row = rows.rows[static_cast<size_t>(r)];
            ASSERT_EQ(row.size(), compact ? 2u : 3u);
            EXPECT_EQ(row[1], sequence[static_cast<size_t>(r)]);
            // Indicators of 12 rows, 1 column, level 2.
            int x = 30 * (r / 3);
            int left[3] = {x + 3, x + 6 + 2, x + 0};
            int right[3] = {x + 0, x + 3, x + 6 + 2};
            EXPECT_EQ(row[0], left[r % 3]);
            if (!compact) {
                EXPECT_EQ(row[2], right[r % 3]);
            }
        }
    }
}

TEST(Pdf417Symbol, LevelAndGridChoices) {
    struct Case {
        const char* what;
        std::string text;
        BCPdf417Param block;
        int result, level, rows, columns;
    } cases[] = {
        {"D = 10", TextOfDataCount(10), codetest::SettingPdf417Block(), BC_OK, 2, 9, 2},
        {"D = 100", TextOfDataCount(100), codetest::SettingPdf417Block(), BC_OK, 3, 20, 6},
        {"D = 500", TextOfDataCount(500), codetest::SettingPdf417Block(), BC_OK, 5, 47, 12},
        {"level 9 at D = 41", TextOfDataCount(41), {2, 0, 0, 3, 0, 9, 0, 0, 0}, BC_OK, 3, -1, -1},
        {"level 8 lowered at D = 500", TextOfDataCount(500), {2, 0, 0, 3, 0, 8, 0, 0, 0}, BC_OK, 7, -1, -1},
        // rows 5 and N = 10 fit exactly and are refused; N = 11 is accepted.
        {"rows 5, N = 10", TextOfDataCount(8), {2, 5, 0, 3, 0, 0, 0, 0, 0}, BC_BAD_PARAMETER, 0, 5, 2},
        {"rows 5, N = 11", TextOfDataCount(9), {2, 5, 0, 3, 0, 0, 0, 0, 0}, BC_OK, 0, 5, 3},
        {"columns 40", TextOfDataCount(100), {2, 0, 40, 3, 0, -1, 0, 0, 0}, BC_OK, 3, 4, 30},
        {"columns 30, N = 12", "@AB;", {2, 0, 30, 3, 0, -1, 0, 0, 0}, BC_OK, 2, 3, 30},
        {"rows 1, N = 12", "@AB;", {2, 1, 0, 3, 0, -1, 0, 0, 0}, BC_BAD_PARAMETER, 2, 3, 4},
        {"rows 1, N = 13", TextOfDataCount(5), {2, 1, 0, 3, 0, -1, 0, 0, 0}, BC_OK, 2, 3, 5},
        {"rows -7", TextOfDataCount(5), {2, -7, 0, 3, 0, -1, 0, 0, 0}, BC_OK, 2, 3, 5},
        {"rows 200", TextOfDataCount(100), {2, 200, 0, 3, 0, -1, 0, 0, 0}, BC_OK, 3, 90, 2},
        {"rows 3 pushed up to 30 columns", TextOfDataCount(300), {2, 3, 0, 3, 0, -1, 0, 0, 0}, BC_OK, 4, 12, 28},
        {"columns -1", "@AB;", {2, 0, -1, 3, 0, -1, 0, 0, 0}, BC_BAD_PARAMETER, 2, 0, -1},
        {"both given: searched", TextOfDataCount(10), {2, 50, 20, 3, 0, -1, 0, 0, 0}, BC_OK, 2, 9, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        codetest::Made m = Make(c.text, c.block);
        EXPECT_EQ(m.result, c.result);
        EXPECT_EQ(c.block.ecLevel, c.level);
        if (c.rows >= 0) {
            EXPECT_EQ(c.block.rows, c.rows);
        }
        if (c.columns >= 0) {
            EXPECT_EQ(c.block.columns, c.columns);
        }
        if (m.result != BC_OK) continue;
        EXPECT_EQ(m.pixels.width, ((c.block.columns + 4) * 17 + 1) * 2);
        EXPECT_EQ(m.pixels.height, c.block.rows * 6);
        EXPECT_GT(c.block.rows * c.block.columns, 0);
    }
}

TEST(Pdf417Symbol, ASecondCallWithTheSameBlockKeepsTheLevel) {
    BCPdf417Param block = codetest::SettingPdf417Block();
    ASSERT_EQ(Make(TextOfDataCount(10), block).result, BC_OK);
    EXPECT_EQ(block.ecLevel, 2);
    ASSERT_EQ(Make(TextOfDataCount(100), block).result, BC_OK);
    EXPECT_EQ(block.ecLevel, 2) << "the written-back level is a given level now";
}

TEST(Pdf417Symbol, SizeModeDerivesModuleAndRowHeight) {
    struct Case { float widthMm, heightMm; int moduleWidth, rowHeight, rows, columns, pictureHeight; } cases[] = {
        // 472 × 236 pixels at 600 dpi: 5-pixel modules, rows three modules high.
        {20.0f, 10.0f, 5, 3, 12, 1, 12 * 15},
        // 708 × 118 pixels: 8-pixel modules, rows one module high, so rowHeight becomes 1.
        {30.0f, 5.0f, 8, 1, 12, 1, 12 * 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthMm);
        BCPdf417Param block{77, 0, 0, 3, 0, -1, c.widthMm, c.heightMm, 1};
        codetest::Made m = Make("@AB;", block);
        ASSERT_EQ(m.result, BC_OK);
        EXPECT_EQ(block.moduleWidth, c.moduleWidth);
        EXPECT_EQ(block.rowHeight, c.rowHeight);
        EXPECT_EQ(block.rows, c.rows);
        EXPECT_EQ(block.columns, c.columns);
        EXPECT_EQ(m.pixels.width, 86 * c.moduleWidth);
        EXPECT_EQ(m.pixels.height, c.pictureHeight);
    }
}

TEST(Pdf417Symbol, BadInputIsRefusedAndNoImageIsHeld) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto block = [](auto change) {
        BCPdf417Param b = codetest::SettingPdf417Block();
        change(b);
        return b;
    };
    auto sized = [](float w, float h) { return BCPdf417Param{2, 0, 0, 3, 0, -1, w, h, 1}; };
    struct Case { const char* what; std::string text; BCPdf417Param block; int result; int length = -2; } cases[] = {
        {"empty", "@AB;", codetest::SettingPdf417Block(), BC_BAD_PARAMETER, 0},
        {"negative length", "@AB;", codetest::SettingPdf417Block(), BC_BAD_PARAMETER, -1},
        {"two bytes", "@;", codetest::SettingPdf417Block(), BC_BAD_PARAMETER},
        {"2049 bytes", Setting(Letters(2047)), codetest::SettingPdf417Block(), BC_BAD_PARAMETER},
        {"2712 bytes", Setting(Letters(2710)), codetest::SettingPdf417Block(), BC_BAD_PARAMETER},
        {"2713 bytes", Setting(Letters(2711)), codetest::SettingPdf417Block(), BC_DATA_TOO_LONG},
        {"no leading @ or #", "AB;", codetest::SettingPdf417Block(), BC_BAD_PARAMETER},
        {"no final ;", "@AB", codetest::SettingPdf417Block(), BC_BAD_PARAMETER},
        {"too much data", Setting(Letters(2000)), codetest::SettingPdf417Block(), BC_BAD_PARAMETER},
        {"module width 0", "@AB;", block([](auto& b) { b.moduleWidth = 0; }), BC_BAD_PARAMETER},
        {"module width 500", "@AB;", block([](auto& b) { b.moduleWidth = 500; }), BC_BAD_PARAMETER},
        {"two pixels a row", "@AB;", block([](auto& b) { b.moduleWidth = 1, b.rowHeight = 2; }), BC_BAD_PARAMETER},
        {"row height 0", "@AB;", block([](auto& b) { b.rowHeight = 0; }), BC_BAD_PARAMETER},
        {"row height 11", "@AB;", block([](auto& b) { b.rowHeight = 11; }), BC_BAD_PARAMETER},
        {"columns negative", "@AB;", block([](auto& b) { b.columns = -3; }), BC_BAD_PARAMETER},
        {"NaN width", "@AB;", sized(nan, 10), BC_BAD_PARAMETER},
        {"NaN height", "@AB;", sized(20, nan), BC_BAD_PARAMETER},
        {"infinite width", "@AB;", sized(inf, 10), BC_BAD_PARAMETER},
        {"infinite height", "@AB;", sized(20, inf), BC_BAD_PARAMETER},
        {"minus infinite", "@AB;", sized(-inf, -inf), BC_BAD_PARAMETER},
        {"below 86 pixels wide", "@AB;", sized(3.6f, 10), BC_BAD_PARAMETER},
        {"below 9 pixels high", "@AB;", sized(20, 0.3f), BC_BAD_PARAMETER},
        {"above 289500 pixels wide", "@AB;", sized(12300, 10), BC_BAD_PARAMETER},
        {"no grid fits the size", "@AB;", sized(3.9f, 0.4f), BC_BAD_PARAMETER},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        BCBaseParam base = codetest::SettingCodeBase(c.text, BC_PDF417);
        if (c.length != -2) base.length = c.length;
        BCWriteCallerMark(base);
        uint8_t sentinel = 0;
        uint8_t* image = &sentinel;
        DeleteData();
        EXPECT_EQ(MakeBarCode(&base, &c.block, &image), c.result);
        EXPECT_EQ(image, &sentinel);
        EXPECT_EQ(glyphor::g_lastImage, nullptr);
    }
    // Prefixes the compaction refuses.
    const std::string text = "@AB;";
    for (auto [mode, value] : {std::pair{3, 5}, std::pair{1, 900}}) {
        BCBaseParam base = codetest::SettingCodeBase(text, BC_PDF417);
        BCWriteCallerMark(base);
        base.pdfPrefixMode = static_cast<uint8_t>(mode);
        base.pdfPrefixValue[0] = static_cast<uint8_t>(value);
        base.pdfPrefixValue[1] = static_cast<uint8_t>(value >> 8);
        BCPdf417Param b = codetest::SettingPdf417Block();
        uint8_t* image = nullptr;
        EXPECT_EQ(MakeBarCode(&base, &b, &image), BC_BAD_PARAMETER) << mode << " " << value;
        EXPECT_EQ(image, nullptr);
    }
}

TEST(Pdf417Symbol, LargestGridsEndInTheWritersRefusal) {
    // 499-pixel modules and rows ten modules high: far beyond what the writer makes.
    struct Case { const char* what; std::string text; BCPdf417Param block; } cases[] = {
        {"30 columns", TextOfDataCount(897), {499, 0, 30, 10, 0, 0, 0, 0, 0}},
        {"90 rows", TextOfDataCount(897), {499, 90, 0, 10, 0, 0, 0, 0, 0}},
        {"compact 90 rows", TextOfDataCount(897), {499, 90, 0, 10, 1, 0, 0, 0, 0}},
        {"largest size", TextOfDataCount(897), {1, 0, 0, 1, 0, 0, 12255.0f, 9525.0f, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* image = nullptr;
        BCBaseParam base = codetest::SettingCodeBase(c.text, BC_PDF417);
        BCWriteCallerMark(base);
        EXPECT_EQ(MakeBarCode(&base, &c.block, &image), BC_NO_IMAGE_MEMORY);
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(glyphor::g_lastImage, nullptr);
        EXPECT_LE(c.block.rows * c.block.columns, 928);
    }
}
