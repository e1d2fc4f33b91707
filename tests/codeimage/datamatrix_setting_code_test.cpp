// Data Matrix setting codes made through the middle layer as the setting-code
// pages make them: ECC 000-140 symbols read back by the test reader
// tests/symbols/tools/ecc000_read.py, ECC 200 symbols by ZXing-C++.
#include "codeimage/include/ZephCodeMid.h"
#include "common/TestEnvironment.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "symbols/BmpPixels.h"
#include "symbols/ReadBack.h"
#include "symbols/CodeFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string h;
    for (unsigned char c : bytes) {
        h.push_back(digits[c >> 4]);
        h.push_back(digits[c & 15]);
    }
    return h;
}

// The test reader over many BMP files: one line a file.
std::vector<std::string> ReadEcc000(const std::vector<std::string>& files, const std::string& outPath) {
    std::vector<std::string> args = {"-S", testenv::SourceDir() + "/tests/symbols/tools/ecc000_read.py"};
    args.insert(args.end(), files.begin(), files.end());
    platform::SpawnOptions options;
    options.stdoutPath = outPath;
    EXPECT_EQ(platform::RunProcess("python3", args, 240000, options), 0);
    std::string out;
    platform::ReadWholeFile(outPath, out);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class DataMatrixSettingCodes : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitBCDll(), 1); }
    void TearDown() override { FreeMemory(); }

    // Generates `text` with the block, saves it and returns the returned block.
    BCDataMatrixParam Generate(const std::string& text, BCDataMatrixParam block, const std::string& path) {
        BCBaseParam base = codetest::SettingCodeBase(text, BC_DATAMATRIX);
        EXPECT_EQ(SetBCBaseParam(&base), 1);
        EXPECT_EQ(SetBCEachParam(&block, BC_DATAMATRIX), 1);
        EXPECT_EQ(GenBarCode(), 1) << GetBCLastError();
        EXPECT_EQ(BCSaveTo(path.c_str(), "BMP"), 1);
        return block;
    }

    std::string m_dir = testenv::MakeTempDir("dmsetting");
};

// Setting texts in every ECC 000-140 format: digits (Base 11), letters (Base 27),
// letters and digits (Base 37), with , - . / (Base 41), commands (ASCII) and
// Chinese in the system code page (bytes).
std::string SettingText(std::mt19937& rng, int kind, size_t length) {
    static const std::string alphabets[] = {
        "0123456789 ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-/", "@#;ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789,=",
    };
    if (kind == 5) {
        std::string chinese = platform::WideToCodePage(L"@设置码扫描器;条码读取参数恢复出厂", 936);
        std::string t;
        while (t.size() < length) t += chinese.substr(std::uniform_int_distribution<size_t>(0, 15)(rng) * 2 + 1, 2);
        return "@" + t.substr(0, length) + ";";
    }
    const std::string& a = alphabets[kind];
    std::string t;
    for (size_t i = 0; i < length; ++i) t.push_back(a[std::uniform_int_distribution<size_t>(0, a.size() - 1)(rng)]);
    return t;
}

}  // namespace

TEST_F(DataMatrixSettingCodes, Ecc000To140RoundTripThroughTheTestReader) {
    std::mt19937 rng(4711);
    struct Made { std::string text; int level; std::string file; int side; };
    std::vector<Made> made;
    for (int level = 0; level <= 4; ++level) {
        for (int n = 0; n < 18; ++n) {
            int kind = n % 6;
            size_t length = 1 + std::uniform_int_distribution<size_t>(0, n < 12 ? 30 : 140)(rng);
            std::string text = SettingText(rng, kind, length);
            BCDataMatrixParam block = codetest::SettingCodeDataMatrixBlock(n % 2 ? 10 : 3);
            block.eccLevel = level;
            std::string file = m_dir + "/l" + std::to_string(level) + "_" + std::to_string(n) + ".bmp";
            BCDataMatrixParam back = Generate(text, block, file);
            if (back.eccLevel == 5) continue;  // too long for this level: ECC 200 instead
            EXPECT_EQ(back.eccLevel, level);
            made.push_back({text, level, file, back.fixedRows});
        }
    }
    ASSERT_GT(made.size(), 60u);
    std::vector<std::string> files;
    for (const auto& m : made) files.push_back(m.file);
    auto lines = ReadEcc000(files, m_dir + "/read.txt");
    ASSERT_EQ(lines.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(testing::Message() << made[i].file << " " << testing::PrintToString(made[i].text));
        std::istringstream line(lines[i]);
        std::string ok, hex;
        int level = -1, format = -1, side = 0;
        line >> ok >> level >> format >> side >> hex;
        EXPECT_EQ(ok, "OK") << lines[i];
        EXPECT_EQ(level, made[i].level);
        EXPECT_EQ(side, made[i].side);
        EXPECT_EQ(hex, Hex(made[i].text));
    }
}

TEST_F(DataMatrixSettingCodes, PageBlockGivesEcc000WhenTheTextFitsAndEcc200Otherwise) {
    std::string shortText = "@SCNTRG1;";
    BCDataMatrixParam back = Generate(shortText, codetest::SettingCodeDataMatrixBlock(), m_dir + "/short.bmp");
    EXPECT_EQ(back.eccLevel, 0);
    EXPECT_EQ(back.modulePixels, 10);
    auto lines = ReadEcc000({m_dir + "/short.bmp"}, m_dir + "/short.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "OK 0 4 " + std::to_string(back.fixedRows) + " " + Hex(shortText));

    // 400 lower-case letters do not fit 47 x 47 modules in seven bits each.
    std::string longText = "@" + std::string(398, 'a') + ";";
    back = Generate(longText, codetest::SettingCodeDataMatrixBlock(), m_dir + "/long.bmp");
    EXPECT_EQ(back.eccLevel, 5);
    std::string file;
    ASSERT_TRUE(platform::ReadWholeFile(m_dir + "/long.bmp", file));
    bmptest::Pixels pixels = bmptest::Read(file);
    EXPECT_EQ(pixels.width % 10, 0);
    readback::ZxRead zx = readback::ReadWithZxing(bmptest::WithQuietZone(pixels, 40), ZXing::BarcodeFormat::DataMatrix);
    EXPECT_TRUE(zx.valid);
    EXPECT_TRUE(zx.readerInit);
    EXPECT_EQ(zx.bytes, longText);
}
