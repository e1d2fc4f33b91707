// PDF417 setting codes made through the middle layer, saved as files, read back
// by ZXing-C++ and compared module by module with zint's PDF417.
//
// zbar, the other reader the tests use, has no PDF417 decoder: ZXing-C++ is the
// one reader of these symbols. A test hands zbar a symbol all the same and
// records that it reads nothing, rather than leaving zbar out silently.
#include "codeimage/include/ZephCodeMid.h"
#include "common/TestEnvironment.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "symbols/BmpPixels.h"
#include "symbols/CodeFixtures.h"
#include "symbols/ReadBack.h"

#include <zint.h>

#include <gtest/gtest.h>

#include <random>

namespace {

struct GeneratedPdf {
    bool ok = false;
    int error = 0;
    bmptest::Pixels pixels;
};

// Generates `text` through the exports with `block` and saves it as `path`.
GeneratedPdf MakePdfCode(const std::string& text, BCPdf417Param& block, const std::string& path) {
    BCBaseParam base = codetest::SettingCodeBase(text, BC_PDF417);
    GeneratedPdf g;
    if (SetBCBaseParam(&base) != 1 || SetBCEachParam(&block, BC_PDF417) != 1) return g;
    if (GenBarCode() != 1) {
        g.error = GetBCLastError();
        return g;
    }
    std::string file;
    if (BCSaveTo(path.c_str(), "BMP") != 1 || !platform::ReadWholeFile(path, file)) return g;
    g.pixels = bmptest::Read(file);
    g.ok = true;
    return g;
}

// The quiet zone PDF417 asks for is two modules; the pictures get more.
constexpr int kMargin = 12;

// The same symbol drawn again at 2 pixels a module and 6 a row. ZXing-C++ finds
// compact symbols (which have no stop pattern) only at small modules: it fails on
// zint's compact symbols from 4 pixels a module on just as on ours.
bmptest::Pixels AtSmallModules(const bmptest::Pixels& p, int moduleWidth, int rows) {
    auto modules = bmptest::SampleModules(p, moduleWidth, p.height / rows);
    bmptest::Pixels out;
    out.width = static_cast<int>(modules.at(0).size()) * 2;
    out.height = rows * 6;
    out.dark.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.dark[static_cast<size_t>(y) * out.width + x] = modules[static_cast<size_t>(y / 6)][static_cast<size_t>(x / 2)];
    return out;
}

// Random setting texts: '@' or '#', then runs of letters of both cases, digit
// runs around 13 and 44 digits, punctuation, control characters, Chinese text in
// the system code page and long byte runs, cut to the length drawn, then ';'.
class SettingTexts {
public:
    explicit SettingTexts(uint32_t seed) : m_rng(seed) {
        for (const wchar_t* phrase : {L"设置条码", L"扫描器参数", L"读取成功", L"中文测试文本", L"串口波特率"})
            m_chinese.push_back(platform::WideToCodePage(phrase, platform::AnsiCodePage()));
    }

    // Mostly digits (runs around 13 and 44) keep even 2048-byte texts within the codewords.
    std::string Next(int length, bool mostlyDigits) {
        std::string body;
        const int bodyLength = length - 2;
        static const int digitHeavy[] = {3, 4, 4, 4, 0, 5};
        while (static_cast<int>(body.size()) < bodyLength) AppendRun(body, mostlyDigits ? digitHeavy[Pick(6)] : Pick(9));
        body.resize(static_cast<size_t>(bodyLength));
        std::string text(1, Pick(2) ? '@' : '#');
        text += body;
        text.push_back(';');
        return text;
    }

