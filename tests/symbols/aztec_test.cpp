// Aztec Code: the mode path and sizes of known texts, symbols read back by
// ZXing-C++ over every mode and size, matrices compared with zint's, and the
// refusals.
#include "platform/CodePage.h"
#include "symbols/Aztec.h"
#include "symbols/ReadBack.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Made {
    int result = 0;
    bmptest::Pixels pixels;
};

constexpr int kWholeText = -1000000;

Made MakeAztec(const std::string& text, int ecPercent, int modulePixels = 2, int length = kWholeText) {
    BCBaseParam base{};
    base.data = reinterpret_cast<const uint8_t*>(text.data());
    base.length = length != kWholeText ? length : static_cast<int>(text.size());
    BCAztecParam block{ecPercent, modulePixels, {}};
    uint8_t* image = nullptr;
    Made made;
    {
        BCAztec aztec;
        aztec.SetBase(&base, &image);
        made.result = aztec.Make(&block);
    }
    if (made.result == BC_OK && image) made.pixels = bmptest::Read(image);
    glyphor::ReleaseHeldImage();
    return made;
}

std::vector<int> Tokens(const std::string& letters) {
    std::vector<int> tokens;
    for (size_t i = 0; i < letters.size();) {
        if (letters[i] >= '0' && letters[i] <= '9') {
            size_t end = letters.find_first_not_of("0123456789", i);
            if (end == std::string::npos) end = letters.size();
            tokens.push_back(256 + std::stoi(letters.substr(i, end - i)));
            i = end;
        } else {
            tokens.push_back(static_cast<unsigned char>(letters[i++]));
        }
    }
    return tokens;
}

TEST(Aztec, HelloAtTwentyThreePercentIsOneCompactLayer) {
    const std::string text = "HELLO";
    BCAztec aztec;
    ASSERT_EQ(aztec.Encode(reinterpret_cast<const uint8_t*>(text.data()), 5, 23), BC_OK);
    EXPECT_EQ(aztec.PathBits(), 25);
    EXPECT_EQ(aztec.Path(), Tokens("5"));
    EXPECT_TRUE(aztec.Compact());
    EXPECT_EQ(aztec.Layers(), 1);
    EXPECT_EQ(aztec.Size(), 15);
    EXPECT_EQ(aztec.CodewordBits(), 6);
    EXPECT_EQ(aztec.DataCodewords(), 5);
    EXPECT_EQ(aztec.CheckCodewords(), 12);
    // H E L L O as 5-bit Upper codes, the fifth codeword completed with 1 bits.
    std::vector<int> data(aztec.Codewords().begin(), aztec.Codewords().begin() + 5);
    EXPECT_EQ(data, (std::vector<int>{0b010010, 0b011001, 0b101011, 0b011000, 0b011111}));

    Made made = MakeAztec(text, 23, 3);
    ASSERT_EQ(made.result, BC_OK);
    EXPECT_EQ(made.pixels.width, 45);
    auto zx = readback::ReadWithZxing(made.pixels, ZXing::BarcodeFormat::Aztec, 12);
    EXPECT_TRUE(zx.valid);
    EXPECT_EQ(zx.bytes, text);
}

