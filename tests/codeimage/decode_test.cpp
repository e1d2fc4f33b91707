// Setting codes made through the middle layer, read back by real decoders and
// compared with zint's own Code 128 reader-programming symbols.
#include "codeimage/include/ZephCodeMid.h"
#include "common/TestEnvironment.h"
#include "platform/FileUtil.h"
#include "symbols/BmpPixels.h"
#include "symbols/CodeFixtures.h"
#include "symbols/ReadBack.h"

#include <zint.h>

#include <gtest/gtest.h>

#include <random>

namespace {

struct Generated {
    bool ok = false;
    bmptest::Pixels pixels;
};

// Generates `text` through the exports and saves it as `path`.
Generated MakeCode(const std::string& text, BCCode128Param block, const std::string& path) {
    BCBaseParam base = codetest::SettingCodeBase(text);
    Generated g;
    if (SetBCBaseParam(&base) != 1 || SetBCEachParam(&block, BC_CODE128) != 1 || GenBarCode() != 1) return g;
    if (BCSaveTo(path.c_str(), "BMP") != 1) return g;
    std::string file;
    if (!platform::ReadWholeFile(path, file)) return g;
    g.pixels = bmptest::Read(file);
    g.ok = true;
    return g;
}

readback::ZxRead ReadWithZxing(const bmptest::Pixels& p) {
    return readback::ReadWithZxing(p, ZXing::BarcodeFormat::Code128);
}

// One line a file, in order.
std::vector<std::string> ReadWithZbar(const std::vector<std::string>& files, const std::string& outPath) {
    return readback::Lines(readback::RunZbar({"--raw", "-Sdisable", "-Scode128.enable"}, files, outPath));
}

// The bar row of an image as modules, quiet zones removed.
std::vector<uint8_t> Modules(const bmptest::Pixels& p, int y, int moduleWidth) {
    std::vector<uint8_t> m;
    for (int x = 10 * moduleWidth; x + 10 * moduleWidth < p.width; x += moduleWidth) m.push_back(p.At(x, y));
    return m;
}

std::vector<uint8_t> ZintModules(const std::string& text) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_CODE128;
    s->output_options = READER_INIT;
    s->show_hrt = 0;
    std::vector<uint8_t> m;
    if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 5) {
        for (int x = 0; x < s->width; ++x) m.push_back((s->encoded_data[0][x >> 3] >> (x & 7)) & 1);
    }
    ZBarcode_Delete(s);
    return m;
}

class Decoders : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitBCDll(), 1); }
    void TearDown() override { FreeMemory(); }
    std::string m_dir = testenv::MakeTempDir("decode");
};

std::string RandomText(std::mt19937& rng, const std::string& alphabet) {
    std::uniform_int_distribution<int> length(1, 48), pick(0, static_cast<int>(alphabet.size()) - 1);
    std::string t(static_cast<size_t>(length(rng)), ' ');
    for (auto& c : t) c = alphabet[static_cast<size_t>(pick(rng))];
    return t;
}

std::string SetBAlphabet() {
    std::string a;
    for (int c = 32; c < 127; ++c) a.push_back(static_cast<char>(c));
    return a;
}

}  // namespace

TEST_F(Decoders, SettingCodesReadBackAsTheirText) {
    // The page's own parameters: 6-pixel modules, 254-pixel bars, text below.
    std::vector<std::string> texts = {"@SETUPE1", "@ABC;"};
    std::mt19937 rng(20261214);
    for (int i = 0; i < 200; ++i) texts.push_back(RandomText(rng, SetBAlphabet()));

    std::vector<std::string> files;
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        bool pageSize = i < 2;
        std::string path = m_dir + "/code" + std::to_string(i) + ".bmp";
        Generated g = MakeCode(texts[i], codetest::SettingCodeBlock(2, 1, pageSize ? 6 : 2, pageSize ? 254 : 60), path);
        ASSERT_TRUE(g.ok);
        files.push_back(path);
        readback::ZxRead zx = ReadWithZxing(g.pixels);
        ASSERT_TRUE(zx.valid);
        EXPECT_EQ(zx.bytes, texts[i]);
        EXPECT_TRUE(zx.readerInit);
    }
    auto lines = ReadWithZbar(files, m_dir + "/zbar.txt");
    ASSERT_EQ(lines.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(lines[i], texts[i]) << files[i];
}

TEST_F(Decoders, AutomaticCodeSetsReadBack) {
    // Digit runs (code set C), control characters (set A) and shifts.
    std::vector<std::string> texts = {"AB1234CD", "A12345", "1234", "\tab", "a\tb", "a\t\n", "12345678901234567890"};
    std::mt19937 rng(7);
    std::string alphabet = SetBAlphabet() + "0123456789012345678901234567890123456789" + "\x01\x09\x0d\x1b\x7f";
    for (int i = 0; i < 100; ++i) texts.push_back(RandomText(rng, alphabet));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(texts[i]));
        Generated g = MakeCode(texts[i], codetest::SettingCodeBlock(0, 0, 2, 40), m_dir + "/auto.bmp");
        ASSERT_TRUE(g.ok);
        readback::ZxRead zx = ReadWithZxing(g.pixels);
        ASSERT_TRUE(zx.valid);
        EXPECT_EQ(zx.bytes, texts[i]);
        EXPECT_TRUE(zx.readerInit);
    }
}

TEST_F(Decoders, BarsEqualZintReaderInitialisation) {
    std::mt19937 rng(42);
    std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> texts = {"SETUP", "a", "Z"};
    for (int i = 0; i < 100; ++i) texts.push_back(RandomText(rng, letters));
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        for (int codeSet : {0, 2}) {
            Generated g = MakeCode(text, codetest::SettingCodeBlock(codeSet, 1, 3, 30), m_dir + "/z.bmp");
            ASSERT_TRUE(g.ok);
            auto zint = ZintModules(text);
            ASSERT_FALSE(zint.empty());
            EXPECT_EQ(Modules(g.pixels, 0, 3), zint) << "code set " << codeSet;
        }
    }
}
