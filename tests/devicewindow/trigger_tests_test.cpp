// The trigger and extended read tests of the configuration window under Xvfb,
// started from the quick view against the scanner simulator over a
// pseudo-terminal and over TCP: the frames the device receives, the counts of
// the statistics view, the rows of the test view, and a device that sends
// nothing but noise.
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
#include "devicewindow/DeviceMainDlg.h"
#include "devicewindow/QuickTestDlgs.h"
#include "imaging/ResultHistory.h"
#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "pages/library/MultipleConfiguration.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "sim/CommandEngine.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using sim::SimCommand;
using Profile = sim::ScannerSim::ReadTestProfile;

// Peak resident memory of this process in KiB (VmHWM).
long PeakRssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

class ReadTestWindow : public testing::Test {
protected:
    // `extended` offers TESSRN (the extended test and its row layout).
    void Start(bool serial, const Profile& profile, bool extended = true) {
        ASSERT_TRUE(devwin::LoadWindowTables());
        g_currentConfigIndex = kCurrentSettingsIndex;
        for (const SimCommand& c : std::vector<SimCommand>{
                 {"IMGGWH", "640W480H", "", "", SimCommand::ReadOnly},
                 {"IMGGBD", "8", "", "", SimCommand::ReadOnly},
                 {"SCNITG", "0", "", "", SimCommand::ReadOnly},
                 {"DBGCNT", "0M0N0D0T", "", "", SimCommand::ReadOnly},  // the statistics view
             })
            sim_.Engine().SetCommand(c);
        if (extended) sim_.Engine().SetCommand({"TESSRN", "1", "", "", SimCommand::ReadOnly});
        else sim_.Engine().RemoveCommand("TESSRN");
        sim_.SetReadTestProfile(profile);
        if (serial) {
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 246, record_, &error)) << error;
            record_.serialNumber = wxT("SIM0001");
        } else {
            ASSERT_TRUE(sim_.StartTcp());
            simlink::PointAtTcp(record_, sim_);
        }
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

    // The count dialog of the test answered with `count`, as the user would.
    void AnswerCount(int count) {
        CDeviceCfgQuickDlg::SetDialogRunner([count](wxDialog& dialog) {
            auto* counts = dynamic_cast<CTestAutoExDlg*>(&dialog);
            if (!counts) return int(wxID_CANCEL);
            counts->CountBox()->ChangeValue(wxString::Format(wxT("%d"), count));
            counts->Accept();
            return dialog.GetReturnCode();
        });
    }
    // Starts the trigger test with `count` triggers and waits for its end message.
    void RunTriggerTest(int count) {
        AnswerCount(count);
        SendPrivateMessage(w_->QuickPane(), WM_TRIGGER_ARROW, 0, 0);
        ASSERT_TRUE(w_->QuickPane()->TriggerRunning());
        ASSERT_TRUE(widgettest::WaitUntil([&] { return !w_->QuickPane()->TriggerRunning(); }));
        widgettest::Pump(30);
    }
    void RunExtendedTest(int count) {
        AnswerCount(count);
        SendPrivateMessage(w_->QuickPane(), WM_TEST_ARROW, 0, 0);
        ASSERT_TRUE(w_->QuickPane()->TestRunning());
        ASSERT_TRUE(widgettest::WaitUntil([&] { return !w_->QuickPane()->TestRunning(); }));
        widgettest::Pump(30);
    }

    std::vector<std::string> Sent() const { return sim::FrameBodies(sim_.ReceivedFrames()); }
    size_t CountSent(const std::string& body) const {
        const std::vector<std::string> sent = Sent();
        return size_t(std::count(sent.begin(), sent.end(), body));
    }
    // The read-test frames only, in order (the image panel's own commands left out).
    std::vector<std::string> TestFrames() const {
        std::vector<std::string> frames;
        for (const std::string& b : Sent())
            for (const char* name : {"SCNITG", "TESSRN", "TESSEN", "TESQST"})
                if (b.find(name) != std::string::npos) frames.push_back(b);
        return frames;
    }
    wxString StatisticsText() const {
        CDataParseDlg* view = w_->ImagePanel()->CounterPage();
        return view ? view->Text() : wxString();
    }
    wxString ExpectedStatistics() const {
        return CountsText(sim_.ReadTestSuccesses(), sim_.ReadTestReads(), sim_.ReadTestTimeSum(), &TranslateText);
    }
    wxListCtrl* TestList() const { return w_->ImagePanel()->ResultPanel()->TestList(); }
    void Shot(const std::string& name) {
        ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(main_), "devicewindow", "read_tests_" + name + ".png"));
    }

    CRecordingUiServices ui_;
    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    CVendrixDlg* main_ = nullptr;
    CDeviceMainDlg* w_ = nullptr;
};

class ReadTestOverLink : public ReadTestWindow, public testing::WithParamInterface<const char*> {
protected:
    bool Serial() const { return std::string(GetParam()) == "serial"; }
};

TEST_P(ReadTestOverLink, TriggerCountOfThreeTriggersThreeTimesAndStopsOnce) {
    Profile p;
    p.results = {1, 0, 1};
    p.endPacketAfterTrigger = true;  // each wait ends with the device's end packet
    Start(Serial(), p);
    RunTriggerTest(3);
    EXPECT_EQ(TestFrames(), (std::vector<std::string>{"@SCNITG1;", "@SCNITG1;", "@SCNITG1;", "@SCNITG0;"}));
    EXPECT_EQ(sim_.ReadTestReads(), 3);
    EXPECT_EQ(sim_.ReadTestSuccesses(), 2);
    EXPECT_EQ(StatisticsText(), ExpectedStatistics());
    EXPECT_FALSE(w_->ReadTests().trigger.load());
    // The extended layout: a row per code, the failed read as "NG".
    ASSERT_EQ(TestList()->GetItemCount(), 3);
    EXPECT_EQ(TestList()->GetItemText(0, 1), wxT("1234"));
    int failed = 0;
    for (int row = 0; row < 3; ++row) failed += TestList()->GetItemText(row, 1) == wxT("NG");
    EXPECT_EQ(failed, 1);
    Shot(std::string("trigger_") + GetParam());
}

