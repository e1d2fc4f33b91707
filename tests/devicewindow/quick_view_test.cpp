// The quick configuration view under Xvfb, opened through the main window's
// dispatch on the scanner simulator over TCP: the button column, self-learning
// and focus run on the window's worker, the test settings dialogs, the quick
// right panel with its grading panel fed by a pushed decode result.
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
#include "connection/SaveCfg.h"
#include "controls/ControlRegistration.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "devicewindow/DeviceCfgQuickRightDlg.h"
#include "devicewindow/DeviceMainDlg.h"
#include "devicewindow/QuickTestDlgs.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/TransCmdInfo.h"
#include "pages/ui/PageDlg.h"
#include "pages/library/ConfigRecord.h"
#include "pages/library/MultipleConfiguration.h"
#include "pages/libraryui/LibraryDialogs.h"
#include "platform/IniFile.h"
#include "shell/Globals.h"
#include "shell/ToolSettings.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "sim/CommandEngine.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using sim::SimAnswer;
using sim::SimCommand;

// Builds one library set as the encoded text a simulated library stores. The sets differ only in
// number and name; each holds the single setting FOCPOS 2. Start passes them on as UTF-8.
wxString SetRecord(int number, const wxChar* name) {
    configrecord::RecordValues v;
    v.number = number;
    v.name = name;
    v.enabled = true;
    v.retry = 3;
    v.commands = {{wxT("FOCPOS"), wxT("2")}};
    return configrecord::Encode(v);
}

// Which of the device's features the simulated reader offers.
struct Features {
    // When false, Start also takes FOCPOS and TESLIB away, not only the four commands named here.
    bool full = true;      // FOCAUT, ATLSTP, TESSRN, SCNITG
    bool grading = true;   // INCCQP
    // The sets are numbered from 0: A is 0 and B is 1.
    bool library = false;  // two sets, A and B
    // Read only when library is true; otherwise Start installs no library and this value has no
    // effect.
    bool currentSettings = true;  // the library offers the device's current settings (MPCQL0)
};

