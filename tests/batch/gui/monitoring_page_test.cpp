// The monitoring page under a display against three scanner simulators (two over
// TCP, one over a pseudo-terminal) and a device that is never there: each window
// follows its device's counts, the reset link logs and then clears, the history
// view reads the log back and deletes from it, and leaving the page ends every
// thread.
#include "batch/ui/DeviceStatisticsDlg.h"
#include "batch/ui/DeviceStatisticsHistoryViewDlg.h"
#include "batch/ui/DeviceStatisticsMntDlg.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "common/TestFiles.h"
#include "connection/DeviceInfo.h"
#include "devices/DeviceStatistics.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "platform/Tick.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "sim/ScannerSim.h"
#include "sim/images/SimImageDevice.h"
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"
#include "tests/connection/SimLink.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iterator>

using widgettest::Pump;
using widgettest::WaitUntil;

namespace {


void SetCounters(sim::ScannerSim& sim, const std::string& value) {
    sim.Engine().SetCommand(sim::SimCommand{"DBGCNT", value, "", "", sim::SimCommand::ReadOnly});
}

DeviceRecordPtr WithModel(DeviceRecordPtr r, const wchar_t* model, const wchar_t* serial) {
    auto* info = new CDeviceInfo;
    info->m_name = model;
    info->m_picturePath = wxT("devices_fixed.png");
    r->SetCatalogueModel(info);
    r->serialNumber = serial;
    return r;
}

class MonitoringPage : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        for (auto& sim : sims_) {
            SetCounters(*sim, "0M0N0D0T");
            sim->Engine().SetCommand(sim::SimCommand{"DBGCNC", "", "", "", sim::SimCommand::ReadOnly});
        }
        ASSERT_TRUE(sims_[0]->StartTcp());
        ASSERT_TRUE(sims_[1]->StartTcp());
        std::string error;
        devices_.push_back(std::make_shared<DeviceRecord>());
        ASSERT_TRUE(simlink::StartSerial(*sims_[2], 249, *devices_.back(), &error)) << error;
        for (int i = 0; i < 2; ++i) {
            devices_.insert(devices_.begin() + i, std::make_shared<DeviceRecord>());
            simlink::PointAtTcp(*devices_[i], *sims_[i]);
        }
        WithModel(devices_[0], L"VZ470", L"NET0001");
        WithModel(devices_[1], L"VZ470", L"NET0002");
        WithModel(devices_[2], L"HS100", L"COM0003");
        // Nothing listens on this port: the window keeps trying.
        auto away = std::make_shared<DeviceRecord>();
        simlink::PointAtTcp(*away, *sims_[0]);
        away->netInfo.controlPort = closedPort_.Port();
        std::wcsncpy(away->netInfo.ipAddress, L"127.0.0.1", 31);
        devices_.push_back(WithModel(away, L"VZ470", L"NET0404"));

        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("monitoring"), wxPoint(0, 0), wxSize(1200, 900));
        page_ = new CDeviceStatisticsMntDlg(frame_);
        for (const DeviceRecordPtr& d : devices_) page_->AddDevice(d);
        page_->CreateWindows();
        for (CDeviceStatisticsDlg* w : page_->Windows())
            w->Reader().SetTickSource([this] { return platform::GetTickMs() + offset_.load(); });
        frame_->Show();
        page_->SetSize(frame_->GetClientSize());
        page_->RecalcLayout();
    }
    void TearDown() override {
        CDeviceStatisticsDlg::SetDialogRunner(nullptr);
        if (frame_) frame_->Destroy();
        Pump(20);
        for (auto& sim : sims_) sim->Stop();
    }
    CDeviceStatistics* Panel(size_t i) { return page_->Windows()[i]->StatisticsPanel(); }
    size_t Frames(sim::ScannerSim& sim, const std::string& prefix) {
        size_t n = 0;
        for (const std::string& f : sim.ReceivedFrames())
            if (sim::FrameBody(f).rfind(prefix, 0) == 0) ++n;
        return n;
    }
    void ReleaseOn(CDeviceStatistics* panel, const wxRect& link) {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(wxPoint(link.x + link.width / 2, link.y + link.height / 2));
        panel->GetEventHandler()->ProcessEvent(up);
    }

    CRecordingUiServices ui_;
    sim::SimImageDevice camera_;  // installed by the tests that show pictures
    testenv::ClosedLoopbackPort closedPort_;
    std::vector<std::unique_ptr<sim::ScannerSim>> sims_ = [] {
        std::vector<std::unique_ptr<sim::ScannerSim>> v;
        for (int i = 0; i < 3; ++i) v.push_back(std::make_unique<sim::ScannerSim>());
        return v;
    }();
    DeviceRecordList devices_;
    std::atomic<uint32_t> offset_{0};
    wxFrame* frame_ = nullptr;
    CDeviceStatisticsMntDlg* page_ = nullptr;
};

