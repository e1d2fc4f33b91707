// The main window in this process: texts and catalogue, top bar, placement, device
// changes, menus, closing; and the About box.
#include "connection/DeviceMnt.h"
#include "shell/Globals.h"
#include "shell/LayoutMetrics.h"
#include "tests/app/gui/StripClick.h"
#include "app/AboutDlg.h"
#include "app/HomePageHooks.h"
#include "app/MainIds.h"
#include "app/ProgramTools.h"
#include "app/VendrixDlg.h"
#include "batch/ui/DeviceStatisticsDlg.h"
#include "batch/ui/DeviceStatisticsMntDlg.h"
#include "connection/DeviceInfo.h"
#include "devices/DeviceStatistics.h"
#include "devices/HomeGroupDlg.h"
#include "devices/HomePageDlg.h"
#include "shell/widgets/SkinButtons.h"
#include "tests/connection/SimLink.h"
#include "imaging/ui/CalibratedDlg.h"
#include "settingcodes/gui/BarcodeToolDlgs.h"
#include "settingcodes/gui/BarcodeToolQuickSelectionDlg.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "common/Artifacts.h"
#include "common/ScreenCapture.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"

#include "platform/IniFile.h"
#include "server/update/DeviceArrivalHook.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <functional>
#include <map>

namespace {

void PumpEvents() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// A strip button as the mouse clicks it (a hidden or missing button: nothing).
void Click(CSkinButtonsStatic* strip, int id) { apptest::ClickStripButton(strip, id); }
bool Shown(CSkinButtonsStatic* strip, int id) { return strip->FindButton(id) && strip->FindButton(id)->IsShown(); }
int Selected(CSkinButtonsStatic* strip) {
    for (CSkinButton* b : strip->Buttons())
        if (b->IsSelected()) return b->GetButtonId();
    return 0;
}

class MainWindow : public ::testing::Test {
protected:
    void Open(const char* lang, bool testFeatures = false) {
        testenv::InstallProgramFiles(true);
        g_programDir.clear();
        g_settingsDir.clear();
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", lang);
        if (testFeatures) platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "test", "1");
        dlg = new CVendrixDlg();
        dlg->OnInitDialog();
        dlg->Show();
        PumpEvents();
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
    EXPECT_GT(dlg->GetIcons().GetIconCount(), 0u);  // the program's icon
    CSkinButtonsStatic* pages = dlg->PageStrip();
    ASSERT_NE(pages->FindButton(IDB_HOME), nullptr);
    EXPECT_EQ(pages->FindButton(IDB_HOME)->GetLabel(), wxT("Home"));
    EXPECT_EQ(Selected(pages), IDB_HOME);
    {
        // The selected page's caption stands out of its dark face in white.
        CSkinButton* home = pages->FindButton(IDB_HOME);
        auto whiteCaption = [&] {
            const wxImage face = testenv::CaptureWindow(home);
            int white = 0;
            for (int y = 0; y < face.GetHeight(); ++y)
                for (int x = 4 + StripScaled(24, g_screenWidth) + 2; x < face.GetWidth(); ++x)
                    white += face.GetRed(x, y) > 200 && face.GetGreen(x, y) > 200 && face.GetBlue(x, y) > 200;
            return white;
        };
        widgettest::WaitUntil([&] { return whiteCaption() > 0; });  // until the strip is painted
        EXPECT_GT(whiteCaption(), 0);
    }
    EXPECT_TRUE(Shown(pages, IDB_HOME));
    // Tools of later subsystems are not offered; the monitoring page is.
    for (int id : std::initializer_list<int>{IDB_BATCH_MENU, IDB_TOOLS_MENU, IDB_OPTIONS_MENU, IDB_DEVICE_QUICK, IDB_LOCK})
        EXPECT_FALSE(Shown(pages, id)) << id;
    EXPECT_TRUE(Shown(pages, IDB_MONITORING));
    dlg->RegisterTool(ID_CMD_FTP_SETTINGS, [] { return IDOK; });
    EXPECT_TRUE(Shown(pages, IDB_OPTIONS_MENU));
    for (int id : std::initializer_list<int>{IDB_HELP_MENU, IDB_MINIMISE, IDB_CLOSE})
        EXPECT_TRUE(Shown(dlg->WindowStrip(), id)) << id;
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
    EXPECT_EQ(dlg->PageStrip()->FindButton(IDB_HOME)->GetLabel(), wxT("主页"));
}

TEST_F(MainWindow, PlacementMessagesToggleMaximiseAndRestore) {
    Open("cn");
    EXPECT_TRUE(dlg->IsMaximisedFlag());  // start-up maximises
    EXPECT_TRUE(Shown(dlg->WindowStrip(), IDB_RESTORE));
    EXPECT_FALSE(Shown(dlg->WindowStrip(), IDB_MAXIMISE));
    Click(dlg->WindowStrip(), IDB_RESTORE);
    PumpEvents();
    EXPECT_FALSE(dlg->IsMaximisedFlag());
    EXPECT_TRUE(Shown(dlg->WindowStrip(), IDB_MAXIMISE));
    EXPECT_FALSE(Shown(dlg->WindowStrip(), IDB_RESTORE));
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
    PumpEvents();
    EXPECT_EQ(home->m_refreshRequests, before + 2);
    EXPECT_EQ(home->m_lastRefreshDelay, 1500);
    home->m_autoRefresh = false;
    dlg->OnDeviceChange(DeviceChange::Arrival);
    PumpEvents();
    EXPECT_EQ(home->m_refreshRequests, before + 2);
    home->m_autoRefresh = true;
    home->Hide();
    dlg->OnDeviceChange(DeviceChange::RemoveComplete);
    PumpEvents();
    EXPECT_EQ(home->m_refreshRequests, before + 2);
}

TEST_F(MainWindow, ArrivalsGoToTheArrivalHookWhileItIsSet) {
    Open("cn");
    const std::string ini = testenv::SettingsDir() + "/QxDataStream.ini";
    ::setenv("QXDS_INI", ini.c_str(), 1);
    sim::ScannerSim device;
    ASSERT_TRUE(device.StartSerial(13, ini));
    std::vector<DeviceNotice> handed;
    SetDeviceArrivalHook([&](const DeviceNotice& notice) { handed.push_back(notice); });
    CHomePagePlaceholder* home = dlg->HomePlaceholder();
    const int before = home->m_refreshRequests;
    dlg->OnDeviceChange(DeviceChange::Arrival, device.SerialPath());
    dlg->OnDeviceChange(DeviceChange::RemoveComplete, device.SerialPath());
    PumpEvents();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].deviceType, int(kNoticePort));
    EXPECT_EQ(handed[0].name, wxT("COM13"));
    EXPECT_EQ(home->m_refreshRequests, before);  // the main window left both alone

    SetDeviceArrivalHook({});
    dlg->OnDeviceChange(DeviceChange::Arrival, device.SerialPath());
    PumpEvents();
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(home->m_refreshRequests, before + 1);
}

