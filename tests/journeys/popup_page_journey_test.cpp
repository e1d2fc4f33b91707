// The settings of a code tile, opened in a pop-up window of their own by a click
// in the tile's frame, on a desktop with a window manager, in Chinese and in
// English, beside the serial scanner: the pop-up's rows take clicks and keys as
// the settings pane's rows do. A flipped switch, a typed number and a spin
// button's ▲ each reach the scanner at once as the setting tried for the moment
// ('#'), mark their rows changed, are kept by 保存到设备 and are taken back by
// leaving the window without keeping them. Every tile of the 1-D and 2-D pages
// opens settings that take input, and the pop-up goes when the user turns to the
// main window.
#include "ConfigWindowSteps.h"

#include "controls/RangeControls.h"
#include "description/GroupNameXmlInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "pages/ui/PageTabDlg.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SpinStatic.h"


namespace journey {
namespace {

// The shown pop-up that holds the page of that name (user-interface thread).
CPageDlg* PopupOf(const wxString& page) {
    for (wxWindow* top : wxTopLevelWindows)
        for (wxWindow* child : top->GetChildren())
            if (auto* dlg = dynamic_cast<CPageDlg*>(child);
                dlg && dlg->GetFrame() == top && top->IsShown() && dlg->GetPageDescription() &&
                dlg->GetPageDescription()->m_name == page)
                return dlg;
    return nullptr;
}

// How many page pop-ups show (user-interface thread).
int PopupsShown() {
    int shown = 0;
    for (wxWindow* top : wxTopLevelWindows)
        for (wxWindow* child : top->GetChildren())
            if (auto* dlg = dynamic_cast<CPageDlg*>(child); dlg && dlg->GetFrame() == top && top->IsShown()) ++shown;
    return shown;
}

// The row of a setting (user-interface thread; null before its windows are made).
CControlBase* RowOf(const wxString& command) {
    CDeviceMainDlg* window = ShownDeviceWindow();
    CPageMntXmlInfo* pages = window ? window->Command().GetPageDescription() : nullptr;
    CCmdNameXmlInfo* item = pages ? pages->FindCommand(command) : nullptr;
    return item ? dynamic_cast<CControlBase*>(item->m_control) : nullptr;
}

// A window inside a pop-up, where the user sees it: found once the pop-up is the
// active window and the toolkit has put the window where its layout says.
Spot PopupSpot(wxWindow* window, const wxRect& part = wxRect()) {
    Spot spot;
    if (!window || !window->IsShownOnScreen() || !Placed(window)) return spot;
    auto* frame = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (!frame || !frame->IsActive()) return spot;
    const wxRect shown = VisibleScreenRect(window);
    if (shown.IsEmpty()) return spot;
    spot.found = true;
    spot.window = window;
    spot.enabled = window->IsEnabled();
    spot.kind = NameOf(window);
    spot.windowAt = window->GetScreenPosition();
    spot.rect = part.IsEmpty() ? shown : wxRect(window->ClientToScreen(part.GetTopLeft()), part.GetSize());
    return spot;
}

// The value window of a setting's row in a pop-up (user-interface thread).
Spot ValueSpot(const wxString& command) {
    CControlBase* row = RowOf(command);
    return row ? PopupSpot(row->GetValueWindow()) : Spot();
}

// Whether the row shows its changed mark (user-interface thread).
bool Marked(const wxString& command) {
    CControlBase* row = RowOf(command);
    auto* label = row ? dynamic_cast<CLabel*>(row->GetLabel()) : nullptr;
    return label && label->HasMarker();
}

class PopupJourney : public ConfigWindowJourney {
protected:
    // The settings of a tile, by a click in its frame: waits until they show in
    // their pop-up, the active window.
    void OpenTile(const wxString& caption, const wxString& page) {
        const ShownItem tile = OnUi<ShownItem>([caption] { return FindItem(caption, {}, false, wxT("switch panel item")); });
        ASSERT_FALSE(tile.rect.IsEmpty()) << "the tile " << Utf8(caption);
        ClickAtPoint(wxPoint(tile.rect.GetRight() - 5, tile.rect.y + 4), "the frame of the tile " + Utf8(caption));
        ASSERT_TRUE(WaitFor(
            [page] {
                CPageDlg* popup = PopupOf(page);
                auto* frame = popup ? dynamic_cast<wxTopLevelWindow*>(popup->GetFrame()) : nullptr;
                return frame && frame->IsActive() && popup->IsShownOnScreen();
            },
            "the settings of " + Utf8(caption) + " in the active pop-up"));
        Shot("the settings of " + Utf8(caption));
    }
    // The main window, clicked beside the pop-up (the switch panel's header, clear
    // of its switch): the pop-up goes.
    void TurnToMainWindow(const wxString& page) {
        const wxRect header = OnUi<wxRect>([] {
            const Spot panel = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CPanel1D2DStatic*>(w) != nullptr; });
            if (!panel.found) return wxRect();
            const RowRect& h = static_cast<CPanel1D2DStatic*>(panel.window)->List().Header().m_rect;
            return wxRect(panel.window->ClientToScreen(wxPoint(h.left, h.top)), wxSize(h.Width(), h.Height()));
        });
        ASSERT_FALSE(header.IsEmpty()) << "the switch panel's header";
        ClickAtPoint(wxPoint(header.GetRight() - 10, header.y + header.height / 2), "beside the pop-up");
        ASSERT_TRUE(WaitFor([page] { return PopupOf(page) == nullptr; }, "the pop-up gone"));
    }
    // Waits until the scanner has taken the setting for the moment ('#'), or
    // to keep ('@').
    bool Tried(const std::string& name, const std::string& value, size_t from, bool temporary = true) {
        return WaitFor(
            [&] {
                for (const sim::SimWrite& w : Scanner()->Engine().Writes(from))
                    if (w.temporary == temporary && w.accepted && w.name == name && w.value == value) return true;
                return false;
            },
            (temporary ? "#" : "@") + name + value + " sent to the scanner");
    }
};