TEST_F(MonitoringPage, WindowsFollowTheirDevicesAndTheLogReadsBack) {
    ASSERT_EQ(page_->Windows().size(), 4u);
    EXPECT_EQ(page_->Columns(), 2);
    EXPECT_EQ(page_->Rows(), 2);
    EXPECT_EQ(page_->Windows()[0]->Title(), wxT("VZ470(NET0001)_127.0.0.1"));
    EXPECT_EQ(page_->Windows()[2]->Title(), wxT("HS100(COM0003)"));
    EXPECT_EQ(page_->Windows()[0]->LogPath(), testenv::ProgramDir() + "/log/VZ470NET0001.txt");
    page_->OnPageEnter();

    const char* values[] = {"95M100N3D1234T", "1M3N0D9T", "3000M3000N0D3000T"};
    const char* lines[] = {"100,95,95.00,12.99", "3,1,33.33,9.00", "3000,3000,100.00,1.00"};
    for (size_t i = 0; i < 3; ++i) SetCounters(*sims_[i], values[i]);
    for (size_t i = 0; i < 3; ++i)
        ASSERT_TRUE(WaitUntil([&] { return Panel(i)->Counts().Line() == wxString(lines[i]); })) << i;
    SetCounters(*sims_[1], "19999M20000N0D0T");
    ASSERT_TRUE(WaitUntil([&] { return Panel(1)->Counts().rate == wxT("99.99") && Panel(1)->Counts().total == wxT("20000"); }));
    // The device that is not there: not connected, and retried.
    EXPECT_EQ(Panel(3)->m_connected, 0);
    EXPECT_EQ(Panel(3)->NotConnectedText(), wxString(L"连接设备"));
    EXPECT_TRUE(page_->Windows()[3]->Reader().Running());
    Pump(100);
    testenv::SaveArtifact(testenv::CaptureWindow(frame_), "batch", "monitoring_page_four_devices.png");

    // First counts logged once a second has passed; the reset link logs the
    // counts before the device clears them.
    offset_ += 1500;
    CDeviceStatisticsDlg* first = page_->Windows()[0];
    ASSERT_TRUE(WaitUntil([&] { return first->Reader().LinesWritten() == 1; }));
    SetCounters(*sims_[0], "96M101N3D1240T");
    ASSERT_TRUE(WaitUntil([&] { return Panel(0)->Counts().total == wxT("101"); }));
    std::atomic<size_t> bytesAtReset{0};
    sims_[0]->SetImageResponder([&](const std::string& frame, std::string&) {
        if (sim::FrameBody(frame).find("DBGCNC") != std::string::npos) bytesAtReset = testenv::ReadFile(first->LogPath()).size();
        return false;
    });
    offset_ += 1500;
    Panel(0)->Update();
    ASSERT_TRUE(WaitUntil([&] { return !Panel(0)->Links().reset.IsEmpty(); }));
    ReleaseOn(Panel(0), Panel(0)->Links().reset);
    // The simulator records a frame before its responder sees it: wait for both.
    ASSERT_TRUE(WaitUntil([&] {
        return Frames(*sims_[0], "DBGCNC") + Frames(*sims_[0], "@DBGCNC") == 1 && bytesAtReset.load() > 0;
    }));
    sims_[0]->SetImageResponder(nullptr);
    const std::string log = testenv::ReadFile(first->LogPath());
    EXPECT_EQ(bytesAtReset.load(), log.size());
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log.substr(0, 2), std::string("\xFF\xFE"));
    // iconv reads it as UTF-16LE: two lines, the second with the counts before the reset.
    const std::string text = testenv::MakeTempDir("iconv") + "/log.txt";
    platform::SpawnOptions options;
    options.stdoutPath = text;
    ASSERT_EQ(platform::RunProcess("iconv", {"-f", "UTF-16LE", "-t", "UTF-8", first->LogPath()}, 10000, options).value_or(-1), 0);
    const std::string utf8 = testenv::ReadFile(text);
    EXPECT_NE(utf8.find(",100,95,95.00,12.99\r\n"), std::string::npos) << utf8;
    EXPECT_NE(utf8.find(",101,96,95.05,12.92\r\n"), std::string::npos) << utf8;

    // The history view: a repeated line shows once; a delete rewrites the file
    // in time order without it.
    const std::string lastLine = utf8.substr(utf8.rfind("\r\n", utf8.size() - 3) + 2);
    ASSERT_TRUE(AppendStatisticsLogLine(first->LogPath(), wxString::FromUTF8(lastLine)));
    long rows = -1;
    bool deleted = false;
    CDeviceStatisticsDlg::SetDialogRunner([&](wxDialog& d) {
        auto& history = dynamic_cast<CDeviceStatisticsHistoryViewDlg&>(d);
        rows = history.List()->GetItemCount();
        EXPECT_FALSE(history.OnDelete());  // nothing selected
        history.List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        deleted = history.OnDelete();
        return wxID_CANCEL;
    });
    ReleaseOn(Panel(0), Panel(0)->Links().view);
    ASSERT_TRUE(WaitUntil([&] { return rows >= 0; }));
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(ui_.Messages().size(), 1u);
    const std::vector<StatisticsRecord> left = ReadStatisticsLog(first->LogPath());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0][1], wxT("100"));

    // Leaving the page ends every thread, the unreachable device's too.
    page_->OnPageLeave();
    EXPECT_TRUE(page_->Windows().empty());
}

