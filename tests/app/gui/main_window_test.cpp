// The main window in this process: texts and catalogue, top bar, placement, device
// changes, menus, closing; and the About box.
#include "connection/DeviceMnt.h"
#include "shell/Globals.h"
#include "app/AboutDlg.h"
#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "common/Artifacts.h"
#include "common/ScreenCapture.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>

namespace {

void Pump() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

class MainWindow : public ::testing::Test {
protected:
    void Open(const char* lang) {
        testenv::InstallProgramFiles(true);
        g_programDir.clear();
        g_settingsDir.clear();
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", lang);
        dlg = new CVendrixDlg();
        dlg->OnInitDialog();
        dlg->Show();
        Pump();
    }
    void TearDown() override { delete dlg; }
    CRecordingUiServices ui;
    CVendrixDlg* dlg = nullptr;
};

TEST_F(MainWindow, LoadsTextsAndCatalogueAndShowsTheTopBar) {
    Open("en");
    EXPECT_TRUE(ui.messages.empty());  // no error box: both files were read
    EXPECT_FALSE(CDeviceMnt::Instance()->Categories().empty());
    EXPECT_EQ(g_mainWindow, dlg);
    EXPECT_EQ(dlg->GetTitle(), wxT("Vendrix-Halvor"));
    CTopBarStrip* pages = dlg->PageStrip();
    ASSERT_NE(pages->FindButton(IDB_HOME), nullptr);
    EXPECT_EQ(pages->FindButton(IDB_HOME)->text, wxT("Home"));
    EXPECT_EQ(pages->SelectedButton(), IDB_HOME);
    EXPECT_TRUE(pages->IsButtonShown(IDB_HOME));
    // Tools of later subsystems are not offered.
    for (int id : std::initializer_list<int>{IDB_BATCH_MENU, IDB_MONITORING, IDB_TOOLS_MENU, IDB_OPTIONS_MENU, IDB_DEVICE_QUICK, IDB_LOCK})
        EXPECT_FALSE(pages->IsButtonShown(id)) << id;
    dlg->RegisterTool(ID_CMD_FTP_SETTINGS, [] { return IDOK; });
    EXPECT_TRUE(pages->IsButtonShown(IDB_OPTIONS_MENU));
    for (int id : std::initializer_list<int>{IDB_HELP_MENU, IDB_MINIMISE, IDB_CLOSE}) EXPECT_TRUE(dlg->WindowStrip()->IsButtonShown(id)) << id;
    // The page lies below both strips, inside the 2-pixel frame.
    EXPECT_EQ(dlg->PageArea().GetTop(), 2 + 40 + dlg->PageStripHeight());
    EXPECT_EQ(dlg->HomePlaceholder()->GetRect(), dlg->PageArea());
    EXPECT_TRUE(g_defaultFont.IsOk());
    EXPECT_TRUE(g_skinButtonFont.IsOk());
    EXPECT_EQ(dlg->GetMinSize(), wxSize(800, 600));
    // The home page got its first refresh request.
    EXPECT_EQ(dlg->HomePlaceholder()->m_refreshRequests, 1);
    EXPECT_EQ(dlg->HomePlaceholder()->m_lastRefreshDelay, 0);
}

TEST_F(MainWindow, MissingLanguageFileShowsItsBoxAndStillOpens) {
    testenv::InstallProgramFiles(true);
    std::remove((testenv::ProgramDir() + "/Config/language.xml").c_str());
    g_programDir.clear();
    dlg = new CVendrixDlg();
    dlg->OnInitDialog();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.Contains(wxT("打开资源文件失败")));
    EXPECT_EQ(dlg->PageStrip()->FindButton(IDB_HOME)->text, wxT("主页"));
}

TEST_F(MainWindow, PlacementMessagesToggleMaximiseAndRestore) {
    Open("cn");
    EXPECT_TRUE(dlg->IsMaximisedFlag());  // start-up maximises
    EXPECT_TRUE(dlg->WindowStrip()->IsButtonShown(IDB_RESTORE));
    EXPECT_FALSE(dlg->WindowStrip()->IsButtonShown(IDB_MAXIMISE));
    dlg->WindowStrip()->ClickButton(IDB_RESTORE);
    Pump();
    EXPECT_FALSE(dlg->IsMaximisedFlag());
    EXPECT_TRUE(dlg->WindowStrip()->IsButtonShown(IDB_MAXIMISE));
    EXPECT_FALSE(dlg->WindowStrip()->IsButtonShown(IDB_RESTORE));
    SendPrivateMessage(dlg, WM_MAIN_PLACEMENT, 0, 0);  // any other value toggles
    EXPECT_TRUE(dlg->IsMaximisedFlag());
    SendPrivateMessage(dlg, WM_MAIN_PLACEMENT, 0, 0);
    EXPECT_FALSE(dlg->IsMaximisedFlag());
}

TEST_F(MainWindow, DeviceChangesRefreshTheVisibleHomePage) {
    Open("cn");
    EXPECT_TRUE(dlg->DeviceWatchRunning());
    CHomePagePlaceholder* home = dlg->HomePlaceholder();
    const int before = home->m_refreshRequests;
    dlg->OnDeviceChange(DeviceChange::Arrival);
    dlg->OnDeviceChange(DeviceChange::RemoveComplete);
    Pump();
    EXPECT_EQ(home->m_refreshRequests, before + 2);
    EXPECT_EQ(home->m_lastRefreshDelay, 1500);
    home->m_autoRefresh = false;
    dlg->OnDeviceChange(DeviceChange::Arrival);
    Pump();
    EXPECT_EQ(home->m_refreshRequests, before + 2);
    home->m_autoRefresh = true;
    home->Hide();
    dlg->OnDeviceChange(DeviceChange::RemoveComplete);
    Pump();
    EXPECT_EQ(home->m_refreshRequests, before + 2);
}

