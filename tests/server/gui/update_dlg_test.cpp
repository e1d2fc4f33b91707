// The update check dialog under Xvfb against real local servers on both ports:
// checking, the offer with its badge, the notice, and accepting with a stub updater.
#include "server/UpdateDlg.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/ProgressST.h"
#include "shell/widgets/SkinButtons.h"
#include "platform/IniFile.h"
#include "DialogTestSupport.h"
#include "PmsServer.h"
#include "ScreenshotCheck.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCheckPath = "/appserver/support/version.htm";
constexpr const char* kOffer =
    R"({"json":{"result":"TRUE","isNeedUpdate":true,"softwareVer":"V2.00.000.1","url":"http://127.0.0.1:9/pkg/Vendrix-2.7z"}})";

class UpdateDialog : public ::testing::Test {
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
        testenv::InstallProgramFiles(true);
        g_programDir.clear();
        g_settingsDir.clear();
        m_savedVersion = g_programVersion;
        g_programVersion = wxT("1.0.0.5");
        // Port 8088 stands for a closed port, 8090 for the test server.
        Servers("http://127.0.0.1:" + std::to_string(testenv::FreeLoopbackPort()) + "/appserver " +
                s_server->BaseUrl() + "/appserver");
    }
    void TearDown() override {
        CLanguageXmlInfo::SetActive(nullptr);
        m_table.reset();
        g_programVersion = m_savedVersion;
        ::unsetenv("VENDRIX_UPDATE_SERVERS");
    }
    static void Servers(const std::string& addresses) { ::setenv("VENDRIX_UPDATE_SERVERS", addresses.c_str(), 1); }
    void Language(const char* code) {
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", code);
        m_table = std::make_unique<CLanguageXmlInfo>();
        ASSERT_TRUE(m_table->Load());
        CLanguageXmlInfo::SetActive(m_table.get());
    }
    // Runs the dialog; `script` runs once the check has applied its result.
    int Run(CUpdateDlg& dlg, const std::function<void()>& script) {
        return dlgtest::RunModal(dlg, [&] {
            ASSERT_TRUE(widgettest::WaitUntil([&] { return dlg.IsCheckDone(); }, 30000));
            script();
            if (dlg.IsModal()) dlg.EndModal(IDCANCEL);
        });
    }
    void StubUpdater() {
        const std::string stub = testenv::ProgramDir() + "/TambleExUpdate";
        std::ofstream(stub) << "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$#\" \"$@\" > \"$d/args.tmp\"\n"
                               "mv \"$d/args.tmp\" \"$d/args.txt\"\n";
        fs::permissions(stub, fs::perms::owner_all);
    }
    // Every caption fits its rectangle with the font it is drawn in.
    static void ExpectTextsFit(CUpdateDlg& dlg) {
        for (wxWindow* w : {static_cast<wxWindow*>(dlg.VersionCaption()), static_cast<wxWindow*>(dlg.VersionValue()),
                            static_cast<wxWindow*>(dlg.Notice()), static_cast<wxWindow*>(dlg.AcceptButton())}) {
            wxClientDC dc(w);
            dc.SetFont(w->GetFont());
            const wxSize text = dc.GetTextExtent(w->GetLabel());
            EXPECT_LE(text.x, w->GetClientSize().x) << w->GetLabel();
            EXPECT_LE(text.y, w->GetClientSize().y) << w->GetLabel();
        }
    }

    static pmstest::PmsServer* s_server;
    std::unique_ptr<CLanguageXmlInfo> m_table;
    wxString m_savedVersion;
};
pmstest::PmsServer* UpdateDialog::s_server = nullptr;

}  // namespace

TEST_F(UpdateDialog, OfferFromTheSecondPortAndAccepting) {
    s_server->Behave(kCheckPath, kOffer);
    StubUpdater();
    for (const char* lang : {"en", "cn"}) {
        SCOPED_TRACE(lang);
        Language(lang);
        CUpdateDlg dlg(nullptr);
        const bool english = std::string(lang) == "en";
        EXPECT_EQ(dlg.GetTitle(), english ? wxT("Check for updates") : wxT("检查更新"));
        EXPECT_EQ(dlg.VersionValue()->GetLabel(), wxT("V1.00.000.5"));
        int result = Run(dlg, [&] {
            EXPECT_TRUE(dlg.AcceptButton()->IsShown());
            EXPECT_TRUE(dlg.Badge()->IsShown());
            EXPECT_TRUE(dlg.Badge()->GetBitmap().IsOk());
            EXPECT_FALSE(dlg.Notice()->IsShown());
            EXPECT_FALSE(dlg.BusyBar()->IsShown());
            EXPECT_EQ(dlg.VersionValue()->GetLabel(), wxT("V2.00.000.1"));  // as the server sent it
            EXPECT_EQ(dlg.AcceptButton()->GetLabel(), english ? wxT("Update") : wxT("升级版本"));
            EXPECT_EQ(dlg.VersionCaption()->GetLabel(), english ? wxT("Software version:") : wxT("软件版本:"));
            ExpectTextsFit(dlg);
            shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"),
                                  wxString::Format(wxT("update-offer-%s.png"), lang));
            if (english) dlgtest::Press(&dlg, CUpdateDlg::ID_ACCEPT);
        });
        if (!english) continue;
        EXPECT_EQ(result, IDOK);  // the caller now closes the program
    }
    const std::string args = testenv::ProgramDir() + "/args.txt";
    for (int i = 0; i < 1000 && !fs::exists(args); ++i) widgettest::Pump(10);
    std::ifstream in(args);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "3\n-URL\nhttp://127.0.0.1:9/pkg/Vendrix-2.7z\n-AUTO\n");
    const auto requests = s_server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].target, std::string(kCheckPath) + "?product=Vendrix&&appname=Vendrix&&version=1000005");
}

