// A save to the device over a slow link, and what a user does meanwhile: goes
// home before it has ended, opens a settings file, presses a row's preset button.
// The save is never cut short, nothing it wrote is asked about again, what would
// touch the settings while it runs is refused with a message, and no other
// exchange comes between its frames. Then what a save leaves changed: a typed
// value that would add commands of its own, still offered on leaving; and a
// reader that numbers its region list otherwise than the program, whose regions
// a save leaves alone. And the region-of-interest row's 应用, whose write tells
// the window from the device worker.
#include "ConfigWindowSteps.h"
#include "ImageJourney.h"

#include "app/MainIds.h"
#include "common/TestEnvironment.h"
#include "controls/ImgroiControl.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/RangeEdit.h"

#include <fstream>
#include <tuple>
#include <utility>

namespace journey {
namespace {

// Every reply of the device comes this long after its request (within the
// 2000 ms a batch's reply is waited for).
constexpr int kSlowReplyMs = 900;

using SettingValue = std::pair<std::string, std::string>;

// The message in front (the program's own box or the toolkit's) says `text`
// (user-interface thread).
bool MessageSays(const wxString& text) {
    const NativeDialog native = FrontNativeDialog();
    return (native.shown && native.message && native.text.Contains(text)) || MessageBoxSays(text);
}

class SaveWhileWorking : public ConfigWindowJourney {
protected:
    // The handheld scanner with a small buffer: every command of a save is a
    // batch of its own.
    void StartSmallBufferScanner() {
        Start({.serialScanner = true});
        ASSERT_FALSE(HasFatalFailure());
        Scanner()->Engine().SetCommand({"BUFQRY", "60", "60", "", sim::SimCommand::ReadOnly});
        OpenOnline(wxT("ZEPH-HS100"));
    }
    // Waits until the device has tried each value ("#"), then slows its replies down.
    void SlowDownAfterPreviews(const std::vector<SettingValue>& values, size_t from) {
        for (const SettingValue& v : values) {
            const std::string preview = "#" + v.first + v.second;
            ASSERT_TRUE(WaitFor([&, from] { return Received(Scanner(), preview, from); }, "the preview of " + preview));
        }
        Scanner()->SetReplyDelayMs(kSlowReplyMs);
    }
    // 保存到设备, then the first batch on its way to the device; the frames before it.
    size_t StartSaving() {
        const size_t from = Frames(Scanner()).size();
        Click(wxT("保存到设备"));
        WaitFor([this, from] { return Frames(Scanner()).size() > from; }, "the save's first batch");
        return from;
    }
    // The message in front says `text`; it is closed.
    void ExpectMessage(const wxString& text, int timeoutMs = 20000) {
        ASSERT_TRUE(WaitFor([text] { return MessageSays(text); }, "the message " + Utf8(text), timeoutMs));
        CloseFront();
        ASSERT_TRUE(WaitFor([text] { return !MessageSays(text); }, "the message closed"));
    }
    // The save's frames: each setting a batch of its own, in the order given, then
    // the read back; no other request came between its frames.
    void ExpectSavedAlone(size_t from, const std::vector<SettingValue>& values) {
        const std::vector<std::string> frames = Frames(Scanner());
        std::vector<std::string> bodies;
        for (size_t i = from; i < frames.size(); ++i) bodies.push_back(sim::FrameBody(frames[i]));
        ASSERT_GT(bodies.size(), values.size()) << testing::PrintToString(bodies);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(bodies[i], "@" + values[i].first + values[i].second + ";");
        EXPECT_EQ(bodies[values.size()], "@*;");
        EXPECT_EQ(Scanner()->InterleavedRequests(), 0u);
        for (const auto& [command, value] : values) EXPECT_EQ(Scanner()->Engine().Current(command), value) << command;
    }
    // A settings file that turns sixteen switches over: sixteen batches to save.
    std::string SwitchesFile(std::vector<SettingValue>& values) {
        for (const char* command : {"LEDGRD", "IMGMIR", "DECMUL", "DECCEN", "BEPPWM", "BEPPWR", "BEPERR", "C39FUL",
                                    "C39STS", "C39C32", "CBRSTS", "CBRCLS", "I25ITF", "E13TCK", "E13ISB", "E13ISS"})
            values.emplace_back(command, Scanner()->Engine().Current(command) == "1" ? "0" : "1");
        const std::string file = testenv::MakeTempDir("presets") + "/switches.xml";
        std::ofstream out(file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"ZEPH-HS100\">";
        for (const auto& [command, value] : values)
            out << "<Command CommandName=\"" << command << "\" Value=\"" << value << "\"/>";
        out << "</Tambel>\n";
        return file;
    }
    // 打开 with the file: its values become changes, in the order returned.
    std::vector<SettingValue> OpenSettingsFile(const std::string& file) {
        Click(wxT("打开"));
        AnswerFileChooser(file);
        ExpectMessage(wxString(L"导入配置成功"));
        std::vector<SettingValue> order;
        OnUi<bool>([&] {
            for (const CCmdNameXmlInfo* item : ShownDeviceWindow()->Command().UndoList().GetItems())
                order.emplace_back(Utf8(item->m_commandName), Utf8(item->m_currentValue));
            return true;
        });
        return order;
    }
    // Wheel turns over the page's margin until the control reading `text` shows.
    void ScrollPageTo(const wxString& text) {
        const wxRect page = OnUi<wxRect>([] { return ShownDeviceWindow()->RightPane()->GetScreenRect(); });
        for (int i = 0; i < 200 && !OnUi<bool>([text] { return FindControl(text).found; }); ++i) {
            Input().WheelAt(page.x + 12, page.y + page.height / 2, false);
            Settle();
        }
        ASSERT_TRUE(WaitForControl(text));
    }
};

// Home while the save runs: the leave waits for the save under its wait dialog,
// the save reaches the device whole, and the program asks about nothing it wrote.
TEST_F(SaveWhileWorking, HomeBeforeTheSaveEndsWaitsForItAndAsksNothing) {
    StartSmallBufferScanner();
    ShowPage(wxT("提示音"), wxT("Beeper"));
    std::vector<SettingValue> values;
    const size_t previews = Frames(Scanner()).size();
    for (const char* command : {"BEPPWM", "BEPPWR", "BEPERR", "VIBENA"}) {
        const wxString name = wxString::FromUTF8(command);
        const std::string flipped = Utf8(CurrentValue(name)) == "1" ? "0" : "1";
        ClickAt(RowValue(name), std::string("the switch ") + command);
        ASSERT_TRUE(WaitFor([&] { return Utf8(Setting(name)->m_currentValue) == flipped; }, command + flipped));
        values.emplace_back(command, flipped);
    }
    SlowDownAfterPreviews(values, previews);
    const size_t from = StartSaving();
    ClickPlaced(IDB_HOME);
    ExpectMessage(wxString(L"保存成功!"), 30000);
    // No question: the home page is in front.
    ASSERT_TRUE(WaitFor(
        [] {
            CVendrixDlg* main = ProgramWindow();
            return main && ModalDialog() == main && main->HomePlaceholder()->IsShown();
        },
        "the home page, nothing asked", 30000));
    Scanner()->SetReplyDelayMs(0);
    ExpectSavedAlone(from, values);
    Close();
}

// 打开 and a row's preset button while the save runs are refused with a message;
// the frames of the save stay together; once it has ended the rows show what the
// device holds and the preset button runs.
TEST_F(SaveWhileWorking, OpenAndPresetButtonWaitForTheSave) {
    StartSmallBufferScanner();
    std::vector<SettingValue> values;
    const std::string file = SwitchesFile(values);
    ShowPage(wxT("系统"), wxT("System"));
    ScrollPageTo(wxString(L"免持感应"));
    const size_t previews = Frames(Scanner()).size();
    // The file's values are changes, written in the order they were taken.
    const std::vector<SettingValue> order = OpenSettingsFile(file);
    ASSERT_EQ(order.size(), values.size());
    // They wait for the save: none is tried on the device first.
    Scanner()->SetReplyDelayMs(kSlowReplyMs);

    const size_t from = StartSaving();
    const wxString refusal = OnUi<wxString>([] { return CSaveCfg::SaveRunningText(); });
    Click(wxT("打开"));
    ExpectMessage(refusal);
    EXPECT_EQ(OnUi<GtkFileChooser*>([] { return ShownFileChooser(); }), nullptr);
    Click(wxString(L"免持感应"));
    ExpectMessage(refusal);
    Shot("refused");
    ExpectMessage(wxString(L"保存成功!"), 60000);
    Scanner()->SetReplyDelayMs(0);
    ExpectSavedAlone(from, order);
    EXPECT_FALSE(Received(Scanner(), "MODPRE", from));
    for (const auto& [command, value] : order)
        EXPECT_FALSE(Received(Scanner(), "#" + command + value, previews)) << "the file's " << command << " tried";
    // The rows show what the device holds; nothing waits for a save.
    EXPECT_TRUE(OnUi<bool>([] { return ShownDeviceWindow()->Command().UndoList().GetItems().empty(); }));
    for (const auto& [command, value] : values) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Utf8(CurrentValue(wxString::FromUTF8(command))), value);
        EXPECT_EQ(OnUi<wxString>([name = wxString::FromUTF8(command)] { return Setting(name)->m_deviceValue; }),
                  wxString::FromUTF8(value));
    }

