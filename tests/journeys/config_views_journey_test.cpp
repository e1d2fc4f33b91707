// The views of a device's configuration window as a user reaches them from the
// top bar: which view buttons a device offers, the quick view's pages with their
// rows in both directions, the command search's jump to a setting that the
// quick view shows, and the window's other controls kept off while an action of
// the quick pane runs.
#include "ConfigWindowSteps.h"

#include "controls/SelfLearningDlg.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "imaging/ui/QuickImageThumbCtrl.h"
#include "pages/libraryui/LibraryDialogs.h"
#include "pages/ui/CmdSearchDlg.h"
#include "pages/ui/PageDlg.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/textctrl.h>

#include <map>

namespace journey {
namespace {

class ConfigViews : public ConfigWindowJourney {
protected:
    // The row captions the quick right panel shows now.
    std::vector<wxString> QuickRows() {
        return OnUi<std::vector<wxString>>([] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            return w && w->QuickRight() ? RowCaptions(w->QuickRight()->ShownPanel()) : std::vector<wxString>{};
        });
    }
    // The row captions of the settings view's page.
    std::vector<wxString> SettingsRows() {
        return OnUi<std::vector<wxString>>([] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            return w && w->RightPane() ? RowCaptions(w->RightPane()->CurrentPage()) : std::vector<wxString>{};
        });
    }
    wxString ShownValue(const wxString& command) {
        return OnUi<wxString>([command] {
            wxWindow* value = ValueWindowOf(command);
            auto* edit = dynamic_cast<wxTextCtrl*>(value);
            return edit && IsVisible(edit) ? edit->GetValue() : wxString();
        });
    }
    // Types a value over the one the setting's row shows, as a user does (the
    // number selected with Shift+Home from its end), ending with Enter.
    void EnterValue(const wxString& command, const std::string& value) {
        const wxRect at = OnUi<wxRect>([command] {
            wxWindow* w = ValueWindowOf(command);
            return w && IsVisible(w) ? VisibleScreenRect(w) : wxRect();
        });
        ASSERT_FALSE(at.IsEmpty()) << "the row of " << command;
        ClickAtPoint(wxPoint(at.x + at.width / 2, at.y + at.height / 2), "the value of " + std::string(command.utf8_str()));
        Key("End");
        Key("Home", "Shift_L");
        Type(value);
        Key("Return");
    }
};

TEST_F(ConfigViews, ScannerOffersQuickAndParameterViewsButNoLibraryWithoutSets) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    EXPECT_TRUE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_PARAMETERS); }));
    EXPECT_TRUE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_QUICK); })) << "快速配置 for a scanner";
    EXPECT_FALSE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_LIBRARY); })) << "配置库 without library sets";
    // Back from the parameters to the quick view by the top bar.
    ClickPlaced(IDB_DEVICE_QUICK);
    EXPECT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view", 5000));
    Shot("quick-from-top-bar");
}

TEST_F(ConfigViews, RfidReaderOffersNoQuickView) {
    Start({.rfidReader = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    EXPECT_TRUE(OnUi<bool>([] { return ShownDeviceWindow()->IsRfid(); })) << "the window of the RFID reader";
    EXPECT_TRUE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_PARAMETERS); }));
    EXPECT_FALSE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_QUICK); })) << "no 快速配置 for an RFID reader";
    EXPECT_FALSE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_LIBRARY); }));
    Shot("rfid-top-bar");
}

