// Lock gate, button visibility, menu pruning, edges and screen scaling of the main window.
#include "app/MainIds.h"
#include "app/MainRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// The gate decision depends on three inputs alone: the page kind, the clicked id and the lock
// state. It can therefore be checked as a table without a window or a dispatcher.
TEST(LockGate, StepsOnTheMonitoringPage) {
    struct Case {
        int kind, id;
        bool locked;
        // The step only names what the caller has to do next; asking the password and changing the
        // lock happen elsewhere.
        GateStep step;
    } cases[] = {
        // Window, menu and batch buttons pass without a password even while locked.
        {kPageMonitoring, IDB_MINIMISE, true, GateStep::Pass},
        {kPageMonitoring, IDB_MAXIMISE, true, GateStep::Pass},
        {kPageMonitoring, IDB_RESTORE, true, GateStep::Pass},
        {kPageMonitoring, IDB_OPTIONS_MENU, true, GateStep::Pass},
        {kPageMonitoring, IDB_HELP_MENU, true, GateStep::Pass},
        {kPageMonitoring, IDB_TOOLS_MENU, true, GateStep::Pass},
        {kPageMonitoring, IDB_BATCH_MENU, true, GateStep::Pass},
        {kPageMonitoring, IDB_PASSWORD_EDIT, false, GateStep::PasswordEdit},
        {kPageMonitoring, IDB_LOCK, false, GateStep::Lock},
        {kPageMonitoring, IDB_UNLOCK, true, GateStep::Unlock},
        {kPageMonitoring, IDB_MONITORING, false, GateStep::Stop},
        // Passed-on tools-menu items and page buttons ask while locked.
        {kPageMonitoring, ID_CMD_CONSOLE, true, GateStep::AskPassword},
        {kPageMonitoring, ID_CMD_LOGIN, true, GateStep::AskPassword},
        {kPageMonitoring, ID_CMD_QUICK_SELECTION, true, GateStep::AskPassword},
        {kPageMonitoring, ID_CMD_FTP_SETTINGS, true, GateStep::AskPassword},
        {kPageMonitoring, IDB_HOME, true, GateStep::AskPassword},
        {kPageMonitoring, IDB_CLOSE, true, GateStep::AskPassword},
        {kPageMonitoring, IDB_HOME, false, GateStep::Pass},
        // Only the monitoring page has a gate.
        {kPageHome, IDB_HOME, true, GateStep::Pass},
        {kPageDevice, IDB_LOCK, true, GateStep::Pass},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share a single expectation.
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " id " << c.id << " locked " << c.locked);
        EXPECT_EQ(LockGateStep(c.kind, c.id, c.locked), c.step);
    }
}

// This split decides which menu commands can meet the gate at all. A forwarded one, such as the
// console, goes through the buttons' dispatch and is asked about while locked; a direct one, such
// as the local settings, is handled without it.
TEST(LockGate, MenuCommandsPassedOnAreTheGatedOnes) {
    for (int forwarded : std::initializer_list<int>{ID_CMD_CONSOLE, ID_CMD_FTP_SETTINGS, ID_CMD_BATCH_UPDATE, ID_CMD_DEVICE_IMAGE_UPLOAD})
        EXPECT_TRUE(IsForwardedCommand(forwarded));
    for (int direct : std::initializer_list<int>{ID_CMD_LOCAL_SETTINGS, ID_CMD_HELP, ID_CMD_CHECK_UPDATE, ID_CMD_SETTING_CODES, ID_CMD_ABOUT})
        EXPECT_FALSE(IsForwardedCommand(direct));
}

TEST(ButtonVisibility, PerPageKind) {
    // Turns the list of id and state pairs into a map. An id missing from the list means that the
    // button keeps its present state, which is different from an entry of false.
    auto shown = [](int kind, bool quick, bool library, bool locked) {
        std::map<int, bool> m;
        for (auto [id, on] : ButtonVisibilityFor(kind, quick, library, locked)) m[id] = on;
        return m;
    };
    auto home = shown(kPageHome, false, false, false);
    EXPECT_TRUE(home[IDB_BATCH_MENU]);
    EXPECT_TRUE(home[IDB_MONITORING]);
    // Uses at(), which throws for a missing id, so these buttons must be hidden explicitly. With
    // operator[] a missing entry would read as false and pass unnoticed.
    for (int id : std::initializer_list<int>{IDB_DEVICE_QUICK, IDB_DEVICE_PARAMETERS, IDB_DEVICE_LIBRARY, IDB_OFFLINE_CFG, IDB_PASSWORD_EDIT,
                   IDB_LOCK, IDB_UNLOCK})
        EXPECT_FALSE(home.at(id)) << id;

    auto device = shown(kPageDevice, true, true, false);
    EXPECT_TRUE(device[IDB_DEVICE_PARAMETERS]);
    EXPECT_TRUE(device[IDB_DEVICE_QUICK]);
    EXPECT_TRUE(device[IDB_DEVICE_LIBRARY]);
    EXPECT_FALSE(device.at(IDB_MONITORING));
    // The same page kind with both flags off: the quick and library buttons follow the flags and
    // not the page alone.
    auto rfid = shown(kPageDevice, false, false, false);
    EXPECT_FALSE(rfid.at(IDB_DEVICE_QUICK));
    EXPECT_FALSE(rfid.at(IDB_DEVICE_LIBRARY));

    EXPECT_TRUE(shown(kPageOffline, false, false, false)[IDB_OFFLINE_CFG]);
    EXPECT_TRUE(shown(kPageTools, false, false, false)[IDB_BATCH_MENU]);

    auto locked = shown(kPageMonitoring, false, false, true);
    EXPECT_TRUE(locked[IDB_UNLOCK]);
    EXPECT_FALSE(locked[IDB_LOCK]);
    EXPECT_TRUE(locked[IDB_PASSWORD_EDIT]);
    // Checked with count, because operator[] would insert the id.
    EXPECT_EQ(locked.count(IDB_HOME), 0u);  // the home button keeps its state
    auto unlocked = shown(kPageMonitoring, false, false, false);
    EXPECT_TRUE(unlocked[IDB_LOCK]);
    EXPECT_FALSE(unlocked[IDB_UNLOCK]);
}