class PopupPages : public PopupJourney, public ::testing::WithParamInterface<const char*> {
protected:
    bool Chinese() const { return std::string(GetParam()) == "cn"; }
    wxString Text(const wchar_t* cn, const wchar_t* en) const { return wxString(Chinese() ? cn : en); }

    void ExpandCodeTypes() { ClickItem(Text(L"条码类型", L"Code types"), 10000, wxT("navigation expander")); }
    // 保存到设备, up to its message that the device has the settings.
    void SaveToDevice() {
        Click(Text(L"保存到设备", L"Save to devices"));
        const std::string done = Chinese() ? "保存成功!" : "Saved!";
        ASSERT_TRUE(WaitFor([&] { return Utf8(FrontNativeDialog().text) == done; }, "the message " + done, 30000));
        CloseFront();
    }
};

// Code 128: the GS1-128 switch, the minimum length typed, the maximum length's ▲.
TEST_P(PopupPages, Code128SettingsTakeClicksAndKeysAndAreSavedOrTakenBack) {
    Start({.language = GetParam(), .serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    sim::CommandEngine& device = Scanner()->Engine();
    // The scanner's own values, from its table.
    ASSERT_EQ(device.Stored("C12FNC"), "1");
    ASSERT_EQ(device.Stored("C12MIN"), "1");
    ASSERT_EQ(device.Stored("C12MAX"), "48");

    ExpandCodeTypes();
    ShowPage(Text(L"一维码", L"1-D codes"), wxT("Code1D"));
    OpenTile(wxT("Code 128"), wxT("Code128"));
    if (HasFatalFailure()) return;

    size_t from = device.WriteCount();
    ClickAt(OnUi<Spot>([] { return ValueSpot(wxT("C12FNC")); }), "the GS1-128 switch");
    EXPECT_TRUE(Tried("C12FNC", "0", from));
    EXPECT_TRUE(OnUi<bool>([] { return Marked(wxT("C12FNC")); })) << "the GS1-128 row marked changed";

    from = device.WriteCount();
    ClickAt(OnUi<Spot>([] { return ValueSpot(wxT("C12MIN")); }), "the minimum length");
    Key("End");
    Key("Home", "Shift_L");
    Type("5");
    Key("Return");
    EXPECT_TRUE(Tried("C12MIN", "5", from));
    EXPECT_TRUE(OnUi<bool>([] { return Marked(wxT("C12MIN")); })) << "the minimum length's row marked changed";

    from = device.WriteCount();
    ClickAt(OnUi<Spot>([] {
                auto* row = dynamic_cast<CEditRangeControl*>(RowOf(wxT("C12MAX")));
                CSpinStatic* spin = row ? row->GetSpin() : nullptr;
                return spin ? PopupSpot(spin, spin->UpRect()) : Spot();
            }),
            "the maximum length's ▲");
    EXPECT_TRUE(Tried("C12MAX", "49", from));
    EXPECT_TRUE(OnUi<bool>([] { return Marked(wxT("C12MAX")); })) << "the maximum length's row marked changed";
    Shot("three rows changed");

    // The pop-up goes when the user turns to the main window, and the changes are saved.
    TurnToMainWindow(wxT("Code128"));
    SaveToDevice();
    if (HasFatalFailure()) return;
    EXPECT_EQ(device.Stored("C12FNC"), "0");
    EXPECT_EQ(device.Stored("C12MIN"), "5");
    EXPECT_EQ(device.Stored("C12MAX"), "49");

    // A change made after the save is taken back when the user leaves without
    // keeping it: the device runs with its kept value again.
    OpenTile(wxT("Code 128"), wxT("Code128"));
    if (HasFatalFailure()) return;
    from = device.WriteCount();
    ClickAt(OnUi<Spot>([] { return ValueSpot(wxT("C12FNC")); }), "the GS1-128 switch again");
    ASSERT_TRUE(Tried("C12FNC", "1", from));
    EXPECT_EQ(device.Current("C12FNC"), "1");
    TurnToMainWindow(wxT("Code128"));
    from = device.WriteCount();
    ClickPlaced(IDB_HOME);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CUndoSaveInfoDlg>() != nullptr; }, "the question whether to keep the change"));
    const std::vector<wxString> listed = OnUi<std::vector<wxString>>([] {
        std::vector<wxString> rows;
        CListCtrlEx* list = ModalOf<CUndoSaveInfoDlg>()->List();
        for (long i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, 0));
        return rows;
    });
    EXPECT_EQ(listed, std::vector<wxString>{wxT("GS1-128")});
    Shot("the change listed");
    ClickPlaced(CUndoSaveInfoDlg::kNoId);
    EXPECT_TRUE(Tried("C12FNC", "0", from, false));
    EXPECT_TRUE(WaitFor(HomePageBack, "the home page"));
    EXPECT_EQ(device.Current("C12FNC"), "0");
    EXPECT_EQ(device.Stored("C12FNC"), "0");
}

