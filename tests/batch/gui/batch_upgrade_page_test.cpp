// The batch progress list and the batch upgrade page under a display: a picture
// of green, red and running rows with their fills checked pixel by pixel, a
// selected row's colours and its click message, and the page in the host
// upgrading a simulated device it is woken for.
#include "DialogTestSupport.h"
#include "UpgradeFixture.h"
#include "batch/ui/BatchUpgradeDlg.h"
#include "batch/ui/DeviceBatDlg.h"
#include "common/RecordingUiServices.h"
#include "connection/DeviceMnt.h"
#include "devices/NetUpgradeStatic.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>

using dlgtest::Press;
using dlgtest::Pump;

namespace {

std::unique_ptr<BatchDeviceItem> Item(const wchar_t* serial, const wchar_t* title) {
    DeviceRecord record;
    record.serialNumber = serial;
    auto item = std::make_unique<BatchDeviceItem>(record);
    item->SetTitle(title);
    return item;
}

wxColour Pixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class ProgressListWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("list"), wxPoint(0, 0), wxSize(600, 400));
        list_ = new CNetUpgradeStatic(frame_);
        frame_->Show();
        list_->SetSize(frame_->GetClientSize());
        Pump(50);
    }
    void TearDown() override {
        frame_->Destroy();
        Pump(50);
    }
    wxFrame* frame_ = nullptr;
    CNetUpgradeStatic* list_ = nullptr;
};

}  // namespace

TEST_F(ProgressListWindow, GreenRedAndRunningRows) {
    auto done = Item(L"S1", L"HS100 S1");
    done->BeginJob();
    done->Finish(true);
    auto failed = Item(L"S2", L"HS100 S2");
    failed->BeginJob();
    failed->resultCode.store(kBatchNameMismatch);
    failed->Finish(false);
    auto working = Item(L"S3", L"HS100 S3");
    working->BeginJob();
    working->activityCounter = 60;
    std::atomic_ref<uint8_t>(working->progress.image_types[0]).store(2);
    for (auto* item : {&done, &failed, &working}) ASSERT_EQ(list_->AddDevice(*item, wxString(), false), 1);

    // A click on the second row selects it and tells the notify window.
    intptr_t clicked = 0;
    frame_->Bind(wxEVT_PRIVATE_MESSAGE, [&](CPrivateMessageEvent& e) {
        if (e.GetMessage() == kMsgUpgradeRowClicked) clicked = e.GetWParam();
    });
    list_->notifyWindow = frame_;
    list_->Refresh();
    Pump(50);
    const int row = list_->Rows().RowHeight();
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(300, row + row / 2));
    list_->GetEventHandler()->ProcessEvent(down);
    ASSERT_NE(clicked, 0);
    EXPECT_EQ(reinterpret_cast<CNetUpgradeInfo*>(clicked), list_->Rows().Selected());
    EXPECT_EQ(list_->Rows().Selected()->Item().Device()->serialNumber, wxT("S2"));

    const wxImage shot = testenv::CaptureWindow(list_);
    ASSERT_TRUE(shot.IsOk());
    testenv::SaveArtifact(shot, "batch", "upgrade_progress_list.png");
    const int right = shot.GetWidth() - 12;
    // Status fills near their right end, clear of the text, low in the row.
    EXPECT_EQ(Pixel(shot, right, row - 6), wxColour(0, 255, 0));
    EXPECT_EQ(Pixel(shot, right, 2 * row - 6), wxColour(255, 0, 0));
    // The selected row is drawn on 0xC0C0C0 around its status line.
    EXPECT_EQ(Pixel(shot, 3, row + 3), wxColour(192, 192, 192));
    // The running row: the first block of its bar, nothing red or green.
    EXPECT_EQ(Pixel(shot, 6, 3 * row - 4), wxColour(0x5D, 0xBE, 0xAF));
}

namespace {

class BatchUpgradePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        ASSERT_TRUE(texts_.loaded);
        ASSERT_TRUE(CDeviceMnt::Instance()->Load(
            wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"), wxT("cn")));
        CQXDataStreamMnt::Instance()->LocalDevices().clear();
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("batch"), wxPoint(0, 0), wxSize(1100, 700));
        host_ = new CDeviceBatDlg(frame_);
        frame_->Show();
        host_->SetSize(frame_->GetClientSize());
        Pump(50);
    }
    void TearDown() override {
        frame_->Destroy();
        Pump(50);
        CDeviceMnt::Instance()->Clear();
        device_.Stop();
    }
    upgradetest::ProgramTexts texts_;
    CRecordingUiServices ui_;
    upgradetest::LoaderDevice device_;
    wxFrame* frame_ = nullptr;
    CDeviceBatDlg* host_ = nullptr;
};

}  // namespace

TEST_F(BatchUpgradePageTest, ArrivalUpgradesTheDeviceAndSecondStartStops) {
    sim::LoaderSimOptions options = upgradetest::DeviceAnswers();
    options.commands.push_back({"QRYPDN", "Zeph-HS100-S", "", "", sim::SimCommand::ReadOnly});
    options.commands.push_back({"QRYPSN", "SN-G", "", "", sim::SimCommand::ReadOnly});
    std::string error;
    ASSERT_TRUE(device_.StartSerial(options, &error)) << error;
    const std::string dir = testenv::MakeTempDir("upgrade-page");
    const std::string bin = upgradetest::MakeBin(dir, "hs.bin", "HS100");

    host_->SetPageCommand(kCmdBatchUpgrade);
    auto* page = static_cast<CBatchUpgradeDlg*>(host_->CurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsShown());
    const DeviceRecord& port = device_.record;
    page->UpgradeModel().SetEnumerator([&port](DeviceRecordList& out) {
        auto record = std::make_shared<DeviceRecord>();
        record->connectionType = kConnectionSerial;
        record->serialSettings = port.serialSettings;
        out.push_back(record);
    });
    page->SetFileChooser([&](wxWindow*, wxString& path) {
        path = wxString::FromUTF8(bin);
        return true;
    });
    Press(page, 1095);
    EXPECT_EQ(page->PathEdit()->GetValue(), wxString::FromUTF8(bin));

    Press(page, 1321);
    ASSERT_TRUE(page->UpgradeModel().IsRunning());
    EXPECT_FALSE(page->ChooseButton()->IsEnabled());
    EXPECT_EQ(page->StartButton()->GetLabel(), wxString::FromUTF8("停止"));
    host_->OnDeviceChange(true, {kNoticePort, wxT("COM11")});
    BatchDeviceItem* item = nullptr;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < limit) {
        Pump(20);
        DeviceRecord probe;
        probe.serialNumber = wxT("SN-G");
        item = page->DeviceList()->Rows().FindSameDevice(probe);
        if (item && item->Finished()) break;
    }
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->Finished());
    EXPECT_TRUE(item->Succeeded());
    Pump(200);  // the repaint timer turns the verdict into the green line
    testenv::SaveArtifact(testenv::CaptureWindow(host_), "batch", "batch_upgrade_page.png");
    EXPECT_EQ(item->stateColour.load(), kStatusGreen);

    // The second press stops the run.
    Press(page, 1321);
    EXPECT_FALSE(page->UpgradeModel().IsRunning());
    EXPECT_TRUE(page->UpgradeModel().Aborted());
    EXPECT_TRUE(page->ChooseButton()->IsEnabled());
    EXPECT_EQ(page->StartButton()->GetLabel(), wxString::FromUTF8("开始"));
}