    // After the save the preset button runs.
    const size_t before = Frames(Scanner()).size();
    Click(wxString(L"免持感应"));
    ASSERT_TRUE(WaitFor([this, before] { return Received(Scanner(), "@MODPRE1", before); }, "the preset sent"));
    WaitForMainWindowInFront("the preset's wait dialog done");
    EXPECT_EQ(Scanner()->InterleavedRequests(), 0u);
    LeaveDroppingChanges();
}

// 保存到设备 over a slow link; while the save runs the trigger test is asked for
// in the quick view and the program is closed by its close button. The leave
// ends the test before it waits for the save: the save's message comes within the
// save's own time, the program then ends, and the device got the whole save and
// no trigger.
TEST_F(SaveWhileWorking, ClosedWhileATriggerTestWaitsForTheSaveOnly) {
    Start({.serialScanner = true});
    ASSERT_FALSE(HasFatalFailure());
    Scanner()->Engine().SetCommand({"BUFQRY", "60", "60", "", sim::SimCommand::ReadOnly});
    // The scanner takes trigger tests, a read after each trigger at once.
    Scanner()->Engine().SetCommand({"SCNITG", "0", "", "", sim::SimCommand::ReadOnly});
    sim::ScannerSim::ReadTestProfile profile;
    profile.triggerWait = "0";
    Scanner()->SetReadTestProfile(profile);
    OpenOnline(wxT("ZEPH-HS100"));
    std::vector<SettingValue> values;
    const std::string file = SwitchesFile(values);
    // The file's values are changes that wait for the save: none is tried first.
    const std::vector<SettingValue> order = OpenSettingsFile(file);
    ASSERT_EQ(order.size(), values.size());
    Scanner()->SetReplyDelayMs(kSlowReplyMs);

    const size_t from = StartSaving();
    ClickPlaced(IDB_DEVICE_QUICK);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view"));
    ClickPlaced(CDeviceCfgQuickDlg::ID_TRIGGER);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->QuickPane()->TriggerRunning(); }, "the trigger test asked for"));
    ASSERT_TRUE(OnUi<bool>([] { return ShownDeviceWindow()->Command().SaveRunning(); })) << "the save still runs";
    Shot("trigger-during-save");

    ClickPlaced(IDB_CLOSE);
    // Sixteen batches and the read back take about 15 s at this pace; the test
    // would hold the leave's wait for its thousand triggers.
    ASSERT_TRUE(WaitFor([] { return MessageSays(wxString(L"保存成功!")); }, "the save's message", 60000));
    CloseFront();
    EXPECT_EQ(WaitForProgramEnd(30000), 0) << "the program did not end after the save";
    Scanner()->SetReplyDelayMs(0);
    ExpectSavedAlone(from, order);
    EXPECT_FALSE(Received(Scanner(), "SCNITG1", from));
}