// A connected device's pictures show at once: the window starts receiving
// without the play button.
TEST_F(MonitoringPage, WindowsShowTheirDevicesPicturesWithoutPlay) {
    camera_.Install(*sims_[0]);
    page_->OnPageEnter();
    CImageOptDlg* panel = page_->Windows()[0]->ImagePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return panel->ImagesShown() >= 2; }, 20000));
    EXPECT_TRUE(panel->LiveRunning());
    EXPECT_TRUE(panel->Toolbar()->Button(CImageControlPlayDlg::ID_STOP)->IsShown());
    page_->OnPageLeave();
}

// The panel is made before its device is open: once connected it takes the
// trigger-image type and a networked device's address. A read the device reports
// as its own then brings no trigger image; a read its group forwards from another
// member does.
TEST_F(MonitoringPage, ConnectedWindowTakesTheTriggerImageTypeAndTheDevicesAddress) {
    camera_.SetTriggerType(6);
    camera_.Install(*sims_[0]);
    // No counter polls: what the device pushes around their replies is dropped.
    sims_[0]->Engine().SetCommand(sim::SimCommand{"DBGCNT", "", "", "", sim::SimCommand::Nak});
    // The device's own read follows at once the answer to the last of the panel's
    // one-time queries (a read pushed while those run would belong to them).
    sim::SimBarcode code;
    code.data = "OWN-READ";
    sims_[0]->PushAfterReplyTo("NGRENA", sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload({code})));
    page_->OnPageEnter();
    CImageOptDlg* panel = page_->Windows()[0]->ImagePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !page_->Windows()[0]->Reader().PollingEnabled(); }, 20000));
    EXPECT_EQ(panel->TriggerImageType(), 6);
    EXPECT_EQ(panel->DeviceAddress(), wxT("127.0.0.1"));
    auto logged = [&](const char* data) { return panel->ResultPanel()->Log()->GetValue().Contains(data); };
    ASSERT_TRUE(WaitUntil([&] { return logged("OWN-READ"); }, 20000));
    EXPECT_EQ(camera_.TriggerImagesServed(), 0u) << "no trigger image for the device's own read";
    // The same address length keeps the item's length field right.
    code.data = "MEMBER-READ";
    std::string member = sim::GroupResultsPayload({code}, "NET0009");
    const size_t owner = member.find("127.0.0.1");
    ASSERT_NE(owner, std::string::npos);
    member.replace(owner, 9, "127.0.0.9");
    ASSERT_TRUE(sims_[0]->Push(sim::NetFrame(0x10, 0x25, member)));
    ASSERT_TRUE(WaitUntil([&] { return logged("MEMBER-READ") && camera_.TriggerImagesServed() >= 1; }, 20000));
    EXPECT_EQ(camera_.TriggerImagesServed(), 1u) << "a trigger image for the member's read only";
    page_->OnPageLeave();
}

