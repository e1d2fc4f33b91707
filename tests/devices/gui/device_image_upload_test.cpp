// The stored image upload dialog under a display, against the scanner simulator:
// its fetch runs on a worker that serves the command object as the configuration
// window's does; the files are read back with ImageMagick's identify.
#include "batch/StoredDataDevice.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "devices/DeviceImageUploadDlg.h"
#include "platform/IniFile.h"
#include "shell/Globals.h"
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <memory>

namespace {

using sim::ScannerSim;

std::string Identify(const std::string& folder) {
    const std::string command = "identify -format '%w %h %z %[type]\\n' '" + folder + "'/*.bmp 2>&1";
    return storedsim::RunCommand(command);
}

class ImageUploadWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);  // the OK button's pictures
        std::string error;
        ASSERT_TRUE(device_.Start(246, testenv::SettingsDir() + "/QxDataStream.ini", &error)) << error;
        device_.StartWorker();
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("configuration window"), wxPoint(0, 0), wxSize(600, 400));
        frame_->Show();
        base_ = testenv::MakeTempDir("image_upload");
        ini_ = (ProgramFolder() + wxT("zeph.ini")).utf8_string();
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        wxTheApp->ProcessPendingEvents();
        device_.Stop();
    }
    std::unique_ptr<CDeviceImageUploadDlg> Open() {
        auto dlg = std::make_unique<CDeviceImageUploadDlg>(frame_);
        dlg->SetCommandObject(device_.Cfg());
        dlg->InitDialog();
        dlg->Move(0, 0);
        dlg->Show();
        return dlg;
    }

    storedsim::StoredDataDevice device_;
    CRecordingUiServices ui_;
    wxFrame* frame_ = nullptr;
    std::string base_, ini_;
};

}  // namespace

TEST_F(ImageUploadWindow, FetchesIntoTheTrimmedFolder) {
    const std::string stored = base_ + "/stored/level";
    platform::WriteProfileString(ini_, "imageUpload", "path", stored);
    device_.Sim().QueueImageReplies({
        ScannerSim::ImageReply({ScannerSim::ImageItem(0, R"({"type":0,"w":7,"h":5})"),
                                ScannerSim::ImageItem(1, std::string(35, 'a'))}),
        ScannerSim::ImageReply({ScannerSim::ImageItem(0, R"({"type":0,"w":7,"h":5})"),
                                ScannerSim::ImageItem(1, std::string(40, 'b'))}),
    });
    auto dlg = Open();
    EXPECT_EQ(dlg->GetTitle(), wxString(L"设备图像上传"));
    // The stored folder is shown and made when the dialog opens.
    EXPECT_EQ(dlg->PathEdit()->GetValue(), wxString::FromUTF8(stored));
    EXPECT_TRUE(wxDirExists(wxString::FromUTF8(stored)));
    testenv::SaveArtifact(testenv::CaptureWindow(dlg.get(), testenv::WindowArea::Whole), "devices",
                          "device_image_upload_dialog.png");

    const std::string target = base_ + "/new/a/b";
    dlg->PathEdit()->SetValue(wxString::FromUTF8("  " + target + " "));
    dlg->OnOK();
    EXPECT_EQ(dlg->EndResult(), IDOK);
    EXPECT_EQ(dlg->Folder(), wxString::FromUTF8(target));
    EXPECT_EQ(platform::GetProfileString(ini_, "imageUpload", "path", ""), target);
    EXPECT_EQ(dlg->FilesWritten(), 2);
    EXPECT_EQ(Identify(target), "7 5 8 Grayscale\n7 5 8 Grayscale\n");
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ImageUploadWindow, RelativeFolderLivesBesideItsSettingsFile) {
    // The default "cn" and any relative folder typed: beside the zeph.ini that holds
    // the setting, whatever the working directory is.
    const std::string work = testenv::MakeTempDir("image_upload_cwd");
    const std::string before = wxGetCwd().utf8_string();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(work)));
    const wxString home = wxFileName(ImageUploadIniPath()).GetPath() + wxT("/");
    const std::string reply = ScannerSim::ImageReply(
        {ScannerSim::ImageItem(0, R"({"type":0,"w":7,"h":5})"), ScannerSim::ImageItem(1, std::string(35, 'a'))});
    device_.Sim().QueueImageReplies({reply, reply});  // the device holds two
    auto dlg = Open();
    EXPECT_EQ(dlg->PathEdit()->GetValue(), wxT("cn"));
    EXPECT_TRUE(wxDirExists(home + wxT("cn")));
    dlg->PathEdit()->SetValue(wxT("rel/sub"));
    dlg->OnOK();
    EXPECT_EQ(dlg->Folder(), home + wxT("rel/sub"));
    EXPECT_EQ(dlg->FilesWritten(), 2);
    EXPECT_EQ(Identify((home + wxT("rel/sub")).utf8_string()), "7 5 8 Grayscale\n7 5 8 Grayscale\n");
    EXPECT_EQ(platform::GetProfileString(ImageUploadIniPath().utf8_string(), "imageUpload", "path", ""), "rel/sub");
    EXPECT_FALSE(wxDirExists(wxString::FromUTF8(work + "/cn")));
    EXPECT_FALSE(wxDirExists(wxString::FromUTF8(work + "/rel")));
    wxSetWorkingDirectory(wxString::FromUTF8(before));
}

TEST_F(ImageUploadWindow, EmptyFolderStaysOpen) {
    platform::WriteProfileString(ini_, "imageUpload", "path", base_);
    auto dlg = Open();
    dlg->PathEdit()->SetValue(wxT("   "));
    dlg->OnOK();
    EXPECT_EQ(dlg->EndResult(), 0);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, wxString(L"图像路径不能为空?"));
    EXPECT_TRUE(device_.Bodies().empty());

    dlg->SetFolderChooser([&](wxWindow*) { return wxString::FromUTF8(base_ + "/chosen"); });
    dlg->OnBrowse();
    EXPECT_EQ(dlg->PathEdit()->GetValue(), wxString::FromUTF8(base_ + "/chosen"));
}