// A prefix typed with ';' would add a command of its own: the save writes the
// other change and refuses that one by name, and leaving still offers it.
TEST_F(SaveWhileWorking, ValueRefusedAsUnsafeIsOfferedOnLeaving) {
    Start({.serialScanner = true});
    OpenOnline(wxT("ZEPH-HS100"));
    ClickItem(wxT("数据格式"), 10000, wxT("navigation node"));
    ClickAt(RowValue(wxT("PFXENA")), "the prefix switch");
    ASSERT_TRUE(WaitFor([] { return Setting(wxT("PFXENA"))->m_currentValue == wxT("1"); }, "the prefix on"));
    Spot prefix;
    ASSERT_TRUE(Poll([&] { return (prefix = RowSpot(wxT("PFXTXT"))).found; }, 5000)) << "the prefix text's edit";
    ClickAt(prefix, "the prefix text");
    Key("a", "Control_L");
    Type("A;B");
    Key("Tab");
    ASSERT_TRUE(WaitFor([] { return Setting(wxT("PFXTXT"))->m_currentValue == wxT("A;B"); }, "the prefix text taken"));
    const wxString caption = OnUi<wxString>([] { return Setting(wxT("PFXTXT"))->GetCaption(); });

    const size_t from = Frames(Scanner()).size();
    Click(wxT("保存到设备"));
    ASSERT_TRUE(WaitFor([] { return MessageSays(wxString(L"保存失败")); }, "the failure message"));
    EXPECT_TRUE(OnUi<bool>([] { return MessageSays(wxT("PFXTXT")); }));
    CloseFront();
    EXPECT_TRUE(Received(Scanner(), "@PFXENA1", from));
    EXPECT_TRUE(Received(Scanner(), "@*;", from));
    EXPECT_FALSE(Received(Scanner(), "PFXTXT", 0)) << "not even tried for the moment";

    ClickPlaced(IDB_HOME);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CUndoSaveInfoDlg>() != nullptr; }, "the question on leaving"));
    const std::vector<wxString> offered = OnUi<std::vector<wxString>>([] {
        std::vector<wxString> rows;
        CListCtrlEx* list = ModalOf<CUndoSaveInfoDlg>()->List();
        for (long i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, 0));
        return rows;
    });
    EXPECT_EQ(offered, std::vector<wxString>{caption});
    // It comes up over the window being left, not where the window manager puts
    // new windows.
    wxRect asked, left;
    wxPoint off;
    const auto over = [&] {
        std::tie(asked, left) = OnUi<std::pair<wxRect, wxRect>>([] {
            CUndoSaveInfoDlg* question = ModalOf<CUndoSaveInfoDlg>();
            if (!question || !question->GetParent()) return std::make_pair(wxRect(), wxRect(-1, -1, 0, 0));
            return std::make_pair(question->GetScreenRect(), question->GetParent()->GetScreenRect());
        });
        off = asked.GetPosition() + asked.GetSize() / 2 - (left.GetPosition() + left.GetSize() / 2);
        return std::abs(off.x) <= 2 && std::abs(off.y) <= 2;
    };
    Poll(over, 10000);
    Settle();
    EXPECT_TRUE(over())
        << "the question stands at " << asked.x << "," << asked.y << " " << asked.width << "x" << asked.height
        << " over the window at " << left.x << "," << left.y << " " << left.width << "x" << left.height;
    Shot("offered");
    ClickPlaced(CUndoSaveInfoDlg::kNoId);
    ASSERT_TRUE(WaitFor([] { return HomePageBack(); }, "the window left", 30000));
    Close();
}

