// The network batch pages in the batch host under a display, against readers on
// their own loopback addresses announced through the discovery simulator: the
// device choice's ticks, one run per page from the Start button to the rows'
// verdicts, and leaving a page in the middle of a run.
#include "DialogTestSupport.h"
#include "NetReaders.h"
#include "batch/ui/DeviceBatDlg.h"
#include "batch/ui/NetBatchPages.h"
#include "batch/ui/NetChooseUpgradeDlg.h"
#include "common/RecordingUiServices.h"
#include "devices/NetUpgradeStatic.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ToolSettings.h"
#include "shell/widgets/SkinButtons.h"
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

using dlgtest::Press;
using dlgtest::Pump;
using dlgtest::WaitUntil;
using nettest::NetLoader;
using nettest::NetScanner;
using nettest::NetSegment;

namespace {

constexpr int kChoose = 1095, kStart = 1321;

class NetPages : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        ASSERT_TRUE(texts_.loaded);
        COutSaveCmdMnt::Instance().Load();
        batchtest::WritePageDescription();
        std::string error;
        ASSERT_TRUE(segment_.Start(&error)) << error;
        dir_ = testenv::MakeTempDir("netpages");
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Pump(50);
    }
    NetScanner& AddScanner(const std::string& serial, const std::string& product, int logPort = -1) {
        scanners_.push_back(std::make_unique<NetScanner>(80 + static_cast<int>(scanners_.size()), serial, product));
        NetScanner& s = *scanners_.back();
        std::string error;
        EXPECT_TRUE(s.Start(&error)) << error;
        EXPECT_TRUE(segment_.Announce(s, logPort));
        return s;
    }
    // The host showing the page of `command`, whose device choice takes every reader offered.
    CNetBatchPage* Open(int command) {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("batch"), wxPoint(0, 0), wxSize(1100, 700));
        host_ = new CDeviceBatDlg(frame_);
        frame_->Show();
        host_->SetSize(frame_->GetClientSize());
        host_->SetPageCommand(command);
        auto* page = dynamic_cast<CNetBatchPage*>(host_->CurrentPage());
        EXPECT_NE(page, nullptr);
        page->SetDeviceChooser([](wxWindow*, bool logPortMode, DeviceRecordList& chosen) {
            for (const NetChoiceEntry& e : BuildNetDeviceChoice(NetSegment::Devices(), logPortMode))
                chosen.push_back(e.record);
            return !chosen.empty();
        });
        Pump(50);
        return page;
    }
    // Start, then the wait until the manager has handed the buttons back.
    void StartAndFinish(CNetBatchPage* page) {
        Press(page, kStart);
        ASSERT_TRUE(page->RunModel().IsRunning());
        EXPECT_FALSE(page->StartButton()->IsEnabled());
        EXPECT_FALSE(page->ChooseButton()->IsEnabled());
        ASSERT_TRUE(WaitUntil([&] { return page->StartButton()->IsEnabled(); }, 120000));
        EXPECT_FALSE(page->RunModel().IsRunning());
        EXPECT_TRUE(page->ChooseButton()->IsEnabled());
        Pump(250);  // the last repaints turn the verdicts into status lines
    }
    BatchDeviceItem* Row(CNetBatchPage* page, const char* serial) {
        return page->DeviceList()->Rows().FindSameDevice(*NetSegment::Device(serial));
    }
    void Shoot(const std::string& name) { testenv::SaveArtifact(testenv::CaptureWindow(host_), "batch", name); }

    upgradetest::ProgramTexts texts_;
    CRecordingUiServices ui_;
    NetSegment segment_;
    std::vector<std::unique_ptr<NetScanner>> scanners_;
    std::string dir_;
    wxFrame* frame_ = nullptr;
    CDeviceBatDlg* host_ = nullptr;
};

}  // namespace

TEST_F(NetPages, TheChoiceTakesOnlyTickedReadersAndTheRootTicksThemAll) {
    AddScanner("K1", "ABC");
    AddScanner("K2", "ABC", 0);
    ASSERT_TRUE(segment_.WaitForDevices(2));
    struct Case {
        bool logPortMode;
        wxString root;
        size_t readers;
    } cases[] = {{false, wxString(L"所有在线设备(2)"), 2}, {true, wxString(L"所有在线设备"), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logPortMode);
        CNetChooseUpgradeDlg dialog(nullptr, c.logPortMode);
        wxTreeListCtrl* tree = dialog.Tree();
        EXPECT_EQ(tree->GetItemText(dialog.Root()), c.root);
        std::vector<wxTreeListItem> children;
        for (wxTreeListItem i = tree->GetFirstChild(dialog.Root()); i.IsOk(); i = tree->GetNextSibling(i))
            children.push_back(i);
        ASSERT_EQ(children.size(), c.readers);

        // The root alone is no choice.
        tree->CheckItem(dialog.Root(), wxCHK_CHECKED);
        ui_.messages.clear();
        EXPECT_FALSE(dialog.Confirm());
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].text, wxString(L"请选择要升级的设备"));

        // A click on the root's box ticks every reader; one unticked stays out.
        dialog.OnItemToggled(dialog.Root());
        EXPECT_TRUE(dialog.Confirm());
        EXPECT_EQ(dialog.Chosen().size(), c.readers);
        tree->CheckItem(children[0], wxCHK_UNCHECKED);
        EXPECT_EQ(dialog.Confirm(), c.readers > 1);
        EXPECT_EQ(dialog.Chosen().size(), c.readers - 1);
        if (c.readers > 1) {
            EXPECT_EQ(dialog.Chosen()[0]->serialNumber, wxT("K2"));
        }
    }
}