TEST(Aztec, PathsOfKnownTexts) {
    struct Case {
        std::string text;
        std::string path;
        int bits;
    };
    std::string high(32, '\xE9');
    const Case cases[] = {
        {"0123456789", "D10", 5 + 40},           // one latch to Digit, 4 bits a digit
        {"a.b", "L1p1", 5 + 5 + 10 + 5},         // a full stop between lower-case letters: Punct shift
        {"a. b", "L1p1", 5 + 5 + 10 + 5},        // ". " is one Punct code
        {"ABC abc", "3L4", 15 + 5 + 20},
        {high, "B32", 10 + 32 * 8 + 11},         // the long length field
        {"\r\n", "p", 10},                      // CR LF: one Punct code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        BCAztec aztec;
        ASSERT_EQ(aztec.Encode(reinterpret_cast<const uint8_t*>(c.text.data()), static_cast<int>(c.text.size()), 23),
                  BC_OK);
        EXPECT_EQ(aztec.Path(), Tokens(c.path));
        EXPECT_EQ(aztec.PathBits(), c.bits);
    }
    // The 32 bytes: B/S 31, then 5 zero bits and 11 bits of 1 before the first
    // byte. The second codeword shows the stuffing: seven 0 bits take a 1.
    BCAztec aztec;
    ASSERT_EQ(aztec.Encode(reinterpret_cast<const uint8_t*>(high.data()), 32, 23), BC_OK);
    ASSERT_EQ(aztec.CodewordBits(), 8);
    EXPECT_EQ(aztec.Codewords()[0], 0b11111000);
    EXPECT_EQ(aztec.Codewords()[1], 0b00000001);
    EXPECT_EQ(aztec.Codewords()[2], 0b00000111);  // the rest of the length field, then 0xE9's 111
}

// Text from runs of every mode's characters, the pairs, bytes above 127 and
// Chinese in code page 936.
class TextMaker {
public:
    explicit TextMaker(uint32_t seed) : m_rng(seed) {
        std::string high;
        for (int c = 128; c < 256; ++c) high.push_back(static_cast<char>(c));
        std::string control;
        for (int c = 0; c < 32; ++c) control.push_back(static_cast<char>(c));
        m_alphabets = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ ",  "abcdefghijklmnopqrstuvwxyz ", "0123456789,. ",
                       "!\"#$%&'()*+,-./:;<=>?[]{}",   "@\\^_`|~\x7f\r\n",              high,
                       control,                        platform::WideToCodePage(L"设置码扫描器条码读取参数恢复出厂", 936)};
        m_pairs = {"\r\n", ". ", ", ", ": "};
    }
    std::string Text(size_t length) {
        std::string t;
        while (t.size() < length) {
            if (Pick(6) == 0) {
                t += m_pairs[Pick(m_pairs.size())];
                continue;
            }
            const std::string& a = m_alphabets[Pick(m_alphabets.size())];
            size_t run = 1 + Pick(12);
            for (size_t i = 0; i < run; ++i) t.push_back(a[Pick(a.size())]);
        }
        t.resize(length);
        return t;
    }
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }

private:
    std::mt19937 m_rng;
    std::vector<std::string> m_alphabets;
    std::vector<std::string> m_pairs;
};

// What ZXing-C++ 1.4 reads from a symbol of `text`, allowing for two faults of
// that decoder: a GS as the first character is taken for the GS1 flag (and
// dropped), and when the 1 bits that complete the last codeword (10 or more
// with 10- and 12-bit codewords) read as a binary shift with the length 31,
// it reads 31 bytes past the end of the data.
std::string ExpectedRead(const std::string& text, const readback::ZxRead& zx, const BCAztec& aztec) {
    std::string expected = text;
    if (!text.empty() && text[0] == '\x1D' && zx.result.symbologyIdentifier() == "]z1") expected.erase(0, 1);
    if (aztec.CodewordBits() >= 10 && zx.bytes.size() == expected.size() + 31 &&
        zx.bytes.compare(0, expected.size(), expected) == 0)
        return zx.bytes;
    return expected;
}

void ExpectReadBack(const std::string& text, int ecPercent) {
    SCOPED_TRACE(testing::Message() << "length " << text.size() << " ec " << ecPercent);
    BCAztec aztec;
    int result = aztec.Encode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), ecPercent);
    if (result != BC_OK) {
        // Only what no symbol holds may be refused.
        EXPECT_GT(aztec.PathBits() + aztec.PathBits() * ecPercent / (100 - ecPercent), BCAztec::kMaxBits - 400);
        return;
    }
    EXPECT_GE(aztec.CheckCodewords(), 1);
    const int module = aztec.Size() > 100 ? 2 : 3;
    Made made = MakeAztec(text, ecPercent, module);
    ASSERT_EQ(made.result, BC_OK);
    auto zx = readback::ReadWithZxing(made.pixels, ZXing::BarcodeFormat::Aztec, 4 * module);
    EXPECT_TRUE(zx.valid) << (aztec.Compact() ? "compact " : "full ") << aztec.Layers();
    EXPECT_EQ(zx.bytes, ExpectedRead(text, zx, aztec));
}

