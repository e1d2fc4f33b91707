// The update check reached from the main window: the help menu offers it and the
// About box's update line opens it; a started updater closes the main window, a
// missing one is reported and the main window stays open. The application server
// is a real local server behind a closed first port.
#include "tests/app/gui/StripClick.h"
#include "app/AboutDlg.h"
#include "app/MainIds.h"
#include "app/UpdateCheckEntry.h"
#include "app/VendrixDlg.h"
#include "server/UpdateDlg.h"
#include "shell/Globals.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"
#include "platform/IniFile.h"
#include "DialogTestSupport.h"
#include "PmsServer.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCheckPath = "/appserver/support/version.htm";

// Waits for the update dialog to open modally (from wherever the main window opens
// it), lets it finish its check, runs the script in its loop and ends it if the
// script did not.
class UpdateDialogDriver {
public:
    explicit UpdateDialogDriver(std::function<void(CUpdateDlg&)> script) {
        m_timer.Bind(wxEVT_TIMER, [this, script](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* dlg = dynamic_cast<CUpdateDlg*>(w);
                if (!dlg || !dlg->IsModal()) continue;
                m_timer.Stop();
                m_ran = true;
                const bool done = dlgtest::WaitUntil([dlg] { return dlg->IsCheckDone(); }, 30000);
                EXPECT_TRUE(done);
                if (done) script(*dlg);
                if (dlg->IsModal()) dlg->EndModal(IDCANCEL);
                return;
            }
        });
        m_timer.Start(20);
    }
    bool Ran() const { return m_ran; }

private:
    wxTimer m_timer;
    bool m_ran = false;
};

class UpdateCheckEntry : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("no_proxy", "*", 1);
        s_server = new pmstest::PmsServer();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_server->Ready());
        s_server->Reset();
        s_server->Behave(kCheckPath,
                         R"({"json":{"result":"true","isNeedUpdate":"true","softwareVer":"V9.00.000.1",)"
                         R"("url":"http://127.0.0.1:9/pkg/Vendrix-9.7z"}})");
        const std::string closed = "http://127.0.0.1:" + std::to_string(testenv::FreeLoopbackPort()) + "/appserver";
        ::setenv("VENDRIX_UPDATE_SERVERS", (closed + " " + s_server->BaseUrl() + "/appserver").c_str(), 1);
        testenv::InstallProgramFiles(true);
        g_programDir.clear();
        g_settingsDir.clear();
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", "en");
        dlg = new CVendrixDlg();
        dlg->OnInitDialog();
        dlg->Show();
        dlgtest::Pump(50);
        InstallUpdateCheck(*dlg);
    }
    void TearDown() override {
        delete dlg;
        CAboutDlg::SetUpdateCheckAvailable(false);
        ::unsetenv("VENDRIX_UPDATE_SERVERS");
    }
    // A stand-in updater that records its arguments, one a line, after their count.
    static std::string StubUpdater() {
        const std::string stub = testenv::ProgramDir() + "/TambleExUpdate";
        std::ofstream(stub) << "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$#\" \"$@\" > \"$d/args.tmp\"\n"
                               "mv \"$d/args.tmp\" \"$d/args.txt\"\n";
        fs::permissions(stub, fs::perms::owner_all);
        return testenv::ProgramDir() + "/args.txt";
    }
    void PickMenuItem(int command) {
        wxCommandEvent pick(wxEVT_MENU, command - kMenuItemIdBase);
        dlg->GetEventHandler()->ProcessEvent(pick);
    }

    static pmstest::PmsServer* s_server;
    CRecordingUiServices ui;
    CVendrixDlg* dlg = nullptr;
};
pmstest::PmsServer* UpdateCheckEntry::s_server = nullptr;

TEST_F(UpdateCheckEntry, HelpMenuStartsTheUpdaterAndTheProgramCloses) {
    ASSERT_TRUE(apptest::ClickStripButton(dlg->WindowStrip(), IDB_HELP_MENU));
    ASSERT_NE(dlg->LastMenu(), nullptr);
    std::vector<int> ids;
    std::vector<wxString> texts;
    for (const CMenuEx::Item& item : dlg->LastMenu()->Items()) {
        ids.push_back(item.id + kMenuItemIdBase);
        texts.push_back(item.text);
    }
    EXPECT_EQ(ids, (std::vector<int>{ID_CMD_HELP, ID_CMD_CHECK_UPDATE, ID_CMD_ABOUT}));
    EXPECT_EQ(texts[1], wxT("Check for updates"));

    const std::string args = StubUpdater();
    UpdateDialogDriver driver([](CUpdateDlg& update) {
        EXPECT_EQ(update.VersionValue()->GetLabel(), wxT("V9.00.000.1"));
        ASSERT_TRUE(update.AcceptButton()->IsShown());
        dlgtest::Press(&update, CUpdateDlg::ID_ACCEPT);
    });
    PickMenuItem(ID_CMD_CHECK_UPDATE);
    EXPECT_TRUE(driver.Ran());
    EXPECT_FALSE(dlg->IsShown());  // the program closes for the updater
    ASSERT_TRUE(dlgtest::WaitUntil([&] { return fs::exists(args); }, 10000));
    std::ifstream in(args);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "3\n-URL\nhttp://127.0.0.1:9/pkg/Vendrix-9.7z\n-AUTO\n");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(UpdateCheckEntry, AboutBoxOpensItAndAMissingUpdaterKeepsTheProgramOpen) {
    fs::remove(testenv::ProgramDir() + "/TambleExUpdate");
    {
        CAboutDlg about(dlg);
        ASSERT_NE(about.Line(1845), nullptr);
        EXPECT_EQ(about.Line(1845)->GetLabel(), wxT("Check for updates"));
        about.ClickLine(1845);
    }
    UpdateDialogDriver driver([&](CUpdateDlg& update) {
        ASSERT_TRUE(update.AcceptButton()->IsShown());
        dlgtest::Press(&update, CUpdateDlg::ID_ACCEPT);
        EXPECT_TRUE(update.IsModal());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.Contains(wxT("TambleExUpdate"))) << ui.messages[0].text;
    });
    ASSERT_TRUE(dlgtest::WaitUntil([&] { return driver.Ran(); }, 10000));
    dlgtest::Pump(50);
    EXPECT_TRUE(dlg->IsShown());
}

}  // namespace
