// The image panel and its decode-result panel under Xvfb against the scanner
// simulator over TCP ("tcp") and a pseudo-terminal ("serial"): pushed results as
// rows or log lines, the held command queue, the scan monitor, the read counters,
// export and copy.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "common/Artifacts.h"
#include "common/RecordingUiServices.h"
#include "common/ScreenCapture.h"
#include "common/ParamNames.h"
#include "common/TestEnvironment.h"
#include "connection/SaveCfg.h"
#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "shell/LayoutMetrics.h"
#include "sim/ScannerSim.h"

namespace {

using Clock = std::chrono::steady_clock;


// Runs each test over both links. Two threads are at work: the worker polls the device through the
// panel, while the test thread runs the event loop inside the widgettest waits. Tests call
// MakePanel first, push or queue something, and then wait for its effect instead of expecting it
// at once.
class ImagePanel : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        network_ = std::string(GetParam()) == "tcp";
        // The replies are set before the link starts, so even the first query after connecting
        // finds them. A test that needs another reply replaces the entry by setting the same
        // command again.
        for (const sim::SimCommand& c : {sim::SimCommand{"DBGCNT", "7M10N3D120T", "", "", sim::SimCommand::ReadOnly},
                                         sim::SimCommand{"DBGCNC", "", "", "", sim::SimCommand::ReadOnly},
                                         sim::SimCommand{"SCNMTR", "0", "0", "0-1", sim::SimCommand::Ok},
                                         sim::SimCommand{"SCNMTG", "1", "1", "", sim::SimCommand::ReadOnly},
                                         sim::SimCommand{"SCNTMO", "5000", "5000", "0-60000", sim::SimCommand::Ok}})
            sim_.Engine().SetCommand(c);
        if (network_) {
            ASSERT_TRUE(sim_.StartTcp());
            simlink::PointAtTcp(record_, sim_);
        } else {
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 246, record_, &error)) << error;
        }
        cmd_.SetDeviceRecord(&record_);
        ASSERT_NE(cmd_.OpenDevice(&record_, 0), 0);
        if (network_) {
            // OpenDevice may return before the simulator has taken the connection, and a push
            // needs a connected client.
            ASSERT_TRUE(sim_.WaitForConnections(1, 5000));
        }
        // Asked before the panel is built, because MakePanel waits for a counter page to appear.
        cmd_.QueryStatisticsSupport();
        ASSERT_TRUE(cmd_.StatisticsSupported());
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("image panel"), wxPoint(0, 0), wxSize(1100, 700));
    }
    void TearDown() override {
        // The worker calls into the panel, so it is joined before the panel closes. The device
        // link and the simulator go last, after the windows that use them.
        StopWorker();
        // Null when SetUp stopped early or when the test has already closed the panel itself.
        if (panel_) panel_->Close();
        if (frame_) frame_->Destroy();
        widgettest::Pump(20);
        cmd_.CloseDevice(0);
        sim_.Stop();
        g_screenWidth = 1440;
    }

    // Creates the panel, waits until it is complete and only then starts polling. With the default
    // empty libraryNaming the panel is given no source of library names.
    void MakePanel(bool scanMonitor = false, std::function<LibraryNaming()> libraryNaming = {}) {
        CImageOptDlg::Setup setup;
        setup.libraryNaming = std::move(libraryNaming);
        setup.command = &cmd_;
        setup.scanMonitorSupported = scanMonitor;
        panel_ = new CImageOptDlg(frame_, setup);
        frame_->Show();
        panel_->SetSize(frame_->GetClientSize());
        // The statistics page announces itself through the event loop.
        ASSERT_TRUE(widgettest::WaitUntil([&] { return panel_->CounterPage() != nullptr; }));
        // Drops what was sent while connecting, so Sent reports only frames from here on. It comes
        // before the worker starts, or the worker's first frames could be lost with the rest.
        sim_.ClearReceived();
        // The counter goes up after PollDevice returns, so steps_ counts finished steps and never
        // one that is still running.
        worker_ = std::thread([this] {
            while (!stop_.load()) {
                panel_->PollDevice();
                ++steps_;
            }
        });
        // The first steps make the one-time queries; bytes pushed during an
        // exchange of those belong to it.
        ASSERT_TRUE(WaitSteps(2));
    }
    // May be called twice: once joined, the thread is no longer joinable, so the call from
    // TearDown after a test's own call does nothing more.
    void StopWorker() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }
    // Lets the worker make `count` more poll steps.
    bool WaitSteps(size_t count) {
        // A step already running counts as the first one. With a count of 2 at least one whole
        // step therefore starts and ends after this call, while a count of 1 may be met by the
        // step in progress.
        const size_t target = steps_.load() + count;
        return widgettest::WaitUntil([&] { return steps_.load() >= target; });
    }
    // Returns the bodies of the received frames that start with prefix, in order of arrival. The
    // leading # or @ and the closing semicolon are kept, and the empty default prefix matches
    // every frame.
    std::vector<std::string> Sent(const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (const std::string& f : sim_.ReceivedFrames())
            if (sim::FrameBody(f).rfind(prefix, 0) == 0) out.push_back(sim::FrameBody(f));
        return out;
    }
    // Over TCP the codes travel in one frame with all their fields. Over serial only the data is
    // sent, with nothing between the codes, so FIRST and SECOND arrive as FIRSTSECOND.
    std::string ResultsFrame(const std::vector<sim::SimBarcode>& codes) {
        if (network_) return sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload(codes));
        std::string bytes;
        for (const auto& c : codes) bytes += c.data;
        return bytes;
    }
    wxString Cell(wxListCtrl* list, long row, int column) { return list->GetItemText(row, column); }

    CRecordingUiServices ui_;
    bool network_ = false;
    sim::ScannerSim sim_;
    DeviceRecord record_;
    CSaveCfg cmd_;
    wxFrame* frame_ = nullptr;
    CImageOptDlg* panel_ = nullptr;
    // Must be joined before the fixture is destroyed, because destroying a running std::thread
    // ends the program.
    std::thread worker_;
    // Read or written by both threads, hence atomic, as is the step counter.
    std::atomic<bool> stop_{false};
    std::atomic<size_t> steps_{0};
};


