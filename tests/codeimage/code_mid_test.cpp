#include "codeimage/include/ZephCodeMid.h"
#include "common/ChildWork.h"
#include "common/TestEnvironment.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "symbols/BmpPixels.h"
#include "symbols/CodeFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<uint8_t> ImageBytes(const uint8_t* image) {
    return std::vector<uint8_t>(image, image + bmptest::Le32(image + 2));
}

std::string ReadFile(const std::string& path) {
    std::string content;
    EXPECT_TRUE(platform::ReadWholeFile(path, content)) << path;
    return content;
}

class CodeMid : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitBCDll(), 1); }
    void TearDown() override { FreeMemory(); }

    // Sets both blocks for `text` and generates the code.
    int Generate(const std::string& text, int symbology = BC_CODE128) {
        m_text = text;
        BCBaseParam base = codetest::SettingCodeBase(m_text, symbology);
        if (!SetBCBaseParam(&base) || !SetBCEachParam(&m_block, symbology)) return -100;
        return GenBarCode();
    }

    std::string m_text;
    BCCode128Param m_block = codetest::SettingCodeBlock(2, 1, 2, 50);
    std::string m_dir = testenv::MakeTempDir("codemid");
};

}  // namespace

// The image holder lives as long as the library: tests about a library that
// never made an image need a process of their own (as ctest runs each test).
#define REQUIRE_FRESH_LIBRARY()                                                        \
    if (GetImagePtr()) GTEST_SKIP() << "an earlier test in this process made an image"

TEST(CodeMidLifecycle, CallsOutsideTheContractDoNotCrash) {
    REQUIRE_FRESH_LIBRARY();
    // Before InitBCDll.
    BCBaseParam base = codetest::SettingCodeBase("AB");
    EXPECT_EQ(SetBCBaseParam(&base), 0);
    EXPECT_EQ(GenBarCode(), 0);
    EXPECT_EQ(GetBCLastError(), BC_BAD_PARAMETER);
    EXPECT_EQ(GetImagePtr(), nullptr);
    EXPECT_EQ(GetBitmapInfo(), nullptr);
    EXPECT_EQ(BCRotary(90), 0);
    EXPECT_EQ(BCStretch(10, 10), 0);
    std::string dir = testenv::MakeTempDir("early");
    EXPECT_EQ(RotateSaveTo(0, (dir + "/a.bmp").c_str()), 0);
    EXPECT_FALSE(platform::FileExists(dir + "/a.bmp"));
    // After InitBCDll but before SetBCEachParam.
    ASSERT_EQ(InitBCDll(), 1);
    ASSERT_EQ(SetBCBaseParam(&base), 1);
    EXPECT_EQ(GenBarCode(), 0);
    EXPECT_EQ(GetBCLastError(), BC_BAD_PARAMETER);
    EXPECT_EQ(FreeMemory(), 1);
    EXPECT_EQ(FreeMemory(), 1);
    EXPECT_EQ(GenBarCode(), 0);
}

TEST_F(CodeMid, GeneratesAndKeepsThePreviousImageOnRefusal) {
    ASSERT_EQ(Generate("@SETUPE1"), 1);
    EXPECT_EQ(GetBCLastError(), 0);
    uint8_t* image = GetImagePtr();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GetImagePtr(), image);
    EXPECT_EQ(GetBitmapFileHeader(), image);
    EXPECT_EQ(GetBitmapInfo(), image + 14);
    auto first = ImageBytes(image);

    // Refused here: nothing changes.
    EXPECT_EQ(Generate("@SETUPE1", 3), 0);
    EXPECT_EQ(GetBCLastError(), BC_BAD_PARAMETER);
    EXPECT_EQ(ImageBytes(GetImagePtr()), first);
    EXPECT_NE(GetBitmapFileHeader(), nullptr);

    // Refused by the encoder: the encoder's image is gone, the holder keeps the last one.
    for (int symbology : {15, -1}) {
        SCOPED_TRACE(symbology);
        EXPECT_EQ(Generate("@SETUPE1;", symbology), 0);
        EXPECT_EQ(GetBCLastError(), BC_BAD_PARAMETER);
        EXPECT_EQ(ImageBytes(GetImagePtr()), first);
        EXPECT_EQ(GetBitmapFileHeader(), nullptr);
        EXPECT_EQ(GetBitmapInfo(), nullptr);
        EXPECT_EQ(BCRotary(90), 0);
        EXPECT_EQ(BCStretch(5, 5), 0);
    }
    EXPECT_EQ(Generate(std::string(49, 'A')), 0);
    EXPECT_EQ(GetBCLastError(), BC_DATA_TOO_LONG);
}

