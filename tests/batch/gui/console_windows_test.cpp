// The console windows and the device log window under a display, against the
// scanner simulator: the port console page over a pseudo-terminal, the device
// console window lent to a stand-in of the configuration window's worker, and the
// log window over the simulator's TCP log port.
#include "DialogTestSupport.h"
#include "batch/ui/CmdDlg.h"
#include "batch/ui/CmdOnLineDlg.h"
#include "batch/ui/CommandCenterDlg.h"
#include "batch/ui/DeviceLogDlg.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "common/TestFiles.h"
#include "connection/SaveCfg.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "shell/widgets/HistoryCombo.h"
#include "shell/widgets/SkinButtons.h"
#include "sim/ScannerSim.h"
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"
#include "tests/connection/SimLink.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

using dlgtest::Press;
using dlgtest::WaitUntil;

namespace {

void SaveScreenshot(wxWindow* window, const char* name) {
    testenv::SaveArtifact(testenv::CaptureWindow(window), "batch", name);
}

void Choose(wxChoice* list, const wxString& text) {
    const int at = list->FindString(text);
    ASSERT_NE(at, wxNOT_FOUND) << text;
    list->SetSelection(at);
}

bool LogShows(CCommandCenterDlg* panel, const wxString& text) {
    return panel->LogView()->GetValue().Find(text) != wxNOT_FOUND;
}

}  // namespace

TEST(PortConsolePage, OpensAPortSendsHexAndKeepsItsHistory) {
    testenv::InstallProgramFiles(true);
    CRecordingUiServices ui;
    sim::ScannerSim sim{simlink::BasicTable()};
    DeviceRecord record;
    std::string error;
    ASSERT_TRUE(simlink::StartSerial(sim, 244, record, &error)) << error;

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("console"), wxDefaultPosition, wxSize(1100, 700));
    auto* page = new CCmdDlg(frame);
    frame->Show();
    CCommandCenterDlg* panel = page->Panel();
    EXPECT_FALSE(panel->SendButton()->IsEnabled());
    EXPECT_TRUE(page->List(CCmdDlg::kBaudId)->IsEnabled());  // a serial port is chosen

    const int at = page->PortList()->FindString(wxT("COM244"));
    ASSERT_NE(at, wxNOT_FOUND);
    page->PortList()->SetSelection(at);
    page->OnPortChange();
    Choose(page->List(CCmdDlg::kBaudId), wxT("9600"));
    Choose(page->List(CCmdDlg::kDataBitsId), wxT("7"));
    page->List(CCmdDlg::kParityId)->SetSelection(2);  // even
    Choose(page->List(CCmdDlg::kStopBitsId), wxT("2"));
    Press(page, CCmdDlg::kOpenId);
    ASSERT_TRUE(page->IsOpen());
    EXPECT_TRUE(panel->SendButton()->IsEnabled());
    EXPECT_FALSE(page->List(CCmdDlg::kBaudId)->IsEnabled());
    EXPECT_EQ(page->Port().Record().serialSettings.byte_size, 7);
    EXPECT_EQ(page->Port().Record().serialSettings.parity, 2);
    EXPECT_EQ(page->Port().Record().serialSettings.stop_bits, 2);

    // The typed text becomes hexadecimal when hex send is switched on.
    panel->CommandBox()->SetValue(wxT("QRYPDN"));
    panel->Check(CCommandCenterDlg::kHexSendId)->SetValue(true);
    panel->OnHexSendToggle();
    EXPECT_EQ(panel->CommandBox()->GetValue(), wxT("51 52 59 50 44 4E"));
    Press(panel, CCommandCenterDlg::kSendId);
    ASSERT_TRUE(WaitUntil([&] { return LogShows(panel, wxT("QRYPDNZEPH-HS100<ACK>;")); }, 10000));
    EXPECT_EQ(sim.ReceivedFrames().back(), std::string("~\x01") + "0000@QRYPDN;\x03");
    panel->Check(CCommandCenterDlg::kHexSendId)->SetValue(false);
    panel->OnHexSendToggle();
    EXPECT_EQ(panel->CommandBox()->GetValue(), wxT("QRYPDN"));

    // Hex display rebuilds the view.
    panel->Check(CCommandCenterDlg::kHexDisplayId)->SetValue(true);
    panel->OnHexDisplayToggle();
    EXPECT_TRUE(panel->LogView()->GetValue().StartsWith(wxT("51 52 59 50 44 4E\n")));

    // One and a half stop bits are refused with a message; the list goes back.
    Choose(page->List(CCmdDlg::kStopBitsId), wxT("1.5"));
    page->OnStopBitsChange();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.Find(wxT("1.5")), wxNOT_FOUND);
    EXPECT_EQ(page->List(CCmdDlg::kStopBitsId)->GetStringSelection(), wxT("2"));
    SaveScreenshot(frame, "port_console.png");

    // Closing gives the lists back.
    Press(page, CCmdDlg::kOpenId);
    EXPECT_FALSE(page->IsOpen());
    EXPECT_TRUE(page->PortList()->IsEnabled());
    EXPECT_FALSE(panel->SendButton()->IsEnabled());

    // The history survives the panel in the combo box's own format.
    frame->Destroy();
    WaitUntil([] { return false; }, 100);
    wxFileInputStream in(CCommandCenterDlg::HistoryPath());
    ASSERT_TRUE(in.IsOk());
    auto* probe = new wxFrame(nullptr, wxID_ANY, wxT("probe"));
    auto* combo = new CHistoryCombo(probe, wxID_ANY);
    ASSERT_TRUE(combo->Load(in));
    ASSERT_FALSE(combo->History().empty());
    EXPECT_EQ(combo->History()[0], wxT("51 52 59 50 44 4E"));
    probe->Destroy();
    sim.Stop();
}