TEST_P(ImagePanel, PushedResultsBecomeRowsOrLogLinesAndReachTheCounters) {
    MakePanel();
    CImageOutPutDlg* out = panel_->ResultPanel();
    sim::SimBarcode a, b;
    a.data = "FIRST";
    b.data = "SECOND";
    // The second code comes without a quality, a time and one named key, to show how a row
    // displays missing values.
    b.quality = 0;
    b.time = "";
    b.leftOutKeys = {"BQ15416_cQZ"};
    ASSERT_TRUE(sim_.Push(ResultsFrame({a, b})));
    if (network_) {
        wxListCtrl* list = out->ResultList();
        ASSERT_TRUE(widgettest::WaitUntil([&] { return list->GetItemCount() == 2; }));
        EXPECT_TRUE(list->IsShown());
        EXPECT_FALSE(out->Log()->IsShown());
        EXPECT_EQ(list->GetColumnCount(), 11);
        EXPECT_EQ(Cell(list, 0, 1), wxT("FIRST"));
        EXPECT_EQ(Cell(list, 0, 7), wxT("A"));
        EXPECT_EQ(Cell(list, 0, 8), wxT("12"));
        EXPECT_EQ(Cell(list, 1, 1), wxT("SECOND"));
        EXPECT_EQ(Cell(list, 1, 4), wxT("127.0.0.1"));
        // A single backslash fills a cell that has no value; the first code has A and 12 in the
        // same columns.
        EXPECT_EQ(Cell(list, 1, 7), wxT("\\"));
        EXPECT_EQ(Cell(list, 1, 8), wxT("\\"));
        // The history is a flat list of cells: 2 rows of 11 columns make 22.
        EXPECT_EQ(out->History().ResultRows().size(), 22u);
    } else {
        ASSERT_TRUE(widgettest::WaitUntil([&] { return out->Log()->GetValue().Contains(wxT("FIRSTSECOND")); }));
        EXPECT_TRUE(out->Log()->IsShown());
        EXPECT_FALSE(out->ResultList()->IsShown());
    }
    // The counters follow the results and reach the statistics page.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return out->StatisticsPage()->Text().Contains(wxString(L"总数:10")); }));
    EXPECT_TRUE(out->StatisticsPage()->Text().Contains(wxString(L"成功数量:7")));
    // The simulator's fixed reply 7M10N3D120T leads to these texts: 10 in total, 7 successful, and
    // 120 / 7 = 17.14 as the average.
    EXPECT_TRUE(out->StatisticsPage()->Text().Contains(wxString(L"解码平均时间(ms):17.14")));

    // More pushes in quick succession: counter reads stay 500 ms apart.
    ASSERT_TRUE(widgettest::WaitUntil([&] {
        // The push sits inside the wait condition, so every evaluation sends one more result until
        // the fourth counter read has arrived.
        EXPECT_TRUE(sim_.Push(ResultsFrame({a})));
        EXPECT_TRUE(WaitSteps(1));
        return Sent("#DBGCNT").size() >= 4;
    }));
    // The worker is still sending. Frames are fetched before times, so a frame that arrives
    // between the two calls can only make times the longer list, and each index below stays valid.
    const auto frames = sim_.ReceivedFrames();
    const auto times = sim_.ReceivedFrameTimes();
    std::vector<Clock::time_point> counterTimes;
    for (size_t i = 0; i < frames.size(); ++i)
        if (sim::FrameBody(frames[i]).rfind("#DBGCNT", 0) == 0) counterTimes.push_back(times[i]);
    // The device sees when each read arrived, not when it was sent: on a busy
    // machine one read may reach it late and the next one on time, which shortens
    // a single gap. Over several reads that delay counts once, while reads that
    // followed every push would come one push apart.
    ASSERT_GE(counterTimes.size(), 4u);
    // Four reads have three gaps. If reads 500 ms apart span 1500 ms and the first arrives 300 ms
    // late, 1200 / 3 = 400 ms still passes.
    const auto spanned = counterTimes.back() - counterTimes.front();
    EXPECT_GE(spanned / static_cast<int>(counterTimes.size() - 1), std::chrono::milliseconds(400))
        << "reads over " << std::chrono::duration_cast<std::chrono::milliseconds>(spanned).count() << " ms";

    frame_->Raise();
    widgettest::Pump(100);
    ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(frame_), "imaging",
                                      std::string(GetParam()) + "_results.png"));
}

