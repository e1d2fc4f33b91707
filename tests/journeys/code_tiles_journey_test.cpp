// The code-type tiles of the quick view (当前设置, group 条码类型) with the main
// window made as small as it goes on a 1366 x 768 screen, in Chinese and in
// English: every tile shows its caption whole inside its frame, each tile within
// the reach of the pane (its page scrolls across to the right column), and the
// check of a tile in the right column, scrolled into view by the page's bar,
// turns its code on or off on the device with one click.
#include "ConfigWindowSteps.h"
#include "CrawlScreen.h"
#include "PaintedCaptions.h"
#include "ShownWhole.h"

#include "controls/Enable1D2DControl.h"
#include "pages/ui/PageDlg.h"

namespace journey {
namespace {

// The enable panels the quick view's current-settings page shows (user-interface thread).
std::vector<C1D2DEnableStatic*> ShownTilePanels() {
    std::vector<C1D2DEnableStatic*> out;
    CDeviceMainDlg* w = ShownDeviceWindow();
    CPageDlg* page = w && w->QuickRight() ? w->QuickRight()->ScopePage() : nullptr;
    if (!page || !page->IsShownOnScreen()) return out;
    std::function<void(wxWindow*)> walk = [&](wxWindow* c) {
        if (auto* panel = dynamic_cast<C1D2DEnableStatic*>(c); panel && panel->IsShownOnScreen()) out.push_back(panel);
        for (wxWindow* k : c->GetChildren()) walk(k);
    };
    walk(page);
    return out;
}

CPageDlg* ScopePage() {
    CDeviceMainDlg* w = ShownDeviceWindow();
    return w && w->QuickRight() ? w->QuickRight()->ScopePage() : nullptr;
}

// A tile's switch: its setting, and where its picture lies on the screen.
struct TileSwitch {
    std::string command, caption;
    wxString onValue;
    bool on = false;
    wxRect onScreen;  // the picture's whole rectangle
    wxRect shown;     // the part of it the page shows
    wxWindow* panel = nullptr;
};

// The switch of the first panel's right-column tile in the first row (user-interface thread).
TileSwitch RightColumnSwitch() {
    TileSwitch s;
    const std::vector<C1D2DEnableStatic*> panels = ShownTilePanels();
    if (panels.empty() || panels.front()->List().Items().size() < 3) return s;
    C1D2DEnableStatic* panel = panels.front();
    const CSwitchPanelInfo& tile = *panel->List().Items()[2];
    s.command = std::string(tile.m_commandName.utf8_str());
    s.caption = std::string(tile.m_caption.utf8_str());
    s.onValue = tile.m_onValue;
    s.on = tile.m_onState == 1;
    const RowRect& r = tile.m_switchRect;
    s.onScreen = wxRect(panel->ClientToScreen(wxPoint(r.left, r.top)), wxSize(r.Width(), r.Height()));
    s.shown = VisibleScreenRect(panel).Intersect(s.onScreen);
    s.panel = panel;
    return s;
}

class CodeTiles : public WindowSizeSteps<ConfigWindowJourney>, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const { return std::string(GetParam()).substr(0, 2); }

    // Every tile's caption whole inside its frame and within the pane's reach.
    void ExpectTilesWhole(const std::string& where) {
        struct Seen {
            size_t panels = 0, tiles = 0;
            std::vector<TextFitFinding> findings;
        };
        const Seen seen = OnUi<Seen>([] {
            Seen s;
            for (C1D2DEnableStatic* panel : ShownTilePanels()) {
                ++s.panels;
                s.tiles += panel->List().Items().size();
                for (const TextFitFinding& f : PaintedCaptionsThatDoNotFit(panel)) s.findings.push_back(f);
            }
            return s;
        });
        Note(where + ": " + std::to_string(seen.panels) + " panels of " + std::to_string(seen.tiles) + " tiles");
        Shot(where);
        EXPECT_EQ(seen.panels, 2u) << where << ": the 1-D and the 2-D codes";
        EXPECT_GE(seen.tiles, 10u) << where;
        for (const TextFitFinding& f : seen.findings) ADD_FAILURE() << where << ": " << f.id << " (" << f.detail << ")";
    }

    // The page's bar across dragged to its end, as a user brings the right column in.
    void ScrollPageToTheRight() {
        struct Bar {
            bool drawn = false;
            ScrollSlider slider;
        };
        const Bar bar = OnUi<Bar>([] {
            Bar b;
            CPageDlg* page = ScopePage();
            b.drawn = page && DrawnScrollBar(page, wxHORIZONTAL, nullptr, &b.slider);
            return b;
        });
        ASSERT_TRUE(bar.drawn) << "the page shows no bar across: the tiles are cut where they stand";
        const ScrollSlider& s = bar.slider;
        const wxPoint from(s.sliderStart + s.sliderLength / 2, s.across);
        const wxPoint to(s.troughStart + s.troughLength + s.sliderLength, s.across);
        Note("drag the page's bar across to its end");
        Input().MoveTo(from.x, from.y);
        Settle();
        PacedDrag(from, to);
        Settle();
    }
};

TEST_P(CodeTiles, QuickViewShowsEveryTileWholeAndATileTurnsItsCodeOnTheDevice) {
    Start({.language = Language(), .serialScanner = true});
    ASSERT_FALSE(HasFatalFailure());
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    ASSERT_FALSE(HasFatalFailure());
    MakeLeast();
    ASSERT_FALSE(HasFatalFailure());
    ClickPlaced(IDB_DEVICE_QUICK);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK && !ShownTilePanels().empty(); },
                        "the quick view with its code tiles"));
    ExpectTilesWhole("quick-least-" + Language());

    // The right column's first tile, brought into view, and its check clicked.
    TileSwitch tile = OnUi<TileSwitch>(RightColumnSwitch);
    ASSERT_FALSE(tile.command.empty()) << "a tile in the right column";
    if (tile.shown != tile.onScreen) {
        ScrollPageToTheRight();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitFor(
            [&] {
                tile = RightColumnSwitch();
                return !tile.shown.IsEmpty() && tile.shown == tile.onScreen && Placed(tile.panel);
            },
            "the check of \"" + tile.caption + "\" in view"));
    }
    ExpectTilesWhole("quick-least-scrolled-" + Language());
    const std::string value = tile.on ? "0" : std::string(tile.onValue.utf8_str());
    const size_t from = Frames(Scanner()).size();
    ClickAtPoint(wxPoint(tile.onScreen.x + tile.onScreen.width / 2, tile.onScreen.y + tile.onScreen.height / 2),
                 "the check of \"" + tile.caption + "\"", 1, tile.panel);
    EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "#" + tile.command + value, from); },
                        tile.command + " " + value + " on the device at once"));
    EXPECT_TRUE(WaitFor([&] { return RightColumnSwitch().on == !tile.on; }, "the check turned"));
}

INSTANTIATE_TEST_SUITE_P(Languages, CodeTiles, ::testing::Values("cn_1366x768", "en_1366x768"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace journey
