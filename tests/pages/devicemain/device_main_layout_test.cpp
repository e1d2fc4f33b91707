// Sizes, shown panes and pane rectangles of the configuration window.
#include "pages/devicemain/DeviceMainLayout.h"

#include <gtest/gtest.h>

#include <ostream>

static std::ostream& operator<<(std::ostream& out, const PaneRect& r) {
    if (!r.placed) return out << "(not placed)";
    return out << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
}

namespace {

PaneRect At(int x, int y, int width, int height) { return PaneRect{x, y, width, height, true}; }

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
        EXPECT_EQ(s.libraryStripHeight, 3 * 20 + 10 + 18);  // from the font, never scaled
    }
}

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
    const PaneRect none;
    struct Case {
        const char* name;
        DeviceMainLayoutInput in;
        DeviceMainLayout expected;
    };
    DeviceMainLayoutInput settings1920;
    settings1920.right = 1920;
    settings1920.bottom = 1000;
    settings1920.view = kViewSettings;
    settings1920.leftWidth = 300;
    settings1920.rightPreferredWidth = 400;
    settings1920.sizes = ComputeDeviceMainSizes(1920, 20, false);

    DeviceMainLayoutInput quick2880;
    quick2880.right = 2880;
    quick2880.bottom = 1600;
    quick2880.view = kViewQuickSettings;
    quick2880.libraryPresent = true;
    quick2880.leftWidth = 600;
    quick2880.quickRightPreferredWidth = 500;
    quick2880.sizes = ComputeDeviceMainSizes(2880, 20, false);

    DeviceMainLayoutInput library1920 = settings1920;
    library1920.view = kViewLibrary;
    library1920.hasLibraryView = true;

    DeviceMainLayoutInput collapsed = settings1920;
    collapsed.imagePanelShown = false;
    collapsed.rightPaneCollapsed = true;

    DeviceMainLayoutInput fullScreen = quick2880;
    fullScreen.fullScreen = true;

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
        in.imagePanelLeastWidth = c.imageLeast;
        in.sizes = ComputeDeviceMainSizes(1920, 20, false);
        const DeviceMainLayout got = ComputeDeviceMainLayout(in);
        EXPECT_EQ(got.imagePanel, c.imagePanel);
        EXPECT_EQ(got.rightPane, c.rightPane);
    }
}

}  // namespace