TEST_P(ReadTestOverLink, ExtendedTestEndsWhenTheDeviceIsDone) {
    Profile p;
    p.results = {1, 1, 0};
    Start(Serial(), p);
    g_currentConfigIndex = 2;
    RunExtendedTest(50);
    const std::vector<std::string> frames = TestFrames();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0], "@TESSRN0A3B50C;");
    EXPECT_EQ(frames[1], "@TESSEN1;");
    EXPECT_EQ(frames.back(), "@TESSEN0;");
    EXPECT_GE(CountSent("@TESQST*;"), 1u);
    // Every read the device made was counted, also those that came just before
    // the status that ended the test.
    EXPECT_EQ(sim_.ReadTestReads(), 50);
    EXPECT_EQ(StatisticsText(), ExpectedStatistics());
    EXPECT_EQ(TestList()->GetItemCount(), 50);
    EXPECT_FALSE(w_->ReadTests().debug.load());
    Shot(std::string("extended_") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Links, ReadTestOverLink, testing::Values("serial", "tcp"));

TEST_F(ReadTestWindow, PlainLayoutListsOneRowPerRead) {
    Profile p;
    p.results = {0, 1};
    p.endPacketAfterTrigger = true;
    p.badPackets = true;  // a broken packet before each read is skipped
    Start(false, p, false);
    RunTriggerTest(2);
    EXPECT_EQ(StatisticsText(), ExpectedStatistics());
    ASSERT_EQ(TestList()->GetItemCount(), 2);
    // Newest first in the plain layout: the failed read below the good one.
    EXPECT_EQ(TestList()->GetItemText(0, 1), TranslateText(wxT("ID_TEST_RESULT_READ_OK"), wxString(L"读取成功")));
    EXPECT_EQ(TestList()->GetItemText(1, 1), TranslateText(wxT("ID_TEST_RESULT_READ_ERROR"), wxString(L"未识别!")));
    Shot("trigger_plain");
}

TEST_F(ReadTestWindow, SilentDeviceCountsEachTriggerAsFailed) {
    Profile p;
    p.silent = true;
    p.triggerWait = "0";
    Start(false, p);
    RunTriggerTest(2);
    EXPECT_EQ(CountSent("@SCNITG1;"), 2u);
    EXPECT_EQ(StatisticsText(), CountsText(0, 2, 0, &TranslateText));
    EXPECT_EQ(TestList()->GetItemCount(), 0);
}

TEST_F(ReadTestWindow, ResetDuringRunZeroesTheCounts) {
    Profile p;
    p.endPacketAfterTrigger = true;
    Start(false, p);
    // The user resets the counts while the device answers the second trigger,
    // so the third trigger starts from zero.
    int triggers = 0;
    sim_.SetImageResponder([&triggers](const std::string& frame, std::string&) {
        if (sim::FrameBody(frame) == "@SCNITG1;" && ++triggers == 2) g_statisticsResetRequest = 1;
        return false;
    });
    RunTriggerTest(4);
    sim_.SetImageResponder({});
    EXPECT_EQ(sim_.ReadTestReads(), 4);
    // Reads 2 and 3 (10 + k % 7 ms each) are left.
    EXPECT_EQ(StatisticsText(), CountsText(2, 2, 12 + 13, &TranslateText));
    EXPECT_EQ(g_statisticsResetRequest.load(), 0);
}

TEST_F(ReadTestWindow, RefusedExtendedStartEndsTheTest) {
    Profile p;
    p.refuseExtendedStart = true;
    Start(false, p);
    RunExtendedTest(10);
    EXPECT_EQ(TestFrames(), (std::vector<std::string>{"@TESSRN1A0B10C;"}));
    EXPECT_FALSE(w_->ReadTests().debug.load());
}

// 50 MiB of noise between a trigger's reply and its result: the test buffer
// keeps its first size and the result still arrives.
TEST_F(ReadTestWindow, NoiseDuringTriggerTestLeavesMemoryBounded) {
    Profile p;
    p.noiseBytes = 50ull << 20;
    p.endPacketAfterTrigger = true;
    p.triggerWait = "60000";  // the wait ends with the end packet, after the noise
    Start(true, p);
    const long before = PeakRssKiB();
    RunTriggerTest(1);
    const long after = PeakRssKiB();
    EXPECT_EQ(sim_.ReadTestNoiseSent(), p.noiseBytes);
    EXPECT_EQ(w_->TestBuffer().Capacity(), CReadTestBuffer::kFirstCapacity);
    EXPECT_EQ(StatisticsText(), CountsText(1, 1, sim_.ReadTestTimeSum(), &TranslateText));
    RecordProperty("test_buffer_capacity", static_cast<int>(w_->TestBuffer().Capacity()));
    RecordProperty("peak_rss_growth_kib", static_cast<int>(after - before));
    std::printf("test buffer capacity %u bytes, peak RSS %ld KiB -> %ld KiB\n", w_->TestBuffer().Capacity(), before,
                after);
}

}  // namespace
