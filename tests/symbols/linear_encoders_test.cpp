// The linear encoders' worked examples, sizes and refusals.
#include "symbols/Code39.h"
#include "symbols/Code43Rs.h"
#include "symbols/EanUpc.h"
#include "symbols/Gs1128.h"
#include "symbols/Interleaved2of5.h"
#include "symbols/LinearFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using lineartest::Base;
using lineartest::Make;
using lineartest::MakeWith;

std::string Bits(const BCBarRow& row, int from, int count) {
    std::string s;
    for (int x = from; x < from + count; ++x) s.push_back(row.IsBar(x) ? '1' : '0');
    return s;
}

readback::ZxRead ReadCodabar(const bmptest::Pixels& p) {
    return lineartest::ReadWithZxing(p, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Codabar).setReturnCodabarStartEnd(true));
}

const BCCode39Param kCode39{40, 2, 2.5f, 1, 0};
const BCCodabarParam kCodabar{5, 2.5f, 1, 'A', 'B', 40, 1, 0};
const BCEan13Param kEan13{1, 60, 0, 0, 3, 1};
const BCInterleaved2of5Param kItf{40, 2, 2.5f, 0, 0, 0};
const BCGs1128Param kGs1{40, 2, 0, 0};
const BCCode43RsParam kCode43{40, 2, 2.5f, 0, 0};

}  // namespace

TEST(Code39Encoder, DrawnCharactersAndWidths) {
    EXPECT_EQ(BCCode39::Prepare(reinterpret_cast<const uint8_t*>("A"), 1, true), "*AA*");
    EXPECT_EQ(BCCode39::Prepare(reinterpret_cast<const uint8_t*>("A"), 1, false), "*A*");
    // "CODE39": 12 + 24 + 13 + 14 + 3 + 9 = 75, 75 mod 43 = 32, 'W'.
    EXPECT_EQ(BCCode39::Prepare(reinterpret_cast<const uint8_t*>("CODE39"), 6, true), "*CODE39W*");
    // X 2, W 5: four characters of 3W + 7X and two quiet zones.
    std::string a = "A";
    EXPECT_EQ(Make<BCCode39>(Base(a), kCode39).pixels.width, 4 * (15 + 14) + 40);
    // "a*b" is drawn and printed as *000*, exactly like "000".
    std::string odd = "a*b", zeros = "000";
    BCCode39Param shown = kCode39;
    shown.showText = 1;
    shown.checkDigit = 0;
    lineartest::Made m = Make<BCCode39>(Base(odd), shown);
    ASSERT_EQ(m.result, BC_OK);
    EXPECT_EQ(m.pixels.dark, Make<BCCode39>(Base(zeros), shown).pixels.dark);
    EXPECT_EQ(lineartest::ReadWithZxing(m.pixels, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39))
                  .result.text(),
              "000");
}

