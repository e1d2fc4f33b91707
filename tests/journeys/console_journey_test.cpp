// The command console of the tools menu: on the device whose configuration window
// is open, and on a serial port of its own from the home page; a typed command
// reaches the device and its answer shows in the console's log. Its first opening
// on a fresh settings folder shows no message.
#include "ConfigWindowSteps.h"

#include "batch/ui/CmdDlg.h"
#include "batch/ui/CmdOnLineDlg.h"
#include "batch/ui/CommandCenterDlg.h"
#include "shell/widgets/HistoryCombo.h"

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

namespace journey {
namespace {

// The console panel shown (user-interface thread), or null.
CCommandCenterDlg* ShownConsole() {
    const Spot spot = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CCommandCenterDlg*>(w) != nullptr; });
    return spot.found ? static_cast<CCommandCenterDlg*>(spot.window) : nullptr;
}

wxString ConsoleLog() {
    CCommandCenterDlg* console = ShownConsole();
    const Spot log = console ? FindControlById(CCommandCenterDlg::kLogId, {console}) : Spot();
    return log.found ? static_cast<wxTextCtrl*>(log.window)->GetValue() : wxString();
}

class CommandConsole : public ConfigWindowJourney {
protected:
    void OpenConsole() {
        ClickId(IDB_TOOLS_MENU);
        ASSERT_TRUE(WaitFor([] { return !FrontWindows().empty() && !ItemsOf(FrontWindows().front()).empty(); },
                            "the tools menu"));
        ClickMenuId(ID_CMD_CONSOLE - kMenuItemIdBase);
        ASSERT_TRUE(WaitFor([] { return ShownConsole() != nullptr; }, "the command console"));
    }
    // Types a command into the console's box and sends it; the device received it
    // and the log shows `answer`.
    void SendCommand(sim::ScannerSim* device, const std::string& command, const std::string& answer) {
        const size_t before = Frames(device).size();
        ClickAt(OnUi<Spot>([] { return FindControlById(CCommandCenterDlg::kCommandId, {ShownConsole()}); }),
                "the command box");
        Type(command);
        ClickAt(OnUi<Spot>([] { return FindControlById(CCommandCenterDlg::kSendId, {ShownConsole()}); }), "发送");
        EXPECT_TRUE(WaitFor([&] { return Received(device, "@" + command + ";", before); },
                            "the command " + command + " at the device", 10000));
        EXPECT_TRUE(WaitFor([&] { return ConsoleLog().Contains(wxString::FromUTF8(answer)); },
                            "the answer " + answer + " in the log", 10000))
            << Utf8(OnUi<wxString>(ConsoleLog));
    }
};

// No command history has been written yet: the console starts with an empty one and
// says nothing, with the program's log records on as in a user's run.
TEST_F(CommandConsole, FirstOpeningOnAFreshSettingsFolderShowsNoMessage) {
    Start({.logging = true});
    const std::string history = Utf8(OnUi<wxString>([] { return CCommandCenterDlg::HistoryPath(); }));
    ASSERT_FALSE(wxFileName::Exists(wxString::FromUTF8(history))) << history;
    OpenConsole();
    // Whatever the opening logged has been handed to the log targets once the
    // program is idle again.
    Settle();
    Shot("console-first-opening");
    EXPECT_FALSE(OnUi<bool>([] { return NativeDialogShown(); })) << Utf8(OnUi<wxString>([] {
        return FrontNativeDialog().text;
    }));
    EXPECT_TRUE(OnUi<bool>([] {
        wxWindow* modal = ModalDialog();
        return !modal || modal == ProgramWindow();
    })) << "a dialog in front of the console";
    EXPECT_EQ(OnUi<unsigned>([] { return ShownConsole()->CommandBox()->GetCount(); }), 0u) << "an empty history";
}

TEST_F(CommandConsole, TalksToTheDeviceOfTheOpenConfigurationWindow) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    OpenConsole();
    ASSERT_TRUE(OnUi<bool>([] { return ModalOf<CCmdOnLineDlg>() != nullptr; })) << "the console window over the device's";
    SendCommand(Scanner(), "QRYPSN", "QRYPSNSIM0001<ACK>;");
    Shot("device-console");
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return ModalOf<CCmdOnLineDlg>() == nullptr && ShownDeviceWindow() != nullptr; },
                        "back in the configuration window"));
}

TEST_F(CommandConsole, OpensASerialPortOfItsOwnAndTalksToTheDeviceThere) {
    Start({.serialScanner = true});
    OpenConsole();
    ASSERT_TRUE(OnUi<bool>([] {
        return FindWindowWhere([](wxWindow* w) { return dynamic_cast<CCmdDlg*>(w) != nullptr; }).found;
    })) << "the console page";
    // The scanner's port is offered; the link is opened on it.
    const int port = OnUi<int>([] {
        auto* list = static_cast<wxComboBox*>(FindControlById(CCmdDlg::kPortId).window);
        return list->FindString(wxT("COM40"));
    });
    ASSERT_GE(port, 0) << "COM40 among the ports";
    const int current = OnUi<int>([] { return static_cast<wxComboBox*>(FindControlById(CCmdDlg::kPortId).window)->GetSelection(); });
    if (current != port) {
        // The list opens at its arrow, at the right end of the box.
        const Spot box = OnUi<Spot>([] { return FindControlById(CCmdDlg::kPortId); });
        ClickAtPoint(wxPoint(box.rect.GetRight() - 8, box.rect.y + box.rect.height / 2), "the port list's arrow", 1,
                     box.window);
        ASSERT_TRUE(WaitFor([] { return !NativeMenuItems().empty(); }, "the port list's entries"));
        for (int i = current; i < port; ++i) Key("Down");
        for (int i = current; i > port; --i) Key("Up");
        Key("Return");
        ASSERT_TRUE(WaitFor(
            [port] {
                return NativeMenuItems().empty() &&
                       static_cast<wxComboBox*>(FindControlById(CCmdDlg::kPortId).window)->GetSelection() == port;
            },
            "COM40 chosen"));
    }
    ClickId(CCmdDlg::kOpenId);
    ASSERT_TRUE(WaitFor([] { return FindControlById(CCmdDlg::kOpenId).window->GetLabel() == wxString(L"关闭"); },
                        "the link open"));
    SendCommand(Scanner(), "QRYPDN", "QRYPDNZEPH-HS100<ACK>;");
    Shot("port-console");
    ClickId(CCmdDlg::kOpenId);
    EXPECT_TRUE(WaitFor([] { return FindControlById(CCmdDlg::kOpenId).window->GetLabel() != wxString(L"关闭"); },
                        "the link closed"));
}

}  // namespace
}  // namespace journey