// Fixture for the quick view on a simulated reader. There is no SetUp: each test calls Start with
// the features it needs, and TearDown undoes the window, the simulator and the static dialog
// runners whatever the test did.
class QuickView : public testing::Test {
protected:
    // Fixes what the simulated device answers first, then starts the link, and opens the window
    // last, so the view is built for exactly these features. A failed ASSERT in here returns from
    // Start only, which is why CheckScopeTab wraps its call.
    void Start(const Features& f) {
        ASSERT_TRUE(devwin::LoadWindowTables());
        g_currentConfigIndex = kCurrentSettingsIndex;
        // Answers present in every variant. ATLQPR is refused with a NAK whatever the features
        // are.
        std::vector<SimCommand> commands = {
            {"IMGGWH", "640W480H", "", "", SimCommand::ReadOnly}, {"IMGGBD", "8", "", "", SimCommand::ReadOnly},
            {"ATLQPR", "0", "", "", SimCommand::Nak},
        };
        // The values set here are the ones the tests look for later: FOCPOS stands at 7, which the
        // focus test expects in its message, and ATLSTP starts as 5AM20X, which the learning test
        // expects to be sent back as 0AM20X.
        if (f.full) {
            for (const SimCommand& c : std::vector<SimCommand>{
                     {"FOCAUT", "0", "0", "0-1"},
                     {"FOCQAT", "0", "", "", SimCommand::ReadOnly},
                     {"FOCPOS", "7", "2", "0-500"},
                     {"ATLSTP", "5AM20X", "0AM20X", "0-9AM0-99X"},
                     {"ATLQLS", "0", "", "", SimCommand::ReadOnly},
                     {"ATLQLP", "1A1B", "", "", SimCommand::ReadOnly},
                     {"ATLSOP", "", "", ""},
                     {"TESSRN", "1", "", "", SimCommand::ReadOnly},
                     {"SCNITG", "0", "", "", SimCommand::ReadOnly},
                 })
                commands.push_back(c);
        } else {
            // Removed by name, since merely leaving them off the list would not take away a
            // command the engine already has from its own table.
            for (const char* name : {"FOCAUT", "FOCPOS", "ATLSTP", "TESLIB", "TESSRN", "SCNITG"})
                sim_.Engine().RemoveCommand(name);
        }
        // INCCQP decides whether the quick right panel gets a grading panel: with it
        // GradingPanel() is set, without it the panel is null.
        if (f.grading) commands.push_back({"INCCQP", "1", "1", "0-1"});
        else sim_.Engine().RemoveCommand("INCCQP");
        for (const SimCommand& c : commands) sim_.Engine().SetCommand(c);
        // Together with the current settings the selection list then reads: current settings, A,
        // B. Without them it starts at A.
        if (f.library) sim::SetLibrary(sim_.Engine(), {SetRecord(0, wxT("A")).utf8_string(), SetRecord(1, wxT("B")).utf8_string()},
                                      f.currentSettings);
        ASSERT_TRUE(sim_.StartTcp());
        simlink::PointAtTcp(record_, sim_);
        devwin::UseSimModel(record_, model_);
        // Tests answer the parameter dialog themselves; none opens it modally.
        CDeviceCfgQuickDlg::SetLearningDialogRunner({});
        main_ = devwin::ShowMainWindow(1280, 900);
        w_ = devwin::OpenQuickView(main_, &record_);
        ASSERT_NE(w_, nullptr);
        // Drops what opening the window sent, so the counts in a test cover only its own actions,
        // such as the single "@*;" expected after learning.
        sim_.ClearReceived();
    }
    // The runners are static and would outlive this test, so they are cleared here. The window is
    // closed while the simulator still runs and before the fixture's record_, which it was opened
    // on, is destroyed.
    void TearDown() override {
        CDeviceCfgQuickDlg::SetDialogRunner({});
        CDeviceCfgQuickDlg::SetLearningDialogRunner({});
        devwin::CloseMainWindow(main_, record_);
        sim_.Stop();
        CTransCmdInfo::Instance().Clear();
    }
    // Command bodies in the order received since the last ClearReceived, for example "@FOCAUT1;".
    std::vector<std::string> Sent() const {
        return sim::FrameBodies(sim_.ReceivedFrames());
    }
    // Counts whole bodies, not prefixes: "@ATLQLS;" does not match a longer command that begins
    // the same way.
    size_t CountSent(const std::string& body) const {
        const std::vector<std::string> sent = Sent();
        return size_t(std::count(sent.begin(), sent.end(), body));
    }
    // Searches every message recorded since the test began, not just new ones. A text that has
    // already appeared succeeds at once, so successive waits in one test need different texts.
    bool WaitForMessage(const wxString& text) {
        return widgettest::WaitUntil([&] {
            for (const auto& m : ui_.Messages())
                if (m.text.Contains(text)) return true;
            return false;
        });
    }
    void Shot(const std::string& name) {
        ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(main_), "devicewindow", "quick_" + name + ".png"));
    }
    CPngMenuButton* Button(int which) { return w_->QuickPane()->Button(which); }
    // The event is processed before Click returns, so a test may check labels and enabled states
    // on the next line. Work handed to the worker is not finished by then and has to be waited
    // for.
    void Click(int which) {
        wxCommandEvent click(wxEVT_BUTTON, Button(which)->GetId());
        click.SetEventObject(Button(which));
        Button(which)->GetEventHandler()->ProcessEvent(click);
    }

    // Members are destroyed in reverse order, so the recorder declared first outlasts the
    // simulator and the device record.
    CRecordingUiServices ui_;
    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    CVendrixDlg* main_ = nullptr;
    CDeviceMainDlg* w_ = nullptr;
};

