// The monitoring page as a user meets it beside a fixed reader: locked, the local
// settings and the update check open without the administrator password while a
// tools item passed on to the page's buttons asks for it; and the read-statistics
// window of a reader that keeps trigger images fetches them after its reads and
// draws the outlines of their codes.
#include "ImageJourney.h"
#include "ConfigWindowSteps.h"

#include "batch/ui/DeviceStatisticsDlg.h"
#include "common/TestEnvironment.h"
#include "platform/IniFile.h"
#include "server/UpdateDlg.h"
#include "shell/Md5.h"
#include "shell/dialogs/LocalConfigurationDlg.h"
#include "shell/dialogs/PasswordDlgs.h"

#include <cstdlib>

namespace journey {
namespace {

class Monitoring : public MonitoringSteps<ImageJourney> {
protected:
    // The page with the fixed reader's window.
    void OpenReaderWindow() {
        OpenMonitoring(wxT("SIMFX0001"));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitFor([] { return StatisticsWindow() != nullptr; }, "the reader's window on the page"));
    }
    static CDeviceStatisticsDlg* StatisticsWindow() {
        return dynamic_cast<CDeviceStatisticsDlg*>(
            FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceStatisticsDlg*>(w) != nullptr; }).window);
    }
    // A menu of the top bar, then one of its items.
    void MenuCommand(int menuButton, int command) {
        ClickId(menuButton);
        ClickMenuId(command);
    }
};

// The device choice's items and check states, "text=1" for a ticked device
// (user-interface thread).
std::vector<std::string> ChoiceItems() {
    std::vector<std::string> items;
    CDeviceMonitoringSelectDlg* dlg = ModalOf<CDeviceMonitoringSelectDlg>();
    if (!dlg) return items;
    wxTreeListCtrl* tree = dlg->Tree();
    for (wxTreeListItem i = tree->GetFirstChild(dlg->RootItem()); i.IsOk(); i = tree->GetNextSibling(i))
        items.push_back(Utf8(tree->GetItemText(i)) + (tree->GetCheckedState(i) == wxCHK_CHECKED ? "=1" : "=0"));
    return items;
}

// A click anywhere on a device's check box ticks it: its lower half as its upper
// half, though the row is as tall as the device's picture.
TEST_F(Monitoring, ClickOnADevicesCheckBoxTicksIt) {
    Start({.serialScanner = true});
    ClickId(IDB_MONITORING);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CDeviceMonitoringSelectDlg>() != nullptr; }, "the device choice"));
    const Spot box = OnUi<Spot>([] {
        CDeviceMonitoringSelectDlg* dlg = ModalOf<CDeviceMonitoringSelectDlg>();
        return TreeListCheckBox(dlg->Tree(), dlg->Tree()->GetFirstChild(dlg->RootItem()));
    });
    ASSERT_TRUE(box.found) << "the scanner offered";
    const std::string device = Utf8(box.text);
    const struct {
        int dy;  // from the box's top
        const char* expected;
    } clicks[] = {{box.rect.height * 3 / 4, "=1"}, {box.rect.height / 4, "=0"}, {box.rect.height / 2, "=1"}};
    for (const auto& click : clicks) {
        ClickAtPoint(wxPoint(box.rect.x + box.rect.width / 2, box.rect.y + click.dy),
                     "the scanner's box, " + std::to_string(click.dy) + " pixels below its top");
        EXPECT_TRUE(WaitFor([&] { return OnUi<std::vector<std::string>>(ChoiceItems) ==
                                         std::vector<std::string>{device + click.expected}; },
                            "the scanner " + std::string(click.expected), 5000));
    }
    Shot("ticked");
    // Space on the chosen device toggles its box as before.
    Key("space");
    EXPECT_TRUE(WaitFor([&] { return OnUi<std::vector<std::string>>(ChoiceItems) == std::vector<std::string>{device + "=0"}; },
                        "the scanner unticked by Space", 5000));
    Key("space");
    Click(wxString(L"确定"));
    EXPECT_TRUE(WaitFor([] { return ModalOf<CDeviceMonitoringSelectDlg>() == nullptr; }, "the device choice closed"));
}

// 分析统计 pressed while the home page reads its device list again: the choice
// waits for the list and offers the scanner the home page lists.
TEST_F(Monitoring, ChoiceOpenedWhileTheListIsReadAgainOffersTheHomePagesDevice) {
    Start({.serialScanner = true});
    ASSERT_TRUE(WaitFor([] { return HomePage() && HomePage()->RefreshesDone() > 0 && !HomePage()->RefreshRunning(); },
                        "the home page's list"));
    // The scanner answers slowly: reading the list again takes a while.
    Scanner()->SetReplyDelayMs(150);
    ClickId(CHomePageDlg::IDC_REFRESH);
    ASSERT_TRUE(WaitFor([] { return HomePage()->RefreshRunning(); }, "the list being read again"));
    ClickId(IDB_MONITORING);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CDeviceMonitoringSelectDlg>() != nullptr; }, "the device choice", 30000));
    Scanner()->SetReplyDelayMs(0);
    const std::vector<std::string> items = OnUi<std::vector<std::string>>(ChoiceItems);
    ASSERT_EQ(items.size(), 1u) << testing::PrintToString(items);
    EXPECT_NE(items[0].find("SIM0001"), std::string::npos) << items[0];
    EXPECT_TRUE(OnUi<bool>([] { return !HomePage()->RefreshRunning(); }));
    Shot("choice");
    CloseFront();
}