TEST(PortConsolePage, HistoryFileIsReplacedNotRewrittenInPlace) {
    // Until the new history is complete the old file stays as it was: a reader
    // that holds it open (as a write that fails midway would leave it) sees it whole.
    testenv::InstallProgramFiles(true);
    const std::string path = CCommandCenterDlg::HistoryPath().utf8_string();
    const std::string old = "an older history of the console, longer than an empty one";
    ASSERT_TRUE(platform::WriteFileAtomically(path, old));
    std::ifstream held(path, std::ios::binary);
    ASSERT_TRUE(held.is_open());
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("console"), wxDefaultPosition, wxSize(1100, 700));
    auto* panel = new CCommandCenterDlg(frame);
    frame->Show();
    panel->CommandBox()->AddString(wxT("QRYPSN"));
    frame->Destroy();
    ASSERT_TRUE(WaitUntil([&] {
        std::string now;
        return platform::ReadWholeFile(path, now) && now != old;
    }));
    const std::string seen((std::istreambuf_iterator<char>(held)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, old);
    wxFileInputStream in(CCommandCenterDlg::HistoryPath());
    ASSERT_TRUE(in.IsOk());
    auto* probe = new wxFrame(nullptr, wxID_ANY, wxT("probe"));
    auto* combo = new CHistoryCombo(probe, wxID_ANY);
    ASSERT_TRUE(combo->Load(in));
    ASSERT_EQ(combo->History().size(), 1u);
    EXPECT_EQ(combo->History()[0], wxT("QRYPSN"));
    probe->Destroy();
}

