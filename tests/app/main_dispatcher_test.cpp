// The main window's dispatch over fake pages: page switching, the lock gate with
// the administrator password, menus and the tools that do not exist yet.
#include "connection/DeviceRecord.h"
#include "shell/UiServices.h"
#include "app/MainDispatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct FakePage : IMainPage {
    explicit FakePage(std::string n, std::vector<std::string>& log) : name(std::move(n)), log(log) {}
    void SetPageCommand(int c) override {
        command = c;
        log.push_back(name + ".command " + std::to_string(c));
    }
    int GetPageCommand() const override { return command; }
    bool QueryLeave(int) override { return leaveAnswer; }
    void OnPageLeave() override { log.push_back(name + ".leave"); }
    void OnPageEnter() override { log.push_back(name + ".enter"); }
    bool HasWindow() const override { return hasWindow; }
    void Show(bool on) override { shown = on; }
    void DestroyWindow() override {
        // Only the flag changes here and the object stays usable, so a test can tell a page whose
        // window is gone from a page that was deleted.
        hasWindow = false;
        log.push_back(name + ".destroy");
    }
    std::string name;
    // A reference to the host's vector, so a page must not outlive the host that owns the log.
    std::vector<std::string>& log;
    int command = 0;
    bool leaveAnswer = true, hasWindow = true, shown = false;
};

// Scripted host: tests set the answer fields before a click and read the counters, the log and the
// button map after it. The defaults refuse the password and cancel the tools, so a test that needs
// acceptance must set IDOK itself.
struct FakeHost : IMainHost {
    // Must stay declared before the pages: members are built in declaration order and destroyed in
    // reverse, and each page binds a reference to this vector.
    std::vector<std::string> log;
    FakePage home{"home", log}, group{"group", log}, batch{"batch", log}, stats{"stats", log}, console{"console", log};
    // Owned here and handed out as a raw pointer; null means that there is no device window.
    std::unique_ptr<FakePage> device;
    std::set<int> tools;
    int passwordAnswer = IDCANCEL, passwordAsked = 0, passwordEdits = 0, menus = 0, lastMenu = 0, closes = 0;
    // The -1 in savedLock means that SaveLock was not called, which keeps that state apart from a
    // saved 0 (unlocked) or 1 (locked).
    int savedLock = -1, toolRuns = 0, toolAnswer = IDCANCEL, refreshes = 0, about = 0;
    bool autoRefresh = true, monitoringChosen = true, discoveryNow = false, notRfid = true;
    std::map<int, bool> buttons;
    // Holds the last selected strip button only; earlier selections are overwritten.
    int selected = 0;