// A reader in continuous mode sends its results without being asked, and a
// trigger sent from the page reads one more; every one of them reaches the panel.
TEST_P(ImagePanel, ResultsTheDeviceSendsByItselfReachThePanel) {
    // The owner window's library, renamed while results come in.
    auto names = std::make_shared<std::vector<wxString>>(std::vector<wxString>{wxT("Day"), wxT("Night")});
    // The callback shares the vector and copies it on each call, so a later change to the names is
    // seen the next time the panel asks.
    MakePanel(false, [names] {
        LibraryNaming naming;
        naming.hasDeviceWindow = true;
        naming.entryNames = *names;
        return naming;
    });
    CImageOutPutDlg* out = panel_->ResultPanel();
    // Counts how often data is shown. The log is searched for every occurrence, going on after the
    // end of the last match, because results there are not separated; the list is compared row by
    // row in column 1.
    auto shown = [&](const wxString& data) {
        if (!network_) {
            const wxString log = out->Log()->GetValue();
            size_t n = 0;
            for (size_t at = log.find(data); at != wxString::npos; at = log.find(data, at + data.length())) ++n;
            return n;
        }
        size_t n = 0;
        for (long row = 0; row < out->ResultList()->GetItemCount(); ++row)
            n += Cell(out->ResultList(), row, 1) == data ? 1 : 0;
        return n;
    };
    sim::SimBarcode continuous;
    continuous.data = "AUTOREAD";
    continuous.leftOutKeys = {"BQ15415_cALL"};
    continuous.libraryId = 2;
    sim_.StartPushingResults({continuous}, 50);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return shown(wxT("AUTOREAD")) >= 3; }));
    sim_.StopPushingResults();
    // Read after pushing has stopped, so the number is final. Equality then shows that no result
    // was lost and none was shown twice.
    const size_t pushed = sim_.PushedResultCount();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return shown(wxT("AUTOREAD")) == pushed; }));
    EXPECT_TRUE(Sent("@SCNTRG").empty());
    if (network_) {
        // libraryId 2 picks the second of the two names, so the ids count from 1.
        EXPECT_EQ(Cell(out->ResultList(), 0, 9), wxT("Night"));
    }
    (*names)[1] = wxT("Evening");

    sim::SimBarcode triggered;
    triggered.data = "TRIGREAD";
    triggered.libraryId = 2;
    // With 0 in place of 50 nothing is pushed until a trigger arrives, which is why exactly one
    // more result is expected below.
    sim_.StartPushingResults({triggered}, 0);
    panel_->QueueCommand(wxT("#SCNTRG1"));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return shown(wxT("TRIGREAD")) == 1; }));
    EXPECT_EQ(sim_.PushedResultCount(), pushed + 1);
    EXPECT_EQ(Sent("#SCNTRG"), std::vector<std::string>{"#SCNTRG1;"});
    if (network_) {
        const long last = out->ResultList()->GetItemCount() - 1;
        EXPECT_EQ(Cell(out->ResultList(), last, 1), wxT("TRIGREAD"));
        EXPECT_EQ(Cell(out->ResultList(), last, 4), wxT("127.0.0.1"));
        // Same library id as before, but this row came in after the renaming and carries the new
        // name.
        EXPECT_EQ(Cell(out->ResultList(), last, 9), wxT("Evening"));
    }
}