TEST(DeviceConsoleWindow, LentToTheWorkerAndGivenBackOnClose) {
    testenv::InstallProgramFiles(true);
    sim::ScannerSim sim{simlink::BasicTable()};
    DeviceRecord record;
    std::string error;
    ASSERT_TRUE(simlink::StartSerial(sim, 245, record, &error)) << error;
    CSaveCfg cfg(&record);
    ASSERT_EQ(cfg.OpenDevice(&record, 0), 1);

    // The configuration window's worker: the console when one is lent, else its
    // own step (a query in place of the live image).
    CConsoleSlot slot;
    std::atomic<bool> stop{false};
    std::atomic<int> ownReplies{0};
    std::thread worker([&] {
        while (!stop) {
            if (slot.Poll()) continue;
            wxString value;
            if (cfg.QueryValue(wxT("QRYPDN"), wxT(""), value, nullptr, wxT(""), false)) ++ownReplies;
        }
    });

    bool ran = false;
    wxTheApp->CallAfter([&] {
        ran = true;
        CCmdOnLineDlg* dlg = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CCmdOnLineDlg*>(window); d && d->IsModal()) dlg = d;
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetTitle(), wxString::FromUTF8("命令交互"));
        EXPECT_TRUE(slot.HasConsole());
        CCommandCenterDlg* panel = dlg->Panel();
        panel->CommandBox()->SetValue(wxT("QRYPSN"));
        Press(panel, CCommandCenterDlg::kSendId);
        EXPECT_TRUE(WaitUntil([&] { return LogShows(panel, wxT("QRYPSNSIM0001<ACK>;")); }, 10000));
        SaveScreenshot(dlg, "device_console.png");
        // The device keeps the reply of the next command; closing while the
        // worker waits for it returns once the worker has left the panel.
        sim.DropNextReplies(1);
        const size_t before = sim.ReceivedFrames().size();
        panel->CommandBox()->SetValue(wxT("QRYFWV"));
        Press(panel, CCommandCenterDlg::kSendId);
        EXPECT_TRUE(sim.WaitForFrames(before + 1, 10000));
        Press(dlg, wxID_CANCEL);
    });
    const int result = RunDeviceCommandConsole(nullptr, &cfg, &slot);
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_FALSE(slot.HasConsole());
    const int replies = ownReplies;
    EXPECT_TRUE(WaitUntil([&] { return ownReplies > replies; }, 10000));  // the worker's own step is back
    stop = true;
    worker.join();
    cfg.CloseDevice(0);
    sim.Stop();
}

// The window covers the screen from its top-left corner as it shows, where the
// display has it (no window manager places it in these tests): centred over the
// configuration window at the screen's size, its send button lay off the screen.
TEST(DeviceConsoleWindow, ShowsOverTheWholeScreenFromItsTopLeftCorner) {
    testenv::InstallProgramFiles(true);
    auto* owner = new wxFrame(nullptr, wxID_ANY, wxT("configuration"), wxPoint(0, 0), wxSize(1000, 700));
    owner->Show();
    CConsoleSlot slot;
    wxPoint origin(-1, -1);
    wxSize size;
    wxTheApp->CallAfter([&] {
        CCmdOnLineDlg* dlg = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CCmdOnLineDlg*>(window); d && d->IsModal()) dlg = d;
        ASSERT_NE(dlg, nullptr);
        GdkWindow* shown = gtk_widget_get_window(static_cast<GtkWidget*>(dlg->GetHandle()));
        // Where the display has the window once it has placed it.
        WaitUntil([&] {
            int x = -1, y = -1;
            gdk_window_get_origin(shown, &x, &y);
            origin = wxPoint(x, y);
            size = wxSize(gdk_window_get_width(shown), gdk_window_get_height(shown));
            return origin == wxPoint(0, 0);
        }, 3000);
        Press(dlg, wxID_CANCEL);
    });
    RunDeviceCommandConsole(owner, nullptr, &slot);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_EQ((std::vector<int>{origin.x, origin.y, size.x, size.y}),
              (std::vector<int>{screen.x, screen.y, screen.width, screen.height}))
        << "where the window shows: x, y, width, height";
    owner->Destroy();
    widgettest::Pump(50);
}