// A fixed reader whose region list reads "4S..." where its range allows eight
// regions, all of which the program composes as "8S...": saving another change
// and leaving sends nothing of the regions and asks nothing about them.
class ReaderRegionsAsRead : public ImageJourney {
protected:
    // A setting's current value in the reader's window (user-interface thread;
    // empty while the window is not in front).
    static wxString ReaderValue(const wxChar* command) {
        CDeviceMainDlg* w = ConfigurationWindow();
        CCmdNameXmlInfo* item = w ? w->Command().GetPageDescription()->FindCommand(command) : nullptr;
        return item ? item->m_currentValue : wxString();
    }
};

TEST_F(ReaderRegionsAsRead, SaveAndLeaveLeaveTheRegionsAlone) {
    StartFixedReader();
    ASSERT_FALSE(HasFatalFailure());
    const std::string regions = "4S0I10L20T110R120B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B";
    FixedReader()->Engine().SetCommand({"CADMRI", regions, regions, "1-8S0-1279L0-959T0-1279R0-959B", sim::SimCommand::Ok});
    OpenConfigurationWindow();
    ASSERT_EQ(OnUi<size_t>([] { return CCadmriMnt::Instance().Slots().size(); }), 8u);
    ClickItem(wxT("提示音"), 10000, wxT("navigation node"));
    const wxString before = OnUi<wxString>([] { return ReaderValue(wxT("BEPPWM")); });
    wxRect row;
    ASSERT_TRUE(WaitFor([&] { return !(row = ValueRectOf(L"BEPPWM")).IsEmpty(); }, "the switch"));
    ClickAtPoint(wxPoint(row.x + row.width / 2, row.y + row.height / 2), "the beeper's switch");
    ASSERT_TRUE(WaitFor([&] { return !ReaderValue(wxT("BEPPWM")).empty() && ReaderValue(wxT("BEPPWM")) != before; },
                        "the switch turned"));
    const size_t from = Frames(FixedReader()).size();
    Click(wxT("保存到设备"));
    ASSERT_TRUE(WaitFor([] { return MessageSays(wxString(L"保存成功!")); }, "the save done"));
    CloseFront();
    EXPECT_TRUE(Received(FixedReader(), "@*;", from));
    // Leaving asks nothing (a question would stand in front of the home page).
    ClickId(kHomeButton);
    ASSERT_TRUE(WaitFor([] { return HomePageBack(); }, "the home page, nothing asked about the regions", 30000));
    for (const std::string& frame : Frames(FixedReader()))
        EXPECT_EQ(sim::FrameBody(frame).find("CADMRI"), std::string::npos) << sim::FrameBody(frame);
}