    IMainPage* HomePage() override { return &home; }
    IMainPage* GroupPage() override { return &group; }
    IMainPage* DeviceWindow() override { return device.get(); }
    IMainPage* BatchPage() override { return &batch; }
    void DeleteDeviceWindow() override {
        // Logged ahead of the reset, as an entry of its own, so that destroying the window and
        // deleting its object can be told apart in the log.
        log.push_back("device.deleted");
        device.reset();
    }
    // The set mixes button ids and command ids, because the dispatcher asks about both kinds.
    bool IsToolAvailable(int id) override { return tools.count(id) != 0; }
    void ShowMenu(int menuId, const std::optional<ScreenPoint>&) override {
        ++menus;
        lastMenu = menuId;
    }
    void Minimise() override { log.push_back("minimise"); }
    void PostPlacement(int w) override { log.push_back("placement " + std::to_string(w)); }
    void CloseWindow() override { ++closes; }
    int AskAdministratorPassword() override {
        ++passwordAsked;
        return passwordAnswer;
    }
    void RunPasswordEdit() override { ++passwordEdits; }
    void SaveLock(bool on) override { savedLock = on; }
    int RunTool(int command) override {
        ++toolRuns;
        log.push_back("tool " + std::to_string(command));
        return toolAnswer;
    }
    // A null page stands for a selection that the user cancelled; the dispatcher must then stay
    // where it is.
    IMainPage* OpenMonitoringPage() override { return monitoringChosen ? &stats : nullptr; }
    IMainPage* OpenCommandConsole() override { return &console; }
    IMainPage* OpenBatchPage() override { return &batch; }
    IMainPage* CreateDeviceWindow(const DeviceRecordPtr&, bool, int command, int* readFailure) override {
        // Writes down the refresh state at the moment of creation, which shows whether the list
        // was paused before the device was read. The bool is promoted to int, so the entry ends in
        // 0 or 1.
        log.push_back("create autoRefresh " + std::to_string(autoRefresh));
        *readFailure = createFailure;
        // Returns before the device member is touched, so a failed creation puts no new page in
        // place. The failure code has been handed out by then, and it is -1 on success.
        if (createFailure >= 0) return nullptr;
        device = std::make_unique<FakePage>("device", log);
        // Written straight to the field rather than through SetPageCommand, so creation adds no
        // command entry to the log.
        device->command = command;
        return device.get();
    }
    void ShowError(const std::vector<std::pair<wxString, wxString>>& keys) override {
        // Joins the first string of each pair with a plus sign, so one message with two keys
        // becomes a single entry such as ID_DEVICE_GET_ERROR+ID_ERROR_CONNECT. The second strings
        // are ignored.
        wxString shown;
        for (const auto& key : keys) shown << (shown.empty() ? wxT("") : wxT("+")) << key.first;
        errors.push_back(shown);
    }
    int createFailure = -1;  // -1 created, else the read-failure code of a failed creation
    std::vector<wxString> errors;
    void OpenHelpFile() override { log.push_back("help"); }
    void RunAbout() override { ++about; }
    bool DeviceIsNotRfidReader() override { return notRfid; }
    bool DeviceLibraryHasEntries() override { return false; }
    // Keeps the latest state for each id. Reading an id that was never set through operator[]
    // inserts it as false.
    void ShowButton(int id, bool shown) override { buttons[id] = shown; }
    void SelectButton(int id) override { selected = id; }
    void EnablePageStrip(bool) override {}
    void RelayoutPageStrip() override {}
    void RecalcLayout() override {}
    void SetHomeAutoRefresh(bool on) override { autoRefresh = on; }
    // Adds 1 only for a delay of exactly 1500; a refresh posted with another delay is not counted.
    void PostHomeRefresh(int delay) override { refreshes += delay == 1500; }
    void RequestDiscoveryNow() override { discoveryNow = true; }
};

// GoogleTest builds a new fixture for every test, so locks, counters and log entries do not carry
// over from one test to the next.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        // The device window exists from the start, so the device buttons have a page to switch to
        // without opening a record first. Tests of the missing window reset it.
        host.device = std::make_unique<FakePage>("device", host.log);
        d.SetCurrentPage(&host.home);
        // An id left out of this list counts as a tool that does not exist. The home button works
        // without being listed.
        for (int id : std::initializer_list<int>{IDB_MONITORING, ID_CMD_CONSOLE, ID_CMD_BATCH_UPDATE, ID_CMD_FTP_SETTINGS, ID_CMD_LOCAL_SETTINGS,
                       ID_CMD_CHECK_UPDATE, IDB_UNLOCK, IDB_PASSWORD_EDIT, IDB_DEVICE_QUICK, IDB_DEVICE_PARAMETERS})
            host.tools.insert(id);
    }
    // Needs monitoringChosen to be true. A failed ASSERT_EQ returns from this helper only, before
    // the lock is set, and the calling test then carries on.
    void ToLockedMonitoring() {
        d.OnSkinButtonClick(IDB_MONITORING);
        ASSERT_EQ(d.PageKind(), kPageMonitoring);
        d.SetLocked(true);
    }
    FakeHost host;
    // Built from host, so it has to be declared after it.
    CMainDispatcher d{host};
};

