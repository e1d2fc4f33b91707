// Module rows of the linear encoders beside zint's for the same data, where the
// widths can be made equal; Codabar, whose gap is our own, by its decoded text.
#include "symbols/Code39.h"
#include "symbols/EanUpc.h"
#include "symbols/Gs1128.h"
#include "symbols/Interleaved2of5.h"
#include "symbols/LinearFixtures.h"

#include <zint.h>

#include <gtest/gtest.h>

#include <random>

namespace {

// zint's first row of modules, '1' a bar; empty when zint refuses the data.
std::string ZintRow(int symbology, const std::string& data, int option2 = 0, int inputMode = DATA_MODE) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->option_2 = option2;
    z->input_mode = inputMode;
    std::string row;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) < 5)
        for (int c = 0; c < z->width; ++c) row.push_back((z->encoded_data[0][c >> 3] >> (c & 7)) & 1 ? '1' : '0');
    ZBarcode_Delete(z);
    return row;
}

std::string PixelRow(const bmptest::Pixels& p, int from, int count) {
    std::string s;
    for (int x = from; x < from + count && x < p.width; ++x) s.push_back(p.At(x, 0) ? '1' : '0');
    return s;
}

std::string RowBits(const BCBarRow& row, int from, int count) {
    std::string s;
    for (int x = from; x < from + count && x < row.Width(); ++x) s.push_back(row.IsBar(x) ? '1' : '0');
    return s;
}

class DigitRun {
public:
    std::string operator()(size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + m_rng() % 10));
        return s;
    }
    std::mt19937& Rng() { return m_rng; }

private:
    std::mt19937 m_rng{67};
};

}  // namespace

TEST(LinearZint, Code39AtRatio2) {
    std::mt19937 rng(39);
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    for (int i = 0; i < 30; ++i) {
        std::string text;
        for (size_t n = 1 + rng() % 30; text.size() < n;) text.push_back(alphabet[rng() % alphabet.size()]);
        const int check = i % 2;
        SCOPED_TRACE(text + (check ? " with check" : ""));
        lineartest::Made m = lineartest::Make<BCCode39>(lineartest::Base(text), BCCode39Param{10, 1, 2.0f, check, 0});
        ASSERT_EQ(m.result, BC_OK);
        std::string zint = ZintRow(BARCODE_CODE39, text, check);
        ASSERT_FALSE(zint.empty());
        // Our row: quiet zone, the characters each with its gap, quiet zone.
        EXPECT_EQ(PixelRow(m.pixels, 10, static_cast<int>(zint.size())), zint);
        EXPECT_EQ(m.pixels.width, static_cast<int>(zint.size()) + 1 + 20);
    }
}

TEST(LinearZint, Interleaved2of5AtRatio3) {
    DigitRun digits;
    for (int i = 0; i < 30; ++i) {
        std::string text = digits(1 + digits.Rng()() % 40);
        const int check = i % 2;
        SCOPED_TRACE(text + (check ? " with check" : ""));
        BCInterleaved2of5 itf;
        ASSERT_EQ(lineartest::MakeWith(itf, lineartest::Base(text), BCInterleaved2of5Param{10, 1, 3.0f, check, 0, 0}).result,
                  BC_OK);
        // zint puts its check digit after padding; ours comes before it, so the
        // digits we drew are given to zint as they stand.
        std::string zint = ZintRow(BARCODE_C25INTER, itf.Text());
        ASSERT_FALSE(zint.empty());
        EXPECT_EQ(RowBits(itf.Row(), 10, static_cast<int>(zint.size())), zint);
        EXPECT_EQ(itf.Row().Width(), static_cast<int>(zint.size()) + 20);
    }
}