TEST_F(NetPages, TheUpgradePageUpgradesTheChosenReader) {
    NetLoader loader(95, 31, "G1");
    std::string error;
    ASSERT_TRUE(loader.Start(upgradetest::DeviceAnswers(), &error)) << error;
    ASSERT_TRUE(segment_.Announce(loader, "ZEPH-HS100-A"));
    ASSERT_TRUE(segment_.WaitForDevices(1));
    const std::string bin = upgradetest::MakeBin(dir_, "hs.bin", "Zeph-HS100-S");
    CNetBatchPage* page = Open(kCmdNetUpgrade);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->MatchBox()->GetValue());
    page->SetPathChooser([&](wxWindow*, wxString& path) {
        path = wxString::FromUTF8(bin);
        return true;
    });
    Press(page, kChoose);
    EXPECT_EQ(page->PathEdit()->GetValue(), wxString::FromUTF8(bin));
    StartAndFinish(page);
    BatchDeviceItem* row = Row(page, "G1");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Succeeded()) << row->resultCode.load();
    EXPECT_EQ(row->stateColour.load(), kStatusGreen);
    EXPECT_EQ(loader.ImageCount(), 2u);
    Shoot("net_upgrade_page.png");
}

TEST_F(NetPages, TheSettingsCopyPageWritesTheFile) {
    NetScanner& reader = AddScanner("H1", "XY20-A");
    ASSERT_TRUE(segment_.WaitForDevices(1));
    const std::string file = dir_ + "/s.xml";
    platform::WriteFileAtomically(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tamble DeviceType=\"Zeph-XY20-W\">"
                                        "<Command CommandName=\"ILLBRT\" Value=\"61\"/></Tamble>");
    CNetBatchPage* page = Open(kCmdNetConfigCopy);
    ASSERT_NE(page, nullptr);
    page->PathEdit()->SetValue(wxString::FromUTF8(file));
    StartAndFinish(page);
    BatchDeviceItem* row = Row(page, "H1");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Succeeded());
    EXPECT_EQ(row->StateText(), TranslateText(wxT("ID_SAVE_OK"), wxString(L"保存成功.")));
    EXPECT_EQ(reader.scanner.Current("ILLBRT"), "61");
    Shoot("net_config_copy_page.png");
}

TEST_F(NetPages, TheLogPageNeedsAFolderAndFetchesTheLogs) {
    AddScanner("J1", "ABC").Sim().SetLogSize(3000);
    AddScanner("J2", "ABC", 0);
    ASSERT_TRUE(segment_.WaitForDevices(2));
    CNetBatchPage* page = Open(kCmdNetLogDownload);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->MatchBox(), nullptr);
    EXPECT_EQ(page->DeviceList()->Rows().Count(), 1u);
    EXPECT_TRUE(page->PathEdit()->GetValue().empty());
    Press(page, kStart);
    EXPECT_FALSE(page->RunModel().IsRunning());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, wxString(L"日志存储目录不能为空!"));

    const std::string folder = dir_ + "/logs";
    page->SetPathChooser([&](wxWindow*, wxString& path) {
        path = wxString::FromUTF8(folder);
        return true;
    });
    Press(page, kChoose);
    EXPECT_EQ(page->PathEdit()->GetValue(), wxString::FromUTF8(folder));
    StartAndFinish(page);
    BatchDeviceItem* row = Row(page, "J1");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Succeeded()) << row->resultCode.load();
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    Shoot("net_log_download_page.png");

    // The folder is kept for the next visit.
    host_->SetPageCommand(kCmdNetUpgrade);
    host_->SetPageCommand(kCmdNetLogDownload);
    EXPECT_EQ(page->PathEdit()->GetValue(), wxString::FromUTF8(folder));
}

TEST_F(NetPages, LeavingAPageWaitsForEveryJob) {
    NetScanner& slow = AddScanner("Q1", "ABC");
    slow.Sim().SetLogSize(64ull << 20);
    ASSERT_TRUE(segment_.WaitForDevices(1));
    CNetBatchPage* page = Open(kCmdNetLogDownload);
    ASSERT_NE(page, nullptr);
    page->PathEdit()->SetValue(wxString::FromUTF8(dir_));
    Press(page, kStart);
    ASSERT_TRUE(page->RunModel().IsRunning());
    host_->SetPageCommand(kCmdNetConfigCopy);
    EXPECT_EQ(page->RunModel().Queue()->Outstanding(), 0u);
    EXPECT_FALSE(page->RunModel().IsRunning());
    BatchDeviceItem* row = Row(page, "Q1");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Finished());
    EXPECT_TRUE(row->Succeeded());
    EXPECT_TRUE(page->StartButton()->IsEnabled());
}