TEST(Aztec, MixedTextsReadBackAtEveryShare) {
    TextMaker maker(68);
    const int lengths[] = {1, 2, 3, 5, 9, 14, 20, 33, 48, 64, 90, 120, 170, 240, 330, 450, 600, 800, 1100, 1500, 1900};
    int i = 0;
    for (int length : lengths)
        for (int ec = 5; ec <= 95; ec += 15) ExpectReadBack(maker.Text(static_cast<size_t>(length)), ec + (i++ % 5));
}

TEST(Aztec, EveryLayerCountReadsBack) {
    // Digits of growing length at half error correction walk through every
    // compact layer count and every full-range one from 4 (the layer choice
    // never asks for full-range symbols of 1 to 3 layers: compact ones hold as much).
    std::vector<bool> seen(36, false);
    for (int length = 1; length <= 3832; length = std::max(length + 1, length * 103 / 100)) {
        std::string text;
        for (int k = 0; k < length; ++k) text.push_back(static_cast<char>('0' + (k * 7) % 10));
        BCAztec aztec;
        if (aztec.Encode(reinterpret_cast<const uint8_t*>(text.data()), length, 50) != BC_OK) break;
        int index = aztec.Compact() ? aztec.Layers() - 1 : 3 + aztec.Layers();
        if (seen[static_cast<size_t>(index)]) continue;
        seen[static_cast<size_t>(index)] = true;
        ExpectReadBack(text, 50);
    }
    for (int index = 0; index < 36; ++index) {
        if (index < 4 || index >= 8) {
            EXPECT_TRUE(seen[static_cast<size_t>(index)]) << index;
        }
    }
    TextMaker maker(7);
    for (int ec : {12, 30})
        for (int length = 20; length <= 3832; length = length * 5 / 4) ExpectReadBack(maker.Text(static_cast<size_t>(length)), ec);
}

TEST(Aztec, LongInputsWithinTheLimit) {
    // All 3832 digits at the lowest share; long mixed text with frequent mode
    // changes (paths far longer than 1200 letters); a binary run longer than
    // one length field holds.
    ExpectReadBack(std::string(3832, '7'), 1);
    std::string mixed;
    for (int k = 0; mixed.size() < 2600; ++k) mixed += (k % 3 == 0) ? "a" : (k % 3 == 1) ? "B" : "1";
    ExpectReadBack(mixed, 5);
    std::string binary;
    for (int k = 0; k < 2300; ++k) binary.push_back(static_cast<char>(0x80 + k % 128));
    BCAztec aztec;
    ASSERT_EQ(aztec.Encode(reinterpret_cast<const uint8_t*>(binary.data()), 2300, 1), BC_OK);
    EXPECT_EQ(aztec.Path(), Tokens("B2300"));
    ExpectReadBack(binary, 1);
}

TEST(Aztec, ChecksRemainWhenStuffingLengthensTheData) {
    // Zero bytes in Binary stuff one bit in nearly every codeword.
    for (int length : {20, 60, 61, 62, 63, 100, 400}) {
        std::string zeros(static_cast<size_t>(length), '\0');
        for (int ec : {1, 5, 23, 50}) {
            BCAztec aztec;
            ASSERT_EQ(aztec.Encode(reinterpret_cast<const uint8_t*>(zeros.data()), length, ec), BC_OK);
            int asked = (ec * aztec.PathBits() + 99 - ec) / (100 - ec);
            EXPECT_GE(aztec.CheckCodewords() * aztec.CodewordBits(), asked) << length << " " << ec;
            if (aztec.Compact()) {
                EXPECT_LE(aztec.DataCodewords(), 64);
            }
        }
        ExpectReadBack(zeros, 5);
    }
}