TEST(CodabarEncoder, StartAndStopCharacters) {
    struct Case { uint8_t start, stop; std::string read, shown; } cases[] = {
        {'X', 'Q', "A12A", "A12A"},  // both replaced by 'A'
        {'B', 'T', "B12A", "B12T"},  // 'T' encodes 'A' and prints as given
        {'C', 'E', "C12D", "C12E"},
        {'D', '*', "D12C", "D12*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << c.stop);
        BCCodabarParam block = kCodabar;
        block.startChar = c.start;
        block.stopChar = c.stop;
        std::string text = "12";
        BCBaseParam base = Base(text);
        BCCodabar encoder;
        lineartest::Made m = MakeWith(encoder, base, block);
        ASSERT_EQ(m.result, BC_OK);
        EXPECT_EQ(ReadCodabar(m.pixels).result.text(), c.read);
        EXPECT_EQ(encoder.Text(), c.shown);
    }
    // Characters outside the set are drawn and shown as '0'.
    std::string text = "1\xC3Z", zeros = "100";
    BCCodabar odd;
    BCCodabarParam block = kCodabar;
    block.showText = 0;
    EXPECT_EQ(MakeWith(odd, Base(text), block).pixels.dark, Make<BCCodabar>(Base(zeros), block).pixels.dark);
    EXPECT_EQ(odd.Text(), "A100B");
}

TEST(CodabarEncoder, WidthsInBothModes) {
    std::string text = "123";
    // Ratio mode: X 5, W 12, gap 11 at 600 dpi; five characters and four gaps.
    lineartest::Made ratio = Make<BCCodabar>(Base(text), kCodabar);
    EXPECT_EQ(ratio.pixels.width, 100 + 5 * (36 + 20) + 4 * 11);
    // Measured mode at size step 1 and 600 dpi: n = trunc(0.50820 mm) = 12 pixels.
    BCCodabarParam block = kCodabar;
    block.widthSet = 1;
    BCCodabar encoder;
    lineartest::Made measured = MakeWith(encoder, Base(text, 600, true), block);
    ASSERT_EQ(measured.result, BC_OK);
    EXPECT_EQ(encoder.Param().narrowWidth, 12);
    EXPECT_EQ(measured.pixels.width, 20 * 12 + 5 * 181 + 4 * 11);
    // The first bar of the start character 'A' is 0.165 x 3.08 mm.
    std::vector<int> runs = lineartest::Runs(measured.pixels, 0);
    ASSERT_GT(runs.size(), 2u);
    EXPECT_EQ(runs[0], 120);
    EXPECT_EQ(runs[1], 12);
}

TEST(RetailEncoders, DigitTextsAndCheckDigits) {
    using M = BCRetailSymbol::Member;
    struct Case { M member; std::string text; int addOn; std::string digits, addOnText; } cases[] = {
        {M::Ean13, "590123412345", 0, "5901234123457", ""},
        {M::Ean13, "5901234123450", 0, "5901234123457", ""},   // its own check digit is recomputed
        {M::Ean13, "59012341234A", 0, "5901234123402", ""},    // a letter counts as 0
        {M::Ean13, "12", 5, "0000000000000", "00012"},
        {M::Ean13, "59012341234512345", 5, "5901234123457", "12345"},
        {M::Ean13, "1234567", 0, "0000012345670", ""},
        {M::Ean13, "5901234123457123456", 5, "5901234123457", "71234"},  // 19 characters, 17 copied
        {M::Ean8, "5512345", 0, "55123457", ""},
        {M::Ean8, "551234512", 2, "55123457", "12"},
        {M::UpcA, "03600029145", 0, "036000291452", ""},
        {M::UpcE, "654321", 0, "06543217", ""},
        {M::UpcE, "1234567", 0, "01234565", ""},
        {M::UpcE, "06543217", 0, "06543217", ""},      // number system, six digits, check digit
        {M::UpcE, "0654321012345", 5, "06543217", "12345"},
        {M::UpcE, "1654321", 0, "01654321", ""},      // the seventh character is skipped
        {M::UpcE, "16543217", 0, "01654321", ""},     // eight characters not from number system 0
        {M::UpcE, "4", 2, "00000000", "04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string digits, addOn;
        BCRetailSymbol::PrepareDigits(c.member, reinterpret_cast<const uint8_t*>(c.text.data()),
                                      static_cast<int>(c.text.size()), c.addOn, digits, addOn);
        EXPECT_EQ(digits, c.digits);
        EXPECT_EQ(addOn, c.addOnText);
    }
}

TEST(RetailEncoders, RowsGuardsAndAddOns) {
    std::string text = "59012341234545";
    BCEan13 ean13;
    ASSERT_EQ(MakeWith(ean13, Base(text), BCEan13Param{1, 60, 1, 2, 0, 1}).result, BC_OK);
    EXPECT_EQ(ean13.DigitText(), "5901234123457");
    EXPECT_EQ(ean13.Row().Width(), 113);
    EXPECT_EQ(std::vector<int>(ean13.Guards(), ean13.Guards() + 3), (std::vector<int>{11, 57, 103}));
    EXPECT_EQ(Bits(ean13.Row(), 11, 3), "101");
    EXPECT_EQ(Bits(ean13.Row(), 56, 5), "01010");
    // Leading 5: left half in sets A B B A A B; '9' in set A, '0' in set B.
    EXPECT_EQ(Bits(ean13.Row(), 14, 14), "0001011" "0100111");
    // Add-on 45 (45 mod 4 = 1: sets A, B) at one pixel a module.
    EXPECT_EQ(ean13.AddOnText(), "45");
    EXPECT_EQ(ean13.AddOnRow().Width(), 25);
    std::string addOn34 = "34";
    BCEan13 withAddOn;
    ASSERT_EQ(MakeWith(withAddOn, Base(addOn34), BCEan13Param{1, 60, 0, 2, 0, 1}).result, BC_OK);
    // 34 mod 4 = 2: set B, then set A.
    EXPECT_EQ(Bits(withAddOn.AddOnRow(), 0, 25), "1011" "0100001" "01" "0100011" "00000");

    std::string eight = "5512345";
    BCEan8 ean8;
    ASSERT_EQ(MakeWith(ean8, Base(eight), BCEan8Param{1, 60, 1, 1, 0, 0}).result, BC_OK);
    EXPECT_EQ(ean8.Row().Width(), 81);
    EXPECT_EQ(std::vector<int>(ean8.Guards(), ean8.Guards() + 3), (std::vector<int>{7, 39, 71}));

    std::string upc = "03600029145";
    BCUpcA upcA;
    ASSERT_EQ(MakeWith(upcA, Base(upc), BCUpcAParam{2, 60, 5, 0}).result, BC_OK);
    EXPECT_EQ(upcA.Row().Width(), 226);
    EXPECT_EQ(std::vector<int>(upcA.Guards(), upcA.Guards() + 5), (std::vector<int>{18, 38, 108, 188, 202}));
    EXPECT_EQ(upcA.AddOnRow().Width(), 2 * 52);

    std::string six = "654321";
    BCUpcE upcE;
    ASSERT_EQ(MakeWith(upcE, Base(six), BCUpcEParam{1, 60, 0, 0}).result, BC_OK);
    EXPECT_EQ(upcE.Row().Width(), 67);
    EXPECT_EQ(std::vector<int>(upcE.Guards(), upcE.Guards() + 2), (std::vector<int>{9, 55}));
    EXPECT_EQ(Bits(upcE.Row(), 54, 6), "010101");
    // Check digit 7: sets B A B A B A; '6' in set B.
    EXPECT_EQ(Bits(upcE.Row(), 12, 7), "0000101");
}

TEST(RetailEncoders, MeasuredMode) {
    std::string text = "590123412345";
    BCEan13 ean13;
    lineartest::Made m = MakeWith(ean13, Base(text, 600, true), BCEan13Param{1, 1, 0, 0, 3, 1});
    ASSERT_EQ(m.result, BC_OK);
    EXPECT_EQ(ean13.ModuleWidth(), 7);
    EXPECT_EQ(ean13.BarHeight(), 539);
    EXPECT_EQ(ean13.GuardExtension(), 36);
    EXPECT_EQ(m.pixels.height, 539 + 60);
    // Quiet zone 3.63 mm, then the guard in 7-pixel modules; '9' in set A is
    // space 0.99, bar 0.33, space 0.33, bar 0.66 mm.
    EXPECT_EQ(ean13.Guards()[0], 85);
    std::vector<int> runs = lineartest::Runs(m.pixels, 0);
    ASSERT_GT(runs.size(), 8u);
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.begin() + 8), (std::vector<int>{85, 7, 7, 7, 23, 7, 7, 15}));
    // EAN-8 height at index 10 is 31.10 mm; UPC-A uses the EAN-13 heights.
    std::string eight = "5512345";
    BCEan8 ean8;
    ASSERT_EQ(MakeWith(ean8, Base(eight, 600, true), BCEan8Param{1, 1, 0, 0, 0, 10}).result, BC_OK);
    EXPECT_EQ(ean8.BarHeight(), 734);
    EXPECT_EQ(ean8.ModuleWidth(), 13);
    // Module mode: the guard extension is half the font height.
    BCUpcA upcA;
    ASSERT_EQ(MakeWith(upcA, Base(text), BCUpcAParam{2, 50, 0, 99}).result, BC_OK);
    EXPECT_EQ(upcA.GuardExtension(), 30);
}