INSTANTIATE_TEST_SUITE_P(Languages, PopupPages, ::testing::Values("cn", "en"));

// A tile of a switch panel as the panel draws it: its caption, the page its frame
// opens, the setting its switch shows, and its frame on the screen.
struct Tile {
    wxString caption, page, command;
    wxRect frame;
};

// The tiles of the shown switch panel, in order (user-interface thread).
std::vector<Tile> ShownTiles() {
    std::vector<Tile> tiles;
    const Spot panel = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CPanel1D2DStatic*>(w) != nullptr; });
    if (!panel.found || !Placed(panel.window)) return tiles;
    CPanel1D2DMntInfo& list = static_cast<CPanel1D2DStatic*>(panel.window)->List();
    for (size_t i = 0; i < list.Items().size(); ++i) {
        CPanel1D2DInfo* item = list.Item(i);
        const RowRect& f = item->m_frameRect;
        if (f.IsEmpty() || !item->m_page) return {};
        tiles.push_back({item->m_caption, item->m_page->m_name, item->m_commandName,
                         wxRect(panel.window->ClientToScreen(wxPoint(f.left, f.top)), wxSize(f.Width(), f.Height()))});
    }
    return tiles;
}

// The settings of every code tile of a page, each opened by a click in the tile's
// frame while the settings of the tile before still show: the enable switch
// flipped off and on again, and a drop-down's next entry chosen and the first
// again, each reaching the scanner at once.
class EveryTile : public PopupJourney, public ::testing::WithParamInterface<std::pair<const wchar_t*, const char*>> {};