// The region row's 应用 writes the edited region on the device worker, which
// tells the window of the new region by message.
TEST_F(ReaderRegionsAsRead, RegionRowAppliesTheEditedRegion) {
    StartFixedReader();
    ASSERT_FALSE(HasFatalFailure());
    OpenConfigurationWindow();
    // The scanning page holds the region row far down.
    const wxRect page = OnUi<wxRect>([] { return ConfigurationWindow()->RightPane()->GetScreenRect(); });
    // The row's width field (user-interface thread; null while the row has none).
    auto width = []() -> CRangeEdit* {
        CDeviceMainDlg* w = ConfigurationWindow();
        CCmdNameXmlInfo* roi = w ? w->Command().GetPageDescription()->FindCommand(wxT("IMGROI")) : nullptr;
        auto* row = roi ? dynamic_cast<CImgroiControl*>(roi->m_control) : nullptr;
        return row && row->GetDialog() ? row->GetDialog()->Field(2) : nullptr;
    };
    // Until the row's buttons show whole.
    auto applyShown = [] {
        const Spot apply = FindControl(wxString(L"应用"));
        return apply.found && apply.rect.height >= 20;
    };
    for (int i = 0; i < 200 && !OnUi<bool>(applyShown); ++i) {
        Input().WheelAt(page.x + 12, page.y + page.height / 2, false);
        Settle();
    }
    ASSERT_TRUE(WaitFor(applyShown, "the region row's buttons"));
    ClickAt(OnUi<Spot>([&] { return FindWindowWhere([field = width()](wxWindow* w) { return w == field; }); }),
            "the region's width");
    // The field's number taken back digit by digit, then the new one typed.
    Key("End");
    for (int i = 0; i < 6; ++i) Key("BackSpace");
    Type("640");
    ASSERT_TRUE(WaitFor([&] { return width() && width()->GetValue() == wxT("640"); }, "the width typed"));
    const size_t from = Frames(FixedReader()).size();
    Click(wxString(L"应用"));
    ASSERT_TRUE(WaitFor([this, from] { return Received(FixedReader(), "@IMGROI0X0Y640W960H", from); }, "the region written"));
    // The wait dialog done, the row holds the region as the device's.
    ASSERT_TRUE(WaitFor(
        [] {
            CDeviceMainDlg* w = ConfigurationWindow();
            return w && w->Command().GetPageDescription()->FindCommand(wxT("IMGROI"))->m_deviceValue ==
                            wxT("0X0Y640W960H");
        },
        "the region taken as the device's"));
    EXPECT_EQ(OnUi<int>([] { return ConfigurationWindow()->Command().m_roiWidth; }), 640);
    Shot("applied");
    LeaveDroppingChanges();
}

}  // namespace
}  // namespace journey