TEST(StatisticsHistoryView, DeleteKeepsTheLinesTheReaderAppendedSinceItOpened) {
    CRecordingUiServices ui;
    const std::string path = testenv::MakeTempDir("history") + "/dev.txt";
    const wxString lines[] = {wxT("2026-01-01 00:00:01,10,9,90.00,1.00\r\n"), wxT("2026-01-01 00:00:02,20,18,90.00,1.50\r\n"),
                              wxT("2026-01-01 00:00:03,30,27,90.00,2.00\r\n")};
    ASSERT_TRUE(AppendStatisticsLogLine(path, lines[0]));
    ASSERT_TRUE(AppendStatisticsLogLine(path, lines[1]));
    auto* view = new CDeviceStatisticsHistoryViewDlg(nullptr, path);
    ASSERT_EQ(view->List()->GetItemCount(), 2);
    // The running reader writes its next line while the view is open.
    ASSERT_TRUE(AppendStatisticsLogLine(path, lines[2]));
    view->List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // the oldest
    EXPECT_TRUE(view->OnDelete());
    EXPECT_EQ(DecodeUtf16Le(testenv::ReadFile(path)), lines[1] + lines[2]);
    // The list shows the file as it is now.
    ASSERT_EQ(view->List()->GetItemCount(), 2);
    EXPECT_EQ(view->List()->GetItemText(0, 0), wxT("2026-01-01 00:00:03"));
    EXPECT_EQ(view->List()->GetItemText(1, 0), wxT("2026-01-01 00:00:02"));
    view->Destroy();
}

TEST_F(MonitoringPage, RefusedCounterQueryLeavesTheOtherWindowsPolling) {
    sims_[1]->Engine().SetCommand(sim::SimCommand{"DBGCNT", "", "", "", sim::SimCommand::Nak});
    page_->OnPageEnter();
    ASSERT_TRUE(WaitUntil([&] { return !page_->Windows()[1]->Reader().PollingEnabled(); }));
    const size_t asked = Frames(*sims_[1], "#DBGCNT");
    SetCounters(*sims_[0], "5M5N0D5T");
    ASSERT_TRUE(WaitUntil([&] { return Panel(0)->Counts().total == wxT("5"); }));
    SetCounters(*sims_[0], "6M6N0D6T");
    ASSERT_TRUE(WaitUntil([&] { return Panel(0)->Counts().total == wxT("6"); }));
    EXPECT_EQ(Frames(*sims_[1], "#DBGCNT"), asked);
    EXPECT_EQ(Panel(1)->m_connected, 1);
    EXPECT_EQ(Panel(1)->m_statisticsShown, 0);
    // Leaving the page: the page's destruction stops what is still running.
}

}  // namespace