TEST_P(EveryTile, OpensSettingsThatTakeInput) {
    const auto [caption, page] = GetParam();
    Start({.language = "cn", .serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    sim::CommandEngine& device = Scanner()->Engine();
    ClickItem(wxString(L"条码类型"), 10000, wxT("navigation expander"));
    ShowPage(wxString(caption), wxString(page));
    std::vector<Tile> tiles;
    ASSERT_TRUE(WaitFor([&] { return !(tiles = ShownTiles()).empty(); }, "the code tiles"));
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(Utf8(tile.caption));
        ClickAtPoint(wxPoint(tile.frame.GetRight() - 4, tile.frame.y + 4), "the frame of the tile " + Utf8(tile.caption));
        const wxString name = tile.page;
        ASSERT_TRUE(WaitFor(
            [name] {
                CPageDlg* popup = PopupOf(name);
                auto* frame = popup ? dynamic_cast<wxTopLevelWindow*>(popup->GetFrame()) : nullptr;
                return frame && frame->IsActive() && popup->IsShownOnScreen() && PopupsShown() == 1;
            },
            "the settings of " + Utf8(tile.caption) + " alone in the active pop-up"));
        const std::string command = Utf8(tile.command);
        const std::string was = device.Current(command);
        const std::string flipped = was == "0" ? "1" : "0";
        for (const std::string& value : {flipped, was}) {
            const size_t from = device.WriteCount();
            ClickAt(OnUi<Spot>([&] { return ValueSpot(tile.command); }),
                    "the switch of " + Utf8(tile.caption));
            EXPECT_TRUE(Tried(command, value, from));
        }
        // A drop-down row: its list opens over the pop-up, which stays.
        const wxString combo = OnUi<wxString>([name] {
            for (CGroupNameXmlInfo* group : PopupOf(name)->GetPageDescription()->m_groups)
                for (CCmdNameXmlInfo* item : group->m_items)
                    if (item->m_controlType == wxT("COMBOBOX")) return item->m_commandName;
            return wxString();
        });
        if (combo.empty()) continue;
        const std::string comboName = Utf8(combo);
        const std::string first = device.Current(comboName);
        for (const char* key : {"Down", "Up"}) {
            const size_t from = device.WriteCount();
            const Spot box = OnUi<Spot>([&] { return ValueSpot(combo); });
            ASSERT_TRUE(box.found) << comboName;
            ClickAtPoint(wxPoint(box.rect.GetRight() - 8, box.rect.y + box.rect.height / 2), "the arrow of " + comboName,
                         1, box.window);
            Key(key);
            Key("Return");
            EXPECT_TRUE(WaitFor(
                [&] {
                    for (const sim::SimWrite& w : device.Writes(from))
                        if (w.temporary && w.name == comboName) return true;
                    return false;
                },
                "#" + comboName + " sent to the scanner"));
            EXPECT_TRUE(OnUi<bool>([name] { return PopupOf(name) != nullptr; })) << "the pop-up still shown";
        }
        EXPECT_EQ(device.Current(comboName), first);
    }
    Shot("the last tile's settings");
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryTile,
                         ::testing::Values(std::make_pair(L"一维码", "Code1D"), std::make_pair(L"二维码", "Code2D")),
                         [](const auto& info) { return std::string(info.param.second); });

}  // namespace
}  // namespace journey
