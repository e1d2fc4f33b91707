// Seeded random symbols of the linear encoders saved as BMP files and read back
// by zbarimg and ZXing-C++, in module (ratio) mode and in measured mode.
#include "common/TestEnvironment.h"
#include "platform/FileUtil.h"
#include "symbols/Code39.h"
#include "symbols/EanUpc.h"
#include "symbols/Gs1128.h"
#include "symbols/Interleaved2of5.h"
#include "symbols/LinearFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace {

using ZXing::BarcodeFormat;

struct Expected {
    std::string file;
    std::vector<std::string> zbar;  // the symbols zbar reports as "TYPE:data"; empty: zbar is not asked
    BarcodeFormat zxFormat = BarcodeFormat::None;  // None: ZXing is not asked
    std::string zxText;
    std::string zxIdentifier;  // empty: not checked
    bmptest::Pixels pixels;
};

Expected Expect(std::vector<std::string> zbar, BarcodeFormat zxFormat, std::string zxText, std::string zxIdentifier = "") {
    Expected e;
    std::sort(zbar.begin(), zbar.end());
    e.zbar = std::move(zbar);
    e.zxFormat = zxFormat;
    e.zxText = std::move(zxText);
    e.zxIdentifier = std::move(zxIdentifier);
    return e;
}

std::string Base64(const std::string& in) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : in) {
        size_t v = digits.find(c);
        if (v == std::string::npos) continue;  // line breaks and padding
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// zbarimg's XML answer: the symbols read from each file, as "TYPE:data".
std::map<std::string, std::vector<std::string>> ZbarSymbols(const std::string& xml) {
    std::map<std::string, std::vector<std::string>> found;
    size_t at = 0;
    while ((at = xml.find("<source href='", at)) != std::string::npos) {
        at += 14;
        std::string file = xml.substr(at, xml.find('\'', at) - at);
        size_t end = xml.find("</source>", at);
        auto& symbols = found[file];
        for (size_t s = xml.find("<symbol type='", at); s < end; s = xml.find("<symbol type='", s)) {
            s += 14;
            std::string type = xml.substr(s, xml.find('\'', s) - s);
            size_t open = xml.find("<data", s), data = xml.find("<![CDATA[", s) + 9;
            std::string content = xml.substr(data, xml.find("]]>", data) - data);
            // Data that is not text (control characters) comes as base64.
            if (xml.substr(open, data - open).find("base64") != std::string::npos) content = Base64(content);
            symbols.push_back(type + ":" + content);
        }
        at = end;
    }
    return found;
}

class LinearReadBack : public testing::Test {
protected:
    void Add(const lineartest::Made& made, Expected e, const std::string& what) {
        ASSERT_EQ(made.result, BC_OK) << what;
        e.file = m_dir + "/s" + std::to_string(m_cases.size()) + ".bmp";
        ASSERT_TRUE(platform::WriteFileAtomically(e.file, made.bmp));
        e.pixels = made.pixels;
        m_cases.push_back(std::move(e));
        m_what.push_back(what);
    }

    void ExpectAllRead(const std::vector<std::string>& zbarOptions, ZXing::DecodeHints hints = {}) {
        std::vector<std::string> files;
        for (const auto& c : m_cases)
            if (!c.zbar.empty()) files.push_back(c.file);
        std::vector<std::string> options = {"--xml"};
        options.insert(options.end(), zbarOptions.begin(), zbarOptions.end());
        auto zbar = files.empty() ? std::map<std::string, std::vector<std::string>>()
                                  : ZbarSymbols(readback::RunZbar(options, files, m_dir + "/zbar.xml"));
        for (size_t i = 0; i < m_cases.size(); ++i) {
            const Expected& c = m_cases[i];
            SCOPED_TRACE(c.file + " " + m_what[i]);
            if (!c.zbar.empty()) {
                std::vector<std::string> read = zbar[c.file];
                std::sort(read.begin(), read.end());
                EXPECT_EQ(read, c.zbar);
            }
            if (c.zxFormat != BarcodeFormat::None) {
                readback::ZxRead zx = lineartest::ReadWithZxing(c.pixels, ZXing::DecodeHints(hints).setFormats(c.zxFormat));
                EXPECT_TRUE(zx.valid);
                EXPECT_EQ(zx.result.text(), c.zxText);
                if (!c.zxIdentifier.empty()) {
                    EXPECT_EQ(zx.result.symbologyIdentifier(), c.zxIdentifier);
                }
            }
        }
    }

    std::string Random(const std::string& alphabet, size_t length) {
        std::string s;
        for (size_t i = 0; i < length; ++i) s.push_back(alphabet[Pick(alphabet.size())]);
        return s;
    }
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }

    std::mt19937 m_rng{20261214};
    std::string m_dir = testenv::MakeTempDir("linear");
    std::vector<Expected> m_cases;
    std::vector<std::string> m_what;
};