TEST(Interleaved2of5Encoder, DigitsAndWidths) {
    struct Case { std::string text; int check; std::string digits; } cases[] = {
        {"1234567", 1, "12345670"}, {"123", 0, "0123"}, {"12A4", 0, "1204"}, {"12A4", 1, "012041"}, {"7", 0, "07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BCInterleaved2of5::Prepare(reinterpret_cast<const uint8_t*>(c.text.data()),
                                             static_cast<int>(c.text.size()), c.check != 0),
                  c.digits);
    }
    std::string four = "1234";
    BCInterleaved2of5 itf;
    ASSERT_EQ(MakeWith(itf, Base(four), kItf).result, BC_OK);
    EXPECT_EQ(itf.Row().Width(), 121);
    // Start nnnn after the quiet zone, stop W n n before it.
    EXPECT_EQ(Bits(itf.Row(), 20, 8), "11001100");
    EXPECT_EQ(Bits(itf.Row(), 121 - 29, 9), "111110011");
    // Measured size 2 at 600 dpi: 0.508 and 1.524 mm are 12 and 36 pixels.
    BCInterleaved2of5Param block = kItf;
    block.sizeIndex = 2;
    block.ratio = 0.0f;  // not read in measured mode
    BCInterleaved2of5 measured;
    ASSERT_EQ(MakeWith(measured, Base(four, 600, true), block).result, BC_OK);
    EXPECT_EQ(measured.Param().narrowWidth, 12);
    EXPECT_EQ(measured.Row().Width(), 26 * 12 + 4 * (36 + 72) + 36);
}

