// Texts a user reads whole, in Chinese and in English, beside the serial scanner:
// the image view's right-click menu and the quick view's focus menu show every
// item's text inside its item; the rows, check boxes, list columns, code tiles,
// a tile's settings pop-up and the batch page's buttons are as wide as what they
// show, in the controls' own fonts.
#include "ConfigWindowSteps.h"

#include "batch/ui/DeviceBatchPages.h"
#include "controls/CompareDefaultControl.h"
#include "controls/CompareXmlControl.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/ImageOptDlg.h"
#include "pages/ui/PageTabDlg.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>

namespace journey {
namespace {

// An item of an open menu as shown: its text's extent in the menu font and the
// item's size.
struct MenuItemFit {
    wxString text;
    int textWidth = 0, itemWidth = 0, itemHeight = 0, textHeight = 0;
};

// What a control shows against the room it has for it, in pixels.
struct Fit {
    std::string what;
    int need = 0, have = 0;
};

// The shown windows below `root` of a kind (user-interface thread).
template <class T>
std::vector<T*> Shown(wxWindow* root) {
    std::vector<T*> found;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        if (!w->IsShownOnScreen()) return;
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        for (wxWindow* child : w->GetChildren()) walk(child);
    };
    if (root) walk(root);
    return found;
}

// A combo box's text area as the toolkit gives it, against its widest entry.
Fit ComboFit(wxComboBox* combo) {
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo->GetHandle()));
    GdkRectangle area{};
    if (entry && GTK_IS_ENTRY(entry)) gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
    wxString widest;
    int need = 0;
    for (unsigned i = 0; i < combo->GetCount(); ++i) {
        const int width = combo->GetTextExtent(combo->GetString(i)).x;
        if (width > need) need = width, widest = combo->GetString(i);
    }
    return {"the combo box entry \"" + Utf8(widest) + "\"", need, area.width};
}

// A check box: the width the toolkit gives it against the width its box and
// caption need (a label is given its whole width and cut by the box's edge).
Fit CheckBoxFit(wxCheckBox* box) {
    GtkWidget* widget = static_cast<GtkWidget*>(box->GetHandle());
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(widget, &minimum, &natural);
    GtkAllocation at;
    gtk_widget_get_allocation(widget, &at);
    return {"the check box \"" + Utf8(box->GetLabel()) + "\"", natural, at.width};
}

// A button the program draws: its caption with a margin of 6 pixels each side.
Fit ButtonFit(wxWindow* button) {
    return {"the button \"" + Utf8(button->GetLabel()) + "\"", button->GetTextExtent(button->GetLabel()).x + 12,
            button->GetClientSize().x};
}

// Where the toolkit has put a window, in its parent's coordinates.
wxRect Allocation(wxWindow* w) {
    GtkAllocation at;
    gtk_widget_get_allocation(static_cast<GtkWidget*>(w->GetHandle()), &at);
    return wxRect(at.x, at.y, at.width, at.height);
}

// A comparison page (with the defaults or with a file): the three check boxes
// whole, apart, clear of the button, above the list and inside the page; the
// button's caption; each column as wide as it is made (100, 300, 120, 120) with
// its caption inside; and the columns within reach: the list shows them all or
// scrolls across.
std::vector<Fit> ComparisonFits(wxWindow* const (&boxWindows)[3], wxWindow* button, wxListCtrl* list) {
    std::vector<Fit> fits;
    if (!button || !list || std::count(std::begin(boxWindows), std::end(boxWindows), nullptr) > 0) return fits;
    const wxRect buttonAt = Allocation(button), listAt = Allocation(list);
    for (size_t i = 0; i < 3; ++i) {
        auto* box = static_cast<wxCheckBox*>(boxWindows[i]);
        fits.push_back(CheckBoxFit(box));
        const wxRect at = Allocation(box);
        const std::string name = "the check box \"" + Utf8(box->GetLabel()) + "\"";
        for (size_t j = 0; j < i; ++j)
            if (at.Intersects(Allocation(boxWindows[j])))
                fits.push_back({name + " clear of \"" + Utf8(boxWindows[j]->GetLabel()) + "\"", 1, 0});
        if (at.Intersects(buttonAt)) fits.push_back({name + " clear of the button", 1, 0});
        fits.push_back({name + " above the list", at.GetBottom(), listAt.GetTop() - 1});
        fits.push_back({name + " inside the page", at.GetRight(), box->GetParent()->GetClientSize().x - 1});
    }
    fits.push_back(ButtonFit(button));
    const int made[] = {100, 300, 120, 120};
    int columns = 0;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, column);
        const std::string name = "the column \"" + Utf8(column.GetText()) + "\"";
        fits.push_back({name, list->GetTextExtent(column.GetText()).x + 12, list->GetColumnWidth(c)});
        if (c < 4) fits.push_back({name + " at its width", made[c], list->GetColumnWidth(c)});
        columns += list->GetColumnWidth(c);
    }
    // The rows' window is wider than shown when the list scrolls across, and a
    // list that scrolls across brings every column into view.
    bool scrolls = false;
    for (wxWindow* rows : list->GetChildren())
        if (rows->GetVirtualSize().x > rows->GetClientSize().x) scrolls = true;
    fits.push_back({"the list's columns within reach", columns, scrolls ? columns : list->GetClientSize().x});
    return fits;
}