TEST_F(QuickView, ShowsTheColumnBesideTheImageAndTheGradesOfThePushedCode) {
    Start({});
    CDeviceCfgQuickDlg* pane = w_->QuickPane();
    EXPECT_EQ(w_->View(), IDB_DEVICE_QUICK);
    EXPECT_TRUE(pane->IsShown());
    EXPECT_FALSE(w_->LeftPane()->IsShown());
    EXPECT_FALSE(w_->RightPane()->IsShown());
    ASSERT_NE(w_->QuickRight(), nullptr);
    EXPECT_TRUE(w_->QuickRight()->IsShown());
    // Preview, focus, learning, test (debug mode) and trigger, one below the other.
    int y = 0;
    // Each button must lie strictly below the one before it; y starts at 0, so the first must also
    // keep some distance from the top.
    for (int b : {kQuickPreview, kQuickFocus, kQuickLearning, kQuickTest, kQuickTrigger}) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(Button(b)->IsShown());
        EXPECT_GT(Button(b)->GetPosition().y, y);
        y = Button(b)->GetPosition().y;
    }
    EXPECT_EQ(Button(kQuickTest)->GetLabel(), wxString(L"开始调试"));
    EXPECT_EQ(Button(kQuickLearning)->GetLabel(), wxString(L"开启学习"));
    // Three tabs: the grading panel is there for a device that reports INCCQP.
    CDeviceCfgQuickRightDlg* right = w_->QuickRight();
    ASSERT_NE(right->GradingPanel(), nullptr);
    ASSERT_NE(right->ScopePage(), nullptr);
    EXPECT_EQ(right->ShownPanel(), static_cast<wxWindow*>(right->ScopePage()));
    Shot("without_grades");

    // A pushed decode result's grades reach the grading panel.
    right->ShowGradingPanel();
    EXPECT_EQ(right->ShownPanel(), static_cast<wxWindow*>(right->GradingPanel()));
    sim::SimBarcode code;
    code.grades = true;
    // The frame is sent by the simulator unasked and reaches the panel through the window's own
    // link, so the grade has to be waited for. An overall grade of -1 means that none has arrived.
    ASSERT_TRUE(sim_.Push(sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload({code}))));
    CDeviceCfgQuickRightBQDlg* grading = right->GradingPanel();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return grading->Model().OverallGrade() != -1; }));
    EXPECT_GT(grading->Model().Rows().RowsInUse(), 0u);
    EXPECT_EQ(grading->Overall()->GetLabel(), grading->Model().OverallLetter());
    widgettest::Pump(50);
    Shot("with_grades");

    // Collapsing asks the window for less room; expanding gives it back.
    const int wide = right->GetPreferredWidth();
    right->ToggleCollapsed();
    EXPECT_LT(right->GetPreferredWidth(), wide);
    right->ToggleCollapsed();
    EXPECT_EQ(right->GetPreferredWidth(), wide);
}

// A quick entry naming a page that the navigation column shows too shares that
// page's window: its rows are one set of controls, which each view takes in turn.
TEST_F(QuickView, QuickPagesAreTheSettingsViewsOwnPageWindows) {
    Start({});
    CDeviceCfgQuickRightDlg* right = w_->QuickRight();
    ASSERT_NE(right->GlobalPage(), nullptr);
    CPageDlg* scanning = right->GlobalPage();
    EXPECT_EQ(scanning->GetParent(), static_cast<wxWindow*>(right));
    // Two rounds show that the page can be handed back and forth repeatedly: the pointer stays the
    // same and only the parent changes.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        main_->Dispatcher().OnSkinButtonClick(IDB_DEVICE_PARAMETERS);
        EXPECT_EQ(w_->RightPane()->CurrentPage(), scanning) << "the settings view's first page";
        EXPECT_EQ(scanning->GetParent(), static_cast<wxWindow*>(w_->RightPane()));
        EXPECT_TRUE(scanning->IsShown());
        main_->Dispatcher().OnSkinButtonClick(IDB_DEVICE_QUICK);
        EXPECT_EQ(scanning->GetParent(), static_cast<wxWindow*>(right));
        EXPECT_EQ(right->GlobalPage(), scanning);
    }
    // The first entry's page is the quick view's alone; it is shown there.
    ASSERT_NE(right->ScopePage(), nullptr);
    EXPECT_EQ(right->ScopePage()->GetParent(), static_cast<wxWindow*>(right));
    EXPECT_TRUE(right->ScopePage()->IsShown());
}