TEST_F(MainWindow, HelpMenuOffersHelpAndAbout) {
    Open("en");
    Click(dlg->PageStrip(), IDB_HELP_MENU);  // not a page button: nothing
    Click(dlg->WindowStrip(), IDB_HELP_MENU);
    ASSERT_NE(dlg->LastMenu(), nullptr);
    std::vector<int> ids;
    std::vector<wxString> texts;
    for (const CMenuEx::Item& item : dlg->LastMenu()->Items()) {
        ids.push_back(item.id + kMenuItemIdBase);
        texts.push_back(item.text);
    }
    // The update check is offered only once the program installs it.
    EXPECT_EQ(ids, (std::vector<int>{ID_CMD_HELP, ID_CMD_ABOUT}));
    EXPECT_EQ(texts, (std::vector<wxString>{wxT("Help"), wxT("About")}));
}

TEST_F(MainWindow, MenusOpenedAgainAndAgain) {
    Open("cn");
    for (int i = 0; i < 3; ++i) {
        Click(dlg->WindowStrip(), IDB_HELP_MENU);
        PumpEvents();
    }
    ASSERT_NE(dlg->LastMenu(), nullptr);
    EXPECT_EQ(dlg->LastMenu()->Items().size(), 2u);
}

TEST_F(MainWindow, FullScreenHidesTheStripsAndComesBack) {
    Open("cn");
    const wxRect before = dlg->GetRect();
    dlg->SetFullScreen(true);
    PumpEvents();
    EXPECT_FALSE(dlg->PageStrip()->IsShown());
    EXPECT_FALSE(dlg->TitleStrip()->IsShown());
    EXPECT_EQ(dlg->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(dlg->HomePlaceholder()->GetPosition(), wxPoint(0, 0));
    EXPECT_TRUE(dlg->HomePlaceholder()->IsFullScreen());
    dlg->SetFullScreen(false);
    PumpEvents();
    EXPECT_TRUE(dlg->PageStrip()->IsShown());
    EXPECT_FALSE(dlg->HomePlaceholder()->IsFullScreen());
    EXPECT_EQ(dlg->GetRect(), before);
    EXPECT_EQ(dlg->HomePlaceholder()->GetRect(), dlg->PageArea());
}

TEST_F(MainWindow, MonitoringButtonOpensAPageForTheChosenDevices) {
    Open("cn");
    sim::ScannerSim sim;
    sim.Engine().SetCommand(sim::SimCommand{"DBGCNT", "7M10N3D120T", "", "", sim::SimCommand::ReadOnly});
    ASSERT_TRUE(sim.StartTcp());
    auto device = std::make_shared<DeviceRecord>();
    simlink::PointAtTcp(*device, sim);
    device->serialNumber = wxT("SIM0001");
    auto* model = new CDeviceInfo;
    model->m_name = wxT("VZ470");
    device->SetCatalogueModel(model);
    bool choose = false;
    CVendrixDlg::SetMonitoringChooser([&](wxWindow*, DeviceRecordList& chosen) {
        if (choose) chosen.push_back(device);
        return choose;
    });
    Click(dlg->PageStrip(), IDB_MONITORING);  // cancelled: the home page stays
    PumpEvents();
    EXPECT_EQ(dlg->Dispatcher().CurrentPage(), dlg->HomePage());
    EXPECT_EQ(dlg->MonitoringPage(), nullptr);

    choose = true;
    Click(dlg->PageStrip(), IDB_MONITORING);
    PumpEvents();
    auto* page = dynamic_cast<CDeviceStatisticsMntDlg*>(dlg->MonitoringPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Selected(dlg->PageStrip()), IDB_MONITORING);
    EXPECT_TRUE(page->IsShown());
    EXPECT_EQ(page->GetRect(), dlg->PageArea());
    ASSERT_EQ(page->Windows().size(), 1u);
    CDeviceStatistics* panel = page->Windows()[0]->StatisticsPanel();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return panel->Counts().Line() == wxT("10,7,70.00,17.14"); }));

    Click(dlg->PageStrip(), IDB_HOME);  // leaving ends the device threads
    PumpEvents();
    EXPECT_EQ(dlg->Dispatcher().CurrentPage(), dlg->HomePage());
    EXPECT_TRUE(page->Windows().empty());
    CVendrixDlg::SetMonitoringChooser(nullptr);
    sim.Stop();
}

