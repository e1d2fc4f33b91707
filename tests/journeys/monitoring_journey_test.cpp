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