TEST_F(ConfigViews, QuickViewShowsThePagesRowsEachWayAndSharesTheirValues) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    // The first tab: the page of the first quick entry (the code switches).
    const std::vector<wxString> scope = QuickRows();
    EXPECT_FALSE(scope.empty()) << "the first tab shows its page's rows";
    // The second tab: the global settings, the scanning page that the parameter view shows too.
    ClickPlaced(CDeviceCfgQuickRightDlg::ID_TAB_GLOBAL);
    const std::vector<wxString> global = QuickRows();
    ASSERT_FALSE(global.empty()) << "the global tab shows its page's rows";
    EXPECT_NE(std::find(global.begin(), global.end(), wxString(L"单次扫描超时(ms):")), global.end());
    Shot("quick-global");

    // A value changed in the quick view is the parameter view's value, and the
    // device gets it as a temporary setting.
    size_t before = Frames(Scanner()).size();
    EnterValue(wxT("SCNTMO"), "4321");
    EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "#SCNTMO4321", before); }, "#SCNTMO4321 sent", 10000));

    ClickPlaced(IDB_DEVICE_PARAMETERS);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_PARAMETERS; }, "the parameter view", 5000));
    EXPECT_EQ(SettingsRows(), global) << "the parameter view shows the same page";
    EXPECT_EQ(ShownValue(wxT("SCNTMO")), wxT("4321"));
    Shot("parameters");
    before = Frames(Scanner()).size();
    EnterValue(wxT("SCNTMO"), "2345");
    EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "#SCNTMO2345", before); }, "#SCNTMO2345 sent", 10000));

    // Back in the quick view: the same rows, with the value changed there.
    ClickPlaced(IDB_DEVICE_QUICK);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view again", 5000));
    EXPECT_EQ(QuickRows(), global);
    EXPECT_EQ(ShownValue(wxT("SCNTMO")), wxT("2345"));
    ClickPlaced(CDeviceCfgQuickRightDlg::ID_TAB_SCOPE);
    EXPECT_EQ(QuickRows(), scope);
    Shot("quick-again");
    // And once more the parameter view: its page is whole.
    ClickPlaced(IDB_DEVICE_PARAMETERS);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_PARAMETERS; }, "the parameter view again", 5000));
    EXPECT_EQ(SettingsRows(), global);
    ReturnHomeKeepingChanges();
}

TEST_F(ConfigViews, CommandSearchShowsASettingOfTheQuickViewThere) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    Click(wxString(L"查找指令"));
    ASSERT_TRUE(WaitForControl(wxString(L"查找")));
    ClickPlaced(CCmdSearchDlg::kSearchEdit);
    Type("ALL1DE");
    ClickPlaced(CCmdSearchDlg::kSearchButton);
    Shot("search-result");
    // The result row names the command first: "(ALL1DE)...".
    const ShownItem result = OnUi<ShownItem>([] { return FindItem(wxT("(ALL1DE)"), {}, true); });
    ASSERT_FALSE(result.rect.IsEmpty()) << "the search found ALL1DE";
    const unsigned long before = InputReleasesSeen();
    Note("double click: " + std::string(result.text.utf8_str()));
    Input().DoubleClick(result.rect.x + result.rect.width / 2, result.rect.y + result.rect.height / 2);
    WaitFor([before] { return InputReleasesSeen() > before; }, "the double click taken", 10000);
    Settle();
    // The code switches are the quick view's first page: the quick view shows it,
    // with its top-bar button selected, and the row has the focus.
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view", 10000));
    EXPECT_TRUE(OnUi<bool>([] {
        CSkinButton* quick = ProgramWindow()->PageStrip()->FindButton(IDB_DEVICE_QUICK);
        return quick && quick->IsSelected();
    })) << "快速配置 selected in the top bar";
    EXPECT_TRUE(WaitFor(
        [] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            CDeviceCfgQuickRightDlg* right = w->QuickRight();
            if (!right || !right->IsShown() || right->ShownPanel() != right->ScopePage()) return false;
            CCmdNameXmlInfo* item = w->Command().GetPageDescription()->FindCommand(wxT("ALL1DE"));
            auto* control = item ? dynamic_cast<CControlBase*>(item->m_control) : nullptr;
            wxWindow* value = control ? control->GetValueWindow() : nullptr;
            wxWindow* focus = wxWindow::FindFocus();
            return value && IsVisible(value) && focus && (focus == value || value->IsDescendant(focus));
        },
        "the ALL1DE row shown and focused in the quick view's first tab", 10000));
    Shot("search-jump");
    // The window takes clicks again once the search is gone.
    ClickPlaced(IDB_DEVICE_PARAMETERS);
    EXPECT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_PARAMETERS; }, "the parameter view", 5000));
}