TEST_F(CodeMid, BlocksTravelAsThePartsSay) {
    std::string text = "@ABC;";
    BCBaseParam base = codetest::SettingCodeBase(text);
    ASSERT_EQ(SetBCBaseParam(&base), 1);
    ASSERT_EQ(SetBCEachParam(&m_block, 77), 1);  // the type code has no effect
    ASSERT_EQ(GenBarCode(), 1);
    auto made = ImageBytes(GetImagePtr());

    // A null data pointer or block is refused and keeps what was set.
    BCBaseParam empty = base;
    empty.data = nullptr;
    EXPECT_EQ(SetBCBaseParam(&empty), 0);
    EXPECT_EQ(GetBCLastError(), BC_BAD_PARAMETER);
    EXPECT_EQ(SetBCBaseParam(nullptr), 0);
    EXPECT_EQ(SetBCEachParam(nullptr, 6), 0);

    // Changing the caller's base block has no effect; whatever mark it carries is replaced.
    base.fontHeight = 10;
    base.marker = 0;
    ASSERT_EQ(BCRefresh(), 1);
    EXPECT_EQ(ImageBytes(GetImagePtr()), made);

    // Changing the caller's per-symbology block does.
    m_block.barHeight = 20;
    ASSERT_EQ(BCRefresh(), 1);
    EXPECT_EQ(bmptest::Le32(GetImagePtr() + 22), 20u + 60u);

    // A length of 0 is accepted here and refused by the encoder.
    BCBaseParam zero = codetest::SettingCodeBase(text);
    zero.length = 0;
    ASSERT_EQ(SetBCBaseParam(&zero), 1);
    EXPECT_EQ(GenBarCode(), 0);
    EXPECT_EQ(GetBCLastError(), BC_BAD_PARAMETER);
}

TEST_F(CodeMid, RotationAndStretchApplyToTheHeldImage) {
    ASSERT_EQ(Generate("@ABC;"), 1);
    auto made = ImageBytes(GetImagePtr());
    int w = static_cast<int>(bmptest::Le32(made.data() + 18)), h = static_cast<int>(bmptest::Le32(made.data() + 22));
    EXPECT_EQ(BCRotary(45), 0);
    EXPECT_EQ(ImageBytes(GetImagePtr()), made);
    ASSERT_EQ(BCRotary(90), 1);
    uint8_t* turned = GetImagePtr();
    EXPECT_EQ(static_cast<int>(bmptest::Le32(turned + 18)), h);
    EXPECT_EQ(static_cast<int>(bmptest::Le32(turned + 22)), w);
    ASSERT_EQ(BCRotary(270), 1);
    EXPECT_EQ(ImageBytes(GetImagePtr()), made);
    ASSERT_EQ(BCStretch(w / 2, h * 2), 1);
    EXPECT_EQ(static_cast<int>(bmptest::Le32(GetImagePtr() + 18)), w / 2);
    EXPECT_EQ(BCStretch(0, 1), 0);
}