TEST_F(MainWindow, HelpMenuOffersHelpAndAbout) {
    Open("en");
    dlg->PageStrip()->ClickButton(IDB_HELP_MENU);  // not a page button: nothing
    dlg->WindowStrip()->ClickButton(IDB_HELP_MENU);
    ASSERT_NE(dlg->LastMenu(), nullptr);
    std::vector<int> ids;
    std::vector<wxString> texts;
    for (const CMenuEx::Item& item : dlg->LastMenu()->Items()) {
        ids.push_back(item.id + kMenuItemIdBase);
        texts.push_back(item.text);
    }
    // The update check is not offered while it does not exist.
    EXPECT_EQ(ids, (std::vector<int>{ID_CMD_HELP, ID_CMD_ABOUT}));
    EXPECT_EQ(texts, (std::vector<wxString>{wxT("Help"), wxT("About")}));
}

TEST_F(MainWindow, MenusOpenedAgainAndAgain) {
    Open("cn");
    for (int i = 0; i < 3; ++i) {
        dlg->WindowStrip()->ClickButton(IDB_HELP_MENU);
        Pump();
    }
    ASSERT_NE(dlg->LastMenu(), nullptr);
    EXPECT_EQ(dlg->LastMenu()->Items().size(), 2u);
}

TEST_F(MainWindow, FullScreenHidesTheStripsAndComesBack) {
    Open("cn");
    const wxRect before = dlg->GetRect();
    dlg->SetFullScreen(true);
    Pump();
    EXPECT_FALSE(dlg->PageStrip()->IsShown());
    EXPECT_FALSE(dlg->TitleStrip()->IsShown());
    EXPECT_EQ(dlg->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(dlg->HomePlaceholder()->GetPosition(), wxPoint(0, 0));
    EXPECT_TRUE(dlg->HomePlaceholder()->IsFullScreen());
    dlg->SetFullScreen(false);
    Pump();
    EXPECT_TRUE(dlg->PageStrip()->IsShown());
    EXPECT_FALSE(dlg->HomePlaceholder()->IsFullScreen());
    EXPECT_EQ(dlg->GetRect(), before);
    EXPECT_EQ(dlg->HomePlaceholder()->GetRect(), dlg->PageArea());
}

TEST_F(MainWindow, CloseButtonEndsTheWindow) {
    Open("cn");
    dlg->WindowStrip()->ClickButton(IDB_CLOSE);
    Pump();
    EXPECT_FALSE(dlg->IsShown());
}

TEST(AboutBox, LinesFollowTheLanguage) {
    testenv::InstallProgramFiles();
    g_programDir.clear();
    g_settingsDir.clear();
    for (const char* lang : {"cn", "en"}) {
        SCOPED_TRACE(lang);
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", lang);
        CLanguageXmlInfo table;
        ASSERT_TRUE(table.Load());
        CLanguageXmlInfo::SetActive(&table);
        wxFrame owner(nullptr, wxID_ANY, wxT("owner"));
        g_mainWindow = &owner;
        std::vector<wxString> opened;
        CAboutDlg::SetAddressOpener([&](const wxString& a) {
            opened.push_back(a);
            return true;
        });
        {
            CAboutDlg about(&owner);
            const bool english = std::string(lang) == "en";
            EXPECT_EQ(about.GetTitle(), english ? wxT("About") : wxT("关于"));
            EXPECT_TRUE(about.Line(1596)->GetLabel().StartsWith(wxT("Vendrix V")));
            EXPECT_EQ(about.Line(1840)->GetLabel(), english ? wxT("Web site:") : wxT("产品官网:"));
            EXPECT_EQ(about.Line(1845), nullptr);  // no update check yet
            if (english) {
                // A picture of the box for a look, kept with the test artifacts.
                about.Show();
                testenv::SaveArtifact(testenv::CaptureWindow(&about, testenv::WindowArea::Whole), "app",
                                      "about-box.png");
                about.Hide();
            }
            about.ClickLine(1844);
            about.ClickLine(1846);
            ASSERT_EQ(opened.size(), english ? 2u : 1u);
            if (english) {
                EXPECT_TRUE(opened[1].StartsWith(wxT("mailto:")));
                EXPECT_EQ(about.Line(1846)->GetForegroundColour(), wxColour(0x0C, 0x34, 0x84));
            }
        }
        g_mainWindow = nullptr;
        CLanguageXmlInfo::SetActive(nullptr);
    }
    CAboutDlg::SetAddressOpener({});
}

TEST(AboutBox, ContactsWithoutMainWindowAreDomestic) {
    AboutContacts none = AboutContactsFor(false, false);
    AboutContacts chinese = AboutContactsFor(true, true);
    AboutContacts other = AboutContactsFor(false, true);
    EXPECT_EQ(none.website, chinese.website);
    EXPECT_FALSE(none.supportClickable);
    EXPECT_TRUE(other.supportClickable);
    EXPECT_NE(other.website, chinese.website);
}

}  // namespace