TEST(DeviceLogWindow, SwitchesTheLogFiltersAndSaves) {
    testenv::InstallProgramFiles(true);
    sim::ScannerSim sim{simlink::BasicTable()};
    ASSERT_TRUE(sim.StartTcp());
    DeviceRecord record;
    simlink::PointAtTcp(record, sim);
    CSaveCfg cfg(&record);
    ASSERT_EQ(cfg.OpenLogPort(&record), 1);

    auto* dlg = new CDeviceLogDlg(nullptr);
    dlg->SetCommandObject(&cfg);
    dlg->OnInit();
    EXPECT_EQ(dlg->Filter()->GetStringSelection(), wxString::FromUTF8("全部"));
    dlg->ShowLog();
    ASSERT_TRUE(sim.WaitForLogActs(1, 10000));
    EXPECT_EQ(sim.LogActValues().back(), "1");

    ASSERT_TRUE(sim.PushLog(1, "fault\r\nsecond line"));
    ASSERT_TRUE(sim.PushLog(7, "seven"));
    ASSERT_TRUE(WaitUntil([&] { return dlg->List()->GetItemCount() == 2; }, 10000));
    EXPECT_EQ(dlg->List()->GetItemText(0, 1), wxString::FromUTF8("错误"));
    EXPECT_EQ(dlg->List()->GetItemText(0, 2), wxT("faultsecond line"));
    EXPECT_EQ(dlg->List()->GetItemText(1, 1), wxString::FromUTF8("全部"));

    // Under "错误" a level-3 entry is stored but not listed.
    Choose(dlg->Filter(), wxString::FromUTF8("错误"));
    dlg->OnFilterChange();
    ASSERT_TRUE(sim.PushLog(3, "info"));
    ASSERT_TRUE(sim.PushLog(1, "again"));
    ASSERT_TRUE(WaitUntil([&] { return dlg->List()->GetItemCount() == 3; }, 10000));
    EXPECT_EQ(dlg->Reader().Store().Size(), 4u);
    EXPECT_EQ(dlg->List()->GetItemText(2, 2), wxT("again"));
    SaveScreenshot(dlg, "device_log.png");

    // Saved in the OEM code page with the entries' own line breaks.
    const std::string path = testenv::ProgramDir() + "/device-log.txt";
    dlg->SetPathChooser([&](wxWindow*, wxString& chosen) {
        chosen = wxString::FromUTF8(path.c_str());
        return true;
    });
    dlg->OnSave();
    const std::string utf8 = testenv::ProgramDir() + "/device-log.utf8";
    platform::SpawnOptions options;
    options.stdoutPath = utf8;
    ASSERT_EQ(platform::RunProcess("iconv", {"-f", "CP936", "-t", "UTF-8", path}, 10000, options).value_or(-1), 0);
    const std::string saved = testenv::ReadFile(utf8);
    for (const char* part : {"\t错误\tfault\r\nsecond line\r\n", "\t全部\tseven\r\n", "\t信息\tinfo\r\n",
                             "\t错误\tagain\r\n"})
        EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;

    // Escape hides, clears and stops the log; showing again starts it.
    dlg->OnCancel();
    EXPECT_FALSE(dlg->IsShown());
    ASSERT_TRUE(sim.WaitForLogActs(2, 10000));
    EXPECT_EQ(sim.LogActValues().back(), "0");
    ASSERT_TRUE(WaitUntil([&] { return dlg->List()->GetItemCount() == 0; }, 10000));
    dlg->ShowLog();
    ASSERT_TRUE(sim.WaitForLogActs(3, 10000));

    // Destruction stops the log before the reader ends.
    delete dlg;
    EXPECT_EQ(sim.LogActValues(), (std::vector<std::string>{"1", "0", "1", "0"}));
    cfg.CloseDevice(0);
    sim.Stop();
}

TEST(DeviceLogWindow, ListStartsAgainPastTenThousandRows) {
    auto* dlg = new CDeviceLogDlg(nullptr);
    dlg->OnInit();
    for (size_t i = 0; i <= kLogListRestartRows; ++i) dlg->Reader().AddLogEntry(2, wxString::Format(wxT("%zu"), i));
    dlg->ShowPendingRows();
    ASSERT_EQ(static_cast<size_t>(dlg->List()->GetItemCount()), kLogListRestartRows + 1);
    dlg->Reader().AddLogEntry(2, wxT("newest"));
    dlg->ShowPendingRows();
    ASSERT_EQ(dlg->List()->GetItemCount(), 1);
    EXPECT_EQ(dlg->List()->GetItemText(0, 2), wxT("newest"));
    EXPECT_EQ(dlg->Reader().Store().Size(), kLogListRestartRows + 2);  // every line stays stored
    delete dlg;
}
