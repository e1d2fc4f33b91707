#include "pages/devicemain/DeviceMainLayout.h"

#include "shell/LayoutMetrics.h"

#include <algorithm>

namespace {

constexpr int kGap = 2;          // between the column and the panes
constexpr int kMargin = 10;      // around the strips and the content
constexpr int kBottomMargin = 8; // the content ends this far above the bottom
constexpr int kRightPaneInset = 3;
constexpr int kSidePaneKeeps = 300;  // the least a side pane keeps beside the image panel

PaneRect Edges(int left, int top, int right, int bottom) {
    return PaneRect{left, top, right - left, bottom - top, true};
}

PaneRect Sized(int x, int y, int width, int height) { return PaneRect{x, y, width, height, true}; }

bool SettingsView(int32_t view) { return view == kViewSettings || view == kViewOfflineSettings; }

}  // namespace

DeviceMainSizes ComputeDeviceMainSizes(int screenWidth, int rowHeight, bool rfid) {
    DeviceMainSizes s;
    s.stripHeight = ScaleToScreen(64, screenWidth);
    s.buttonHeight = ScaleToScreen(32, screenWidth);
    s.tileHeight = ScaleToScreen(75, screenWidth);
    s.libraryStripHeight = 3 * rowHeight + rowHeight / 2 + 18;
    s.secondStripWidth = rfid ? 0 : ScaleToScreen(100, screenWidth);
    return s;
}

DeviceMainPanes VisiblePanes(const DeviceMainLayoutInput& in) {
    DeviceMainPanes p;
    if (in.view == kViewLibrary) {
        p.libraryView = true;
    } else if (in.view == kViewQuickSettings) {
        p.tile = p.quickPane = p.imagePanel = true;
        p.quickRight = in.quickRightHasContent;
        p.libraryStrip = in.libraryPresent;
    } else {
        p.tile = p.leftPane = p.rightPane = true;
        p.imagePanel = in.imagePanelShown;
    }
    return p;
}

DeviceMainLayout ComputeDeviceMainLayout(const DeviceMainLayoutInput& in) {
    DeviceMainLayout out;
    const int L = in.left + 2, T = in.top + 2, R = in.right - 2, B = in.bottom - 2;
    if (in.fullScreen) {
        out.imagePanel = Edges(L, T, R, B);
        return out;
    }
    const DeviceMainSizes& s = in.sizes;
    const DeviceMainPanes visible = VisiblePanes(in);
    const int libraryHeight = visible.libraryStrip ? s.libraryStripHeight : 0;

    const int columnTop = T + s.tileHeight + libraryHeight + kGap;
    out.leftPane = Edges(L, columnTop, L + in.leftWidth, B);
    if (in.hasQuickPane) out.quickPane = out.leftPane;
    out.tile = Sized(L, T, in.leftWidth, s.tileHeight);
    if (visible.libraryStrip) out.libraryStrip = Sized(L, T + s.tileHeight + kGap, in.leftWidth, libraryHeight);

    const bool libraryShown = visible.libraryView && in.hasLibraryView;
    // With the library view the column gives up its place.
    const int x0 = libraryShown ? kGap : L + in.leftWidth + kGap;

    const int secondX = libraryShown ? R - s.secondStripWidth : R - s.secondStripWidth - 8;
    out.secondStrip = Sized(secondX, T + kMargin, s.secondStripWidth, s.stripHeight);
    out.firstStrip = Edges(x0 + kMargin, T + kMargin, secondX, T + kMargin + s.stripHeight);

    const int contentTop = T + s.stripHeight + 20;
    if (in.hasLibraryView) out.libraryView = Edges(L + kMargin, contentTop, R - kMargin, B - kMargin);

    int preferred = 0;
    if (SettingsView(in.view)) preferred = in.rightPreferredWidth;
    else if (in.view == kViewQuickSettings) preferred = in.quickRightPreferredWidth;
    const bool imageShown = in.view != kViewLibrary && in.imagePanelShown;
    // A side pane gives up what the image panel needs to show its strips whole,
    // but keeps enough to read and scroll its page: in a small main window it
    // keeps half of the room the two share (up to kSidePaneKeeps), and the image
    // panel's tool strip folds. A wide window keeps the strips whole.
    if (imageShown && in.imagePanelLeastWidth > 0) {
        const int room = R - kMargin - (x0 + kMargin);
        const int keeps = std::min(room / 2, kSidePaneKeeps);
        preferred = std::max(0, std::min(preferred, std::max(room - in.imagePanelLeastWidth, keeps)));
    }
    if (imageShown) out.imagePanel = Edges(x0 + kMargin, contentTop, R - preferred - kMargin, B - kBottomMargin);

    auto sidePane = [&](int left, bool collapsed) {
        PaneRect r = Edges(left, contentTop, R - kMargin, B - kBottomMargin);
        if (collapsed) r.height = std::min(preferred, r.width);
        return r;
    };
    if (SettingsView(in.view) && in.hasRightPane)
        out.rightPane = sidePane(imageShown ? R - preferred + kRightPaneInset : x0 + kMargin, in.rightPaneCollapsed);
    if (in.view == kViewQuickSettings && in.hasQuickRight)
        out.quickRight = sidePane(R - preferred + kRightPaneInset, in.quickRightCollapsed);
    return out;
}