TEST_F(Monitoring, LockedPageOpensLocalSettingsAndUpdateCheckWithoutThePassword) {
    // The administrator password of this installation, and an update server that
    // is not there (the check says so; nothing leaves the machine).
    const std::string ini = testenv::SettingsDir() + "/zeph.ini";
    platform::WriteProfileString(ini, "USER", "pwd", std::string(Md5HexOfText(wxT("journey-admin")).utf8_str()));
    testenv::ClosedLoopbackPort nobody;
    ::setenv("VENDRIX_UPDATE_SERVERS", ("http://127.0.0.1:" + std::to_string(nobody.Port())).c_str(), 1);
    StartFixedReader();
    OpenReaderWindow();
    if (HasFatalFailure()) return;
    ClickId(IDB_LOCK);
    ASSERT_TRUE(WaitFor([] { return TopBarShows(IDB_UNLOCK) && !TopBarShows(IDB_LOCK); }, "the page locked"));
    Shot("locked");

    // 本地参数: the dialog itself, no password first.
    MenuCommand(IDB_OPTIONS_MENU, ID_CMD_LOCAL_SETTINGS);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CLocalConfigurationDlg>() != nullptr; }, "the local settings"));
    Shot("local-settings");
    CloseFront();
    ASSERT_TRUE(WaitFor([] { return ModalDialog() == ProgramWindow(); }, "the local settings closed"));

    // 检查更新: the update check, no password first.
    MenuCommand(IDB_HELP_MENU, ID_CMD_CHECK_UPDATE);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CUpdateDlg>() != nullptr; }, "the update check"));
    WaitFor([] { return ModalOf<CUpdateDlg>() && ModalOf<CUpdateDlg>()->IsCheckDone(); }, "the check's answer");
    Shot("update-check");
    CloseFront();
    ASSERT_TRUE(WaitFor([] { return ModalDialog() == ProgramWindow(); }, "the update check closed"));

    // 快速选型 of the tools menu is passed on to the page's buttons: the password
    // comes first, and giving up leaves the page as it was.
    MenuCommand(IDB_TOOLS_MENU, ID_CMD_QUICK_SELECTION);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CPermissionValidationDlg>() != nullptr; }, "the password asked"));
    Shot("password-asked");
    CloseFront();
    ASSERT_TRUE(WaitFor([] { return ModalDialog() == ProgramWindow(); }, "nothing in front"));
    EXPECT_TRUE(OnUi<bool>([] { return StatisticsWindow() != nullptr && TopBarShows(IDB_UNLOCK); }));

    // Unlocked with the password, the page lets the program be closed as usual.
    ClickId(IDB_UNLOCK);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CPermissionValidationDlg>() != nullptr; }, "the unlock password"));
    ClickId(CPermissionValidationDlg::kPasswordId);
    Type("journey-admin");
    ClickId(CPermissionValidationDlg::kLoginId);
    EXPECT_TRUE(WaitFor([] { return ModalDialog() == ProgramWindow() && TopBarShows(IDB_LOCK); }, "the page unlocked"));
    ::unsetenv("VENDRIX_UPDATE_SERVERS");
}

TEST_F(Monitoring, ReadStatisticsWindowFetchesTriggerImagesWithTheirOutlines) {
    // The reader keeps the image of its latest read with the decode information of
    // its code (trigger-image type 6: the code's outline and its located outline),
    // and reads by itself.
    StartFixedReader(6);
    FixedReader()->StartPushingResults({sim::SimBarcode{}}, 300);
    const size_t before = Frames(FixedReader()).size();
    OpenReaderWindow();
    if (HasFatalFailure()) return;
    auto panel = [] { return StatisticsWindow() ? StatisticsWindow()->ImagePanel() : nullptr; };
    ASSERT_TRUE(WaitFor(
        [&] {
            CImageOptDlg* p = panel();
            return p && p->View()->HasImage() && !p->View()->Model().Results().empty() &&
                   !p->View()->Model().Outlines().empty();
        },
        "a trigger image with the outlines of its code", 30000));
    Shot("trigger-image");
    EXPECT_GT(camera_.TriggerImagesServed(), 0u);
    EXPECT_TRUE(Received(FixedReader(), "IMGTGT6T", before)) << "the trigger image asked of the reader";
    // The outline drawn is the one the reader reported for its code.
    const std::vector<std::pair<int, int>> corners = camera_.CodeCorners();
    EXPECT_TRUE(OnUi<bool>([&] {
        for (const auto& code : panel()->View()->Model().Results())
            if (code && code->corners[0].x == corners[0].first && code->corners[0].y == corners[0].second) return true;
        return false;
    }));
    ClickId(kHomeButton);
    EXPECT_TRUE(WaitFor([&] { return panel() == nullptr; }, "the home page"));
}

}  // namespace
}  // namespace journey
