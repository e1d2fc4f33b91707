// The help document of the program's language, from the help menu and from F1 in
// a dialog: the desktop's opener is handed the guide the build installs, and a
// machine without a viewer for it hears so. The help menu's update check says
// when no update server could be reached.
#include "Journey.h"

#include "app/MainIds.h"
#include "common/TestEnvironment.h"
#include "server/UpdateDlg.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/statbmp.h>

#include <filesystem>

namespace journey {
namespace {

class Help : public Journey, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Guide() const {
        return std::string("Doc/help_") + GetParam() + ".pdf";
    }
    // The last document the opener was asked for: the guide, which exists.
    void ExpectGuideOpened(size_t count) {
        std::vector<std::string> opened;
        WaitFor([&] { return (opened = OpenedDocuments()).size() >= count; }, "the opener asked for a document");
        ASSERT_EQ(opened.size(), count);
        const std::string& path = opened.back();
        EXPECT_NE(path.find(Guide()), std::string::npos) << path;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
};

TEST_P(Help, TheHelpMenuAndF1OpenTheGuideOfTheLanguage) {
    Start({.language = GetParam()});
    ClickId(IDB_HELP_MENU);
    ClickMenuId(ID_CMD_HELP);
    ExpectGuideOpened(1);
    EXPECT_FALSE(OnUi<bool>([] { return NativeDialogShown(); })) << "no failure message";
    // F1 in a dialog: the local settings.
    ClickId(IDB_OPTIONS_MENU);
    ClickMenuId(ID_CMD_LOCAL_SETTINGS);
    ASSERT_TRUE(WaitFor([] { return ModalDialog() != nullptr; }, "the local settings"));
    Key("F1");
    ExpectGuideOpened(2);
    CloseFront();
}

// The desktop's opener finds no program for the guide and ends in failure: the
// user is told, instead of nothing happening.
TEST_P(Help, WithoutAViewerTheUserHearsThatTheGuideCouldNotBeOpened) {
    Start({.language = GetParam(), .documentViewer = false});
    ClickId(IDB_HELP_MENU);
    ClickMenuId(ID_CMD_HELP);
    ExpectGuideOpened(1);
    const wxString failed = std::string(GetParam()) == "en" ? wxString(wxT("Failed to open the help file!"))
                                                             : wxString(L"打开帮助文件失败!");
    EXPECT_TRUE(WaitFor([&] { return FrontNativeDialog().text == failed; }, "the message " + std::string(failed.utf8_str())));
    Shot("help-not-opened");
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return !NativeDialogShown(); }, "the message closed"));
}

// No update server answers: the check says so and offers nothing, where it used
// to call the installed version the latest.
TEST_P(Help, TheUpdateCheckSaysWhenNoServerCouldBeReached) {
    testenv::ClosedLoopbackPort nobody;
    ::setenv("VENDRIX_UPDATE_SERVERS", ("http://127.0.0.1:" + std::to_string(nobody.Port()) + "/appserver").c_str(), 1);
    Start({.language = GetParam()});
    ClickId(IDB_HELP_MENU);
    ClickMenuId(ID_CMD_CHECK_UPDATE);
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CUpdateDlg*>(ModalDialog()) != nullptr; }, "the update check"));
    ASSERT_TRUE(WaitFor(
        [] {
            auto* dlg = dynamic_cast<CUpdateDlg*>(ModalDialog());
            return dlg && dlg->IsCheckDone();
        },
        "the check's answer", 60000));
    const wxString unreachable = std::string(GetParam()) == "en"
                                     ? wxString(wxT("The update server could not be reached!"))
                                     : wxString(L"无法连接更新服务器!");
    struct Shown {
        bool notice = false, accept = true, badge = true;
        wxString text;
    };
    const Shown shown = OnUi<Shown>([] {
        auto* dlg = dynamic_cast<CUpdateDlg*>(ModalDialog());
        return Shown{IsVisible(dlg->Notice()), dlg->AcceptButton()->IsShown(),
                     dlg->Badge()->IsShown(), dlg->Notice()->GetLabel()};
    });
    EXPECT_TRUE(shown.notice);
    EXPECT_EQ(shown.text, unreachable);
    EXPECT_FALSE(shown.accept) << "nothing is offered";
    EXPECT_FALSE(shown.badge);
    // What the notice says is what a user reads there.
    bool read = false;
    for (const ShownText& t : FrontTexts()) read = read || t.text == unreachable;
    EXPECT_TRUE(read) << "the notice among the texts shown";
    Shot("update-unreachable");
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return dynamic_cast<CUpdateDlg*>(ModalDialog()) == nullptr; }, "the update check closed"));
}

INSTANTIATE_TEST_SUITE_P(Languages, Help, ::testing::Values("cn", "en"));

}  // namespace
}  // namespace journey
