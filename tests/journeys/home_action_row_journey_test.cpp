// The home page's action buttons with a networked reader chosen (all five of
// them), in Chinese and in English on a 1366 x 768 screen: with the main window
// maximised and made as small as it goes, each shows whole inside the window
// where the X server has it, clear of the others and of the reader's
// information; and there each one's click opens what it opens: the configuration
// window in its quick and in its parameter view, the group editor, the network
// settings and the firmware upgrade, each closed again.
#include "ConfigWindowSteps.h"
#include "ShownWhole.h"

#include "batch/ui/DeviceUpgradeDlg.h"
#include "devices/HomeGroupDlg.h"
#include "devices/HomePageDlg.h"
#include "devices/NetCfgDlg.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "shell/widgets/SkinButtons.h"

namespace journey {
namespace home_action_row {

constexpr int kActions[] = {CHomePageDlg::IDC_QUICK, CHomePageDlg::IDC_PARAMETERS, CHomePageDlg::IDC_EDIT_GROUPS,
                            CHomePageDlg::IDC_NETWORK, CHomePageDlg::IDC_UPGRADE};

struct RowSeen {
    std::vector<ShownPart> actions;
    wxRect page, information;
};

// The shown action buttons, in their order (user-interface thread).
RowSeen SeeRow() {
    RowSeen seen;
    CHomePageDlg* home = HomePage();
    if (!home || !home->IsShownOnScreen()) return seen;
    seen.page = ServerVisibleRect(home);
    seen.information = ServerRect(home->Info());
    for (int id : kActions) {
        CPngFixHeightButton* b = home->ActionButton(id);
        if (b && b->IsShown()) seen.actions.push_back(SeePart(b, Utf8(NameOf(b))));
    }
    return seen;
}

class HomeActionRow : public WindowSizeSteps<ConfigWindowJourney>, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const { return std::string(GetParam()).substr(0, 2); }

    // The networked reader chosen by its serial number.
    void ChooseReader() {
        ChooseDevice(wxT("NET0001"));
        ASSERT_TRUE(WaitFor([] { return HomePage()->ActionMode() == 5 && SeeRow().actions.size() == 5; },
                            "the reader's five actions"));
    }

    // All five buttons inside the page, clear of each other and of the
    // information, and the screen showing at each one's place what it draws.
    void ExpectRowWhole(const std::string& where) {
        Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
        std::string problems;
        const bool whole = SeenWithin(10000, [&] {
            problems.clear();
            const RowSeen seen = OnUi<RowSeen>(SeeRow);
            if (seen.actions.size() != 5) problems += " " + std::to_string(seen.actions.size()) + " buttons shown;";
            problems += PartsNotWhole(seen.actions, seen.page, "the window", seen.information, "the information");
            return problems.empty();
        });
        Note(where + ":" + (whole ? std::string(" the five buttons whole") : problems));
        Shot(where);
        EXPECT_TRUE(whole) << where << ":" << problems;
    }

    void ClickAction(int id, const std::string& what) { ClickShown(OnUi<RowSeen>(SeeRow).actions, id, what); }

    // The configuration window in `view`, then home again.
    void OpensTheWindow(int id, int view, const std::string& what) {
        ClickAction(id, what);
        ASSERT_TRUE(WaitFor(
            [view] {
                CDeviceMainDlg* w = ShownDeviceWindow();
                return w && w->View() == view;
            },
            "the configuration window in view " + std::to_string(view) + " (" + what + ")", 60000));
        Shot(what + "-" + Language());
        ClickPlaced(IDB_HOME);
        ASSERT_TRUE(WaitFor([] { return HomePageBack(); }, "the home page again", 30000));
    }

    void EveryActionOpens() {
        OpensTheWindow(CHomePageDlg::IDC_QUICK, IDB_DEVICE_QUICK, "quick configuration");
        ChooseReader();
        OpensTheWindow(CHomePageDlg::IDC_PARAMETERS, IDB_DEVICE_PARAMETERS, "parameter configuration");
        ChooseReader();

        auto groupPage = [] {
            return dynamic_cast<CHomeGroupDlg*>(
                FindWindowWhere([](wxWindow* w) { return dynamic_cast<CHomeGroupDlg*>(w) != nullptr; }).window);
        };
        ClickAction(CHomePageDlg::IDC_EDIT_GROUPS, "edit device groups");
        ASSERT_TRUE(WaitFor([&] { return groupPage() != nullptr; }, "the group editor page"));
        Shot("group-editor-" + Language());
        ClickPlaced(CHomeGroupDlg::IDC_RETURN);
        ASSERT_TRUE(WaitFor([] { return HomePage() && HomePage()->IsShownOnScreen(); }, "the home page again"));
        ChooseReader();

        ClickAction(CHomePageDlg::IDC_NETWORK, "network settings");
        ASSERT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() != nullptr; }, "the network settings"));
        Shot("network-settings-" + Language());
        CloseFront();
        ASSERT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() == nullptr; }, "the network settings closed"));

        ClickAction(CHomePageDlg::IDC_UPGRADE, "firmware upgrade");
        ASSERT_TRUE(WaitFor([] { return ModalOf<CDeviceUpgradeDlg>() != nullptr; }, "the firmware upgrade"));
        Shot("firmware-upgrade-" + Language());
        CloseFront();
        ASSERT_TRUE(WaitFor([] { return ModalOf<CDeviceUpgradeDlg>() == nullptr; }, "the firmware upgrade closed"));
    }
};

TEST_P(HomeActionRow, FiveButtonsWholeAndOpeningAtTheLeastSize) {
    Start({.language = Language(), .networkReader = true});
    ASSERT_FALSE(HasFatalFailure());
    ChooseReader();
    ASSERT_FALSE(HasFatalFailure());
    ExpectRowWhole("maximised-" + Language());
    MakeLeast();
    ASSERT_FALSE(HasFatalFailure());
    ExpectRowWhole("least-" + Language());
    EveryActionOpens();
    ASSERT_FALSE(HasFatalFailure());
    ExpectRowWhole("least-again-" + Language());
}

INSTANTIATE_TEST_SUITE_P(Languages, HomeActionRow, ::testing::Values("cn_1366x768", "en_1366x768"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace home_action_row
}  // namespace journey