TEST_P(ImagePanel, CommandsQueuedWhileThePageIsHiddenGoOutAfterReentryInOrder) {
    MakePanel();
    panel_->OnPageLeave();
    panel_->QueueCommand(wxT("#SCNTMO6000"));
    panel_->QueueCommand(wxT("#SCNTMO7000"));
    // Gives the worker several chances to send, so that the empty result below comes from the
    // hidden page and not from checking too early.
    ASSERT_TRUE(WaitSteps(5));
    EXPECT_TRUE(Sent("#SCNTMO").empty());
    panel_->OnPageEnter();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Sent("#SCNTMO").size() == 2; }));
    EXPECT_EQ(Sent("#SCNTMO"), (std::vector<std::string>{"#SCNTMO6000;", "#SCNTMO7000;"}));
    // Counted once each reply is in.
    EXPECT_TRUE(widgettest::WaitUntil([&] { return panel_->CommandsSent() == 2u; }));
    // After Close nothing more is taken.
    StopWorker();
    // The worker has to be joined before this call, as it would otherwise go on polling a closed
    // panel.
    panel_->Close();
    // Keeps TearDown from closing the panel a second time.
    panel_ = nullptr;
}

TEST_P(ImagePanel, ScanMonitorStopsTheLiveImageWhenTheDeviceSaysSo) {
    MakePanel(true);
    panel_->StartPreview();
    EXPECT_TRUE(panel_->LiveRunning());
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !Sent("@SCNMTR1").empty(); }));
    // The fixture answers this query with 1, which lets the live image go on until the reply is
    // changed below.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !Sent("@SCNMTG*").empty(); }));
    sim_.Engine().SetCommand({"SCNMTG", "0", "0", "", sim::SimCommand::ReadOnly});
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !panel_->LiveRunning(); }));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !Sent("@SCNMTR0").empty(); }));
    // Counted only after the stop command has gone out, so a query made before the stop is already
    // included.
    const size_t queries = Sent("@SCNMTG").size();
    // Two more scan-monitor periods of polling: no further query.
    const auto until = Clock::now() + std::chrono::milliseconds(2 * CImageOptDlg::kScanMonitorSpacingMs + 200);
    // Waiting on the clock through WaitUntil keeps the event loop running, and the worker polls
    // meanwhile, so an unwanted query would have time to show up.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Clock::now() >= until; }));
    EXPECT_EQ(Sent("@SCNMTG").size(), queries);
}