TEST_F(MainWindow, PageSwitchHidesTheOldPageAndRepaintsTheArea) {
    Open("cn");
    // Another page in a colour nothing else shows, current over the home page.
    auto* other = new CHalvorBasePage(dlg, wxID_ANY);
    other->SetSize(dlg->PageArea());
    auto* face = new wxPanel(other, wxID_ANY, wxPoint(0, 0), dlg->PageArea().GetSize());
    face->SetBackgroundColour(wxColour(255, 0, 255));
    CWindowPage otherPage(other);
    dlg->HomePlaceholder()->Hide();
    other->Show();
    dlg->Dispatcher().SetCurrentPage(&otherPage);
    PumpEvents();
    auto magenta = [](const wxImage& shot) {
        int n = 0;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                n += shot.GetRed(x, y) == 255 && shot.GetGreen(x, y) == 0 && shot.GetBlue(x, y) == 255;
        return n;
    };
    auto pageArea = [&] {
        return magenta(testenv::CaptureScreenRect(
            wxRect(dlg->ClientToScreen(dlg->PageArea().GetTopLeft()), dlg->PageArea().GetSize())));
    };
    ASSERT_TRUE(widgettest::WaitUntil([&] { return pageArea() > 0; }));

    Click(dlg->PageStrip(), IDB_HOME);
    PumpEvents();
    EXPECT_EQ(dlg->Dispatcher().CurrentPage(), dlg->HomePage());
    EXPECT_FALSE(other->IsShown());
    EXPECT_TRUE(dlg->HomePlaceholder()->IsShown());
    EXPECT_EQ(dlg->HomePlaceholder()->GetRect(), dlg->PageArea());
    EXPECT_TRUE(dlg->PageStrip()->IsEnabled());
    // Nothing of the page left stays on the screen once the window system has
    // delivered the repaint.
    widgettest::WaitUntil([&] { return pageArea() == 0; });
    EXPECT_EQ(pageArea(), 0);
    other->Destroy();
}