class WholeTexts : public ConfigWindowJourney, public ::testing::WithParamInterface<const char*> {
protected:
    // Every control `measure` finds shows its text in the room it has, once the
    // toolkit has laid the windows out.
    void ExpectFits(const std::string& where, const std::function<std::vector<Fit>()>& measure) {
        std::vector<Fit> fits;
        Poll(
            [&] {
                fits = measure();
                return !fits.empty() &&
                       std::all_of(fits.begin(), fits.end(), [](const Fit& f) { return f.need <= f.have; });
            },
            5000);
        Shot(where);
        ASSERT_FALSE(fits.empty()) << where << ": nothing found to measure";
        for (const Fit& f : fits)
            EXPECT_LE(f.need, f.have) << where << ": " << f.what << " needs " << f.need << " pixels and has " << f.have;
    }
    // The page the settings view shows now (user-interface thread).
    static CPageDlg* SettingsPage() {
        CDeviceMainDlg* w = ShownDeviceWindow();
        return w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
    }
    // The settings page a tile opened, in its own pop-up window (user-interface thread).
    static CPageDlg* PopupPage() {
        for (wxWindow* top : wxTopLevelWindows)
            for (wxWindow* child : top->GetChildren())
                if (auto* page = dynamic_cast<CPageDlg*>(child); page && page->GetFrame() == top && page->IsShownOnScreen())
                    return page;
        return nullptr;
    }

    bool Chinese() const { return std::string(GetParam()) == "cn"; }
    wxString Text(const wchar_t* cn, const wchar_t* en) const { return wxString(Chinese() ? cn : en); }

    // The items the open pop-up menu draws, each with its text's extent in the
    // menu font (user-interface thread).
    static std::vector<MenuItemFit> OpenMenuItems() {
        std::vector<MenuItemFit> items;
        const std::vector<wxWindow*> front = FrontWindows();
        if (front.empty() || !MenuExPopupFromWindow(front.front())) return items;
        wxClientDC dc(front.front());
        dc.SetFont(skin::MenuFont());
        const wxRect popup = front.front()->GetScreenRect();
        for (const ShownItem& item : ItemsOf(front.front())) {
            const wxSize text = dc.GetTextExtent(item.text);
            // An item cut off by the pop-up's edge counts only as far as it is shown.
            const wxRect shown = item.rect.Intersect(popup);
            items.push_back({item.text, text.x, shown.width, shown.height, text.y});
        }
        return items;
    }
    // Every item of the open menu shows its text inside it: the text starts 14
    // pixels in and ends before the item's right edge; the menu offers `expected`.
    void ExpectWholeItems(const std::vector<wxString>& expected, const std::string& menu) {
        std::vector<MenuItemFit> items;
        ASSERT_TRUE(WaitFor([&] { return !(items = OpenMenuItems()).empty(); }, menu + " open"));
        Shot(menu);
        for (const wxString& text : expected) {
            const bool offered = std::any_of(items.begin(), items.end(), [&](const MenuItemFit& i) { return i.text == text; });
            EXPECT_TRUE(offered) << menu << " offers " << Utf8(text);
        }
        for (const MenuItemFit& item : items) {
            EXPECT_LE(14 + item.textWidth, item.itemWidth)
                << menu << ": \"" << Utf8(item.text) << "\" is " << item.textWidth << " pixels wide in an item of "
                << item.itemWidth;
            EXPECT_LE(item.textHeight, item.itemHeight) << menu << ": \"" << Utf8(item.text) << "\"";
        }
        DismissMenus();
    }
};

