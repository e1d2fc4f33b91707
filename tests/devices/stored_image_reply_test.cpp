// The walk over a stored-image reply, the information item and the BMP bytes of
// an image item, on hand-made replies (also run in the sanitize configuration).
#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "devices/StoredImageReply.h"
#include "sim/ScannerSim.h"
#include "shell/Utilities.h"

#include <wx/filefn.h>

#include <string>
#include <vector>

namespace {

using sim::ScannerSim;

struct Seen {
    int code, width, height;
    size_t size;
};

std::vector<Seen> Walk(const std::string& reply, bool* ok) {
    std::vector<Seen> seen;
    *ok = WalkImageReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(),
                         [&](const StoredImageInfo& info, const uint8_t*, size_t size) {
                             seen.push_back({info.code, info.width, info.height, size});
                         });
    return seen;
}

const std::string kInfo = R"({"type":1,"w":5,"h":3})";

}  // namespace

TEST(StoredImageReply, WalksItems) {
    const std::string image(15, '\x40');
    struct Case {
        const char* what;
        std::string reply;
        bool ok;
        std::vector<std::vector<int>> seen;  // code, width, height, size
    } cases[] = {
        {"information and two images",
         ScannerSim::ImageReply({ScannerSim::ImageItem(0, kInfo), ScannerSim::ImageItem(1, image),
                                 ScannerSim::ImageItem(1, image)}),
         true, {{1, 5, 3, 15}, {1, 5, 3, 15}}},
        {"image before information",
         ScannerSim::ImageReply({ScannerSim::ImageItem(1, image), ScannerSim::ImageItem(0, kInfo),
                                 ScannerSim::ImageItem(1, image)}),
         true, {{1, 5, 3, 15}}},
        {"unknown types skipped by length",
         ScannerSim::ImageReply({ScannerSim::ImageItem(7, "xyz"), ScannerSim::ImageItem(0, kInfo),
                                 ScannerSim::ImageItem(200, ""), ScannerSim::ImageItem(1, image)}),
         true, {{1, 5, 3, 15}}},
        {"zero length", ScannerSim::ImageReply({ScannerSim::ImageItem(0, kInfo), ScannerSim::RawImageItem(0, 1, image)}),
         false, {}},
        {"negative length",
         ScannerSim::ImageReply({ScannerSim::ImageItem(0, kInfo), ScannerSim::RawImageItem(-5, 1, image)}), false, {}},
        {"length past the received bytes",
         ScannerSim::ImageReply({ScannerSim::ImageItem(0, kInfo), ScannerSim::RawImageItem(1 << 30, 1, image)}), false,
         {}},
        {"information that is no JSON keeps the defaults out",
         ScannerSim::ImageReply({ScannerSim::ImageItem(0, "{not json"), ScannerSim::ImageItem(1, image)}), true, {}},
        {"missing keys: code 0, size kept",
         ScannerSim::ImageReply({ScannerSim::ImageItem(0, kInfo), ScannerSim::ImageItem(0, "{}"),
                                 ScannerSim::ImageItem(1, image)}),
         true, {{0, 5, 3, 15}}},
        {"too short", std::string("\x02\x01" "0000@UIMTAN\x05", 14), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        const auto seen = Walk(c.reply, &ok);
        EXPECT_EQ(ok, c.ok);
        std::vector<std::vector<int>> got;
        for (const auto& s : seen) got.push_back({s.code, s.width, s.height, int(s.size)});
        EXPECT_EQ(got, c.seen);
    }
    // A total of 0 and a reply cut short in an item's length field.
    std::string zeroTotal = ScannerSim::ImageReply({ScannerSim::ImageItem(0, kInfo), ScannerSim::ImageItem(1, image)});
    zeroTotal[13] = zeroTotal[14] = zeroTotal[15] = zeroTotal[16] = 0;
    bool ok = true;
    EXPECT_TRUE(Walk(zeroTotal, &ok).empty());
    EXPECT_FALSE(ok);
    std::string cut = ScannerSim::ImageReply({ScannerSim::ImageItem(0, kInfo)});
    cut[13] = char(cut[13] + 40);  // the total announces more items than came
    EXPECT_TRUE(Walk(cut, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST(StoredImageReply, BmpRowsAndSizes) {
    struct Case {
        int width, height;
        size_t size;
        bool ok;
        size_t fileSize;
    } cases[] = {
        {5, 3, 15, true, kGrayBmpHeaderSize + 8 * 3},    // packed rows get padded
        {5, 3, 24, true, kGrayBmpHeaderSize + 24},       // already padded: unchanged
        {8, 2, 16, true, kGrayBmpHeaderSize + 16},
        {5, 3, 14, false, 0},
        {5, 3, 30, false, 0},
        {0, 3, 0, false, 0},
        {-4, -2, 8, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.size);
        std::vector<uint8_t> data(c.size);
        for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i + 1);
        StoredImageInfo info{0, c.width, c.height, true};
        std::vector<uint8_t> bmp;
        EXPECT_EQ(BuildStoredImageBmp(info, data.data(), data.size(), bmp), c.ok);
        EXPECT_EQ(bmp.size(), c.fileSize);
        if (c.ok && c.size == size_t(c.width * c.height) && c.width == 5) {
            // Second row starts at the padded stride.
            EXPECT_EQ(bmp[kGrayBmpHeaderSize + 8], 6);
            EXPECT_EQ(bmp[kGrayBmpHeaderSize + 5], 0);
        }
    }
}

TEST(StoredImageReply, NamesAndFolders) {
    struct Case { int code; const char* text; } cases[] = {{0, "OK"}, {1, "NG"}, {2, "ROM"}, {3, "3"}, {-1, "-1"}};
    for (const auto& c : cases) EXPECT_EQ(ImageResultCodeText(c.code), wxString(c.text));
    EXPECT_EQ(StoredImageFileName(wxT("/img"), 1, 2024, 1, 2, 123456), wxT("/img/NG_2024-01-02_123456.bmp"));

    const wxString base = wxString::FromUTF8(testenv::MakeTempDir("image_folders"));
    EXPECT_TRUE(CreateDirectoryPath(base + wxT("/a/b/c")));
    EXPECT_TRUE(wxDirExists(base + wxT("/a/b/c")));
    EXPECT_TRUE(CreateDirectoryPath(base + wxT("/a/b/c")));
    EXPECT_FALSE(CreateDirectoryPath(wxEmptyString));
}