// In English a caption is found whatever the letter case typed: "tone" finds the
// beeper's "Good read tone (Hz)", and the result leads to its row.
TEST_F(ConfigViews, CommandSearchFindsAnEnglishCaptionInAnyCase) {
    Start({.language = "en", .serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    Click(wxT("Find command"));
    ASSERT_TRUE(WaitForControl(wxT("Search")));
    ClickPlaced(CCmdSearchDlg::kSearchEdit);
    Type("tone");
    ClickPlaced(CCmdSearchDlg::kSearchButton);
    ShownItem result;
    ASSERT_TRUE(WaitFor([&] { return !(result = FindItem(wxT("(BEPFQ1)Good read tone (Hz)"), {}, true)).rect.IsEmpty(); },
                        "the beeper's tone among the results", 5000));
    Shot("search-tone");
    const unsigned long before = InputReleasesSeen();
    Input().DoubleClick(result.rect.x + result.rect.width / 2, result.rect.y + result.rect.height / 2);
    WaitFor([before] { return InputReleasesSeen() > before; }, "the double click taken", 10000);
    EXPECT_TRUE(WaitFor(
        [] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            CPageDlg* page = w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
            wxWindow* value = ValueWindowOf(wxT("BEPFQ1"));
            return page && page->GetPageDescription() && page->GetPageDescription()->m_name == wxT("Beeper") &&
                   value && IsVisible(value);
        },
        "the beeper page with the tone's row", 10000));
    Shot("search-jump");
}

// Which of the window's controls take clicks now, by name (user-interface thread).
std::map<std::string, bool> ControlsTakingClicks() {
    CDeviceMainDlg* w = ShownDeviceWindow();
    CImageOptDlg* panel = w->ImagePanel();
    auto all = [](CSkinButtonsStatic* strip) {
        return std::all_of(strip->Buttons().begin(), strip->Buttons().end(),
                           [](CSkinButton* b) { return b->IsEnabled(); });
    };
    std::map<std::string, bool> controls{
        {"first strip", all(w->FirstStrip())},
        {"second strip", all(w->SecondStrip())},
        {"image toolbar", panel->Toolbar()->Button(CImageControlPlayDlg::ID_ZOOM_IN)->IsEnabled()},
        {"thumbnails", panel->Strip()->IsEnabled()},
        {"result panel", panel->ResultPanel()->FindWindow(CImageOutPutDlg::ID_CLEAR)->IsEnabled()},
        {"image menu", panel->View()->Model().ContextMenuAllowed()},
        {"top bar", ProgramWindow()->PageStrip()->FindButton(IDB_DEVICE_PARAMETERS)->IsEnabled()}};
    if (w->LibraryStrip()) controls["library strip"] = w->LibraryStrip()->IsEnabled();
    return controls;
}

// Every one of them takes clicks (`on`), or none does (user-interface thread).
bool ControlsAll(bool on) {
    const std::map<std::string, bool> controls = ControlsTakingClicks();
    return std::all_of(controls.begin(), controls.end(), [on](const auto& c) { return c.second == on; });
}

std::string Describe(const std::map<std::string, bool>& controls) {
    std::string text;
    for (const auto& [name, on] : controls) text += name + (on ? " on; " : " off; ");
    return text;
}

TEST_F(ConfigViews, QuickPaneActionKeepsTheOtherControlsOffUntilItEnds) {
    Start({.serialScanner = true});
    // Library sets give the window its selection strip; the scanner takes
    // trigger tests, a read after each trigger at once.
    GiveLibrary({{0, "Line A", true, 3, -1, -1, "SCNMOD0;"}, {1, "Line B", true, 2, -1, -1, "SCNMOD1;"}});
    Scanner()->Engine().SetCommand({"SCNITG", "0", "", "", sim::SimCommand::ReadOnly});
    sim::ScannerSim::ReadTestProfile profile;
    profile.triggerWait = "0";
    Scanner()->SetReadTestProfile(profile);
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    const auto shown = [this] {
        return Describe(OnUi<std::map<std::string, bool>>([] { return ControlsTakingClicks(); }));
    };
    ASSERT_TRUE(WaitFor([] { return ControlsAll(true); }, "the window's controls on")) << shown();
    ASSERT_TRUE(OnUi<bool>([] { return ShownDeviceWindow()->LibraryStrip() != nullptr; })) << "the library strip";

    // The trigger test runs: only its own button stays on, to stop it.
    ClickPlaced(CDeviceCfgQuickDlg::ID_TRIGGER);
    EXPECT_TRUE(WaitFor([] { return ControlsAll(false); }, "the other controls off")) << shown();
    EXPECT_TRUE(OnUi<bool>([] {
        CDeviceCfgQuickDlg* pane = ShownDeviceWindow()->QuickPane();
        return pane->TriggerRunning() && pane->Button(kQuickTrigger)->IsEnabled();
    }));
    Shot("trigger-running");
    ClickPlaced(CDeviceCfgQuickDlg::ID_TRIGGER);
    EXPECT_TRUE(WaitFor([] { return !ShownDeviceWindow()->QuickPane()->TriggerRunning(); }, "the test ended"));
    EXPECT_TRUE(WaitFor([] { return ControlsAll(true); }, "the controls on again")) << shown();
    Shot("trigger-ended");
}

// The self-learning parameters (开启学习 ▼) come up centred on the screen: the
// first time after the program starts, while the toolkit still learns the size of
// the window manager's frames, and again later. What is centred is the window as
// the user sees it, its frame with the title bar included.
TEST_F(ConfigViews, SelfLearningDialogComesUpCentredOnTheScreen) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    if (HasFatalFailure()) return;
    const wxRect screen(0, 0, Input().Width(), Input().Height());
    // Where the window manager shows the dialog's frame, once it is shown.
    const auto placedFrame = [] {
        CSelfLearningDlg* dlg = ModalOf<CSelfLearningDlg>();
        return dlg && dlg->IsShownOnScreen() ? ShownFrame(dlg) : wxRect();
    };
    const auto centred = [&](const wxRect& placed) {
        return !placed.IsEmpty() && std::abs(placed.x + placed.width / 2 - screen.width / 2) <= 1 &&
               std::abs(placed.y + placed.height / 2 - screen.height / 2) <= 1;
    };
    for (const std::string opening : {"first", "second"}) {
        SCOPED_TRACE(opening + " opening");
        ASSERT_TRUE(ClickQuickButtonArrow(kQuickLearning, "the learning button's arrow"));
        ASSERT_TRUE(WaitFor([] { return ModalOf<CSelfLearningDlg>() != nullptr; }, "the self-learning dialog"));
        wxRect placed;
        Poll(
            [&] {
                placed = placedFrame();
                return centred(placed);
            },
            10000);
        // Where it stays once the program and the window manager are done with it.
        Settle();
        placed = OnUi<wxRect>(placedFrame);
        Shot("self-learning-" + opening);
        EXPECT_TRUE(centred(placed)) << "the dialog stands at " << placed.x << "," << placed.y << " " << placed.width
                                     << "x" << placed.height << " on a screen of " << screen.width << "x"
                                     << screen.height;
        CloseFront();
        ASSERT_TRUE(WaitFor([] { return ModalOf<CSelfLearningDlg>() == nullptr; }, "the dialog closed"));
    }
}