TEST_F(QuickView, DeviceWithoutTheFeaturesShowsOnlyThePreviewButtonAndTwoTabs) {
    // No full set, no grading, no library. The fourth flag keeps its default and does not matter
    // without a library.
    Start({false, false, false});
    for (int b : {kQuickFocus, kQuickLearning, kQuickTest, kQuickTrigger}) EXPECT_FALSE(Button(b)->IsShown());
    EXPECT_TRUE(Button(kQuickPreview)->IsShown());
    EXPECT_EQ(Button(kQuickPreview)->GetPosition().y, 24);
    EXPECT_EQ(w_->QuickRight()->GradingPanel(), nullptr);
    Shot("preview_only");
}

TEST_F(QuickView, SelfLearningRunsOnTheWorkerAndReportsItsEnd) {
    Start({});
    // The first status query gets 0 and the run goes on; the second gets 2 and the run ends with
    // the success message. After that the queue is used up and the command's own value 0 answers
    // again, so the second run below lasts until it is stopped.
    sim_.Engine().QueueAnswers("ATLQLS", {{"0"}, {"2"}});
    Click(kQuickLearning);
    EXPECT_EQ(Button(kQuickLearning)->GetLabel(), wxString(L"停止学习"));
    EXPECT_FALSE(Button(kQuickFocus)->IsEnabled());
    ASSERT_TRUE(WaitForMessage(wxString(L"自动学习成功.")));
    // The current settings (255) put 0 before AM.
    EXPECT_EQ(CountSent("@ATLSTP0AM20X;"), 1u);
    EXPECT_EQ(CountSent("@*;"), 1u);
    // The success message can be recorded before the pane has taken the end of the run, so the
    // buttons are checked only once LearningRunning() is false.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !w_->QuickPane()->LearningRunning(); }));
    EXPECT_EQ(Button(kQuickLearning)->GetLabel(), wxString(L"开启学习"));
    EXPECT_TRUE(Button(kQuickFocus)->IsEnabled());

    // Stopping a run: ATLSOP, the re-read and the stop message.
    sim_.ClearReceived();
    Click(kQuickLearning);
    // A query seen by the simulator proves that the worker is inside the run; only then does the
    // second click test a stop in mid-run.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return CountSent("@ATLQLS;") >= 1; }));
    Click(kQuickLearning);
    ASSERT_TRUE(WaitForMessage(wxString(L"自动学习终止!")));
    EXPECT_EQ(CountSent("@ATLSOP;"), 1u);
    const std::vector<std::string> sent = Sent();
    // The re-read is searched from the stop command onwards, so an earlier "@*;" cannot satisfy
    // the check. If the stop is missing, the search starts at the end and fails too.
    const auto stop = std::find(sent.begin(), sent.end(), "@ATLSOP;");
    EXPECT_NE(std::find(stop, sent.end(), "@*;"), sent.end()) << "re-read after the stop";
}

