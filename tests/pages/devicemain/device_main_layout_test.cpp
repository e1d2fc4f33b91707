// Sizes, shown panes and pane rectangles of the configuration window.
#include "pages/devicemain/DeviceMainLayout.h"

#include <gtest/gtest.h>

#include <ostream>

// Stands in the global namespace beside PaneRect because GoogleTest looks printers up by
// argument-dependent lookup; within the unnamed namespace below it would not be found, and a
// failed comparison would print raw bytes. The same operator prints the elements of the vectors of
// rectangles compared further down.
static std::ostream& operator<<(std::ostream& out, const PaneRect& r) {
    if (!r.placed) return out << "(not placed)";
    return out << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
}

namespace {

// The last member set is the placed flag, so a rectangle built here differs from a default one,
// which stands for a pane without a place.
PaneRect At(int x, int y, int width, int height) { return PaneRect{x, y, width, height, true}; }

// The step lies above 1920: a 1920 screen still gets the base values of an 800 one, while 2880
// gets exactly twice as much (64 to 128, 75 to 150). An RFID reader has no second strip, so its
// width is 0 whatever the screen. The argument 20 is the font's line height that the library strip
// is built from.
TEST(DeviceMainLayout, SizesKeepTheirBaseUpTo1920AndScaleAbove) {
    struct Case {
        int screen;
        bool rfid;
        int strip, unit, tile, second;
    } cases[] = {
        {800, false, 64, 32, 75, 100},
        {1920, false, 64, 32, 75, 100},
        {2880, false, 128, 64, 150, 200},
        {2880, true, 128, 64, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << (c.rfid ? " rfid" : ""));
        const DeviceMainSizes s = ComputeDeviceMainSizes(c.screen, 20, c.rfid);
        EXPECT_EQ(s.stripHeight, c.strip);
        EXPECT_EQ(s.buttonHeight, c.unit);
        EXPECT_EQ(s.tileHeight, c.tile);
        EXPECT_EQ(s.secondStripWidth, c.second);
        // 60 + 10 + 18 = 88 for each screen in the table. The same 88 appears as the library
        // strip's height in the 2880 layout below, between panes that did double.
        EXPECT_EQ(s.libraryStripHeight, 3 * 20 + 10 + 18);  // from the font, never scaled
    }
}

// The flags are set against the view on purpose. The settings row has a library and quick content,
// yet shows neither the library strip nor a quick pane. The first quick row has the image flag off
// and still shows the image panel, so that flag counts in the settings views only. The library
// view hides all the other panes even with each flag on.
TEST(DeviceMainLayout, EachViewShowsItsPanes) {
    struct Case {
        int32_t view;
        bool imageFlag, libraryPresent, quickRightContent;
        DeviceMainPanes shown;
    } cases[] = {
        {kViewSettings, true, true, true, {.tile = true, .leftPane = true, .rightPane = true, .imagePanel = true}},
        {kViewOfflineSettings, false, false, true, {.tile = true, .leftPane = true, .rightPane = true}},
        {kViewQuickSettings, false, true, false,
         {.tile = true, .imagePanel = true, .libraryStrip = true, .quickPane = true}},
        {kViewQuickSettings, true, false, true, {.tile = true, .imagePanel = true, .quickPane = true, .quickRight = true}},
        {kViewLibrary, true, true, true, {.libraryView = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        DeviceMainLayoutInput in;
        in.view = c.view;
        in.imagePanelShown = c.imageFlag;
        in.libraryPresent = c.libraryPresent;
        in.quickRightHasContent = c.quickRightContent;
        EXPECT_EQ(VisiblePanes(in), c.shown);
    }
}

TEST(DeviceMainLayout, PanesFillTheClientAreaOfEachView) {
    // A default rectangle is the expected value for a pane that gets no place. Comparing with it
    // also catches a pane that was placed when it should not have been.
    const PaneRect none;
    struct Case {
        const char* name;
        DeviceMainLayoutInput in;
        DeviceMainLayout expected;
    };
    // Worked through for 1920 x 1000: the column is 2 to 302 and the strips start 12 further, at
    // 314. The first strip ends at 1810, where the second begins, and that one ends 10 before the
    // window's edge. The content starts 10 below the strips, 12 + 64 + 10 = 86. Right pane and
    // image panel share 314 to 1908: the preferred 400 gives up 13 as the gap, leaving 387, and
    // the image panel gets 1594 - 400 = 1194.
    DeviceMainLayoutInput settings1920;
    settings1920.right = 1920;
    settings1920.bottom = 1000;
    settings1920.view = kViewSettings;
    settings1920.leftWidth = 300;
    settings1920.rightPreferredWidth = 400;
    settings1920.sizes = ComputeDeviceMainSizes(1920, 20, false);

    // Here the column stacks three parts: the tile ends at 152, the library strip follows at 154
    // and is 88 high, so the pane below starts at 242 and runs to 1598. The quick right pane is
    // cut like the right pane above: 500 - 13 = 487, ending at 2868.
    DeviceMainLayoutInput quick2880;
    quick2880.right = 2880;
    quick2880.bottom = 1600;
    quick2880.view = kViewQuickSettings;
    quick2880.libraryPresent = true;
    quick2880.leftWidth = 600;
    quick2880.quickRightPreferredWidth = 500;
    quick2880.sizes = ComputeDeviceMainSizes(2880, 20, false);

    // The tile and the left pane keep their rectangles in the library view although they are not
    // shown there; only the strips and the library view move left, from 314 to 12. The second
    // strip then ends at 1918, 2 before the edge instead of 10.
    DeviceMainLayoutInput library1920 = settings1920;
    library1920.view = kViewLibrary;
    library1920.hasLibraryView = true;

    // Without the image panel the right pane takes the whole width from 314 to 1908, which is
    // 1594. Its height drops to 400 because it is collapsed, instead of reaching down to 990.
    DeviceMainLayoutInput collapsed = settings1920;
    collapsed.imagePanelShown = false;
    collapsed.rightPaneCollapsed = true;

    DeviceMainLayoutInput fullScreen = quick2880;
    fullScreen.fullScreen = true;

    // Only the image panel is set, with a margin of 2 on each side: 2880 - 4 = 2876 and 1600 - 4 =
    // 1596. The other members stay unplaced, so the comparison fails if full screen moves any of
    // them.
    DeviceMainLayout imageAlone;
    imageAlone.imagePanel = At(2, 2, 2876, 1596);

    const Case cases[] = {
        {"settings, 1920", settings1920,
         {.tile = At(2, 2, 300, 75), .leftPane = At(2, 79, 300, 919), .quickPane = At(2, 79, 300, 919),
          .libraryStrip = none, .firstStrip = At(314, 12, 1496, 64), .secondStrip = At(1810, 12, 100, 64),
          .libraryView = none, .imagePanel = At(314, 86, 1194, 904), .rightPane = At(1521, 86, 387, 904),
          .quickRight = none}},
        {"quick settings with the library strip, 2880", quick2880,
         {.tile = At(2, 2, 600, 150), .leftPane = At(2, 242, 600, 1356), .quickPane = At(2, 242, 600, 1356),
          .libraryStrip = At(2, 154, 600, 88), .firstStrip = At(614, 12, 2056, 128),
          .secondStrip = At(2670, 12, 200, 128), .libraryView = none, .imagePanel = At(614, 150, 1754, 1440),
          .rightPane = none, .quickRight = At(2381, 150, 487, 1440)}},
        {"library view: the column gives up its place", library1920,
         {.tile = At(2, 2, 300, 75), .leftPane = At(2, 79, 300, 919), .quickPane = At(2, 79, 300, 919),
          .libraryStrip = none, .firstStrip = At(12, 12, 1806, 64), .secondStrip = At(1818, 12, 100, 64),
          .libraryView = At(12, 86, 1896, 902), .imagePanel = none, .rightPane = none, .quickRight = none}},
        {"image panel hidden, right pane collapsed", collapsed,
         {.tile = At(2, 2, 300, 75), .leftPane = At(2, 79, 300, 919), .quickPane = At(2, 79, 300, 919),
          .libraryStrip = none, .firstStrip = At(314, 12, 1496, 64), .secondStrip = At(1810, 12, 100, 64),
          .libraryView = none, .imagePanel = none, .rightPane = At(314, 86, 1594, 400), .quickRight = none}},
        {"full screen: the image panel alone moves", fullScreen, imageAlone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The members are compared one by one, so that a failure names the pane that is off rather
        // than two whole layouts.
        const DeviceMainLayout got = ComputeDeviceMainLayout(c.in);
        EXPECT_EQ(got.tile, c.expected.tile);
        EXPECT_EQ(got.leftPane, c.expected.leftPane);
        EXPECT_EQ(got.quickPane, c.expected.quickPane);
        EXPECT_EQ(got.libraryStrip, c.expected.libraryStrip);
        EXPECT_EQ(got.firstStrip, c.expected.firstStrip);
        EXPECT_EQ(got.secondStrip, c.expected.secondStrip);
        EXPECT_EQ(got.libraryView, c.expected.libraryView);
        EXPECT_EQ(got.imagePanel, c.expected.imagePanel);
        EXPECT_EQ(got.rightPane, c.expected.rightPane);
        EXPECT_EQ(got.quickRight, c.expected.quickRight);
    }
}

// With the window 1000 wide, 988 - 214 = 774 is shared. A preferred 500 would leave the image
// panel 274, so the pane's share shrinks to 774 - 350 = 424, or 411 after the gap of 13. At 800
// only 574 is shared and a least width of 480 would leave the pane 94, so both get 287. At 1280
// the image panel keeps its 560 of 1054 and the pane takes 494, a little under half, so half is
// not a strict floor.
TEST(DeviceMainLayout, ASidePaneLeavesTheImagePanelItsStripsButKeepsHalfTheirRoom) {
    struct Case {
        const char* name;
        int right, rightPreferred, imageLeast;
        PaneRect imagePanel, rightPane;
    };
    // The column ends at 204; the image panel and the side pane share 214 to R - 10.
    const Case cases[] = {
        {"room for both", 1000, 300, 400, At(214, 86, 474, 904), At(701, 86, 287, 904)},
        {"the pane yields what the image panel's strips need", 1000, 500, 350, At(214, 86, 350, 904),
         At(577, 86, 411, 904)},
        {"a small window: the pane keeps half the room", 800, 480, 480, At(214, 86, 287, 904), At(514, 86, 274, 904)},
        {"without a least width the pane keeps its width", 800, 480, 0, At(214, 86, 94, 904), At(321, 86, 467, 904)},
        {"a wide window: the strips stay whole past half the room", 1280, 600, 560, At(214, 86, 560, 904),
         At(787, 86, 481, 904)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceMainLayoutInput in;
        in.right = c.right;
        in.bottom = 1000;
        in.view = kViewSettings;
        in.leftWidth = 200;
        in.rightPreferredWidth = c.rightPreferred;
        // A least width of 0 means no demand: the pane then takes its full 480 and the image panel
        // is left with 574 - 480 = 94.
        in.imagePanelLeastWidth = c.imageLeast;
        in.sizes = ComputeDeviceMainSizes(1920, 20, false);
        const DeviceMainLayout got = ComputeDeviceMainLayout(in);
        EXPECT_EQ(got.imagePanel, c.imagePanel);
        EXPECT_EQ(got.rightPane, c.rightPane);
    }
}

// Captions of the first strip (open, save, find, defaults, save to device) and
// of the second (print, export), as two languages measure them.
StripButtonsInput Captions(std::vector<int> first, std::vector<int> second) {
    StripButtonsInput b;
    b.firstTexts = std::move(first);
    b.secondTexts = std::move(second);
    // Index 4 is the fifth caption. The save button gets a double gap in front of it, both in the
    // natural places (452 to 484) and in the narrow ones (315 to 325).
    b.saveIndex = 4;
    return b;
}

// The rooms sit on the borders between the plans. Natural strips need 584 + 184 = 768, and at 767
// the first one turns narrow. Narrow buttons end at 425, so 425 + 184 = 609 still fits and 608
// goes to a row each. There the first strip has all 608 to itself, enough for the natural 584
// again; at 500 it is not, so the narrow places return.
TEST(DeviceMainLayout, StripsKeepTheirPlacesWhereTheyFitAndElseMoveTheirButtonsCloserOrOntoRows) {
    const DeviceMainSizes s = ComputeDeviceMainSizes(1366, 20, false);
    const StripButtonsInput b = Captions({30, 100, 70, 50, 90}, {40, 60});
    // Where the captions put them: 24..584 and 0..184 (a gap after the last).
    const std::vector<PaneRect> natural = {At(24, 16, 90, 32), At(130, 16, 110, 32), At(256, 16, 90, 32),
                                           At(362, 16, 90, 32), At(484, 16, 100, 32)};
    const std::vector<PaneRect> second = {At(0, 16, 84, 32), At(94, 16, 80, 32)};
    // As narrow as the captions: each its caption and a gap, half a gap apart.
    const std::vector<PaneRect> tight = {At(10, 16, 40, 32), At(55, 16, 110, 32), At(170, 16, 80, 32),
                                         At(255, 16, 60, 32), At(325, 16, 100, 32)};
    // Stacked strips are lower, 6 + 32 + 6 = 44 instead of 64, so the buttons move from y 16 to y
    // 6 while their x and widths stay. The vector is taken by value, which leaves the shared
    // expectations untouched.
    auto onRow = [](std::vector<PaneRect> rects, int y) {
        for (PaneRect& r : rects) r.y = y;
        return rects;
    };
    struct Case {
        const char* name;
        StripButtonsInput buttons;
        int room;
        bool stacked;
        int firstWidth, firstHeight, secondWidth, secondHeight, secondTop;
        std::vector<PaneRect> first, second;
    } cases[] = {
        {"both fit side by side", b, 768, false, 584, 64, 184, 64, 0, natural, second},
        {"a pixel short: the first strip's buttons as narrow as their captions", b, 767, false, 583, 64, 184, 64, 0,
         tight, second},
        {"narrow buttons still fit beside the second strip", b, 609, false, 425, 64, 184, 64, 0, tight, second},
        {"a row each, the first strip's buttons where their captions put them", b, 608, true, 608, 44, 184, 44, 46,
         onRow(natural, 6), onRow(second, 6)},
        {"a row each, the first strip's buttons narrow", b, 500, true, 500, 44, 184, 44, 46, onRow(tight, 6),
         onRow(second, 6)},
        {"the first strip on two rows", b, 300, true, 300, 82, 184, 44, 84,
         {At(10, 6, 40, 32), At(55, 6, 110, 32), At(170, 6, 80, 32), At(10, 44, 60, 32), At(80, 44, 100, 32)},
         onRow(second, 6)},
        {"both strips wrap", b, 170, true, 170, 120, 170, 82, 122,
         {At(10, 6, 40, 32), At(55, 6, 110, 32), At(10, 44, 80, 32), At(95, 44, 60, 32), At(10, 82, 100, 32)},
         {At(0, 6, 84, 32), At(0, 44, 80, 32)}},
        {"no second strip (an RFID reader): narrow buttons on the strip's row", Captions({30, 100, 70, 50, 90}, {}),
         500, false, 500, 64, 0, 64, 0, tight, {}},
        {"no second strip, the first on two rows", Captions({30, 100, 70, 50, 90}, {}), 300, true, 300, 82, 0, 0, 84,
         {At(10, 6, 40, 32), At(55, 6, 110, 32), At(170, 6, 80, 32), At(10, 44, 60, 32), At(80, 44, 100, 32)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each further row adds 32 + 6, giving heights of 44, 82 and 120, and the second strip
        // starts 2 below the first. In a room of 300 the fourth button would end at 315, so it
        // opens a new row at x 10. The double gap before the save button disappears when that
        // button starts a row, as in the room of 170. A button's place is relative to its own
        // strip.
        const StripsPlan plan = PlanStrips(c.buttons, c.room, s);
        EXPECT_EQ(plan.stacked, c.stacked);
        EXPECT_EQ(plan.firstWidth, c.firstWidth);
        EXPECT_EQ(plan.firstHeight, c.firstHeight);
        EXPECT_EQ(plan.secondWidth, c.secondWidth);
        EXPECT_EQ(plan.secondHeight, c.secondHeight);
        EXPECT_EQ(plan.secondTop, c.secondTop);
        EXPECT_EQ(plan.firstButtons, c.first);
        EXPECT_EQ(plan.secondButtons, c.second);
    }
}

TEST(DeviceMainLayout, EveryStripButtonLiesWholeInItsStripAndTheStripsApart) {
    // From a window as narrow as the least main window's down to far below it,
    // captions of both languages: each button inside its strip and apart from the
    // others, the strips apart, and the content below both strips.
    for (const StripButtonsInput& b : {Captions({36, 36, 72, 72, 90}, {90, 36}),
                                       Captions({40, 40, 110, 72, 132}, {165, 55, 95, 170})}) {
        // Walks each width one pixel at a time, so every switch between plans is crossed without
        // the test having to know where it lies.
        for (int right = 1400; right >= 470; --right) {
            SCOPED_TRACE(testing::Message() << "client " << right << " wide, " << b.secondTexts.size()
                                            << " buttons in the second strip");
            DeviceMainLayoutInput in;
            in.right = right;
            in.bottom = 600;
            in.leftWidth = 230;
            in.rightPreferredWidth = 300;
            in.sizes = ComputeDeviceMainSizes(1366, 20, false);
            in.strips = b;
            const DeviceMainLayout got = ComputeDeviceMainLayout(in);
            const PaneRect& first = got.firstStrip;
            const PaneRect& second = got.secondStrip;
            // Side by side or stacked are both accepted. Touching edges count as apart, because
            // Right() and Bottom() are the first coordinates past the rectangle.
            ASSERT_TRUE(first.Right() <= second.x || first.Bottom() <= second.y);
            ASSERT_LE(second.Right(), right - 2 - 8);
            ASSERT_GE(got.rightPane.y, std::max(first.Bottom(), second.Bottom()) + 10);
            ASSERT_EQ(got.imagePanel.y, got.rightPane.y);
            // Button rectangles start from their strip's corner, so they are checked against 0 and
            // the strip's size, not against window coordinates.
            for (const auto& [strip, buttons] : {std::pair{first, got.firstButtons}, std::pair{second, got.secondButtons}}) {
                for (size_t i = 0; i < buttons.size(); ++i) {
                    const PaneRect& r = buttons[i];
                    ASSERT_GE(r.x, 0);
                    ASSERT_LE(r.Right(), strip.width) << "button " << i;
                    ASSERT_GE(r.y, 0);
                    ASSERT_LE(r.Bottom(), strip.height) << "button " << i;
                    // Comparing with the earlier buttons only is enough, since being apart is
                    // symmetric.
                    for (size_t j = 0; j < i; ++j)
                        ASSERT_TRUE(buttons[j].Right() <= r.x || r.Right() <= buttons[j].x ||
                                    buttons[j].Bottom() <= r.y || r.Bottom() <= buttons[j].y)
                            << "buttons " << j << " and " << i;
                }
            }
        }
    }
}

}  // namespace