const std::string kDigits = "0123456789";

}  // namespace

TEST_F(LinearReadBack, Code39) {
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    for (int i = 0; i < 40; ++i) {
        std::string text = Random(alphabet, 1 + Pick(i < 30 ? 12 : 60));
        if (text.front() == ' ') text.front() = 'A';  // readers trim spaces at the ends
        if (text.back() == ' ') text.back() = 'Z';
        const float ratios[] = {2.0f, 2.5f, 3.0f};
        BCCode39Param block{40, 1 + static_cast<int>(Pick(4)), ratios[Pick(3)], static_cast<int>(Pick(2)),
                            static_cast<int>(Pick(2))};
        BCBaseParam base = lineartest::Base(text);
        std::string drawn = BCCode39::Prepare(base.data, base.length, block.checkDigit != 0);
        std::string read = drawn.substr(1, drawn.size() - 2);
        Add(lineartest::Make<BCCode39>(base, block), Expect({"CODE-39:" + read}, BarcodeFormat::Code39, read),
            text + " X " + std::to_string(block.narrowWidth));
    }
    ExpectAllRead({});
}

TEST_F(LinearReadBack, Codabar) {
    const std::string alphabet = "0123456789-$:/.+";
    for (int i = 0; i < 40; ++i) {
        std::string text = Random(alphabet, 1 + Pick(i < 30 ? 10 : 40));
        const bool measured = i % 3 == 2;
        const int resolution = i % 2 ? 600 : 300;
        BCCodabarParam block{};
        block.narrowWidth = (resolution == 600 ? 5 : 3) + static_cast<int>(Pick(2));
        block.ratio = i % 4 == 0 ? 2.0f : 3.0f;
        block.textWithStartStop = static_cast<int>(Pick(2));
        block.startChar = static_cast<uint8_t>("ABCD"[Pick(4)]);
        block.stopChar = static_cast<uint8_t>("ABCDTN*E"[Pick(8)]);
        block.barHeight = 40;
        block.showText = static_cast<int>(Pick(2));
        block.widthSet = static_cast<int>(Pick(2));
        BCBaseParam base = lineartest::Base(text, resolution, measured);
        BCCodabar encoder;
        lineartest::Made made = lineartest::MakeWith(encoder, base, block);
        const char stop = static_cast<char>("ABCDABCD"[std::string("ABCDTN*E").find(static_cast<char>(block.stopChar))]);
        std::string full = static_cast<char>(block.startChar) + text + stop;
        // ZXing-C++ reads Codabar of two data characters and more.
        Add(made, Expect({"Codabar:" + full}, text.size() > 1 ? BarcodeFormat::Codabar : BarcodeFormat::None, full),
            text + (measured ? " measured " : " ratio ") + std::to_string(resolution));
    }
    ExpectAllRead({"-Scodabar.min-length=1"}, ZXing::DecodeHints().setReturnCodabarStartEnd(true));
}