TEST_F(QuickView, AutoFocusShowsThePositionTheDeviceReports) {
    Start({});
    Click(kQuickFocus);
    // The 7 is the FOCPOS value Start gave the simulator, so the message must come from the
    // device's answer and not from the default 2.
    ASSERT_TRUE(WaitForMessage(wxString(L"对焦参数! 7")));
    EXPECT_EQ(CountSent("@FOCAUT1;"), 1u);
    EXPECT_EQ(CountSent("@FOCPOS*;"), 1u);
    EXPECT_TRUE(Button(kQuickFocus)->IsEnabled());
    // The FOCPOS setting took the position as a change to write.
    CCmdNameXmlInfo* item = w_->Command().GetPageDescription()->FindCommand(wxT("FOCPOS"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_currentValue, wxT("7"));
}

TEST_F(QuickView, TestCountsAreEditedStoredAndHandedToTheWorker) {
    Start({});
    // Stands in for the modal dialog: fills in the count, accepts, and hands back the return code.
    // Any other dialog is cancelled. The runner stays installed, so the trigger arrow further down
    // gets 25 as well.
    CDeviceCfgQuickDlg::SetDialogRunner([](wxDialog& dialog) {
        auto* counts = dynamic_cast<CTestAutoExDlg*>(&dialog);
        if (!counts) return int(wxID_CANCEL);
        counts->CountBox()->ChangeValue(wxT("25"));
        counts->Accept();
        return dialog.GetReturnCode();
    });
    SendPrivateMessage(w_->QuickPane(), WM_TEST_ARROW, 0, 0);
    EXPECT_TRUE(w_->ReadTests().debug.load());
    EXPECT_EQ(w_->ReadTests().counts.load()->debugCount, 25);
    EXPECT_EQ(Button(kQuickTest)->GetLabel(), wxString(L"停止调试"));
    SendPrivateMessage(w_->QuickPane(), WM_TRIGGER_ARROW, 0, 0);
    const std::string ini = ToolSettingsPath().utf8_string();
    // The fallback is 0, so reading 25 proves that the count was written to the settings file.
    // Debug and trigger counts have separate sections.
    EXPECT_EQ(platform::GetProfileInt(ini, "testEx", "number", 0), 25);
    EXPECT_EQ(platform::GetProfileInt(ini, "Trigger", "number", 0), 25);
    EXPECT_TRUE(w_->ReadTests().trigger.load());
    // The test's end (message 1217) gives the buttons back.
    SendPrivateMessage(w_, WM_READ_TEST_DONE, 0, 0);
    EXPECT_FALSE(w_->QuickPane()->TestRunning());
    EXPECT_EQ(Button(kQuickTest)->GetLabel(), wxString(L"开始调试"));
}

TEST_F(QuickView, AutomaticTestDialogListsTheLibrary) {
    Start({true, true, true});
    ASSERT_NE(w_->Library(), nullptr);
    ASSERT_EQ(w_->Library()->Count(), 2);
    // The list has four entries: 0 current settings, 1 A, 2 B and 3, which stands for choice 255.
    // Choice 2 therefore selects B, 255 selects entry 3, and 9, which fits no entry, falls back to
    // 0.
    struct Case {
        int32_t choice;
        int selected;
    } cases[] = {{2, 2}, {0, 0}, {255, 3}, {9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        AutoTestParameters block;
        block.configChoice = c.choice;
        CTestAutoDlg dialog(w_, w_->Library(), &block);
        ASSERT_EQ(dialog.LibraryList()->GetCount(), 4u);
        EXPECT_EQ(dialog.LibraryList()->GetString(0), wxString(L"当前配置"));
        EXPECT_EQ(dialog.LibraryList()->GetString(1), wxT("A"));
        EXPECT_EQ(dialog.LibraryList()->GetString(2), wxT("B"));
        EXPECT_EQ(dialog.LibraryList()->GetSelection(), c.selected);
    }
    // Cancel leaves the block; OK takes the choice, the boxes and an empty interval as 0.
    AutoTestParameters block;
    {
        // Destroyed without Accept, so the changed controls never reach the block.
        CTestAutoDlg dialog(w_, w_->Library(), &block);
        dialog.AutoTrigger()->SetValue(true);
        dialog.LibraryList()->SetSelection(3);
    }
    EXPECT_EQ(block.autoTrigger, 0);
    EXPECT_EQ(block.configChoice, 0);
    CTestAutoDlg dialog(w_, w_->Library(), &block);
    dialog.Show();
    widgettest::Pump(30);
    ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(&dialog), "devicewindow", "quick_auto_test.png"));
    dialog.AutoTrigger()->SetValue(true);
    dialog.SaveFailed()->SetValue(true);
    dialog.LibraryList()->SetSelection(3);
    dialog.Interval()->ChangeValue(wxString());
    dialog.Accept();
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    // The way back from the list: entry 3 is stored as 255, not as its index.
    EXPECT_EQ(block.configChoice, 255);
    EXPECT_EQ(block.autoTrigger, 1);
    EXPECT_EQ(block.saveFailedImages, 1);
    EXPECT_EQ(block.intervalMs, 0);
}

