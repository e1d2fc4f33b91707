#pragma once
// Where the configuration window puts its panes: sizes from the screen width, the
// panes each view shows, and every pane's rectangle from the client rectangle,
// as plain functions the window calls on resize and after a view change.
#include <cstdint>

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
};

// `rowHeight` is the shared font height + 4.
DeviceMainSizes ComputeDeviceMainSizes(int screenWidth, int rowHeight, bool rfid);

struct DeviceMainPanes {
    bool tile = false, leftPane = false, rightPane = false, imagePanel = false, libraryStrip = false,
         quickPane = false, quickRight = false, libraryView = false;
    bool operator==(const DeviceMainPanes&) const = default;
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
};

struct DeviceMainLayout {
    PaneRect tile, leftPane, quickPane, libraryStrip, firstStrip, secondStrip, libraryView, imagePanel, rightPane,
        quickRight;
};

// What a view shows (full screen aside).
DeviceMainPanes VisiblePanes(const DeviceMainLayoutInput& in);
DeviceMainLayout ComputeDeviceMainLayout(const DeviceMainLayoutInput& in);
