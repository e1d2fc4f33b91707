#include "symbols/Code128.h"
#include "symbols/BmpPixels.h"
#include "symbols/CodeFixtures.h"
#include "symbols/include/Glyphor.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

codetest::Made Make(const std::string& text, BCCode128Param block) {
    return codetest::MakeAndRead(codetest::SettingCodeBase(text), &block);
}

}  // namespace

TEST(Code128, SymbolValuesWithCheckAndStop) {
    struct Case { std::string data; int codeSet; std::vector<int> values; } cases[] = {
        {"AB", 2, {104, 96, 33, 34, 59, 106}},
        {"AB1234CD", 0, {104, 96, 33, 34, 99, 12, 34, 100, 35, 36, 66, 106}},
        {"A12345", 0, {104, 96, 33, 17, 99, 23, 45, 68, 106}},
        {"1234", 0, {104, 96, 17, 18, 19, 20, 52, 106}},
        {"\tab", 0, {103, 96, 73, 100, 65, 66, 102, 106}},
        {"a\tb", 0, {104, 96, 65, 98, 73, 66, 10, 106}},
        {"a\t\n", 0, {104, 96, 65, 101, 73, 74, 59, 106}},
        {"AB", 1, {103, 96, 33, 34, 58, 106}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.data));
        std::vector<uint8_t> data = Bytes(c.data);
        BCCode128::Clean(data, c.codeSet);
        EXPECT_EQ(BCCode128::Values(data, c.codeSet), c.values);
    }
}

TEST(Code128, CleaningFollowsTheCodeSet) {
    struct Case { std::string data; int codeSet; std::string cleaned; } cases[] = {
        {"\x01\x02\x1f", 2, "0"},          // set B keeps no control character
        {"ab", 1, "0"},                    // set A keeps no lower case
        {"aBc\x09", 1, "B\x09"},
        {"x\xC3\xA9y", 2, "x00y"},         // bytes above 127 become '0'
        {"x\xC3\x01", 0, std::string("x0\x01")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.data));
        std::vector<uint8_t> data = Bytes(c.data);
        BCCode128::Clean(data, c.codeSet);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.cleaned);
    }
}

TEST(Code128, RowWidthAndBars) {
    std::vector<uint8_t> row;
    std::vector<int> values = {104, 96, 33, 34, 59, 106};
    EXPECT_EQ(BCCode128::PackRow(values, 3, row), 88 * 3);
    // The first bar of Start B (211214) begins after the 10-module quiet zone.
    auto bit = [&](int x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; };
    EXPECT_FALSE(bit(29));
    EXPECT_TRUE(bit(30));
    EXPECT_TRUE(bit(35));
    EXPECT_FALSE(bit(36));
    // The stop ends with a two-module bar, then the quiet zone.
    EXPECT_TRUE(bit(88 * 3 - 31));
    EXPECT_FALSE(bit(88 * 3 - 30));
}

TEST(Code128, LimitsAndParameters) {
    struct Case { std::string data; int codeSet; int result; } cases[] = {
        {std::string(48, 'A'), 2, BC_OK},
        {std::string(49, 'A'), 2, BC_DATA_TOO_LONG},
        {"", 2, BC_BAD_PARAMETER},
        {"AB", 4, BC_BAD_PARAMETER},
        {"AB", -1, BC_BAD_PARAMETER},
        {"AB", 3, BC_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data.size() << " bytes, set " << c.codeSet);
        EXPECT_EQ(Make(c.data, codetest::SettingCodeBlock(c.codeSet, 0, 1, 10)).result, c.result);
    }
    // Sizes below a pixel draw nothing readable.
    EXPECT_EQ(Make("AB", codetest::SettingCodeBlock(2, 0, 0, 10)).result, BC_BAD_PARAMETER);
    EXPECT_EQ(Make("AB", codetest::SettingCodeBlock(2, 0, 1, 0)).result, BC_BAD_PARAMETER);
}

TEST(Code128, ImagesOfEquivalentInputsMatch) {
    // Set 3 is set B; without text the picture is exactly the bar height.
    codetest::Made b = Make("SETUP", codetest::SettingCodeBlock(2, 0, 2, 40));
    codetest::Made three = Make("SETUP", codetest::SettingCodeBlock(3, 0, 2, 40));
    ASSERT_EQ(b.result, BC_OK);
    EXPECT_EQ(b.pixels.height, 40);
    EXPECT_EQ(b.pixels.dark, three.pixels.dark);
    // Only control characters in set B give the symbol of "0", printed as "0".
    codetest::Made controls = Make("\x01\x02", codetest::SettingCodeBlock(2, 1, 2, 40));
    codetest::Made zero = Make("0", codetest::SettingCodeBlock(2, 1, 2, 40));
    ASSERT_EQ(controls.result, BC_OK);
    EXPECT_EQ(controls.pixels.dark, zero.pixels.dark);
    // A byte above 127 is encoded and printed as '0'.
    EXPECT_EQ(Make("A\xFF", codetest::SettingCodeBlock(2, 1, 2, 40)).pixels.dark,
              Make("A0", codetest::SettingCodeBlock(2, 1, 2, 40)).pixels.dark);
}
