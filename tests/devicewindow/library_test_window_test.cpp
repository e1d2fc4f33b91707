// The library read test of the configuration window under Xvfb, on the scanner
// simulator over TCP: started from the quick pane, counted in the statistics
// view, listed in the test view, reset and stopped; the posted read records and
// the end of a refused test. (The program-triggered runs over both links are
// tested without windows in tests/imaging.)
#include "DeviceWindowRig.h"
#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "common/Artifacts.h"
#include "common/RecordingUiServices.h"
#include "common/ScreenCapture.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "controls/ControlRegistration.h"
#include "description/TransCmdInfo.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "devicewindow/DeviceCfgQuickRightDlg.h"
#include "devicewindow/DeviceMainDlg.h"
#include "devicewindow/QuickTestDlgs.h"
#include "imaging/ReadTestResult.h"
#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "pages/library/MultipleConfiguration.h"
#include "shell/Globals.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LibraryTestWindow : public testing::Test {
protected:
    void Start(const sim::ScannerSim::LibraryTestProfile& profile) {
        ASSERT_TRUE(devwin::LoadWindowTables());
        g_currentConfigIndex = kCurrentSettingsIndex;
        sim_.Engine().SetCommand({"INCCQP", "1", "1", "0-1"});
        // The statistics view is there for a device that reports its read counters.
        sim_.Engine().SetCommand({"DBGCNT", "0M0N0D0T", "", "", sim::SimCommand::ReadOnly});
        sim_.SetLibraryTest(profile);
        ASSERT_TRUE(sim_.StartTcp());
        simlink::PointAtTcp(record_, sim_);
        devwin::UseSimModel(record_, model_);
        main_ = devwin::ShowMainWindow(1280, 900);
        w_ = devwin::OpenQuickView(main_, &record_);
        ASSERT_NE(w_, nullptr);
        ASSERT_NE(w_->ImagePanel(), nullptr);
        ASSERT_NE(w_->ImagePanel()->ResultPanel(), nullptr);
        sim_.ClearReceived();
    }
    void TearDown() override {
        CDeviceCfgQuickDlg::SetDialogRunner({});
        devwin::CloseMainWindow(main_, record_);
        sim_.Stop();
        CTransCmdInfo::Instance().Clear();
    }
    // The library test through its dialog: current settings, `intervalMs` apart.
    void StartTest(int intervalMs, bool autoTrigger = false) {
        CDeviceCfgQuickDlg::SetDialogRunner([intervalMs, autoTrigger](wxDialog& dialog) {
            auto* test = dynamic_cast<CTestAutoDlg*>(&dialog);
            if (!test) return int(wxID_CANCEL);
            test->Interval()->ChangeValue(wxString::Format(wxT("%d"), intervalMs));
            test->AutoTrigger()->SetValue(autoTrigger);
            test->Accept();
            return dialog.GetReturnCode();
        });
        SendPrivateMessage(w_->QuickPane(), WM_TEST_ARROW, 0, 0);
    }
    // The read-test commands the simulator got, in order.
    std::vector<std::string> TestCommands() const {
        std::vector<std::string> out;
        for (const std::string& body : sim::FrameBodies(sim_.ReceivedFrames()))
            if (body.find("@TES") == 0) out.push_back(body);
        return out;
    }
    CImageOutPutDlg* Results() const { return w_->ImagePanel()->ResultPanel(); }
    wxString Counts() const {
        CDataParseDlg* page = w_->ImagePanel()->CounterPage();
        return page ? page->Text() : wxString();
    }
    static wxString TotalText(size_t n) { return wxString::Format(wxT("%s:%zu\r\n"), wxString(L"总数"), n); }
    bool WaitForEnd() {
        return widgettest::WaitUntil([&] { return !w_->QuickPane()->TestRunning(); });
    }

    CRecordingUiServices ui_;
    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    CVendrixDlg* main_ = nullptr;
    CDeviceMainDlg* w_ = nullptr;
};

