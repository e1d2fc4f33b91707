#pragma once
// Where the configuration window puts its panes: sizes from the screen width, the
// panes each view shows, and every pane's rectangle from the client rectangle,
// as plain functions the window calls on resize and after a view change.
#include <cstdint>
#include <vector>

// The views (the main window's top-bar button ids).
enum DeviceMainView : int32_t {
    kViewOfflineSettings = 1026,
    kViewQuickSettings = 3021,
    kViewSettings = 3022,
    kViewLibrary = 3023,
};

struct PaneRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool placed = false;  // false: the layout leaves this pane where it is
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool operator==(const PaneRect&) const = default;
};

struct DeviceMainSizes {
    int stripHeight = 64;
    int buttonHeight = 32;     // centred vertically in a strip
    int tileHeight = 75;
    int libraryStripHeight = 0;
    int secondStripWidth = 100;  // until the strip is built
    int stackedPad = 6;          // around the buttons of a strip on a row of its own
};

// `rowHeight` is the shared font height + 4.
DeviceMainSizes ComputeDeviceMainSizes(int screenWidth, int rowHeight, bool rfid);

struct DeviceMainPanes {
    bool tile = false, leftPane = false, rightPane = false, imagePanel = false, libraryStrip = false,
         quickPane = false, quickRight = false, libraryView = false;
    bool operator==(const DeviceMainPanes&) const = default;
};

// The captions of the two button strips as measured when the strips are built:
// what the layout needs to keep every button whole in a window narrower than the
// strips' own widths. Empty: not measured yet, the strips keep their places.
struct StripButtonsInput {
    std::vector<int> firstTexts, secondTexts;  // caption widths, in each strip's order
    int minWidth = 80, gap = 10, separator = 16;
    int saveIndex = -1;  // the first strip's save-to-device button (-1: none)
};

struct DeviceMainLayoutInput {
    // Client rectangle.
    int left = 0, top = 0, right = 0, bottom = 0;
    int32_t view = kViewSettings;
    bool fullScreen = false;
    bool rfid = false;
    bool imagePanelShown = true;  // the image-panel-shown flag of the settings views
    bool libraryPresent = false;  // the library selection strip exists
    bool hasLibraryView = false;
    bool hasQuickPane = true, hasRightPane = true, hasQuickRight = true;
    bool quickRightHasContent = true;
    bool rightPaneCollapsed = false, quickRightCollapsed = false;
    int leftWidth = 0;              // what the left pane asks for
    int rightPreferredWidth = 0;    // the right pane's preferred width
    int quickRightPreferredWidth = 0;
    // The image panel's least width beside a side pane: its picture strip and its
    // tool strip whole (0: none). The side pane yields it down to half their room.
    int imagePanelLeastWidth = 0;
    DeviceMainSizes sizes;
    StripButtonsInput strips;
};

struct DeviceMainLayout {
    PaneRect tile, leftPane, quickPane, libraryStrip, firstStrip, secondStrip, libraryView, imagePanel, rightPane,
        quickRight;
    // The strip buttons inside their strips, in the strips' order (empty when the
    // strips were not measured).
    std::vector<PaneRect> firstButtons{}, secondButtons{};
    bool stripsStacked = false;  // the second strip stands below the first
};

// Where the strips' buttons go when the strips share `room` pixels of width:
// side by side with the buttons where their captions put them as long as they
// fit; else side by side with the first strip's buttons as narrow as their
// captions; else each strip on a row of its own, the second below the first at
// the right, their buttons wrapping onto further rows where one row is too short.
struct StripsPlan {
    bool stacked = false;
    int firstWidth = 0, firstHeight = 0;
    int secondWidth = 0, secondHeight = 0, secondTop = 0;  // secondTop: below the first strip's top
    std::vector<PaneRect> firstButtons, secondButtons;
};
StripsPlan PlanStrips(const StripButtonsInput& buttons, int room, const DeviceMainSizes& sizes);

// What a view shows (full screen aside).
DeviceMainPanes VisiblePanes(const DeviceMainLayoutInput& in);
DeviceMainLayout ComputeDeviceMainLayout(const DeviceMainLayoutInput& in);