std::vector<std::string> ZintAztec(const std::string& text, bool compact, int layers) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_AZTEC;
    z->option_2 = compact ? layers : layers + 4;
    std::vector<std::string> rows;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 5) {
        for (int r = 0; r < z->rows; ++r) {
            rows.emplace_back();
            for (int c = 0; c < z->width; ++c) rows.back().push_back((z->encoded_data[r][c >> 3] >> (c & 7)) & 1 ? '#' : '.');
        }
    }
    ZBarcode_Delete(z);
    return rows;
}

// Runs of at least three upper-case letters between runs of digits and
// spaces: the cheapest path has no shifts, so both encoders write the same
// bits (for a lone letter between digits this encoder's Upper shift is a bit
// shorter than zint's two latches, and the symbols differ from there on).
TEST(Aztec, MatricesEqualZintsForUpperCaseSpacesAndDigits) {
    std::mt19937 rng(2026);
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int compared = 0;
    for (int length = 1; length <= 1900; length = length * 3 / 2 + 1) {
        for (int ec : {10, 23, 50}) {
            std::string text;
            for (bool letters = true; static_cast<int>(text.size()) < length; letters = !letters) {
                const int run = (letters ? 3 : 1) + static_cast<int>(rng() % 10);
                for (int k = 0; k < run; ++k)
                    text.push_back(letters ? upper[rng() % 26] : rng() % 5 == 0 ? ' ' : static_cast<char>('0' + rng() % 10));
            }
            BCAztec aztec;
            if (aztec.Encode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), ec) != BC_OK)
                continue;
            std::vector<std::string> ours;
            for (int y = 0; y < aztec.Size(); ++y) {
                ours.emplace_back();
                for (int x = 0; x < aztec.Size(); ++x) ours.back().push_back(aztec.Modules()[y * aztec.Size() + x] ? '#' : '.');
            }
            std::vector<std::string> theirs = ZintAztec(text, aztec.Compact(), aztec.Layers());
            if (theirs.empty()) continue;  // zint keeps a few more check words than were asked for
            EXPECT_EQ(ours, theirs) << testing::PrintToString(text) << (aztec.Compact() ? " compact " : " full ")
                                    << aztec.Layers();
            ++compared;
        }
    }
    EXPECT_GT(compared, 20);
}

TEST(Aztec, Refusals) {
    struct Case {
        std::string text;
        int length;
        int ecPercent;
        int modulePixels;
        int result;
    };
    const std::string big(3833, 'A');
    const std::string tooMany(2600, '\x81');  // 20800 bits of bytes
    const Case cases[] = {
        {"A", 0, 23, 2, BC_BAD_PARAMETER},      {"A", -1, 23, 2, BC_BAD_PARAMETER},
        {big, 3833, 23, 2, BC_DATA_TOO_LONG},   {"A", 1, 0, 2, BC_BAD_PARAMETER},
        {"A", 1, 100, 2, BC_BAD_PARAMETER},     {"A", 1, 23, 0, BC_BAD_PARAMETER},
        {"A", 1, 23, 501, BC_BAD_PARAMETER},    {tooMany, 2600, 1, 1, BC_ENCODE_FAILED},
        {std::string(3832, '\xFF'), 3832, 50, 1, BC_ENCODE_FAILED},
        {std::string(1900, '\x81'), 1900, 30, 1, BC_ENCODE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " " << c.ecPercent << " " << c.modulePixels);
        EXPECT_EQ(MakeAztec(c.text, c.ecPercent, c.modulePixels, c.length).result, c.result);
    }
    // A null block or data is refused, and nothing is held.
    BCBaseParam base{};
    base.length = 3;
    uint8_t* image = nullptr;
    BCAztec aztec;
    aztec.SetBase(&base, &image);
    BCAztecParam block{23, 2, {}};
    EXPECT_EQ(aztec.Make(&block), BC_BAD_PARAMETER);
    EXPECT_EQ(aztec.Make(nullptr), BC_BAD_PARAMETER);
    EXPECT_EQ(image, nullptr);
    // Largest module size of a small symbol.
    EXPECT_EQ(MakeAztec("A", 23, 500).pixels.width, 15 * 500);
}

}  // namespace
