// 全屏 from the image view's menu: the picture alone fills the screen, and Escape
// brings the configuration window back as it was.
#include "ConfigWindowSteps.h"
#include "ImageJourney.h"

#include "devices/DeviceStatistics.h"
#include "devicewindow/DeviceCfgPanes.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "imaging/ui/QuickImageThumbCtrl.h"

#include <wx/display.h>

namespace journey {
namespace {

// What the configuration window shows, and where (user-interface thread).
struct WindowState {
    // Screen coordinates, so a moved window counts as a change just as a resized one does.
    wxRect program, panel, view;
    bool leftPane = false, rightPane = false, firstStrip = false, secondStrip = false, tile = false;
    bool thumbnails = false, toolbar = false, results = false;
    // Compares every member, so a field added here joins the before-and-after check by itself;
    // ReadState and Describe have to be extended by hand.
    bool operator==(const WindowState&) const = default;
};

// Without a window or panel the result keeps its defaults, empty rectangles and false flags, so a
// caller that polls gets a state to compare in that case too.
WindowState ReadState() {
    WindowState s;
    CDeviceMainDlg* w = ConfigurationWindow();
    CImageOptDlg* panel = w ? w->ImagePanel() : nullptr;
    if (!panel) return s;
    // The frame around the configuration window, which is itself a page inside it; the test checks
    // the two separately.
    s.program = wxGetTopLevelParent(w)->GetScreenRect();
    s.panel = panel->GetScreenRect();
    s.view = panel->View()->GetScreenRect();
    // IsShownOnScreen also takes the parents into account: a part counts as hidden when only its
    // container was hidden.
    s.leftPane = w->LeftPane()->IsShownOnScreen();
    s.rightPane = w->RightPane()->IsShownOnScreen();
    s.firstStrip = w->FirstStrip()->IsShownOnScreen();
    s.secondStrip = w->SecondStrip()->IsShownOnScreen();
    s.tile = w->Tile()->IsShownOnScreen();
    s.thumbnails = panel->Strip()->IsShownOnScreen();
    s.toolbar = panel->Toolbar()->IsShownOnScreen();
    s.results = panel->ResultPanel()->IsShownOnScreen();
    return s;
}

// Flags print as 1 or 0 in the order of the members: with all but the second strip shown, the text
// reads "panes 11101".
std::string Describe(const WindowState& s) {
    auto r = [](const wxRect& x) {
        return std::to_string(x.x) + "," + std::to_string(x.y) + " " + std::to_string(x.width) + "x" +
               std::to_string(x.height);
    };
    return "program " + r(s.program) + ", panel " + r(s.panel) + ", view " + r(s.view) + ", panes " +
           std::to_string(s.leftPane) + std::to_string(s.rightPane) + std::to_string(s.firstStrip) +
           std::to_string(s.secondStrip) + std::to_string(s.tile) + ", panel parts " + std::to_string(s.thumbnails) +
           std::to_string(s.toolbar) + std::to_string(s.results);
}

class FullScreen : public ImageJourney {};

TEST_F(FullScreen, ImageViewMenuFillsTheScreenWithThePictureAndEscapeBringsTheViewBack) {
    StartFixedReader();
    OpenConfigurationWindow();
    GetOneImage();
    Settle();
    const WindowState before = OnUi<WindowState>(ReadState);
    Note("before: " + Describe(before));
    // The later checks that these parts are hidden prove something only if they were shown first.
    // The second strip and the toolbar may be either way here.
    ASSERT_TRUE(before.leftPane && before.rightPane && before.firstStrip && before.tile && before.thumbnails &&
                before.results)
        << Describe(before);
    const wxRect screen = OnUi<wxRect>([] { return wxDisplay(0u).GetGeometry(); });

    const wxRect picture = PictureOnScreen();
    ClickAtPoint(wxPoint(picture.x + picture.width / 2, picture.y + picture.height / 2), "the view's menu", 3);
    ClickItem(wxString(L"全屏"), 10000, wxT("menu item"));
    // The program covers the screen, the image panel its whole page but a 2-pixel
    // margin, the view the whole panel; nothing else of the window shows.
    WindowState full;
    // The result is kept and asserted only after the note and the screenshot, so a failed wait
    // still leaves both behind.
    const bool filled = WaitFor(
        [&] {
            // Assigned on each poll, so the last state read is there for the note.
            full = ReadState();
            const wxRect page = ConfigurationWindow()->GetScreenRect();
            // Deflate(2) takes 2 pixels off each side: a page of 0,0 1366x768 gives 2,2 1362x764.
            // It changes the rectangle it is called on, hence the copy of the const page.
            return full.program == screen && page == screen && full.panel == wxRect(page).Deflate(2) &&
                   full.view == full.panel && !full.leftPane && !full.rightPane && !full.firstStrip &&
                   !full.secondStrip && !full.tile && !full.thumbnails && !full.toolbar && !full.results &&
                   Placed(WindowImagePanel()->View());
        },
        "the picture alone over the whole screen");
    Note("full screen: " + Describe(full));
    Shot("full-screen");
    ASSERT_TRUE(filled);
    // The rectangles would match for an empty view too.
    EXPECT_TRUE(OnUi<bool>([] { return WindowImagePanel()->View()->HasImage(); })) << "the picture is still shown";

    Key("Escape");
    WindowState back;
    // Compares with the state read before the menu was opened, positions included; on failure
    // `back` holds the last state read.
    EXPECT_TRUE(WaitFor([&] { return (back = ReadState()) == before && Placed(WindowImagePanel()->View()); },
                        "the configuration window as it was"))
        << Describe(back);
    Shot("back");
}

}  // namespace
}  // namespace journey