// Focus on a point: the other controls are off from the request on, and the
// image view still takes the point the focus asked for.
TEST_F(ConfigViews, PointFocusTakesThePointWhileTheOtherControlsAreOff) {
    Start({.serialScanner = true});
    // A scanner that focuses on its own and on a point, and is done at once.
    sim::CommandEngine& device = Scanner()->Engine();
    device.SetCommand({"FOCAUT", "0", "0", "0-1", sim::SimCommand::Ok});
    device.SetCommand({"FOCPOT", "0", "0", "", sim::SimCommand::Ok});
    device.SetCommand({"FOCQAT", "0", "0", "0-2", sim::SimCommand::Ok});
    device.SetCommand({"FOCPOS", "2400", "2400", "1000-4700", sim::SimCommand::Ok});
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    ASSERT_TRUE(ClickQuickButtonArrow(kQuickFocus, "the focus button's arrow"));
    ClickItem(wxString(L"点对焦"), 10000, wxT("menu item"));
    EXPECT_TRUE(WaitFor([] { return ControlsAll(false); }, "the other controls off while the point is picked"));
    Shot("picking");
    const size_t before = Frames(Scanner()).size();
    const wxRect view = OnUi<wxRect>([] { return ShownDeviceWindow()->ImagePanel()->View()->GetScreenRect(); });
    ClickAtPoint(wxPoint(view.x + view.width / 2, view.y + view.height / 2), "a point in the image");
    EXPECT_TRUE(WaitFor([] { return FrontNativeDialog().text.Contains(wxT("2400")); }, "the focus position"));
    EXPECT_TRUE(Received(Scanner(), "@FOCPOT", before));
    Key("Return");
    EXPECT_TRUE(WaitFor([] { return ControlsAll(true); }, "the controls on again"));
}

}  // namespace
}  // namespace journey
