// The 43-character code has no outside reader: this test reader turns the bar
// widths of a symbol back into characters through the encoder's pattern
// assignment, and checks the leading check character and the Reed-Solomon
// syndromes at 3 and 9.
#include "symbols/Code39.h"
#include "symbols/Code43Rs.h"
#include "symbols/LinearFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

namespace {

struct Read {
    bool ok = false;
    std::string error;
    std::vector<int> values;  // check value, data values (padding included), two Reed-Solomon values
};

// Reads the first pixel row: quiet zone, then nine elements and a gap per character.
Read ReadSymbol(const bmptest::Pixels& p) {
    Read r;
    std::vector<int> runs = lineartest::Runs(p, 0);
    if (runs.size() < 3 || p.At(0, 0)) return r.error = "no quiet zone", r;
    runs.erase(runs.begin());
    runs.pop_back();  // the last gap and the quiet zone are one run
    if (runs.size() % 10 != 9) return r.error = "element count " + std::to_string(runs.size()), r;
    runs.push_back(0);
    std::vector<int> elements;
    for (size_t i = 0; i < runs.size(); ++i)
        if (i % 10 != 9) elements.push_back(runs[i]);
    auto [low, high] = std::minmax_element(elements.begin(), elements.end());
    const int threshold = (*low + *high) / 2;
    std::map<std::string, int> values;
    for (int v = 0; v < 43; ++v) values[BCCode43Rs::kPatterns[v]] = v;
    for (size_t c = 0; c < runs.size() / 10; ++c) {
        std::string pattern;
        for (size_t e = 0; e < 9; ++e) pattern.push_back(runs[c * 10 + e] > threshold ? '2' : '1');
        auto it = values.find(pattern);
        if (it == values.end()) return r.error = "unknown pattern " + pattern, r;
        r.values.push_back(it->second);
    }
    const size_t n = r.values.size();
    if (n < 5 || (n - 2) % 3 != 0) return r.error = "character count " + std::to_string(n), r;
    int check = 0;
    for (size_t i = 1; i + 2 < n; ++i) check += i % 2 == 1 ? r.values[i] * static_cast<int>(i) : r.values[i];
    if (check % 43 != r.values[0]) return r.error = "leading check character", r;
    for (int x : {3, 9}) {
        int s = 0;
        for (int v : r.values) s = (s * x + v) % 43;
        if (s != 0) return r.error = "syndrome at " + std::to_string(x), r;
    }
    r.ok = true;
    return r;
}

std::string Data(const Read& r) {
    std::string s;
    for (size_t i = 1; i + 2 < r.values.size(); ++i) s.push_back(BCCode43Rs::kAlphabet[r.values[i]]);
    return s;
}

}  // namespace

TEST(Code43RsReader, AssignmentIsAPermutationOfCode39DataPatterns) {
    std::vector<std::string> ours(BCCode43Rs::kPatterns, BCCode43Rs::kPatterns + 43);
    std::vector<std::string> code39;
    for (int i = 0; i < 44; ++i)
        if (BCCode39::kAlphabet[i] != '*') code39.push_back(BCCode39::kPatterns[i]);
    std::sort(ours.begin(), ours.end());
    std::sort(code39.begin(), code39.end());
    EXPECT_EQ(ours, code39);
}

TEST(Code43RsReader, RandomTextsRead) {
    std::mt19937 rng(43);
    const std::string alphabet = std::string(BCCode43Rs::kAlphabet) + "abc*\xE9";
    for (int i = 0; i < 60; ++i) {
        std::string text;
        for (size_t n = 1 + rng() % 40; text.size() < n;) text.push_back(alphabet[rng() % alphabet.size()]);
        const float ratios[] = {2.0f, 2.5f, 3.0f};
        BCCode43RsParam block{20, 1 + static_cast<int>(rng() % 4), ratios[rng() % 3], 0, 0};
        SCOPED_TRACE(testing::PrintToString(text) + " n " + std::to_string(block.narrowWidth));
        BCCode43Rs encoder;
        lineartest::Made m = lineartest::MakeWith(encoder, lineartest::Base(text), block);
        ASSERT_EQ(m.result, BC_OK);
        Read r = ReadSymbol(m.pixels);
        ASSERT_TRUE(r.ok) << r.error;
        // Characters outside the set are '0'; the data is padded with '0'.
        std::string expected;
        for (char c : text) expected.push_back(std::strchr(BCCode43Rs::kAlphabet, c) && c ? c : '0');
        while ((expected.size() + 1) % 3 != 0) expected.push_back('0');
        EXPECT_EQ(Data(r), expected);
        EXPECT_EQ(encoder.Text(), expected);
    }
}

TEST(Code43RsReader, EveryNarrowWidthUpTo20AtRatio3) {
    // The longest text at ratio 3.0: 44 characters of 768 x n pixels with the quiet zones.
    const std::string text = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    const std::string longest = text.substr(0, 40);
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        lineartest::Made m = lineartest::Make<BCCode43Rs>(lineartest::Base(longest), BCCode43RsParam{4, n, 3.0f, 0, 0});
        ASSERT_EQ(m.result, BC_OK);
        EXPECT_EQ(m.pixels.width, 44 * 17 * n + 20 * n);
        Read r = ReadSymbol(m.pixels);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Data(r), longest + "0");
    }
}