TEST_P(ImagePanel, ScanMonitorQueryRefusedIsNeverAskedAgain) {
    // Set before the panel exists, so the very first query is already refused.
    sim_.Engine().SetCommand({"SCNMTG", "", "", "", sim::SimCommand::Nak});
    MakePanel(true);
    panel_->StartPreview();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !panel_->ScanMonitorQuerySupported(); }));
    EXPECT_EQ(Sent("@SCNMTG").size(), 1u);
    // Longer than one spacing period, so a repeated query would fall within the wait.
    const auto until = Clock::now() + std::chrono::milliseconds(CImageOptDlg::kScanMonitorSpacingMs + 500);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Clock::now() >= until; }));
    EXPECT_EQ(Sent("@SCNMTG").size(), 1u);
    // A refused query only ends the asking; the live image is not stopped by it.
    EXPECT_TRUE(panel_->LiveRunning());
}

TEST_P(ImagePanel, CopyEqualsTheTextFileAndHiddenColumnsStayOut) {
    MakePanel();
    CImageOutPutDlg* out = panel_->ResultPanel();
    sim::SimBarcode a;
    // Chinese text makes the code page of the exported file matter, which plain ASCII would not.
    a.data = "中文码";
    ASSERT_TRUE(sim_.Push(ResultsFrame({a})));
    // Waits on the history and not on a widget, because both links fill it.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !out->History().ResultRows().empty(); }));
    if (network_) {
        // Takes the place of the column dialog. The flags are in column order, and clearing 2 and
        // 5 hides those two columns.
        CImageOutPutDlg::SetColumnChooser([](wxWindow*, const std::vector<wxString>& titles, std::vector<uint8_t>& f) {
            EXPECT_EQ(titles.size(), 11u);
            f[2] = f[5] = 0;
            return true;
        });
        out->OnCustom();
        // The chooser is static and would otherwise stay in force for later tests.
        CImageOutPutDlg::SetColumnChooser({});
        // A hidden column stays in the list with width 0, so the numbers of the columns after it
        // do not shift.
        EXPECT_EQ(out->ResultList()->GetColumnWidth(2), 0);
        EXPECT_GT(out->ResultList()->GetColumnWidth(1), out->ResultList()->GetColumnWidth(0));
    }
    const std::string path = testenv::MakeTempDir("copy") + "/codes.txt";
    ASSERT_TRUE(out->ExportToFile(wxString::FromUTF8(path)));
    out->OnCopy();
    wxString clip;
    {
        // Keeps the clipboard open only for this block and closes it at the closing brace.
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        wxTextDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        clip = data.GetText();
    }
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    // The file is written in code page 936 while the clipboard holds Unicode, so the bytes are
    // converted before the two are compared.
    EXPECT_EQ(wxString(platform::CodePageToWide(bytes, 936)), clip);
    EXPECT_TRUE(clip.Contains(wxString(L"中文码")));
    if (network_) {
        EXPECT_FALSE(clip.Contains(out->ResultTitles()[2]));
        EXPECT_FALSE(clip.Contains(wxT("SIM0001")) && clip.Contains(wxT("00:11:22:33:44:55")));
    }
    // A file that cannot be written is reported, not passed over.
    EXPECT_FALSE(out->ExportToFile(wxString::FromUTF8(testenv::MakeTempDir("copy") + "/missing/codes.txt")));
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_TRUE(ui_.Messages().back().text.Contains(wxT("missing/codes.txt")));
}

// Runs every TEST_P above once per link, and LinkName supplies the ending of each test's name.
INSTANTIATE_TEST_SUITE_P(Links, ImagePanel, ::testing::Values("tcp", "serial"), testenv::LinkName);

// Needs no device or worker, so it stands outside the fixture and builds the result panel directly
// in a frame.
TEST(ImagePanelWide, ColumnsScaleOnAWideScreen) {
    testenv::InstallProgramFiles(true);
    // Set before the panel is built, because the widths are checked straight after construction.
    // The value is twice the 1440 put back at the end.
    g_screenWidth = 2880;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("wide"), wxPoint(0, 0), wxSize(1200, 400));
    OutPutSettings settings;
    settings.connectionType = 2;
    auto* out = new CImageOutPutDlg(frame, settings, RowContext{}, frame, {});
    EXPECT_EQ(out->ResultList()->GetColumnWidth(1), 400);
    EXPECT_EQ(out->ResultList()->GetColumnWidth(4), 280);
    frame->Destroy();
    // The width is a global, so it is restored for the tests that run afterwards.
    g_screenWidth = 1440;
}

}  // namespace