    int Length() {
        switch (Pick(4)) {
            case 0: return 3 + Pick(40);
            case 1: return 40 + Pick(300);
            case 2: return 340 + Pick(700);
            default: return 1000 + Pick(1049);
        }
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    std::string Run(const char* alphabet, int length) {
        std::string s;
        size_t n = std::char_traits<char>::length(alphabet);
        for (int i = 0; i < length; ++i) s.push_back(alphabet[Pick(static_cast<int>(n))]);
        return s;
    }
    void AppendRun(std::string& out, int kind) {
        switch (kind) {
            case 0: out += Run("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1 + Pick(30)); break;
            case 1: out += Run("abcdefghijklmnopqrstuvwxyz", 1 + Pick(30)); break;
            case 2: out += Run("AbCdEfGhIjKlMnOpQrStUvWxYz ", 1 + Pick(30)); break;
            case 3: out += Run("0123456789", 11 + Pick(5)); break;  // around 13
            case 4: out += Run("0123456789", 42 + Pick(5)); break;  // around 44
            case 5: out += Run("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ", 1 + Pick(12)); break;
            case 6: {
                static const char controls[] = {1, 2, 7, 9, 10, 13, 27, 31, 127};
                for (int i = 1 + Pick(4); i > 0; --i) out.push_back(controls[Pick(sizeof controls)]);
                break;
            }
            case 7: out += m_chinese[static_cast<size_t>(Pick(static_cast<int>(m_chinese.size())))]; break;
            default:
                for (int i = 20 + Pick(280); i > 0; --i) out.push_back(static_cast<char>(Pick(256)));
                break;
        }
    }

    std::mt19937 m_rng;
    std::vector<std::string> m_chinese;
};

class Pdf417Decode : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitBCDll(), 1); }
    void TearDown() override { FreeMemory(); }
    std::string m_dir = testenv::MakeTempDir("pdf417");
};

}  // namespace

TEST_F(Pdf417Decode, RandomSettingTextsReadBackAsTheirBytes) {
    SettingTexts texts(20250917);
    int made = 0, refused = 0, longestMade = 0;
    for (int i = 0; i < 270; ++i) {
        std::string text = texts.Next(texts.Length(), i % 5 == 4);
        // Every option set in turn: the pages' options (automatic level) and
        // compact symbols at every level, then size mode at 600 dpi.
        int variant = i % 27;
        bool compact = variant % 2 == 1;
        int level = variant / 2 < 9 ? variant / 2 : -1;
        BCPdf417Param block = codetest::SettingPdf417Block(compact ? 1 : 0, level);
        bool sizeMode = variant >= 20;
        if (sizeMode) {
            block.fitToSize = 1;
            block.widthMm = 60.0f + 10.0f * (variant - 20);
            block.heightMm = 15.0f + 6.0f * (variant - 20);
        }
        SCOPED_TRACE(testing::Message() << "text " << i << " of " << text.size() << " bytes, variant " << variant);
        GeneratedPdf g = MakePdfCode(text, block, m_dir + "/pdf417.bmp");
        if (!g.ok) {
            // Data too long for the codewords, a level that leaves no grid, or a
            // size that holds no grid: refused, and only for long texts or sizes.
            EXPECT_EQ(g.error, BC_BAD_PARAMETER);
            EXPECT_TRUE(text.size() > 350 || sizeMode) << testing::PrintToString(text);
            ++refused;
            continue;
        }
        ++made;
        longestMade = std::max(longestMade, static_cast<int>(text.size()));
        if (compact && block.moduleWidth > 3) g.pixels = AtSmallModules(g.pixels, block.moduleWidth, block.rows);
        readback::ZxRead zx = readback::ReadWithZxing(g.pixels, ZXing::BarcodeFormat::PDF417, kMargin);
        ASSERT_TRUE(zx.valid) << testing::PrintToString(text);
        EXPECT_EQ(zx.bytes, text);
    }
    RecordProperty("made", made);
    RecordProperty("refused", refused);
    RecordProperty("longest", longestMade);
    EXPECT_GT(made, 200);
    EXPECT_GT(longestMade, 1800);
}

