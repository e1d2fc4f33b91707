// Texts a user reads whole, in Chinese and in English, beside the serial scanner:
// the image view's right-click menu and the quick view's focus menu show every
// item's text inside its item.
#include "ConfigWindowSteps.h"

#include "devicewindow/DeviceCfgQuickDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/ImageOptDlg.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcclient.h>

namespace journey {
namespace {

// An item of an open menu whose text does not fit inside it, as a line for the
// failure message (user-interface thread).
struct MenuItemFit {
    wxString text;
    int textWidth = 0, itemWidth = 0, itemHeight = 0, textHeight = 0;
};

class WholeTexts : public ConfigWindowJourney, public ::testing::WithParamInterface<const char*> {
protected:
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
    OpenDevice(wxT("SIM-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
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
    wxRect arrow;
    ASSERT_TRUE(WaitFor(
        [&] {
            CPngMenuButton* focus = ShownDeviceWindow()->QuickPane()->Button(kQuickFocus);
            const wxRect area = focus->GetDropDownArea();
            if (!focus->IsShownOnScreen() || !Placed(focus) || area.IsEmpty()) return false;
            arrow = wxRect(focus->ClientToScreen(area.GetTopLeft()), area.GetSize());
            return true;
        },
        "the focus button's arrow"));
    ClickAtPoint(wxPoint(arrow.x + arrow.width / 2, arrow.y + arrow.height / 2), "the focus button's arrow");
    ExpectWholeItems({Text(L"自动对焦", L"Auto focus"), Text(L"点对焦", L"Focus on a point")}, "the focus menu");
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeTexts, ::testing::Values("cn", "en"));

}  // namespace
}  // namespace journey