TEST(LinearZint, EanAndUpcWithAddOnsFromTheLeftGuard) {
    DigitRun digits;
    struct Member { BCRetailSymbol::Member member; int symbology; int dataDigits; int rightQuiet; };
    const Member members[] = {{BCRetailSymbol::Member::Ean13, BARCODE_EANX, 12, 7},
                              {BCRetailSymbol::Member::Ean8, BARCODE_EANX, 7, 7},
                              {BCRetailSymbol::Member::UpcA, BARCODE_UPCA, 11, 9},
                              {BCRetailSymbol::Member::UpcE, BARCODE_UPCE, 6, 7}};
    for (int i = 0; i < 36; ++i) {
        const Member& member = members[i % 4];
        const int addOn = (i / 4) % 3 == 0 ? 0 : (i / 4) % 3 == 1 ? 2 : 5;
        std::string text = digits(static_cast<size_t>(member.dataDigits + addOn));
        // zint takes only the UPC-E digits that a UPC-A number compresses to.
        while (member.member == BCRetailSymbol::Member::UpcE && ZintRow(BARCODE_UPCE, text.substr(0, 6)).empty())
            text = digits(text.size());
        SCOPED_TRACE(text);
        std::unique_ptr<BCRetailSymbol> encoder;
        lineartest::Made m;
        BCBaseParam base = lineartest::Base(text);
        switch (member.member) {
            case BCRetailSymbol::Member::Ean13: encoder.reset(new BCEan13); m = lineartest::MakeWith(*encoder, base, BCEan13Param{1, 40, 0, addOn, 0, 1}); break;
            case BCRetailSymbol::Member::Ean8: encoder.reset(new BCEan8); m = lineartest::MakeWith(*encoder, base, BCEan8Param{1, 40, 0, 0, addOn, 0}); break;
            case BCRetailSymbol::Member::UpcA: encoder.reset(new BCUpcA); m = lineartest::MakeWith(*encoder, base, BCUpcAParam{1, 40, addOn, 0}); break;
            case BCRetailSymbol::Member::UpcE: encoder.reset(new BCUpcE); m = lineartest::MakeWith(*encoder, base, BCUpcEParam{1, 40, addOn, 0}); break;
        }
        ASSERT_EQ(m.result, BC_OK);
        // zint is given our data digits (it adds the check digit) and our add-on,
        // with our right quiet zone as the gap before the add-on.
        const std::string& drawn = encoder->DigitText();
        std::string data = member.member == BCRetailSymbol::Member::UpcE ? drawn.substr(1, 6) : drawn.substr(0, drawn.size() - 1);
        if (addOn) data += "+" + encoder->AddOnText();
        std::string zint = ZintRow(member.symbology, data, addOn ? member.rightQuiet : 0);
        ASSERT_FALSE(zint.empty()) << data;
        const int g0 = encoder->Guards()[0];
        std::string ours = RowBits(encoder->Row(), g0, encoder->Row().Width() - g0);
        if (addOn) ours += RowBits(encoder->AddOnRow(), 0, encoder->AddOnRow().Width());
        // zint's row ends with the last bar.
        EXPECT_EQ(ours.substr(0, zint.size()), zint);
        EXPECT_EQ(ours.find_last_of('1') + 1, zint.size());
    }
}

TEST(LinearZint, Gs1128OfEvenLengthDigitData) {
    DigitRun digits;
    for (int i = 0; i < 20; ++i) {
        // Application identifier 90 takes up to 30 characters of any kind.
        std::string body = digits(2 * (1 + digits.Rng()() % 14));
        std::string text = "90" + body;
        SCOPED_TRACE(text);
        lineartest::Made m = lineartest::Make<BCGs1128>(lineartest::Base(text), BCGs1128Param{10, 1, 0, 0});
        ASSERT_EQ(m.result, BC_OK);
        std::string zint = ZintRow(BARCODE_GS1_128, "[90]" + body, 0, GS1_MODE);
        ASSERT_FALSE(zint.empty());
        EXPECT_EQ(PixelRow(m.pixels, 10, static_cast<int>(zint.size())), zint);
        EXPECT_EQ(m.pixels.width, static_cast<int>(zint.size()) + 20);
    }
}

TEST(LinearZint, CodabarReadsAsZintsSymbol) {
    std::mt19937 rng(18);
    const std::string alphabet = "0123456789-$:/.+";
    for (int i = 0; i < 20; ++i) {
        std::string text;
        for (size_t n = 2 + rng() % 20; text.size() < n;) text.push_back(alphabet[rng() % alphabet.size()]);
        const char start = "ABCD"[rng() % 4], stop = "ABCD"[rng() % 4];
        SCOPED_TRACE(text);
        BCCodabarParam block{6, 3.0f, 0, static_cast<uint8_t>(start), static_cast<uint8_t>(stop), 30, 0, 0};
        lineartest::Made m = lineartest::Make<BCCodabar>(lineartest::Base(text), block);
        ASSERT_EQ(m.result, BC_OK);
        std::string zint = ZintRow(BARCODE_CODABAR, start + text + stop);
        ASSERT_FALSE(zint.empty());
        bmptest::Pixels z;
        z.width = static_cast<int>(zint.size() + 20) * 3;
        z.height = 30;
        z.dark.assign(static_cast<size_t>(z.width) * z.height, 0);
        for (int y = 0; y < z.height; ++y)
            for (int x = 0; x < static_cast<int>(zint.size()) * 3; ++x)
                z.dark[static_cast<size_t>(y) * z.width + 30 + x] = zint[static_cast<size_t>(x / 3)] == '1';
        auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Codabar).setReturnCodabarStartEnd(true);
        readback::ZxRead ours = lineartest::ReadWithZxing(m.pixels, hints), theirs = lineartest::ReadWithZxing(z, hints);
        EXPECT_TRUE(ours.valid);
        EXPECT_EQ(ours.result.text(), theirs.result.text());
        EXPECT_EQ(ours.result.text(), start + text + stop);
    }
}