// Saving from a library that never made an image (the argument is the file).
VENDRIX_CHILD_WORK(SaveWithoutAnImage) {
    if (InitBCDll() != 1) return "InitBCDll failed";
    if (GetImagePtr()) return "an image before any was made";
    const int saved = BCSaveTo(argument.c_str(), "BMP");
    std::string content;
    platform::ReadWholeFile(argument, content);
    FreeMemory();
    return "saved " + std::to_string(saved) + ", the file holds \"" + content + "\"";
}

TEST_F(CodeMid, SaveToWritesOnlyBmpAndNeverEmptiesAFile) {
    std::string path = m_dir + "/code.bmp";
    // Without an image an existing file stays as it was: tried in a process whose
    // library never made one, as this one's earlier tests did.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "keep me"));
    std::string report;
    ASSERT_TRUE(testenv::RunInFreshProcess("SaveWithoutAnImage", path, report)) << report;
    EXPECT_EQ(report, "saved 0, the file holds \"keep me\"");

    ASSERT_EQ(Generate("@SETUPE1"), 1);
    for (const char* type : {"bmp", "Bmp", "BMP"}) {
        SCOPED_TRACE(type);
        std::remove(path.c_str());
        ASSERT_EQ(BCSaveTo(path.c_str(), type), 1);
        auto file = ReadFile(path);
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), ImageBytes(GetImagePtr()));
    }
    for (const char* type : {"BMP ", "PNG", "", "BM"}) EXPECT_EQ(BCSaveTo(path.c_str(), type), 0) << type;
    EXPECT_EQ(BCSaveTo(nullptr, "BMP"), 0);
    EXPECT_EQ(BCSaveTo(path.c_str(), nullptr), 0);
    EXPECT_EQ(BCSaveTo((m_dir + "/missing/code.bmp").c_str(), "BMP"), 0);
}

TEST_F(CodeMid, RotateSaveToWorksOnTheImageAsMade) {
    ASSERT_EQ(Generate("@SETUPE1"), 1);
    auto made = ImageBytes(GetImagePtr());
    ASSERT_EQ(BCRotary(90), 1);
    std::string plain = m_dir + "/plain.bmp";
    ASSERT_EQ(RotateSaveTo(0, plain.c_str()), 1);
    auto file = ReadFile(plain);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), made);

    // Turned files equal the holder's own turns of the same image.
    for (int angle : {90, 180, 270}) {
        SCOPED_TRACE(angle);
        ASSERT_EQ(GenBarCode(), 1);
        ASSERT_EQ(BCRotary(angle), 1);
        std::string path = m_dir + "/turned.bmp";
        ASSERT_EQ(RotateSaveTo(angle, path.c_str()), 1);
        auto turned = ReadFile(path);
        EXPECT_EQ(std::vector<uint8_t>(turned.begin(), turned.end()), ImageBytes(GetImagePtr()));
    }
    EXPECT_EQ(RotateSaveTo(45, (m_dir + "/odd.bmp").c_str()), 0);
    EXPECT_FALSE(platform::FileExists(m_dir + "/odd.bmp"));
}

TEST_F(CodeMid, QuarterTurnEqualsImageMagick) {
    ASSERT_EQ(Generate("@SETUPE1"), 1);
    std::string source = m_dir + "/source.bmp", expected = m_dir + "/expected.gray";
    ASSERT_EQ(BCSaveTo(source.c_str(), "BMP"), 1);
    auto rc = platform::RunProcess("convert", {source, "-rotate", "90", "-depth", "8", "gray:" + expected}, 60000);
    ASSERT_TRUE(rc.has_value());
    ASSERT_EQ(*rc, 0);
    ASSERT_EQ(BCRotary(90), 1);
    auto ours = bmptest::Read(GetImagePtr());
    std::string gray = ReadFile(expected);
    ASSERT_EQ(gray.size(), static_cast<size_t>(ours.width) * ours.height);
    size_t differing = 0;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x)
            if ((static_cast<uint8_t>(gray[static_cast<size_t>(y) * ours.width + x]) < 128) != ours.At(x, y)) ++differing;
    EXPECT_EQ(differing, 0u);
}