TEST(Gs1128Encoder, CodewordsOfEachCodeSet) {
    struct Case { std::string text; int codeSet; std::string cleaned; std::vector<int> values; } cases[] = {
        {"1234", 0, "1234", {105, 102, 12, 34}},
        {"123", 0, "123", {105, 102, 12, 100, 19}},
        {"AB1234", 0, "AB1234", {104, 102, 33, 34, 99, 12, 34}},
        {"A12345", 0, "A12345", {104, 102, 33, 17, 99, 23, 45}},
        {"a\x01" "b", 0, "a\x01" "b", {104, 102, 65, 98, 65, 66}},
        {"a\x01\x02", 0, "a\x01\x02", {104, 102, 65, 101, 65, 66}},
        {"\x01" "A", 0, "\x01" "A", {103, 102, 65, 33}},
        {"\x01" "1234" "a", 0, "\x01" "1234" "a", {103, 102, 65, 99, 12, 34, 100, 65}},
        {"\x01" "12345", 0, "\x01" "12345", {103, 102, 65, 17, 99, 23, 45}},
        {"12345a", 0, "12345a", {105, 102, 12, 34, 100, 21, 65}},
        {"x\xE9", 0, "x0", {104, 102, 88, 16}},
        {"12a3", 3, "0123", {105, 102, 1, 23}},
        {"abc", 3, "00", {105, 102, 0}},
        {"abc", 1, "0", {103, 102, 16}},
        {"AB\x01", 2, "AB", {104, 102, 33, 34}},
        {"Ab\x01", 1, "A\x01", {103, 102, 33, 65}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " set " + std::to_string(c.codeSet));
        std::vector<uint8_t> data(c.text.begin(), c.text.end());
        BCGs1128::Clean(data, c.codeSet);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.cleaned);
        std::vector<int> values = BCGs1128::Values(data, c.codeSet);
        ASSERT_GE(values.size(), c.values.size() + 1);
        EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + static_cast<long>(c.values.size())), c.values);
        long sum = values[0];
        for (size_t k = 1; k + 2 < values.size(); ++k) sum += static_cast<long>(k) * values[k];
        EXPECT_EQ(values[values.size() - 2], sum % 103);
        EXPECT_EQ(values.back(), 106);
    }
    EXPECT_EQ(BCGs1128::Values({'1', '2', '3', '4'}, 0), (std::vector<int>{105, 102, 12, 34, 24, 106}));
    // 11 modules a codeword, 13 for the stop, two quiet zones of 10.
    std::string text = "1234";
    EXPECT_EQ(Make<BCGs1128>(Base(text), kGs1).pixels.width, 2 * (11 * 6 + 22));
}