TEST_F(Dispatch, DevicePageAndBackHomeDeletesTheDeviceWindow) {
    d.OnSkinButtonClick(IDB_DEVICE_PARAMETERS);
    EXPECT_EQ(d.PageKind(), kPageDevice);
    EXPECT_EQ(d.CurrentPage(), host.device.get());
    // The home list must not refresh itself while another page is in front.
    EXPECT_FALSE(host.autoRefresh);
    EXPECT_TRUE(host.buttons[IDB_DEVICE_QUICK]);  // not an RFID reader
    // To the batch page and back: the same device window shows again.
    FakePage* device = host.device.get();
    d.OnSkinButtonClick(ID_CMD_BATCH_UPDATE);
    EXPECT_EQ(d.PageKind(), kPageTools);
    // The command is a menu item, but the strip marks the button that owns the menu.
    EXPECT_EQ(host.selected, IDB_BATCH_MENU);
    // Comparing pointers shows that the window was kept behind the batch page and not created
    // again. After the home click below, this pointer dangles and must not be used.
    d.OnSkinButtonClick(IDB_DEVICE_PARAMETERS);
    EXPECT_EQ(d.CurrentPage(), device);
    // Home: the device window is destroyed and deleted; the list refreshes.
    d.OnSkinButtonClick(IDB_HOME);
    EXPECT_EQ(d.PageKind(), kPageHome);
    EXPECT_EQ(d.CurrentPage(), &host.home);
    EXPECT_EQ(host.device, nullptr);
    EXPECT_TRUE(host.autoRefresh);
    EXPECT_TRUE(host.discoveryNow);
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(Dispatch, SecondClickOnTheCurrentPageWithItsCommandDoesNothing) {
    d.OnSkinButtonClick(IDB_DEVICE_PARAMETERS);
    host.log.clear();
    d.OnSkinButtonClick(IDB_DEVICE_PARAMETERS);
    // The single entry shows that neither leave nor enter ran for a page that is already in front.
    EXPECT_EQ(host.log, (std::vector<std::string>{"device.command 3022"}));  // set by the dispatch row only
    host.log.clear();
    d.OnSkinButtonClick(IDB_HOME);
    host.log.clear();
    // On the home page a repeated click does not even set the command, so the log stays empty.
    d.OnSkinButtonClick(IDB_HOME);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(Dispatch, HomeStaysWhenThePageRefusesToLeave) {
    d.OnSkinButtonClick(IDB_DEVICE_PARAMETERS);
    // One refusal has to block both ways out: the switch to the home page and the closing of the
    // window.
    host.device->leaveAnswer = false;
    d.OnSkinButtonClick(IDB_HOME);
    EXPECT_EQ(d.PageKind(), kPageDevice);
    d.OnSkinButtonClick(IDB_CLOSE);
    EXPECT_EQ(host.closes, 0);
}

TEST_F(Dispatch, DeviceCommandsNeedTheDeviceWindow) {
    // Without the window each click must leave the home page in place, so every pass of the loop
    // starts from the same state.
    host.device.reset();
    for (int id : std::initializer_list<int>{IDB_OFFLINE_CFG, IDB_DEVICE_QUICK, IDB_DEVICE_PARAMETERS, IDB_DEVICE_LIBRARY}) {
        d.OnSkinButtonClick(id);
        EXPECT_EQ(d.PageKind(), kPageHome) << id;
        EXPECT_EQ(d.CurrentPage(), &host.home) << id;
    }
}

TEST_F(Dispatch, MonitoringSelectionAndItsLock) {
    host.monitoringChosen = false;
    d.OnSkinButtonClick(IDB_MONITORING);
    EXPECT_EQ(d.PageKind(), kPageHome);  // cancelled selection leaves the page
    host.monitoringChosen = true;
    ToLockedMonitoring();
    EXPECT_EQ(d.CurrentPage(), &host.stats);
    // Free buttons.
    for (int id : std::initializer_list<int>{IDB_MINIMISE, IDB_MAXIMISE, IDB_RESTORE, IDB_OPTIONS_MENU, IDB_HELP_MENU, IDB_TOOLS_MENU})
        d.OnSkinButtonClick(id);
    EXPECT_EQ(host.passwordAsked, 0);
    // Three of the six buttons open a menu (options, help and tools); the other three act on the
    // window itself.
    EXPECT_EQ(host.menus, 3);
    // A wrong password keeps the page; the right one lets the home button through.
    d.OnSkinButtonClick(IDB_HOME);
    // The answer is still IDCANCEL here, so the gate asks once and then drops the click.
    EXPECT_EQ(host.passwordAsked, 1);
    EXPECT_EQ(d.CurrentPage(), &host.stats);
    host.passwordAnswer = IDOK;
    d.OnSkinButtonClick(IDB_HOME);
    EXPECT_EQ(d.CurrentPage(), &host.home);
}

TEST_F(Dispatch, LockAndUnlockButtons) {
    d.OnSkinButtonClick(IDB_MONITORING);
    // Locking needs no password, while unlocking does. The new state is saved at once and the two
    // buttons swap.
    d.OnSkinButtonClick(IDB_LOCK);
    EXPECT_TRUE(d.Locked());
    EXPECT_EQ(host.savedLock, 1);
    EXPECT_FALSE(host.buttons[IDB_LOCK]);
    EXPECT_TRUE(host.buttons[IDB_UNLOCK]);
    d.OnSkinButtonClick(IDB_UNLOCK);  // cancelled password
    EXPECT_TRUE(d.Locked());
    host.passwordAnswer = IDOK;
    d.OnSkinButtonClick(IDB_UNLOCK);
    EXPECT_FALSE(d.Locked());
    EXPECT_EQ(host.savedLock, 0);
    EXPECT_TRUE(host.buttons[IDB_LOCK]);
    d.OnSkinButtonClick(IDB_PASSWORD_EDIT);
    EXPECT_EQ(host.passwordEdits, 1);
    d.OnSkinButtonClick(IDB_MONITORING);  // already there: nothing
    EXPECT_EQ(d.CurrentPage(), &host.stats);
}

// The password stays refused throughout, so each row shows whether a command passes the gate or
// goes round it, and the page must be the same at the end.
TEST_F(Dispatch, MenuCommandsThroughTheGate) {
    ToLockedMonitoring();
    // The commands passed on to the buttons' dispatch ask; those the main window
    // handles itself (local settings and the update check among them) do not.
    struct Case {
        int command;
        bool asks;
        // Help, about and the setting codes also expect 0, although no password is asked, because
        // they do not go through RunTool.
        int toolRuns;  // refused password: the tool never runs
    } cases[] = {
        {ID_CMD_CONSOLE, true, 0},        {ID_CMD_FTP_SETTINGS, true, 0}, {ID_CMD_LOCAL_SETTINGS, false, 1},
        {ID_CMD_CHECK_UPDATE, false, 1},  {ID_CMD_HELP, false, 0},        {ID_CMD_ABOUT, false, 0},
        {ID_CMD_SETTING_CODES, false, 0},
    };
    for (const Case& c : cases) {
        // The host lives through all rows, so both counters start again at zero for each command.
        // The about counter is not reset and therefore totals 1 after the loop.
        host.passwordAsked = 0;
        host.toolRuns = 0;
        d.OnCommand(c.command);
        EXPECT_EQ(host.passwordAsked, c.asks ? 1 : 0) << c.command;
        EXPECT_EQ(host.toolRuns, c.toolRuns) << c.command;
    }
    EXPECT_EQ(host.about, 1);
    EXPECT_EQ(d.PageKind(), kPageMonitoring);
}

TEST_F(Dispatch, UpdateCheckThatStartedTheUpdaterClosesTheProgram) {
    host.toolAnswer = IDCANCEL;
    d.OnCommand(ID_CMD_CHECK_UPDATE);
    EXPECT_EQ(host.closes, 0);
    // For the update check, IDOK from the tool means that the updater was started, and the program
    // has to close to make way for it. IDCANCEL leaves it running.
    host.toolAnswer = IDOK;
    d.OnCommand(ID_CMD_CHECK_UPDATE);
    EXPECT_EQ(host.closes, 1);
}

TEST_F(Dispatch, ToolsThatDoNotExistDoNothing) {
    // Emptied after SetUp, yet it takes effect, because availability is asked of the host at the
    // time of each call.
    host.tools.clear();
    for (int id : std::initializer_list<int>{ID_CMD_CONSOLE, ID_CMD_LOGIN, ID_CMD_BATCH_UPDATE, ID_CMD_QUICK_SELECTION, IDB_MONITORING}) {
        d.OnSkinButtonClick(id);
        EXPECT_EQ(d.CurrentPage(), &host.home) << id;
    }
    d.OnCommand(ID_CMD_LOCAL_SETTINGS);
    EXPECT_EQ(host.toolRuns, 0);
    // Their buttons stay hidden; the home and help buttons are always there.
    d.UpdateButtonVisibility(false);
    EXPECT_FALSE(host.buttons[IDB_BATCH_MENU]);
    EXPECT_FALSE(host.buttons[IDB_MONITORING]);
    EXPECT_TRUE(d.ButtonAvailable(IDB_HOME));
    EXPECT_TRUE(d.ButtonAvailable(IDB_HELP_MENU));
    EXPECT_FALSE(d.ButtonAvailable(IDB_TOOLS_MENU));
    EXPECT_FALSE(d.ButtonAvailable(IDB_OPTIONS_MENU));
    // A menu button is available as soon as one of its items is: adding the FTP settings alone
    // brings back the options button that was missing a line earlier.
    host.tools.insert(ID_CMD_FTP_SETTINGS);
    EXPECT_TRUE(d.ButtonAvailable(IDB_OPTIONS_MENU));
}

TEST_F(Dispatch, ClosingFromTheLockedMonitoringPageAsksThePassword) {
    ToLockedMonitoring();
    EXPECT_FALSE(d.OnCancel());
    d.OnSkinButtonClick(IDB_CLOSE);  // the gate asks too
    EXPECT_EQ(host.closes, 0);
    host.passwordAnswer = IDOK;
    // With the password accepted OnCancel reports that closing may go on. The count of 1 below
    // covers this call and the click together, so the window is closed once, and by then the
    // monitoring page has been left.
    EXPECT_TRUE(d.OnCancel());
    host.log.clear();
    d.OnSkinButtonClick(IDB_CLOSE);
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(d.PageKind(), kPageHome);
}

TEST_F(Dispatch, GroupPageAndTheWayBackRefreshes) {
    d.OnSkinButtonClick(IDB_GROUP_PAGE);
    EXPECT_EQ(d.CurrentPage(), &host.group);
    EXPECT_EQ(host.selected, IDB_GROUP_PAGE);
    EXPECT_FALSE(host.autoRefresh);
    d.OnSkinButtonClick(IDB_HOME);
    EXPECT_EQ(d.CurrentPage(), &host.home);
    EXPECT_FALSE(host.group.hasWindow);  // the group page's window goes, its object stays
    // The whole trip posts one refresh, so entering the group page and coming back must not each
    // post their own.
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(Dispatch, OpenDeviceWindowReplacesTheOldOne) {
    // A null record is turned away with 0. The value 1 means that the record was handled, not that
    // a window opened: a failed creation returns 1 as well.
    EXPECT_EQ(d.OpenDeviceWindow(nullptr, true, IDB_DEVICE_QUICK), 0);
    DeviceRecord record;
    d.OnSkinButtonClick(IDB_DEVICE_PARAMETERS);
    // Valid only until the next OpenDeviceWindow, which deletes this page.
    FakePage* old = host.device.get();
    ASSERT_EQ(d.CurrentPage(), old);
    // Cleared so that index 0 is the first thing the reopening does.
    host.log.clear();
    EXPECT_EQ(d.OpenDeviceWindow(UnownedRecord(&record), true, IDB_DEVICE_QUICK), 1);
    // The old window left and went before the new one was read, with the list refresh paused.
    EXPECT_EQ(host.log[0], "device.leave");
    EXPECT_EQ(host.log[1], "device.destroy");
    EXPECT_EQ(host.log[2], "device.deleted");
    EXPECT_EQ(host.log[3], "create autoRefresh 0");
    EXPECT_TRUE(host.autoRefresh == false);  // the device page took over
    EXPECT_EQ(d.CurrentPage(), host.device.get());
    EXPECT_EQ(d.PageKind(), kPageDevice);
    EXPECT_EQ(host.selected, IDB_DEVICE_QUICK);
}

TEST_F(Dispatch, FailedDeviceWindowShowsWhyAndKeepsThePage) {
    DeviceRecord record;
    struct Case {
        // Code 1 adds the connection key to the message, while codes 0 and 2 show the general
        // error alone. The refresh is expected for code 0 with homePageKind 1.
        int failure;
        uint32_t homePageKind;
        const wchar_t* error;
        int refreshes;
    } cases[] = {{1, 0, L"ID_DEVICE_GET_ERROR+ID_ERROR_CONNECT", 0},
                 {0, 1, L"ID_DEVICE_GET_ERROR", 1},
                 {2, 0, L"ID_DEVICE_GET_ERROR", 0}};
    for (const Case& c : cases) {
        // Cleared for every row, so the comparison below also proves that one failure shows
        // exactly one message.
        host.errors.clear();
        host.refreshes = 0;
        host.createFailure = c.failure;
        record.homePageKind = c.homePageKind;
        EXPECT_EQ(d.OpenDeviceWindow(UnownedRecord(&record), false, IDB_OFFLINE_CFG), 1);
        EXPECT_EQ(host.errors, std::vector<wxString>{c.error});
        EXPECT_EQ(host.refreshes, c.refreshes);
        EXPECT_EQ(d.CurrentPage(), &host.home);
        EXPECT_EQ(d.PageKind(), kPageHome);
    }
}

}  // namespace
