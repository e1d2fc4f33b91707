// A menu of the main window's top bar closes on Escape, as a pop-up menu does,
// and leaves the window as it was.
#include "Journey.h"
#include "JourneySteps.h"

#include "app/MainIds.h"
#include "shell/widgets/MenuEx.h"

namespace journey {
namespace {

class MenuEscape : public Journey {};

TEST_F(MenuEscape, EscapeClosesTheToolsMenu) {
    Start({});
    // 工具, and again after Escape closed it: the menu opens anew each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each time at another point of the button, as a hand clicks: two clicks at
        // one point in quick succession are a double click.
        const Spot tools = OnUi<Spot>([] { return FindControlById(IDB_TOOLS_MENU); });
        ASSERT_TRUE(tools.found) << "工具";
        ClickAtPoint(tools.Centre() + wxPoint(round == 0 ? -12 : 12, 0), "工具", 1, tools.window);
        wxRect menu;
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::vector<wxWindow*> front = FrontWindows();
                if (front.empty() || !MenuExPopupFromWindow(front.front()) || ItemsOf(front.front()).empty())
                    return false;
                menu = VisibleScreenRect(front.front());
                return !menu.IsEmpty();
            },
            "the tools menu"));
        // What the screen shows there while the menu is open.
        wxImage open;
        ASSERT_TRUE(WaitFor(
            [&] {
                open = ScreenPart(menu);
                return open.IsOk();
            },
            "the menu on the screen"));
        Shot("open");
        Key("Escape");
        // The menu's pixels are gone from the screen, and no menu is open.
        const bool gone = WaitFor(
            [&] {
                const wxImage now = ScreenPart(menu);
                const bool same = now.IsOk() && now.GetSize() == open.GetSize() &&
                                  std::equal(now.GetData(), now.GetData() + 3 * now.GetWidth() * now.GetHeight(),
                                             open.GetData());
                for (wxWindow* w : FrontWindows())
                    if (MenuExPopupFromWindow(w)) return false;
                return now.IsOk() && !same;
            },
            "the menu closed by Escape");
        Shot("closed");
        ASSERT_TRUE(gone);
        EXPECT_TRUE(OnUi<bool>([] { return ProgramWindow() != nullptr && ProgramWindow()->IsShown(); }));
    }
}

}  // namespace
}  // namespace journey