TEST(Code43RsEncoder, CheckCharactersAndWidths) {
    struct Case { std::string text; std::string drawn; } cases[] = {
        {"AB", "LABC1"},         // c0 21; Reed-Solomon 12, 1
        {"12345", "+12345ZZ"},   // c0 41; Reed-Solomon 35, 35
        {"a", "00000"},          // lower case counts as 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BCCode43Rs::Prepare(reinterpret_cast<const uint8_t*>(c.text.data()), static_cast<int>(c.text.size())),
                  c.drawn);
    }
    std::string a = "A", lower = "ab";
    BCCode43Rs one;
    ASSERT_EQ(MakeWith(one, Base(a), kCode43).result, BC_OK);
    EXPECT_EQ(one.Text(), "A0");  // padded to three with the check place
    BCCode43Rs two;
    ASSERT_EQ(MakeWith(two, Base(lower), kCode43).result, BC_OK);
    EXPECT_EQ(two.Text(), "00");
    // n 2, w 5: 31 pixels a drawn character, 40 for the quiet zones.
    std::string ab = "AB";
    EXPECT_EQ(Make<BCCode43Rs>(Base(ab), kCode43).pixels.width, 31 * 5 + 40);
}

TEST(LinearEncoders, RefusalsAndLimits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto text = [](size_t n, char c = '1') { return std::string(n, c); };
    struct Case { std::string what; std::function<int()> make; int result; };
    auto code39 = [](std::string t, BCCode39Param p) { return Make<BCCode39>(Base(t), p).result; };
    auto codabar = [](std::string t, BCCodabarParam p, bool measured = false, int dpi = 600) {
        return Make<BCCodabar>(Base(t, dpi, measured), p).result;
    };
    auto ean13 = [](std::string t, BCEan13Param p, bool measured = false, int dpi = 600) {
        return Make<BCEan13>(Base(t, dpi, measured), p).result;
    };
    auto itf = [](std::string t, BCInterleaved2of5Param p, bool measured = false, int dpi = 600) {
        return Make<BCInterleaved2of5>(Base(t, dpi, measured), p).result;
    };
    auto gs1 = [](std::string t, BCGs1128Param p) { return Make<BCGs1128>(Base(t), p).result; };
    auto code43 = [](std::string t, BCCode43RsParam p) { return Make<BCCode43Rs>(Base(t), p).result; };
    auto with = [](auto block, auto change) { change(block); return block; };
    std::vector<Case> cases = {
        {"Code 39 199", [&] { return code39(text(199), kCode39); }, BC_OK},
        {"Code 39 200", [&] { return code39(text(200), kCode39); }, BC_DATA_TOO_LONG},
        {"Code 39 empty", [&] { return code39("", kCode39); }, BC_BAD_PARAMETER},
        {"Code 39 ratio 2.0", [&] { return code39("A", with(kCode39, [](auto& b) { b.ratio = 2.0f; })); }, BC_OK},
        {"Code 39 ratio 3.0", [&] { return code39("A", with(kCode39, [](auto& b) { b.ratio = 3.0f; })); }, BC_OK},
        {"Code 39 ratio 1.99", [&] { return code39("A", with(kCode39, [](auto& b) { b.ratio = 1.99f; })); }, BC_BAD_PARAMETER},
        {"Code 39 ratio 3.01", [&] { return code39("A", with(kCode39, [](auto& b) { b.ratio = 3.01f; })); }, BC_BAD_PARAMETER},
        {"Code 39 ratio NaN", [&] { return code39("A", with(kCode39, [&](auto& b) { b.ratio = nan; })); }, BC_BAD_PARAMETER},
        {"Code 39 narrow 0", [&] { return code39("A", with(kCode39, [](auto& b) { b.narrowWidth = 0; })); }, BC_BAD_PARAMETER},
        {"Code 39 height -1", [&] { return code39("A", with(kCode39, [](auto& b) { b.barHeight = -1; })); }, BC_BAD_PARAMETER},
        {"Code 39 bytes above 127", [&] { return code39("\xFF\x80", kCode39); }, BC_OK},
        {"Codabar 199", [&] { return codabar(text(199), kCodabar); }, BC_OK},
        {"Codabar 200", [&] { return codabar(text(200), kCodabar); }, BC_DATA_TOO_LONG},
        {"Codabar empty", [&] { return codabar("", kCodabar); }, BC_BAD_PARAMETER},
        {"Codabar 4 px at 600 dpi", [&] { return codabar("1", with(kCodabar, [](auto& b) { b.narrowWidth = 4; })); }, BC_BAD_PARAMETER},
        {"Codabar ratio 3.01", [&] { return codabar("1", with(kCodabar, [](auto& b) { b.ratio = 3.01f; })); }, BC_BAD_PARAMETER},
        {"Codabar height 0", [&] { return codabar("1", with(kCodabar, [](auto& b) { b.barHeight = 0; })); }, BC_BAD_PARAMETER},
        {"Codabar resolution 0", [&] { return codabar("1", kCodabar, false, 0); }, BC_BAD_PARAMETER},
        {"Codabar width set 4", [&] { return codabar("1", with(kCodabar, [](auto& b) { b.widthSet = 4; }), true); }, BC_BAD_PARAMETER},
        {"Codabar width set -1", [&] { return codabar("1", with(kCodabar, [](auto& b) { b.widthSet = -1; }), true); }, BC_BAD_PARAMETER},
        {"Codabar width set 3", [&] { return codabar("1", with(kCodabar, [](auto& b) { b.widthSet = 3; }), true); }, BC_OK},
        // At 40 dpi the 0.5 mm gap is no pixel: the characters would run together.
        {"Codabar 40 dpi", [&] { return codabar("1", with(kCodabar, [](auto& b) { b.narrowWidth = 1; }), false, 40); }, BC_BAD_PARAMETER},
        {"Codabar measured 100 dpi", [&] { return codabar("1", kCodabar, true, 100); }, BC_BAD_PARAMETER},
        {"EAN-13 19", [&] { return ean13(text(19), kEan13); }, BC_OK},
        {"EAN-13 20", [&] { return ean13(text(20), kEan13); }, BC_DATA_TOO_LONG},
        {"EAN-13 empty", [&] { return ean13("", kEan13); }, BC_BAD_PARAMETER},
        {"EAN-13 add-on 3", [&] { return ean13("1", with(kEan13, [](auto& b) { b.addOnDigits = 3; })); }, BC_BAD_PARAMETER},
        {"EAN-13 magnification 14", [&] { return ean13("1", with(kEan13, [](auto& b) { b.magnification = 14; }), true); }, BC_BAD_PARAMETER},
        {"EAN-13 magnification -1", [&] { return ean13("1", with(kEan13, [](auto& b) { b.magnification = -1; }), true); }, BC_BAD_PARAMETER},
        {"EAN-13 magnification 14 in module mode", [&] { return ean13("1", with(kEan13, [](auto& b) { b.magnification = 14; })); }, BC_OK},
        {"EAN-13 module 0", [&] { return ean13("1", with(kEan13, [](auto& b) { b.moduleWidth = 0; })); }, BC_BAD_PARAMETER},
        {"EAN-13 height 0", [&] { return ean13("1", with(kEan13, [](auto& b) { b.barHeight = 0; })); }, BC_BAD_PARAMETER},
        {"EAN-13 measured at 50 dpi", [&] { return ean13("1", kEan13, true, 50); }, BC_BAD_PARAMETER},
        {"EAN-13 bytes above 127", [&] { return ean13("\xFF", kEan13); }, BC_OK},
        {"ITF 199", [&] { return itf(text(199), kItf); }, BC_OK},
        {"ITF 200", [&] { return itf(text(200), kItf); }, BC_DATA_TOO_LONG},
        {"ITF empty", [&] { return itf("", kItf); }, BC_BAD_PARAMETER},
        {"ITF ratio 1.9", [&] { return itf("1", with(kItf, [](auto& b) { b.ratio = 1.9f; })); }, BC_BAD_PARAMETER},
        {"ITF ratio 3.1", [&] { return itf("1", with(kItf, [](auto& b) { b.ratio = 3.1f; })); }, BC_BAD_PARAMETER},
        {"ITF size 5", [&] { return itf("1", with(kItf, [](auto& b) { b.sizeIndex = 5; }), true); }, BC_BAD_PARAMETER},
        {"ITF narrow -1", [&] { return itf("1", with(kItf, [](auto& b) { b.narrowWidth = -1; })); }, BC_BAD_PARAMETER},
        {"ITF measured at 100 dpi", [&] { return itf("1", kItf, true, 100); }, BC_BAD_PARAMETER},
        {"GS1-128 199", [&] { return gs1(text(199), kGs1); }, BC_OK},
        {"GS1-128 200", [&] { return gs1(text(200), kGs1); }, BC_DATA_TOO_LONG},
        {"GS1-128 empty", [&] { return gs1("", kGs1); }, BC_BAD_PARAMETER},
        {"GS1-128 set 4", [&] { return gs1("1", with(kGs1, [](auto& b) { b.codeSet = 4; })); }, BC_BAD_PARAMETER},
        {"GS1-128 set -1", [&] { return gs1("1", with(kGs1, [](auto& b) { b.codeSet = -1; })); }, BC_BAD_PARAMETER},
        {"GS1-128 module 0", [&] { return gs1("1", with(kGs1, [](auto& b) { b.moduleWidth = 0; })); }, BC_BAD_PARAMETER},
        {"GS1-128 bytes above 127", [&] { return gs1("\x80\xFF", kGs1); }, BC_OK},
        {"43-character 40", [&] { return code43(text(40), kCode43); }, BC_OK},
        {"43-character 41", [&] { return code43(text(41), kCode43); }, BC_DATA_TOO_LONG},
        {"43-character empty", [&] { return code43("", kCode43); }, BC_BAD_PARAMETER},
        {"43-character ratio 3.01", [&] { return code43("1", with(kCode43, [](auto& b) { b.ratio = 3.01f; })); }, BC_BAD_PARAMETER},
        {"43-character narrow 0", [&] { return code43("1", with(kCode43, [](auto& b) { b.narrowWidth = 0; })); }, BC_BAD_PARAMETER},
        {"43-character height 0", [&] { return code43("1", with(kCode43, [](auto& b) { b.barHeight = 0; })); }, BC_BAD_PARAMETER},
        // Rows wider than any image are refused before anything is drawn.
        {"Code 39 huge narrow", [&] { return code39(text(199), with(kCode39, [](auto& b) { b.narrowWidth = INT32_MAX; })); }, BC_NO_IMAGE_MEMORY},
        {"43-character huge narrow", [&] { return code43(text(40), with(kCode43, [](auto& b) { b.narrowWidth = 1 << 24; })); }, BC_NO_IMAGE_MEMORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.make(), c.result);
    }
}