TEST_F(MainWindow, EditGroupsShowsANewGroupPageAndReturnGoesHome) {
    Open("cn");
    InstallHomePageHooks(*dlg);
    CQXDataStreamMnt manager;
    auto* home = new CHomePageDlg(dlg->HomePlaceholder(), &manager);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        home->EditDeviceGroups();
        PumpEvents();
        auto* group = dynamic_cast<CWindowPage*>(dlg->GroupPage());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(dlg->Dispatcher().CurrentPage(), group);
        auto* page = dynamic_cast<CHomeGroupDlg*>(group->Page());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsShown());
        EXPECT_FALSE(dlg->HomePlaceholder()->IsShown());
        EXPECT_EQ(page->GetRect(), dlg->PageArea());
        wxWeakRef<wxWindow> made(page);
        page->ReturnButton()->Click(wxPoint(5, 5));
        PumpEvents();
        EXPECT_EQ(dlg->Dispatcher().CurrentPage(), dlg->HomePage());
        EXPECT_TRUE(dlg->HomePlaceholder()->IsShown());
        // The page is made anew each time the editor opens.
        EXPECT_FALSE(made);
    }
    RemoveHomePageHooks();
}

TEST_F(MainWindow, QuickSelectionOpensFromTheToolsMenu) {
    Open("cn");
    RegisterProgramTools(*dlg);
    ASSERT_TRUE(Shown(dlg->PageStrip(), IDB_TOOLS_MENU));
    Click(dlg->PageStrip(), IDB_TOOLS_MENU);
    PumpEvents();
    ASSERT_NE(dlg->LastMenu(), nullptr);
    const auto& items = dlg->LastMenu()->Items();
    size_t index = items.size();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id + kMenuItemIdBase == ID_CMD_QUICK_SELECTION) index = i;
    ASSERT_LT(index, items.size());
    EXPECT_EQ(items[index].text, wxT("快速选型"));

    // The modal window that the chosen item opens is found and closed from its own loop.
    wxString opened;
    std::function<void(int)> lookForIt = [&](int turnsLeft) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* quick = dynamic_cast<CBarcodeToolQuickSelectionDlg*>(w); quick && quick->IsModal()) {
                opened = quick->GetTitle();
                quick->EndModal(wxID_CANCEL);
                return;
            }
        if (turnsLeft > 0) wxTheApp->CallAfter([&, turnsLeft] { lookForIt(turnsLeft - 1); });
    };
    wxTheApp->CallAfter([&] { lookForIt(1000); });
    MenuExPopupClick(dlg->LastPopup(), MenuExPopupItemRect(dlg->LastPopup(), index).GetPosition() + wxPoint(5, 5));
    PumpEvents();
    EXPECT_EQ(opened, wxT("快速选型"));
}

