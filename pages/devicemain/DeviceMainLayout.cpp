#include "pages/devicemain/DeviceMainLayout.h"

#include "pages/devicemain/DeviceMainRules.h"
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

// The first strip's buttons as narrow as their captions allow: each its caption
// and one gap, half a gap apart (a whole one before save to device).
std::vector<StripButtonPlace> TightFirstStripPlaces(const StripButtonsInput& b) {
    std::vector<StripButtonPlace> places;
    const int spacing = std::max(1, b.gap / 2);
    for (size_t i = 0; i < b.firstTexts.size(); ++i) {
        int x = i == 0 ? b.gap : places.back().x + places.back().width + spacing;
        if (static_cast<int>(i) == b.saveIndex && i > 0) x += spacing;
        places.push_back({x, b.firstTexts[i] + b.gap});
    }
    return places;
}

int RightEnd(const std::vector<StripButtonPlace>& places) {
    return places.empty() ? 0 : places.back().x + places.back().width;
}

std::vector<PaneRect> OneRow(const std::vector<StripButtonPlace>& places, const DeviceMainSizes& s) {
    std::vector<PaneRect> out;
    const int top = (s.stripHeight - s.buttonHeight) / 2;
    for (const StripButtonPlace& p : places) out.push_back(Sized(p.x, top, p.width, s.buttonHeight));
    return out;
}

// The buttons on rows `width` wide: one that would pass the right edge starts
// the next row where the first button starts, the rest of that row keeping the
// spacing between them. `height` is the strip's height for its rows.
std::vector<PaneRect> Wrapped(const std::vector<StripButtonPlace>& places, int width, const DeviceMainSizes& s,
                              int& height) {
    std::vector<PaneRect> out;
    const int pitch = s.buttonHeight + s.stackedPad;
    int row = 0, shift = 0;
    size_t rowStart = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        int x = places[i].x - shift;
        if (i > rowStart && x + places[i].width > width) {
            ++row;
            rowStart = i;
            shift = places[i].x - places.front().x;
            x = places.front().x;
        }
        out.push_back(Sized(x, s.stackedPad + row * pitch, places[i].width, s.buttonHeight));
    }
    height = places.empty() ? 0 : (row + 1) * pitch + s.stackedPad;
    return out;
}

}  // namespace

StripsPlan PlanStrips(const StripButtonsInput& b, int room, const DeviceMainSizes& s) {
    StripsPlan plan;
    const bool measured = !b.firstTexts.empty() || !b.secondTexts.empty();
    int secondWidth = 0;
    const std::vector<StripButtonPlace> second = SecondStripPlaces(b.secondTexts, b.gap, secondWidth);
    if (!measured) secondWidth = s.secondStripWidth;
    const std::vector<StripButtonPlace> natural =
        FirstStripPlaces(b.firstTexts, b.minWidth, b.gap, b.separator, b.saveIndex);
    const std::vector<StripButtonPlace> tight = TightFirstStripPlaces(b);
    const std::vector<StripButtonPlace>* beside = nullptr;
    if (RightEnd(natural) + secondWidth <= room || !measured) beside = &natural;
    else if (RightEnd(tight) + secondWidth <= room) beside = &tight;
    if (beside) {
        plan.firstWidth = room - secondWidth;
        plan.secondWidth = secondWidth;
        plan.firstHeight = plan.secondHeight = s.stripHeight;
        plan.firstButtons = OneRow(*beside, s);
        plan.secondButtons = OneRow(second, s);
        return plan;
    }
    plan.stacked = true;
    plan.firstWidth = room;
    plan.firstButtons = Wrapped(RightEnd(natural) <= room ? natural : tight, room, s, plan.firstHeight);
    plan.secondWidth = std::min(secondWidth, room);
    plan.secondButtons = Wrapped(second, plan.secondWidth, s, plan.secondHeight);
    plan.secondTop = plan.firstHeight + kGap;
    return plan;
}

DeviceMainSizes ComputeDeviceMainSizes(int screenWidth, int rowHeight, bool rfid) {
    DeviceMainSizes s;
    s.stripHeight = ScaleToScreen(64, screenWidth);
    s.buttonHeight = ScaleToScreen(32, screenWidth);
    s.tileHeight = ScaleToScreen(75, screenWidth);
    s.libraryStripHeight = 3 * rowHeight + rowHeight / 2 + 18;
    s.secondStripWidth = rfid ? 0 : ScaleToScreen(100, screenWidth);
    s.stackedPad = ScaleToScreen(6, screenWidth);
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

    // The strips share the width right of the column; the second keeps to the right.
    const int stripsLeft = x0 + kMargin, stripsRight = libraryShown ? R : R - 8, stripsTop = T + kMargin;
    const StripsPlan strips = PlanStrips(in.strips, stripsRight - stripsLeft, s);
    out.firstStrip = Sized(stripsLeft, stripsTop, strips.firstWidth, strips.firstHeight);
    out.secondStrip = Sized(stripsRight - strips.secondWidth, stripsTop + strips.secondTop, strips.secondWidth,
                            strips.secondHeight);
    out.firstButtons = strips.firstButtons;
    out.secondButtons = strips.secondButtons;
    out.stripsStacked = strips.stacked;

    const int stripsBottom =
        std::max(strips.firstHeight, strips.secondHeight > 0 ? strips.secondTop + strips.secondHeight : 0);
    const int contentTop = stripsTop + stripsBottom + kMargin;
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
