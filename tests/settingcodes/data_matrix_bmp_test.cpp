// Square Data Matrix setting codes made with zint: standard BMP files that the
// readers take as the built text, equal to the zint program's own picture.
#include "BmpImage.h"
#include "common/TestEnvironment.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "settingcodes/CodeImages.h"
#include "symbols/ReadBack.h"

#include <gtest/gtest.h>

namespace {

std::string RunCapture(const std::string& program, const std::vector<std::string>& args, const std::string& out) {
    platform::SpawnOptions options;
    options.stdoutPath = out;
    EXPECT_TRUE(platform::RunProcess(program, args, 120000, options).has_value()) << program;
    std::string text;
    platform::ReadWholeFile(out, text);
    return text;
}


}  // namespace

TEST(MakeDataMatrixBmp, ReadersTakeTheTextAndZintDrawsTheSame) {
    const std::string dir = testenv::MakeTempDir("dmbmp");
    const std::string texts[] = {
        "@BEPVOL2;",
        "@BEPVOL2;SCNMOD0;DFMCAL;DFMSET0123456789ABCDEF;",
        "@" + std::string(300, 'A') + ";",
        "@PREFIX\xC9\xE8\xD6\xC3;",  // GBK bytes pass as they are
    };
    int i = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::vector<uint8_t> bmp = MakeDataMatrixBmp(text);
        ASSERT_FALSE(bmp.empty());
        const bmpimage::Image img = bmpimage::Read(bmp);
        ASSERT_GT(img.width, 0);
        EXPECT_EQ(img.width, img.height);
        EXPECT_EQ(bmp[28], 24);

        // The zint program with the same settings.
        const std::string zintPath = dir + "/zint" + std::to_string(i) + ".bmp";
        ASSERT_EQ(platform::RunProcess("zint", {"-b", "71", "--square", "--init", "--binary", "--filetype=bmp",
                                                 "-o", zintPath, "-d", text},
                                       60000),
                  0);
        EXPECT_TRUE(img == bmpimage::Read(bmpimage::ReadFile(zintPath))) << "differs from the zint program's";

        const auto zx = readback::ReadWithZxing(bmpimage::ToPixels(img), ZXing::BarcodeFormat::DataMatrix, 8);
        EXPECT_TRUE(zx.valid);
        EXPECT_EQ(zx.bytes, text);
        EXPECT_TRUE(zx.readerInit);

        const std::string padded = dir + "/padded" + std::to_string(i) + ".bmp";
        ASSERT_TRUE(bmpimage::WriteWithMargin(img, 10, padded));
        EXPECT_EQ(RunCapture("dmtxread", {padded}, dir + "/dmtx.txt"), text);
        ++i;
    }
}

TEST(MakeDataMatrixBmp, NothingWhenZintCannotEncode) {
    EXPECT_TRUE(MakeDataMatrixBmp(std::string()).empty());
    EXPECT_TRUE(MakeDataMatrixBmp(std::string(3200, 'A')).empty());  // beyond the largest square symbol
}

TEST(BmpFromRgbRows, RowsBottomUpPaddedToFourBytes) {
    // 5 pixels a row: 15 bytes, padded to 16; a width whose bytes are no multiple of 4.
    const int w = 5, h = 3;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 255);
    auto setDark = [&](int x, int y) {
        for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = 0;
    };
    setDark(0, 0);
    setDark(4, 0);
    setDark(2, 1);
    setDark(1, 2);
    rgb[(2 * w + 3) * 3 + 2] = 0;  // an orange pixel (255, 255, 0): light, and its channels swap
    const std::vector<uint8_t> bmp = BmpFromRgbRows(rgb.data(), w, h);
    ASSERT_EQ(bmp.size(), 54u + 16u * 3u);
    EXPECT_EQ(bmpimage::Get(bmp, 34, 4), 48u);
    const bmpimage::Image img = bmpimage::Read(bmp);
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(img.dark, expected);
    // The top row is the last row of the file: the orange pixel of row 2 is in the first.
    const size_t orange = 54 + 3 * 3;
    EXPECT_EQ(bmp[orange], 0);
    EXPECT_EQ(bmp[orange + 2], 255);
}