TEST(Menus, ToolsMenuPruning) {
    struct Case {
        int kind;
        bool chinese;
        int test;
        bool deviceWindow;
        // Both lists are partial: an id that appears in neither is not checked for that row.
        std::vector<int> offered, absent;
        // A grayed item is still part of the menu. The first row lists the setting codes both as
        // offered and as grayed.
        int grayed;  // 0 none
    } cases[] = {
        // The barcode tool on every page; the image upload only with a configuration window on a device.
        {kPageHome, true, 0, false, {ID_CMD_QUICK_SELECTION, ID_CMD_SETTING_CODES, ID_CMD_CONSOLE, ID_CMD_LOGIN,
                                     ID_CMD_DEVICE_LOG_UPLOAD, ID_CMD_BARCODE_TOOL},
         {ID_CMD_DEVICE_IMAGE_UPLOAD, ID_CMD_ALGORITHM_TEST, ID_CMD_IMAGE_CALIBRATION},
         ID_CMD_SETTING_CODES},
        // Login only with Chinese texts; the log upload only on the home page.
        {kPageTools, false, 0, false, {ID_CMD_CONSOLE, ID_CMD_BARCODE_TOOL},
         {ID_CMD_LOGIN, ID_CMD_DEVICE_LOG_UPLOAD, ID_CMD_DEVICE_IMAGE_UPLOAD}, ID_CMD_SETTING_CODES},
        // A configuration window kept behind the batch page still offers the upload.
        {kPageTools, true, 0, true, {ID_CMD_DEVICE_IMAGE_UPLOAD, ID_CMD_BARCODE_TOOL}, {}, ID_CMD_SETTING_CODES},
        // test = 1: decoder evaluation only on the device page, calibration everywhere.
        {kPageDevice, true, 1, true, {ID_CMD_ALGORITHM_TEST, ID_CMD_IMAGE_CALIBRATION, ID_CMD_BARCODE_TOOL,
                                      ID_CMD_DEVICE_IMAGE_UPLOAD},
         {ID_CMD_DEVICE_LOG_UPLOAD}, 0},
        {kPageHome, true, 1, false, {ID_CMD_IMAGE_CALIBRATION}, {ID_CMD_ALGORITHM_TEST}, ID_CMD_SETTING_CODES},
        // An offline window has no device to fetch images from.
        {kPageOffline, true, 0, false, {ID_CMD_SETTING_CODES, ID_CMD_BARCODE_TOOL}, {ID_CMD_DEVICE_IMAGE_UPLOAD},
         ID_CMD_CONSOLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " chinese " << c.chinese << " test " << c.test
                                        << " device window " << c.deviceWindow);
        // The page kind and the device window are separate inputs, because a window can stay open
        // behind the batch page. That is why one row offers the image upload on a tools page.
        MenuPlan plan = BuildMenuPlan(IDR_MENU_TOOLS, c.kind, c.chinese, c.test, c.deviceWindow);
        for (int id : c.offered) EXPECT_TRUE(plan.Has(id)) << id;
        for (int id : c.absent) EXPECT_FALSE(plan.Has(id)) << id;
        if (c.grayed) {
            // Compares the whole vector, so a second grayed item would fail the row too.
            EXPECT_EQ(plan.grayed, std::vector<int>{c.grayed});
        } else {
            EXPECT_TRUE(plan.grayed.empty());
        }
    }
}

