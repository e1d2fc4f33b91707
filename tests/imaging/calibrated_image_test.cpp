// Calibrated image files and area texts: the block written into an 8-bit BMP and
// read back, files that lie about the block, and outside readers (ImageMagick,
// PIL) that must still read the image after a save.
#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "imaging/CalibratedImage.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "tests/imaging/ToolTestSupport.h"

namespace {

CalibrationMark MarkRect(int l, int t, int r, int b, bool custom) {
    CalibrationMark m;
    m.SetRectangle(l, t, r, b);
    m.custom = custom ? 1 : 0;
    return m;
}

std::string Json(const calibrated::Marks& marks) {
    auto list = [](const std::vector<CalibrationMark>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ",\"" : "\"") + std::string(v[i].CornerText().utf8_str()) + "\"";
        return s + "]";
    };
    bool custom = false;
    for (const auto& m : marks.first) custom = custom || m.custom;
    return std::string("{\"ai_m\":") + (custom ? "1" : "0") + ",\"ai_l\":" + list(marks.first) +
           ",\"al_l\":" + list(marks.second) + "}";
}

TEST(CalibrationMarkText, EightNumbersOrRefused) {
    struct Case {
        const char* text;
        bool ok;
        int minX, minY, maxX, maxY;
    } cases[] = {
        {"10,20,110,20,110,80,10,80", true, 10, 20, 110, 80},
        {"5,9,1,3,7,0,2,4", true, 1, 0, 7, 9},  // a quadrilateral: bounds of all four corners
        {" 1, 2,3,4,5,6,7,8", true, 1, 2, 7, 8},
        {"0,0,65535,0,65535,65535,0,65535", true, 0, 0, 65535, 65535},
        {"1,2,3,4,5,6,7", false, 0, 0, 0, 0},          // seven numbers
        {"1,2,3,4,5,6,7,8,9", false, 0, 0, 0, 0},      // nine
        {"1,2,3,4,5,6,7,x", false, 0, 0, 0, 0},        // not a number
        {"1,2,3,4,5,6,7,65536", false, 0, 0, 0, 0},    // would wrap in 16 bits
        {"1,2,3,4,5,6,7,-1", false, 0, 0, 0, 0},
        {"1,2,3,,5,6,7,8", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CalibrationMark m;
        m.x1 = 999;
        EXPECT_EQ(ParseCalibrationMark(wxString::FromUTF8(c.text), m), c.ok);
        if (c.ok) {
            EXPECT_EQ(m.minX, c.minX);
            EXPECT_EQ(m.minY, c.minY);
            EXPECT_EQ(m.maxX, c.maxX);
            EXPECT_EQ(m.maxY, c.maxY);
        } else {
            EXPECT_EQ(m.x1, 999) << "a refused text leaves the mark alone";
        }
    }
}

TEST(CalibratedFile, WrittenAreasReadBackEqualAndTheImageStaysReadable) {
    const std::string plain = tooltest::MakeBmp(64, 48);
    const auto before = calibrated::ReadCalibratedImage(plain);
    ASSERT_EQ(before.status, calibrated::ReadStatus::Ok);
    EXPECT_FALSE(before.hasBlock);

    calibrated::Marks marks;
    marks.first = {MarkRect(1, 2, 30, 20, true), MarkRect(5, 5, 9, 9, true)};
    marks.second = {MarkRect(10, 10, 40, 40, false)};
    CalibrationMark quad;
    ASSERT_TRUE(ParseCalibrationMark("3,4,20,6,22,30,1,28", quad));
    marks.second.push_back(quad);
    std::string saved;
    ASSERT_TRUE(calibrated::WriteCalibrationBlock(plain, Json(marks), saved));
    EXPECT_EQ(saved.size(), plain.size());
    EXPECT_EQ(saved.substr(1078, 6), "KORVEX");
    EXPECT_EQ(saved.substr(0, 1078), plain.substr(0, 1078));
    const size_t n = static_cast<uint8_t>(saved[1084]) | (static_cast<uint8_t>(saved[1085]) << 8);
    EXPECT_EQ(n, Json(marks).size() + 1);
    EXPECT_EQ(saved.substr(1086 + n), plain.substr(1086 + n)) << "image bytes after the block stay";

    const auto read = calibrated::ReadCalibratedImage(saved);
    ASSERT_EQ(read.status, calibrated::ReadStatus::Ok);
    ASSERT_TRUE(read.hasBlock);
    ASSERT_EQ(read.marks.first.size(), 2u);
    ASSERT_EQ(read.marks.second.size(), 2u);
    EXPECT_EQ(read.marks.first[0].CornerText(), "1,2,30,2,30,20,1,20");
    EXPECT_EQ(read.marks.first[1].custom, 1);
    EXPECT_EQ(read.marks.second[1].CornerText(), "3,4,20,6,22,30,1,28");
    EXPECT_EQ(read.marks.second[1].custom, 0);
    EXPECT_EQ(Json(read.marks), Json(marks));

    // More areas later overwrite further image bytes; the length still stays.
    marks.first.push_back(MarkRect(100, 100, 200, 200, true));
    std::string again;
    ASSERT_TRUE(calibrated::WriteCalibrationBlock(saved, Json(marks), again));
    EXPECT_EQ(again.size(), plain.size());
    EXPECT_EQ(calibrated::ReadCalibratedImage(again).marks.first.size(), 3u);

    const std::string path = testenv::MakeTempDir("calibrated") + "/marked.bmp";
    ASSERT_TRUE(platform::WriteFileAtomically(path, again));
    platform::SpawnOptions quiet;
    quiet.quiet = true;
    EXPECT_EQ(platform::RunProcess("identify", {path}, 60000, quiet), std::optional<int>(0));
    // Debian's own Python, where python3-pil installs the imaging library.
    EXPECT_EQ(platform::RunProcess("/usr/bin/python3",
                                   {"-c",
                                    "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                                    "sys.exit(0 if im.size == (64, 48) and im.mode in ('L', 'P') else 1)",
                                    path},
                                   60000, quiet),
              std::optional<int>(0));
}

TEST(CalibratedFile, HeadersAndBlocksThatAreRefused) {
    const std::string plain = tooltest::MakeBmp(40, 30);
    auto withBlock = [&](const std::string& magic, int n, const std::string& text) {
        std::string b = plain;
        b.replace(1078, 6, magic);
        b[1084] = char(n & 0xFF), b[1085] = char((n >> 8) & 0xFF);
        b.replace(1086, text.size(), text);
        return b;
    };
    const std::string good = "{\"ai_m\":1,\"ai_l\":[\"1,1,5,1,5,5,1,5\"],\"al_l\":[]}";
    const std::string goodZ = good + std::string(1, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        calibrated::ReadStatus status;
        size_t firstAreas;
    } cases[] = {
        {"shorter than the palette", plain.substr(0, 1077), calibrated::ReadStatus::TooShort, 0},
        {"24-bit image", tooltest::MakeBmp(40, 30, 24), calibrated::ReadStatus::NotEightBit, 0},
        {"plain 8-bit image", plain, calibrated::ReadStatus::Ok, 0},
        {"lower-case magic", withBlock("korvex", int(goodZ.size()), goodZ), calibrated::ReadStatus::Ok, 1},
        {"magic at the very end", plain.substr(0, 1084).replace(1078, 6, "KORVEX"), calibrated::ReadStatus::BadBlock, 0},
        {"length cut off", plain.substr(0, 1085).replace(1078, 6, "KORVEX"), calibrated::ReadStatus::BadBlock, 0},
        {"truncated text", withBlock("KORVEX", int(goodZ.size()), goodZ).substr(0, 1086 + 10),
         calibrated::ReadStatus::BadBlock, 0},
        {"n beyond the file", withBlock("KORVEX", 0xFFFF, goodZ), calibrated::ReadStatus::BadBlock, 0},
        {"n of zero", withBlock("KORVEX", 0, goodZ), calibrated::ReadStatus::BadBlock, 0},
        {"n shorter than the text", withBlock("KORVEX", 10, goodZ), calibrated::ReadStatus::BadBlock, 0},
        {"no zero byte", withBlock("KORVEX", int(good.size()), good + "x"), calibrated::ReadStatus::BadBlock, 0},
        {"not JSON", withBlock("KORVEX", 6, std::string("{abc}\0", 6)), calibrated::ReadStatus::BadBlock, 0},
        {"area of seven numbers",
         withBlock("KORVEX", 40, std::string("{\"ai_l\":[\"1,2,3,4,5,6,7\"]}") + std::string(14, '\0')),
         calibrated::ReadStatus::BadBlock, 0},
        {"area that is a number", withBlock("KORVEX", 30, std::string("{\"ai_l\":[5]}") + std::string(18, '\0')),
         calibrated::ReadStatus::BadBlock, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = calibrated::ReadCalibratedImage(c.bytes);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.marks.first.size(), c.firstAreas);
    }
    // Writing refuses a block that would run past the end of the file.
    std::string out = "untouched";
    EXPECT_FALSE(calibrated::WriteCalibrationBlock(plain.substr(0, 1100), good, out));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(calibrated::WriteCalibrationBlock(plain, std::string(70000, 'a'), out));
    EXPECT_TRUE(calibrated::WriteCalibrationBlock(plain.substr(0, 1086 + good.size() + 1), good, out));
}

}  // namespace