TEST_F(UpdateDialog, NoticeWhenNothingIsOffered) {
    CRecordingUiServices ui;
    struct Case {
        const char* what;
        std::string behaviour;  // "" : both ports closed
    } cases[] = {
        {"isNeedUpdate false",
         R"({"json":{"result":"TRUE","isNeedUpdate":"false","softwareVer":"2","url":"http://h/p.7z"}})"},
        {"no url", R"({"json":{"result":"TRUE","isNeedUpdate":true,"softwareVer":"2"}})"},
        {"url with a blank",
         R"({"json":{"result":"TRUE","isNeedUpdate":true,"softwareVer":"2","url":"http://h/p 2.7z"}})"},
        {"both ports closed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Language("cn");
        s_server->Reset();
        if (c.behaviour.empty())
            Servers("http://127.0.0.1:" + std::to_string(testenv::FreeLoopbackPort()) + "/appserver http://127.0.0.1:" +
                    std::to_string(testenv::FreeLoopbackPort()) + "/appserver");
        else
            s_server->Behave(kCheckPath, c.behaviour);
        CUpdateDlg dlg(nullptr);
        Run(dlg, [&] {
            EXPECT_TRUE(dlg.IsEnabled() && dlg.AcceptButton()->IsEnabled());
            EXPECT_TRUE(dlg.Notice()->IsShown());
            // No server reached is not passed off as the latest version.
            EXPECT_EQ(dlg.Notice()->GetLabel(),
                      c.behaviour.empty() ? wxString(L"无法连接更新服务器!") : wxString(L"已经是最新版本!"));
            EXPECT_FALSE(dlg.AcceptButton()->IsShown());
            EXPECT_FALSE(dlg.Badge()->IsShown());
            EXPECT_FALSE(dlg.BusyBar()->IsShown());
            EXPECT_EQ(dlg.VersionValue()->GetLabel(), wxT("V1.00.000.5"));
            if (c.behaviour.empty()) {
                ExpectTextsFit(dlg);
                shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("update-notice-cn.png"));
            }
        });
        EXPECT_TRUE(ui.messages.empty());  // no error box
    }
}

TEST_F(UpdateDialog, NoticeFitsInEnglish) {
    Language("en");
    s_server->Behave(kCheckPath, R"({"json":{"result":"TRUE","isNeedUpdate":false}})");
    {
        CUpdateDlg dlg(nullptr);
        Run(dlg, [&] {
            EXPECT_EQ(dlg.Notice()->GetLabel(), wxT("This is the latest version!"));
            ExpectTextsFit(dlg);
            shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("update-notice-en.png"));
        });
    }
    Servers("http://127.0.0.1:" + std::to_string(testenv::FreeLoopbackPort()) + "/appserver");
    CUpdateDlg dlg(nullptr);
    Run(dlg, [&] {
        EXPECT_EQ(dlg.Notice()->GetLabel(), wxT("The update server could not be reached!"));
        EXPECT_FALSE(dlg.AcceptButton()->IsShown());
        ExpectTextsFit(dlg);
        shottest::SaveChecked(shottest::Picture(&dlg), wxT("server"), wxT("update-unreachable-en.png"));
    });
}

TEST_F(UpdateDialog, BusyWhileTheServerIsAsked) {
    s_server->Behave(kCheckPath, R"({"stall": true})");
    CUpdateDlg dlg(nullptr);
    dlgtest::RunModal(dlg, [&] {
        ASSERT_TRUE(widgettest::WaitUntil([&] { return dlg.BusyBar()->GetPos() >= 120; }));
        EXPECT_TRUE(dlg.IsChecking());
        EXPECT_FALSE(dlg.AcceptButton()->IsEnabled());
        EXPECT_TRUE(dlg.BusyBar()->IsShown());
        EXPECT_FALSE(dlg.Notice()->IsShown());
        EXPECT_FALSE(dlg.Close());  // the window stays until the answer is in
        dlg.EndModal(IDCANCEL);
    });
    // Destroying the dialog ends the stalled request instead of waiting for its time-out.
}

TEST_F(UpdateDialog, AMissingUpdaterIsReportedAndTheDialogStays) {
    CRecordingUiServices ui;
    Language("en");
    s_server->Behave(kCheckPath, kOffer);
    CUpdateDlg dlg(nullptr);
    int result = Run(dlg, [&] {
        dlgtest::Press(&dlg, CUpdateDlg::ID_ACCEPT);
        EXPECT_TRUE(dlg.IsModal());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.Contains(wxT("TambleExUpdate"))) << ui.messages[0].text;
        EXPECT_TRUE(ui.messages[0].text.Contains(wxT("missing"))) << ui.messages[0].text;
    });
    EXPECT_NE(result, IDOK);
}
