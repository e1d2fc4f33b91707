// The views of a device's configuration window as a user reaches them from the
// top bar: which view buttons a device offers, the quick view's pages with their
// rows in both directions, and the command search's jump to a setting that the
// quick view shows.
#include "ConfigWindowSteps.h"

#include "pages/ui/CmdSearchDlg.h"
#include "pages/ui/PageDlg.h"

#include <wx/textctrl.h>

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
    OpenDevice(wxT("SIM-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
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
    OpenDevice(wxT("SIM-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    EXPECT_TRUE(OnUi<bool>([] { return ShownDeviceWindow()->IsRfid(); })) << "the window of the RFID reader";
    EXPECT_TRUE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_PARAMETERS); }));
    EXPECT_FALSE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_QUICK); })) << "no 快速配置 for an RFID reader";
    EXPECT_FALSE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_LIBRARY); }));
    Shot("rfid-top-bar");
}

TEST_F(ConfigViews, QuickViewShowsThePagesRowsEachWayAndSharesTheirValues) {
    Start({.serialScanner = true});
    OpenDevice(wxT("SIM-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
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
    OpenDevice(wxT("SIM-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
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

}  // namespace
}  // namespace journey