TEST_P(WholeTexts, ImageViewMenuAndFocusMenuShowEveryItemWhole) {
    Start({.language = GetParam(), .serialScanner = true});
    // A scanner that focuses on its own and on a point: the focus button gets its arrow.
    sim::CommandEngine& device = Scanner()->Engine();
    device.SetCommand({"FOCAUT", "0", "0", "0-1", sim::SimCommand::Ok});
    device.SetCommand({"FOCPOT", "0", "0", "", sim::SimCommand::Ok});
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    if (HasFatalFailure()) return;

    // The image view's menu, by the right button in the view.
    const wxRect view = OnUi<wxRect>([] {
        CImageOptDlg* panel = ShownDeviceWindow() ? ShownDeviceWindow()->ImagePanel() : nullptr;
        return panel && Placed(panel->View()) ? panel->View()->GetScreenRect() : wxRect();
    });
    ASSERT_FALSE(view.IsEmpty()) << "the image view";
    ClickAtPoint(wxPoint(view.x + view.width / 2, view.y + view.height / 2), "the image view's menu", 3);
    ExpectWholeItems({Text(L"图像条码显示信息", L"Code labels on the image"), Text(L"全屏", L"Full screen")},
                     "the image view's menu");

    // The focus button's menu, by its arrow.
    ASSERT_TRUE(ClickQuickButtonArrow(kQuickFocus, "the focus button's arrow"));
    ExpectWholeItems({Text(L"自动对焦", L"Auto focus"), Text(L"点对焦", L"Focus on a point")}, "the focus menu");
}