TEST_F(MainWindow, BarcodeToolOpensFromTheToolsMenuWithoutAConfigurationWindow) {
    Open("cn");
    RegisterProgramTools(*dlg);
    Click(dlg->PageStrip(), IDB_TOOLS_MENU);
    PumpEvents();
    ASSERT_NE(dlg->LastMenu(), nullptr);
    const auto& items = dlg->LastMenu()->Items();
    size_t index = items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        // The stored image upload needs the device of a configuration window.
        EXPECT_NE(items[i].id + kMenuItemIdBase, ID_CMD_DEVICE_IMAGE_UPLOAD);
        if (items[i].id + kMenuItemIdBase == ID_CMD_BARCODE_TOOL) index = i;
    }
    ASSERT_LT(index, items.size());
    EXPECT_EQ(items[index].text, wxString::FromUTF8("条码工具"));

    wxString opened;
    std::function<void(int)> lookForIt = [&](int turnsLeft) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* tool = dynamic_cast<CBarcodeToolMainDlg*>(w); tool && tool->IsModal()) {
                opened = tool->GetTitle();
                tool->EndModal(wxID_CANCEL);
                return;
            }
        if (turnsLeft > 0) wxTheApp->CallAfter([&, turnsLeft] { lookForIt(turnsLeft - 1); });
    };
    wxTheApp->CallAfter([&] { lookForIt(1000); });
    MenuExPopupClick(dlg->LastPopup(), MenuExPopupItemRect(dlg->LastPopup(), index).GetPosition() + wxPoint(5, 5));
    PumpEvents();
    EXPECT_EQ(opened, wxString::FromUTF8("条码工具"));
}

TEST_F(MainWindow, ToolsMenuOffersTheEvaluationAndCalibrationToolsWithTestFeatures) {
    Open("cn", true);
    RegisterProgramTools(*dlg);
    Click(dlg->PageStrip(), IDB_TOOLS_MENU);
    PumpEvents();
    ASSERT_NE(dlg->LastMenu(), nullptr);
    std::map<int, wxString> texts;
    for (const CMenuEx::Item& item : dlg->LastMenu()->Items()) texts[item.id + kMenuItemIdBase] = item.text;
    // On the home page only the calibration tool: the evaluation needs an open device.
    EXPECT_EQ(texts.count(ID_CMD_ALGORITHM_TEST), 0u);
    ASSERT_EQ(texts.count(ID_CMD_IMAGE_CALIBRATION), 1u);
    EXPECT_EQ(texts[ID_CMD_IMAGE_CALIBRATION], wxString::FromUTF8("图像标定"));
    EXPECT_TRUE(dlg->IsToolAvailable(ID_CMD_ALGORITHM_TEST));

    size_t position = 0;
    for (size_t i = 0; i < dlg->LastMenu()->Items().size(); ++i)
        if (dlg->LastMenu()->Items()[i].id + kMenuItemIdBase == ID_CMD_IMAGE_CALIBRATION) position = i;
    wxString opened;
    std::function<void(int)> lookForIt = [&](int turnsLeft) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* tool = dynamic_cast<CCalibratedDlg*>(w); tool && tool->IsModal()) {
                opened = tool->GetTitle();
                tool->EndModal(wxID_CANCEL);
                return;
            }
        if (turnsLeft > 0) wxTheApp->CallAfter([&, turnsLeft] { lookForIt(turnsLeft - 1); });
    };
    wxTheApp->CallAfter([&] { lookForIt(1000); });
    MenuExPopupClick(dlg->LastPopup(), MenuExPopupItemRect(dlg->LastPopup(), position).GetPosition() + wxPoint(5, 5));
    PumpEvents();
    EXPECT_EQ(opened, wxString::FromUTF8("图像标定"));
}

TEST_F(MainWindow, CloseButtonEndsTheWindow) {
    Open("cn");
    Click(dlg->WindowStrip(), IDB_CLOSE);
    PumpEvents();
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
            EXPECT_EQ(about.Line(1845), nullptr);  // the update check is not installed here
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