TEST_F(LinearReadBack, EanAndUpcWithAddOns) {
    struct Member { const char* name; BarcodeFormat format; int dataDigits; } members[] = {
        {"EAN-13", BarcodeFormat::EAN13, 12}, {"EAN-8", BarcodeFormat::EAN8, 7},
        {"UPC-A", BarcodeFormat::UPCA, 11}, {"UPC-E", BarcodeFormat::UPCE, 6}};
    for (int i = 0; i < 96; ++i) {
        const auto& member = members[i % 4];
        const int addOn = (i / 4) % 3 == 0 ? 0 : (i / 4) % 3 == 1 ? 2 : 5;
        const bool measured = i >= 48;
        const int resolution = i % 8 < 4 ? 600 : 300;
        const int magnification = measured ? static_cast<int>(Pick(14)) : 0;
        const int moduleWidth = 2 + static_cast<int>(Pick(3));
        std::string text = Random(kDigits, static_cast<size_t>(member.dataDigits + addOn));
        BCBaseParam base = lineartest::Base(text, resolution, measured);
        base.fontHeight = 30;
        std::unique_ptr<BCRetailSymbol> encoder;
        lineartest::Made made;
        switch (i % 4) {
            case 0: encoder.reset(new BCEan13); made = lineartest::MakeWith(*encoder, base, BCEan13Param{moduleWidth, 80, 1, addOn, magnification, 1}); break;
            case 1: encoder.reset(new BCEan8); made = lineartest::MakeWith(*encoder, base, BCEan8Param{moduleWidth, 80, 1, 1, addOn, magnification}); break;
            case 2: encoder.reset(new BCUpcA); made = lineartest::MakeWith(*encoder, base, BCUpcAParam{moduleWidth, 80, addOn, magnification}); break;
            default: encoder.reset(new BCUpcE); made = lineartest::MakeWith(*encoder, base, BCUpcEParam{moduleWidth, 80, addOn, magnification}); break;
        }
        std::string digits = encoder->DigitText();
        std::string zx = digits + (addOn ? " " + encoder->AddOnText() : "");
        // zbar reports an EAN-13 number of a leading 0 as the UPC-A it is.
        std::vector<std::string> zbar = {i % 4 == 0 && digits[0] == '0' ? "UPC-A:" + digits.substr(1)
                                                                        : member.name + (":" + digits)};
        if (addOn) zbar.push_back((addOn == 2 ? "EAN-2:" : "EAN-5:") + encoder->AddOnText());
        Add(made, Expect(zbar, member.format, zx),
            text + " " + member.name + (measured ? " measured " + std::to_string(magnification) : " modules") + " at " +
                std::to_string(resolution));
    }
    ExpectAllRead({"-Sean2.enable", "-Sean5.enable", "-Supca.enable", "-Supce.enable"},
                  ZXing::DecodeHints().setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read));
}

TEST_F(LinearReadBack, Interleaved2of5) {
    for (int i = 0; i < 40; ++i) {
        std::string text = Random(kDigits, 1 + Pick(i < 30 ? 12 : 60));
        const bool measured = i % 3 == 2;
        const int resolution = i % 2 ? 600 : 300;
        BCInterleaved2of5Param block{40, 1 + static_cast<int>(Pick(3)), i % 4 == 0 ? 2.0f : 3.0f,
                                     static_cast<int>(Pick(2)), static_cast<int>(Pick(2)),
                                     static_cast<int>(Pick(resolution == 600 ? 3 : 2))};
        BCBaseParam base = lineartest::Base(text, resolution, measured);
        BCInterleaved2of5 encoder;
        lineartest::Made made = lineartest::MakeWith(encoder, base, block);
        const std::string& digits = encoder.Text();
        Add(made, Expect({"I2/5:" + digits}, digits.size() >= 6 ? BarcodeFormat::ITF : BarcodeFormat::None, digits),
            text + (measured ? " measured " : " ratio ") + std::to_string(resolution));
    }
    ExpectAllRead({"-Si25.min-length=2"});
}

TEST_F(LinearReadBack, Gs1128) {
    // Digit runs, upper and lower case and control characters, so that the
    // automatic choice moves between all three code sets.
    const std::string runs[] = {kDigits, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "\x01\x09\x1d\x1f",
                                "!\"%&'()*+,-./:;<=>?_ "};
    for (int i = 0; i < 40; ++i) {
        std::string text;
        const size_t length = 1 + Pick(i < 30 ? 16 : 80);
        while (text.size() < length) {
            const std::string& alphabet = runs[i < 10 ? 0 : Pick(i % 2 ? 5 : 3)];
            text += Random(alphabet, 1 + Pick(8));
        }
        text.resize(length);
        const int codeSet = i < 30 ? 0 : 1 + static_cast<int>(Pick(3));
        // zbar misses some Code 128 symbols of one-pixel modules.
        BCGs1128Param block{40, 2 + static_cast<int>(Pick(3)), codeSet, static_cast<int>(Pick(2))};
        BCBaseParam base = lineartest::Base(text);
        BCGs1128 encoder;
        lineartest::Made made = lineartest::MakeWith(encoder, base, block);
        std::string shown(encoder.Text().begin(), encoder.Text().end());
        Add(made, Expect({"CODE-128:" + shown}, BarcodeFormat::Code128, shown, "]C1"),
            testing::PrintToString(text) + " set " + std::to_string(codeSet));
    }
    ExpectAllRead({});
}