// The device triggers itself here, and the test says when it reads.
TEST_F(LibraryTestWindow, RunIsCountedListedResetAndStopped) {
    sim::ScannerSim::LibraryTestProfile paced;
    paced.intervalMs = 0;
    Start(paced);
    StartTest(30000, true);
    ASSERT_TRUE(w_->ReadTests().automatic.load());
    ASSERT_TRUE(widgettest::WaitUntil([&] { return TestCommands().size() == 2; }));
    // The simulator records "@TESSEN2;" before it answers, and bytes that come with
    // a reply belong to no read: a read is reported only once the run has taken the
    // answer and reads on its own, which it shows by taking a reset request.
    SendPrivateMessage(w_->ImagePanel(), WM_RESET_COUNTERS, 0, 0);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return g_statisticsResetRequest.load() == 0; }));
    for (size_t read = 1; read <= 2; ++read) {
        sim_.ReportLibraryTestRead();
        ASSERT_TRUE(widgettest::WaitUntil([&] { return Counts().StartsWith(TotalText(read)); })) << Counts();
        EXPECT_EQ(size_t(Results()->TestList()->GetItemCount()), read);
    }
    EXPECT_EQ(Results()->CurrentView(), kViewTests);

    // The reset (the message the reset button posts to the image panel) zeroes the
    // running test's counts once the test has taken the request; the next read counts from one.
    SendPrivateMessage(w_->ImagePanel(), WM_RESET_COUNTERS, 0, 0);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return g_statisticsResetRequest.load() == 0; }));
    sim_.ReportLibraryTestRead();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Counts().StartsWith(TotalText(1)); })) << Counts();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Results()->TestList()->GetItemCount() == 3; }));
    widgettest::Pump(30);
    ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(main_), "devicewindow", "library_test_rows.png"));

    // Stopping: the device stops reading, the buttons come back, the device's counters are reset.
    wxCommandEvent click(wxEVT_BUTTON, w_->QuickPane()->Button(kQuickTest)->GetId());
    w_->QuickPane()->Button(kQuickTest)->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(w_->ReadTests().automatic.load());
    EXPECT_TRUE(w_->QuickPane()->Button(kQuickTest)->IsEnabled());
    // One counter reset for each of the two resets during the run, one for its end.
    ASSERT_TRUE(widgettest::WaitUntil([&] {
        const auto bodies = sim::FrameBodies(sim_.ReceivedFrames());
        return std::count(bodies.begin(), bodies.end(), "@DBGCNC;") >= 3;
    }));
    EXPECT_EQ(sim_.LibraryTestReads(), 3u);
    EXPECT_EQ(TestCommands(), (std::vector<std::string>{"@TESLIB0A0B;", "@TESSEN2;", "@TESSEN0;"}));
}

TEST_F(LibraryTestWindow, RefusedStartGivesTheButtonsBack) {
    sim::ScannerSim::LibraryTestProfile refusing;
    refusing.refuse = true;
    Start(refusing);
    StartTest(100);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(w_->ReadTests().automatic.load());
    EXPECT_TRUE(w_->QuickPane()->Button(kQuickTest)->IsEnabled());
    EXPECT_EQ(TestCommands(), std::vector<std::string>{"@TESLIB0A0B;"});
    EXPECT_EQ(Results()->TestList()->GetItemCount(), 0);
}

TEST_F(LibraryTestWindow, PostedReadsAreListedAndOnlyGradedReadsReachTheGradingPanel) {
    Start({});
    CDeviceCfgQuickRightBQDlg* grading = w_->QuickRight()->GradingPanel();
    ASSERT_NE(grading, nullptr);
    const struct {
        uint8_t hasGrades;
        int32_t result, overall;
        int32_t shownAfter;
    } cases[] = {
        {1, 0, 3, -1},   // a failed read keeps its grades out of the panel
        {0, 1, 3, -1},   // no grades
        {1, 1, -1, -1},  // every overall grade missing
        {1, 1, 2, 2},
    };
    int rows = 0;
    for (const auto& c : cases) {
        auto* record = new ReadTestResult();
        record->Reset();
        record->hasGrades = c.hasGrades;
        record->result = c.result;
        record->iso15416[0] = c.overall;
        SendPrivateMessage(w_, WM_READ_TEST_RESULT, 0, reinterpret_cast<intptr_t>(record));
        EXPECT_EQ(grading->Model().OverallGrade(), c.shownAfter) << int(c.hasGrades) << c.result << c.overall;
        EXPECT_EQ(Results()->TestList()->GetItemCount(), ++rows);
    }
    SendPrivateMessage(w_, WM_READ_TEST_RESULT, 0, 0);
    EXPECT_EQ(Results()->TestList()->GetItemCount(), rows);
}

}  // namespace