// The settings view's rows and pages, and the batch page that fetches the
// readers' logs: each case a place and what is measured there.
TEST_P(WholeTexts, ControlsAreAsWideAsTheirTexts) {
    Start({.language = GetParam(), .serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;

    // Every drop-down row of the scanning page shows its widest entry (the
    // illumination's "On when scanning" among them).
    ShowPage(Text(L"扫描", L"Scanning"), wxT("Scanning"));
    ExpectFits("the scanning page's combo boxes", [] {
        std::vector<Fit> fits;
        for (wxComboBox* combo : Shown<wxComboBox>(SettingsPage())) fits.push_back(ComboFit(combo));
        return fits;
    });

    // Comparison with the defaults, its list filled by the first check box: the
    // boxes and the button whole and apart, the columns at their widths and
    // within reach of the list's scrolling.
    ShowPage(Text(L"与默认值比较", L"Compare with defaults"), wxT("CompareDefault"));
    ClickAt(OnUi<Spot>([] { return FindControlById(CCompareDefaultDlg::kShowMatchedId, {SettingsPage()}); }),
            "show matching settings");
    ASSERT_TRUE(WaitFor(
        [] {
            const auto dialogs = Shown<CCompareDefaultDlg>(SettingsPage());
            return !dialogs.empty() && dialogs[0]->List()->GetItemCount() > 0 && ModalDialog() == ProgramWindow();
        },
        "the matching settings listed"));
    ExpectFits("the comparison with the defaults", [] {
        const auto dialogs = Shown<CCompareDefaultDlg>(SettingsPage());
        if (dialogs.empty()) return std::vector<Fit>();
        CCompareDefaultDlg* dlg = dialogs[0];
        return ComparisonFits({dlg->ShowMatched(), dlg->ShowDiffering(), dlg->SelectAll()},
                              dlg->FindWindow(CCompareDefaultDlg::kCloneId), dlg->List());
    });

    // Comparison with a settings file: the same row of boxes under the file's path.
    ShowPage(Text(L"与设置文件比较", L"Compare with a file"), wxT("CompareFile"));
    ExpectFits("the comparison with a settings file", [] {
        const auto dialogs = Shown<CCompareXmlDlg>(SettingsPage());
        if (dialogs.empty()) return std::vector<Fit>();
        CCompareXmlDlg* dlg = dialogs[0];
        auto control = [dlg](int id) { return dlg->FindWindow(id); };
        std::vector<Fit> fits = ComparisonFits(
            {control(CCompareXmlDlg::kShowMatchedId), control(CCompareXmlDlg::kShowUnmatchedId),
             control(CCompareXmlDlg::kSelectAllId)},
            control(CCompareXmlDlg::kCloneId), static_cast<wxListCtrl*>(control(CCompareXmlDlg::kListId)));
        if (wxWindow* browse = control(CCompareXmlDlg::kBrowseId)) fits.push_back(ButtonFit(browse));
        return fits;
    });

    // The 1-D code tiles: each caption wrapped inside its frame, no word cut.
    ClickItem(Text(L"条码类型", L"Code types"), 10000, wxT("navigation expander"));
    ShowPage(Text(L"一维码", L"1-D codes"), wxT("Code1D"));
    ExpectFits("the 1-D code tiles", [] {
        std::vector<Fit> fits;
        for (CPanel1D2DStatic* panel : Shown<CPanel1D2DStatic>(SettingsPage())) {
            wxClientDC dc(panel);
            dc.SetFont(CControlBase::RowFont());
            for (const auto& item : panel->List().Items()) {
                const RowRect& caption = item->m_captionRect;
                const RowRect& frame = item->m_frameRect;
                const std::string name = "the tile \"" + Utf8(item->m_caption) + "\"";
                if (caption.IsEmpty() || frame.IsEmpty()) {
                    fits.push_back({name + " drawn", 1, 0});
                    continue;
                }
                // The widest line as drawn, clear of the frame's border.
                int widest = 0;
                for (const wxString& line : WrapTextLines(dc, item->m_caption, caption.Width()))
                    widest = std::max(widest, dc.GetTextExtent(line).x);
                fits.push_back({name + "'s text inside its frame on the right", caption.left + widest + 2, frame.right});
                fits.push_back({name + "'s caption inside its frame at the bottom", caption.bottom, frame.bottom});
                fits.push_back({name + "'s caption inside its frame at the top", frame.top, caption.top});
                // A word is cut only when it is wider than the caption's room.
                for (const wxString& word : wxSplit(item->m_caption, ' ', 0))
                    if (word.IsAscii())
                        fits.push_back({name + "'s word \"" + Utf8(word) + "\"", dc.GetTextExtent(word).x, caption.Width()});
            }
        }
        return fits;
    });

    // The settings of the Code 128 tile, opened by a click in its frame: every row
    // (switches, fields with their spin buttons) inside the pop-up.
    const ShownItem tile = OnUi<ShownItem>([] { return FindItem(wxT("Code 128"), {}, false, wxT("switch panel item")); });
    ASSERT_FALSE(tile.rect.IsEmpty()) << "the Code 128 tile";
    ClickAtPoint(wxPoint(tile.rect.GetRight() - 5, tile.rect.y + 4), "the frame of the Code 128 tile");
    ASSERT_TRUE(WaitFor([] { return PopupPage() != nullptr; }, "the Code 128 settings"));
    ExpectFits("the Code 128 settings", [] {
        std::vector<Fit> fits;
        CPageDlg* page = PopupPage();
        if (!page) return fits;
        const int width = page->GetClientSize().x;
        for (wxWindow* child : page->GetChildren()) {
            if (!child->IsShownOnScreen() || child->IsTopLevel()) continue;
            fits.push_back({"the row window " + Utf8(NameOf(child)) + " inside the pop-up", child->GetRect().GetRight() + 1, width});
            if (auto* label = dynamic_cast<CLabel*>(child))
                fits.push_back({"the caption " + Utf8(label->GetLabel()), label->GetTextExtent(label->GetLabel()).x,
                                label->GetClientSize().x});
        }
        return fits;
    });
    CloseFront();
    ReturnHomeKeepingChanges();
    if (HasFatalFailure()) return;

    // The batch page that fetches the readers' logs (工具 › 设备日志上传): its buttons.
    ClickId(IDB_TOOLS_MENU);
    ClickMenuId(ID_CMD_DEVICE_LOG_UPLOAD);
    ASSERT_TRUE(WaitFor([] { return FindControlById(kIdChooseFile).found; }, "the log page"));
    ExpectFits("the log page's buttons", [] {
        std::vector<Fit> fits;
        for (int id : {kIdChooseFile, kIdStart})
            if (const Spot button = FindControlById(id); button.found) fits.push_back(ButtonFit(button.window));
        return fits;
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeTexts, ::testing::Values("cn", "en"));

}  // namespace
}  // namespace journey