TEST_F(QuickView, FocusSettingsDialogKeys) {
    Start({true, true, true});
    // A reference to settings shared beyond this test, so focus is set to 0 before the checks and
    // put back to 0 at the end.
    ToolSettings& settings = QuickToolSettings();
    settings.focus = 0;
    struct Case {
        int key;
        int code;
    } cases[] = {{WXK_RETURN, wxID_OK}, {WXK_ESCAPE, wxID_CANCEL}};
    // Both keys close the dialog with Result() 0, meaning no focus button was chosen; only the
    // return code tells them apart. A new dialog per key keeps one case from affecting the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CDeviceFocusCfgDlg dialog(w_);
        dialog.Show();
        dialog.Alternate()->SetValue(true);
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = c.key;
        key.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(dialog.GetReturnCode(), c.code);
        EXPECT_EQ(dialog.Result(), 0);
        // Enter does not store the check box.
        EXPECT_EQ(settings.focus, 0);
    }
    // The point focus button stores it.
    CDeviceFocusCfgDlg dialog(w_);
    dialog.Show();
    dialog.Alternate()->SetValue(true);
    dialog.Choose(1);
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(settings.focus, 1);
    settings.focus = 0;
}

// The scope tab names what its page shows after each choice in the library list:
// the device's current settings or a set; a library that does not offer the
// current settings keeps the library's name whatever is chosen.
class QuickViewScope : public QuickView {
protected:
    // Opens the view on a library of two sets, then picks B, A and entry 0 in turn, comparing the
    // scope tab's label after each.
    void CheckScopeTab(bool currentSettings) {
        Features f;
        f.library = true;
        f.currentSettings = currentSettings;
        ASSERT_NO_FATAL_FAILURE(Start(f));
        CLibSelectDlg* strip = w_->LibraryStrip();
        ASSERT_NE(strip, nullptr);
        CSkinButton* tab = w_->QuickRight()->Tabs()->FindButton(CDeviceCfgQuickRightDlg::ID_TAB_SCOPE);
        ASSERT_NE(tab, nullptr);
        const wxString current(L"当前设置"), library(L"配置库设置");
        EXPECT_EQ(tab->GetLabel(), currentSettings ? current : library) << "after the window opened";
        // List entries: [current settings,] A, B.
        const int a = currentSettings ? 1 : 0;
        // With current settings a is 1, so the picks are entries 2, 1 and 0, and the last returns
        // the tab to the current settings' name. Without them a is 0 and the picks are 1, 0 and 0:
        // the last repeats A, and the label must stay the library's.
        struct Pick {
            int entry;
            wxString tab;
        } picks[] = {{a + 1, library}, {a, library}, {0, currentSettings ? current : library}};
        for (const Pick& p : picks) {
            // In wxWidgets a selection set from code sends no event, so the strip's handler is
            // called by hand.
            strip->List()->SetSelection(p.entry);
            strip->OnSelectionChanged();
            widgettest::Pump(5);
            EXPECT_EQ(tab->GetLabel(), p.tab) << "entry " << p.entry;
        }
    }
};

TEST_F(QuickViewScope, NamesTheSetOrTheCurrentSettings) { CheckScopeTab(true); }

TEST_F(QuickViewScope, KeepsTheLibraryNameWithoutTheCurrentSettings) { CheckScopeTab(false); }

}  // namespace