TEST_F(Pdf417Decode, TheSettingPageCodesReadBack) {
    for (std::string text : {"@SETUPE1;", "#SETUPE1;", "@QRYSYS,PDN,PSN,FWV;BASQSY,QSN,QHN,QFW;",
                             "@ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789012345678901234567890123456789;"}) {
        for (int compact : {0, 1}) {
            SCOPED_TRACE(text + (compact ? " compact" : ""));
            BCPdf417Param block = codetest::SettingPdf417Block(compact);
            GeneratedPdf g = MakePdfCode(text, block, m_dir + "/page.bmp");
            ASSERT_TRUE(g.ok) << g.error;
            readback::ZxRead zx = readback::ReadWithZxing(g.pixels, ZXing::BarcodeFormat::PDF417, kMargin);
            ASSERT_TRUE(zx.valid);
            EXPECT_EQ(zx.bytes, text);
        }
    }
}

TEST_F(Pdf417Decode, ZbarReadsNoPdf417) {
    const std::string text = "@SETUPE1;";
    BCPdf417Param block = codetest::SettingPdf417Block();
    const std::string path = m_dir + "/zbar.bmp";
    ASSERT_TRUE(MakePdfCode(text, block, path).ok);
    platform::SpawnOptions options;
    options.stdoutPath = m_dir + "/zbar.txt";
    auto rc = platform::RunProcess("zbarimg", {"--nodbus", "--quiet", "--raw", path}, 60000, options);
    ASSERT_TRUE(rc.has_value()) << "zbarimg did not finish";
    std::string out;
    platform::ReadWholeFile(options.stdoutPath, out);
    // Should a later zbar read PDF417, it must read it right.
    if (!out.empty()) {
        EXPECT_EQ(out, text + "\n");
    }
    RecordProperty("zbar", out.empty() ? "reads no PDF417; ZXing-C++ is the reader" : "reads PDF417");
}

namespace {

std::vector<std::vector<uint8_t>> ZintRows(const std::string& text, bool compact, int level, int columns, int rows) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = compact ? BARCODE_PDF417COMP : BARCODE_PDF417;
    s->option_1 = level;
    s->option_2 = columns;
    s->option_3 = rows;
    std::vector<std::vector<uint8_t>> out;
    if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 5) {
        for (int y = 0; y < s->rows; ++y) {
            std::vector<uint8_t> row;
            for (int x = 0; x < s->width; ++x) row.push_back((s->encoded_data[y][x >> 3] >> (x & 7)) & 1);
            out.push_back(std::move(row));
        }
    }
    ZBarcode_Delete(s);
    return out;
}

}  // namespace

TEST_F(Pdf417Decode, ModuleRowsEqualZint) {
    // Texts whose codewords both encoders choose alike: '@', upper-case letters
    // and ';' (zint may prefer other submodes or compactions for the rest).
    std::mt19937 rng(417);
    std::vector<std::string> texts = {"@A;", "@AB;", "@SETUPE;", "@" + std::string(300, 'Q') + ";"};
    for (int i = 0; i < 60; ++i) {
        std::string t = "@";
        for (int n = std::uniform_int_distribution<int>(1, 600)(rng); n > 0; --n)
            t.push_back(static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(rng)));
        texts.push_back(t + ";");
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        for (int compact : {0, 1}) {
            SCOPED_TRACE(testing::Message() << texts[i].size() << " bytes" << (compact ? ", compact" : ""));
            BCPdf417Param block = codetest::SettingPdf417Block(compact, i % 3 == 0 ? static_cast<int>(i % 9) : -1);
            GeneratedPdf g = MakePdfCode(texts[i], block, m_dir + "/zint.bmp");
            ASSERT_TRUE(g.ok) << g.error;
            auto ours = bmptest::SampleModules(g.pixels, 2, 6);
            auto zint = ZintRows(texts[i], compact != 0, block.ecLevel, block.columns, block.rows);
            ASSERT_EQ(zint.size(), static_cast<size_t>(block.rows));
            EXPECT_EQ(ours, zint);
        }
    }
}
