// Fetching the stored images of a reader through its command object, against the
// scanner simulator; the files are read back with ImageMagick's identify.
#include <gtest/gtest.h>

#include "batch/StoredDataDevice.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "devices/DeviceImageFetch.h"
#include "platform/FileUtil.h"
#include "shell/dialogs/WaitTask.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/regex.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using sim::ScannerSim;

std::string Info(int type, int w, int h) {
    return "{\"type\":" + std::to_string(type) + ",\"w\":" + std::to_string(w) + ",\"h\":" + std::to_string(h) + "}";
}

std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    wxDir dir(wxString::FromUTF8(folder));
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxT("*.bmp"), wxDIR_FILES); more; more = dir.GetNext(&name))
        names.push_back(name.utf8_string());
    std::sort(names.begin(), names.end());
    return names;
}

// identify's view of a file: "width height depth image type".
std::string Identify(const std::string& path) {
    const std::string command = "identify -format '%w %h %z %[type]' '" + path + "' 2>&1";
    return storedsim::RunCommand(command);
}

class ImageFetch : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(device_.Start(243, testenv::SettingsDir() + "/QxDataStream.ini", &error)) << error;
        folder_ = testenv::MakeTempDir("stored_images") + "/a/b";
        ASSERT_TRUE(CreateDirectoryPath(wxString::FromUTF8(folder_)));
    }
    int32_t Run(CDeviceImageFetch& fetch) {
        WaitProgress progress;
        const int32_t result = fetch.Run(&progress);
        EXPECT_EQ(progress.position.load(), 1000);
        return result;
    }

    storedsim::StoredDataDevice device_;
    std::string folder_;
    CRecordingUiServices ui_;
};

}  // namespace

TEST_F(ImageFetch, WritesEveryImageAsGreyBmp) {
    device_.Sim().QueueImageReplies({
        ScannerSim::ImageReply({ScannerSim::ImageItem(0, Info(1, 5, 3)), ScannerSim::ImageItem(1, std::string(15, 'x'))}),
        ScannerSim::ImageReply({ScannerSim::ImageItem(0, Info(0, 8, 4)), ScannerSim::ImageItem(1, std::string(32, 'y')),
                                ScannerSim::ImageItem(1, std::string(32, 'z'))}),
    });
    CDeviceImageFetch fetch(device_.Cfg(), wxString::FromUTF8(folder_));
    EXPECT_EQ(Run(fetch), 1);
    EXPECT_EQ(fetch.Count(), 2);
    EXPECT_EQ(fetch.FilesWritten(), 3);
    const auto files = Files(folder_);
    ASSERT_EQ(files.size(), 3u);
    int ng = 0, ok = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f);
        const bool isNg = f.rfind("NG_", 0) == 0;
        (isNg ? ng : ok)++;
        EXPECT_EQ(Identify(folder_ + "/" + f), isNg ? "5 3 8 Grayscale" : "8 4 8 Grayscale");
    }
    EXPECT_EQ(ng, 1);
    EXPECT_EQ(ok, 2);
    const auto bodies = device_.Bodies();
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "@UIMTAN;"), 2);
}

// A reader that keeps three images: each is saved as an 8-bit grey BMP named
// <result>_<year-month-day>_<milliseconds>.bmp, its pixels after the 1078-byte
// header as the reader sent them.
TEST_F(ImageFetch, SavesStoredImagesNamedByResultDateAndTick) {
    device_.Sim().HoldStoredImages(3);
    const wxString before = wxDateTime::Now().Format(wxT("%Y-%m-%d"));
    CDeviceImageFetch fetch(device_.Cfg(), wxString::FromUTF8(folder_));
    EXPECT_EQ(Run(fetch), 1);
    const wxString after = wxDateTime::Now().Format(wxT("%Y-%m-%d"));
    EXPECT_EQ(fetch.FilesWritten(), 3);
    const auto files = Files(folder_);
    ASSERT_EQ(files.size(), 3u);
    wxRegEx name(wxT("^(OK|NG|ROM)_([0-9]{4}-[0-9]{2}-[0-9]{2})_[0-9]+\\.bmp$"), wxRE_ADVANCED);
    ASSERT_TRUE(name.IsValid());
    std::vector<std::string> results;
    const int w = ScannerSim::kStoredImageWidth, h = ScannerSim::kStoredImageHeight;
    for (const auto& f : files) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(name.Matches(wxString::FromUTF8(f)));
        results.push_back(name.GetMatch(wxString::FromUTF8(f), 1).utf8_string());
        const wxString date = name.GetMatch(wxString::FromUTF8(f), 2);
        EXPECT_TRUE(date == before || date == after) << date;
        EXPECT_EQ(Identify(folder_ + "/" + f), std::to_string(w) + " " + std::to_string(h) + " 8 Grayscale");
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(folder_ + "/" + f, bytes));
        ASSERT_EQ(bytes.size(), 1078u + static_cast<size_t>(w * h));
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8, 1078);  // pixels' offset
        EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 8);                                              // bits a pixel
        EXPECT_EQ(static_cast<uint8_t>(bytes[1078]), 0);               // the first pixel, of the frame
        EXPECT_EQ(static_cast<uint8_t>(bytes[1078 + 2 * w + 2]), 72);  // 64 + (2 + 2) x 2
    }
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"NG", "OK", "ROM"}));
}

TEST_F(ImageFetch, CountZeroWritesNothing) {
    device_.Sim().Engine().SetCommand(storedsim::Row("UIMQTS", "0", sim::SimCommand::ReadOnly));
    CDeviceImageFetch fetch(device_.Cfg(), wxString::FromUTF8(folder_));
    EXPECT_EQ(Run(fetch), 1);
    EXPECT_TRUE(Files(folder_).empty());
    EXPECT_EQ(device_.Bodies(), std::vector<std::string>{"@UIMQTS*;"});
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ImageFetch, NoCountAnswerIsReported) {
    device_.Sim().DropNextReplies(1);
    CDeviceImageFetch fetch(device_.Cfg(), wxString::FromUTF8(folder_));
    EXPECT_EQ(Run(fetch), 0);
    EXPECT_TRUE(Files(folder_).empty());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].style & MB_ICONWARNING, 0);
}

TEST_F(ImageFetch, DamagedRepliesWriteNoBrokenFiles) {
    device_.Sim().Engine().SetCommand(storedsim::Row("UIMQTS", "3", sim::SimCommand::ReadOnly));
    device_.Sim().QueueImageReplies({
        // An image of a size that fits neither the packed nor the padded rows.
        ScannerSim::ImageReply({ScannerSim::ImageItem(0, Info(2, 5, 3)), ScannerSim::ImageItem(1, std::string(17, 'x'))}),
        // A damaged item after a good image: the good one stays.
        ScannerSim::ImageReply({ScannerSim::ImageItem(0, Info(2, 4, 2)), ScannerSim::ImageItem(1, std::string(8, 'x')),
                                ScannerSim::RawImageItem(-1, 1, "zz")}),
        ScannerSim::ImageReply({ScannerSim::ImageItem(1, std::string(8, 'x'))}),
    });
    CDeviceImageFetch fetch(device_.Cfg(), wxString::FromUTF8(folder_));
    EXPECT_EQ(Run(fetch), 1);
    const auto files = Files(folder_);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("ROM_", 0), 0u);
    EXPECT_EQ(Identify(folder_ + "/" + files[0]), "4 2 8 Grayscale");
    EXPECT_EQ(fetch.ImagesSkipped(), 1);
}