TEST(Menus, UnavailableItemsLeaveNoStraySeparators) {
    MenuPlan plan = BuildMenuPlan(IDR_MENU_BATCH, kPageHome, true, 0);
    // The count includes separators, which are stored as 0 among the command ids.
    EXPECT_EQ(plan.items.size(), 10u);
    // The result follows the order of the menu, not the order of the ids in this condition. Two
    // commands from different groups survive with a single 0 between them; separators at the ends
    // or next to each other are dropped.
    KeepAvailable(plan, [](int id) { return id == ID_CMD_BATCH_COMPARE || id == ID_CMD_BATCH_COPY_DEVICE; });
    EXPECT_EQ(plan.items, (std::vector<int>{ID_CMD_BATCH_COPY_DEVICE, 0, ID_CMD_BATCH_COMPARE}));
    MenuPlan options = BuildMenuPlan(IDR_MENU_OPTIONS, kPageHome, true, 0);
    // With one command left there is nothing to separate, so no 0 may remain before or after it.
    KeepAvailable(options, [](int id) { return id == ID_CMD_FTP_SETTINGS; });
    EXPECT_EQ(options.items, std::vector<int>{ID_CMD_FTP_SETTINGS});
    // Walks the unpruned command lists, so an item added to a menu without a text fails here.
    // Zeros are separators and have no text to check.
    for (int menu : std::initializer_list<int>{IDR_MENU_TOOLS, IDR_MENU_OPTIONS, IDR_MENU_HELP, IDR_MENU_BATCH})
        for (int id : MenuCommands(menu))
            if (id) {
                EXPECT_FALSE(MenuItemText(id).second.empty()) << id;
            }
}

TEST(MainWindowFrame, EdgeZonesAndMinimumSize) {
    // The edge zone is thinner than the corner zone. At x = 103, 3 pixels inside the left side,
    // the hit is Left, and at 104 it is None. A point 8 pixels in from two sides, such as 108,108,
    // still counts as a corner.
    const EdgeRect w{100, 100, 900, 700};
    struct Case {
        int x, y;
        Edge edge;
    } cases[] = {
        {103, 400, Edge::Left},   {897, 400, Edge::Right},     {500, 103, Edge::Top},
        {500, 697, Edge::Bottom}, {108, 108, Edge::TopLeft},   {892, 108, Edge::TopRight},
        {108, 692, Edge::BottomLeft}, {892, 692, Edge::BottomRight}, {500, 400, Edge::None},
        {104, 400, Edge::None},
    };
    for (const Case& c : cases) EXPECT_EQ(EdgeHitTest(w, c.x, c.y), c.edge) << c.x << "," << c.y;
    // The drag would leave 1000 - 600 = 400 by 800 - 600 = 200, so both sizes are held at the
    // minimum of 800 by 600.
    EdgeRect shrunk = ResizedRect({0, 0, 1000, 800}, Edge::BottomRight, -600, -600, 800, 600);
    EXPECT_EQ(shrunk.right - shrunk.left, 800);
    EXPECT_EQ(shrunk.bottom - shrunk.top, 600);
    // Dragging the left side by 500 would leave a width of 500. The moving side stops at 1000 -
    // 800 = 200 instead of pushing the right side away.
    EdgeRect left = ResizedRect({0, 0, 1000, 800}, Edge::Left, 500, 0, 800, 600);
    EXPECT_EQ(left.left, 200);
    // Growing meets no limit: 100 - 50 = 50 and 100 - 20 = 80 give a size of 950 by 720, above the
    // minimum.
    EdgeRect grown = ResizedRect({100, 100, 1000, 800}, Edge::TopLeft, -50, -20, 800, 600);
    EXPECT_EQ(grown.left, 50);
    EXPECT_EQ(grown.top, 80);
}

TEST(MainWindowFrame, ScreenScaling) {
    EXPECT_EQ(PageStripHeightFor(1920), 56);
    // The strip doubles at 2880, which is twice 1440, but is still 56 at 1920; StripScaled doubles
    // its 10 at the same width.
    EXPECT_EQ(PageStripHeightFor(2880), 112);
    EXPECT_EQ(StripScaled(10, 2880), 20);
    EXPECT_EQ(StripScaled(10, 1440), 10);
    struct Case {
        // Base height, cap, screen width and height, then the expected result. Fractions are cut
        // off: 16 x 1600 / 1440 is 17.8 and gives 17. W / H is a whole-number division too, so
        // 2880 / 1620 counts as 1 and 3840 / 1000 as 3. A cap of 0 means none, and a screen height
        // of 0 returns the base height of 16, where a width of 1920 would otherwise give 18.
        int a, cap, w, h, height;
    } cases[] = {
        {16, 18, 1440, 900, 16},   // small screens keep the base height
        {16, 18, 1920, 1080, 18},  // 16 x 1920 / 1440 = 21, capped at 18 below 1921 pixels
        {16, 18, 2880, 1620, 32},  // width rule: W / H is 1, so the height rule does not apply
        {18, 0, 1920, 1080, 24},   // no cap
        {16, 18, 3840, 1000, 17},  // very wide screen: 16 x 1000 / 900 < 16 x 3840 / 1440
        {16, 18, 1600, 1200, 17},  // 4:3 (W / H = 1): 16 x 1600 / 1440
        {16, 18, 1920, 0, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledFontHeight(c.a, c.cap, c.w, c.h), c.height) << c.w << "x" << c.h;
}
