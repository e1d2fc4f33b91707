/*
 * Works out the geometry around a shown image: the auto-crop square, the region sent to the
 * device, and the layout of the play bar with the thumbnail strip beside it. PlayBarButtonCount is
 * the base of the bar's widths, so a button added there reaches PlayBarGridIn, PlayBarWidthOnRows
 * and PlayBarLeft together. The last two functions keep the label check boxes consistent.
 */
#include "imaging/ImageRegions.h"

#include <algorithm>

#include "shell/Parse.h"

AutoCropSquare ReadAutoCropAnswer(const std::vector<std::pair<wxString, wxString>>& ackItems) {
    AutoCropSquare s;
    int counted = 0;
    for (const auto& [name, value] : ackItems) {
        if (name == wxT("ACDAUT")) {
            s.halfSize = int(LeadingDecimal(value));
            ++counted;
        } else if (name == wxT("ACDRAN")) {
            const CParse parse(value, 0);
            int x = 0, y = 0;
            if (parse.GetInt(wxT("W"), x) && parse.GetInt(wxT("H"), y)) {
                s.centreX = x;
                s.centreY = y;
                ++counted;
            }
        }
    }
    // One ACDAUT and one complete ACDRAN make 2, and both sent twice make 4, where the later
    // values stand. A range lacking W or H is not counted.
    s.supported = counted == 2 || counted == 4;
    return s;
}

bool AutoCropRect(const AutoCropSquare& s, int imageWidth, int imageHeight, OverlayRect& r) {
    if (!s.supported || imageWidth < 1 || imageHeight < 1) return false;
    r.left = std::max(s.centreX - s.halfSize, 0);
    r.top = std::max(s.centreY - s.halfSize, 0);
    // Measured from the clamped left edge, so a square over the left border is shifted, while one
    // over the right border is cut. With half size 50, centre 30 gives 0 to 100, and centre 620 in
    // a width of 640 gives 570 to 640.
    r.right = std::min(imageWidth, r.left + 2 * s.halfSize);
    r.bottom = std::min(imageHeight, r.top + 2 * s.halfSize);
    return true;
}

wxString ImageRoiFromArea(int left, int right, int top, int bottom, const ImageRoiInput& in) {
    const int x1 = in.originX + in.width * left / 100;
    const int x2 = in.originX + in.width * right / 100;
    int width = x2 - x1;
    // Rounds up to a multiple of 16: 10 to 46 percent of 1280 is 128 to 588, and 460 becomes 464.
    if (width % 16) width += 16 - width % 16;
    const int y1 = in.originY + in.height * top / 100;
    int height = in.height * bottom / 100 - in.height * top / 100;
    if (height % 4) height += 4 - height % 4;
    // Rounding can push the region past the sensor, so it is moved back rather than narrowed.
    const int x = x1 + width > in.sensorWidth ? in.sensorWidth - width : x1;
    const int y = y1 + height > in.sensorHeight ? in.sensorHeight - height : y1;
    return wxString::Format(wxT("%dX%dY%dW%dH"), x, y, width, height);
}

wxString RegionValueText(int value) { return wxString::Format(wxT("%d"), std::max(value, 0)); }

int PlayBarButtonCount(const PlayBarState& s) {
    int n = (s.playStop ? 1 : 0) + (s.getImage ? 1 : 0) + (s.trigger ? 1 : 0) + (s.region && s.regionVisible ? 1 : 0);
    if (!s.running) n += (s.crop ? 1 : 0) + (s.autoFocus ? 1 : 0) + 2;
    return n + 4;  // zoom out, zoom in, restore and auto-save
}

int PlayBarWidth(const PlayBarState& s) {
    if (!s.unfolded) return kFoldButtonWidth + 2 * kPlayBarGap - 1;
    return PlayBarButtonCount(s) * (kPlayBarGap + kPlayButtonSize) + kFoldButtonWidth + 2 * kPlayBarGap;
}

PlayBarGrid PlayBarGridIn(const PlayBarState& s, int parentWidth) {
    PlayBarGrid grid;
    grid.width = PlayBarWidth(s);
    if (!s.unfolded) return grid;
    const int count = PlayBarButtonCount(s);
    grid.perRow = count;
    if (grid.width <= parentWidth) return grid;
    constexpr int pitch = kPlayBarGap + kPlayButtonSize;
    const int fits = std::max(1, (parentWidth - kFoldButtonWidth - 2 * kPlayBarGap) / pitch);
    grid.rows = (count + fits - 1) / fits;
    // Spreads the buttons evenly: 10 buttons with room for 7 need 2 rows, which then hold 5 each
    // instead of 7 and 3.
    grid.perRow = (count + grid.rows - 1) / grid.rows;
    grid.width = grid.perRow * pitch + kFoldButtonWidth + 2 * kPlayBarGap;
    grid.height = kPlayBarHeight + (grid.rows - 1) * pitch;
    return grid;
}

void PlayBarCell(const PlayBarGrid& grid, int index, int& x, int& y) {
    constexpr int pitch = kPlayBarGap + kPlayButtonSize;
    const int perRow = std::max(1, grid.perRow);
    x = kPlayBarGap + kFoldButtonWidth + kPlayBarGap + (index % perRow) * pitch;
    y = (kPlayBarHeight - kPlayButtonSize) / 2 + (index / perRow) * pitch;
}

int PlayBarWidthOnRows(const PlayBarState& s, int rows) {
    const int count = PlayBarButtonCount(s), perRow = (count + std::max(rows, 1) - 1) / std::max(rows, 1);
    return perRow * (kPlayBarGap + kPlayButtonSize) + kFoldButtonWidth + 2 * kPlayBarGap;
}

int ThumbStripWidthFor(int panelWidth, int oneRow, int twoRows, int fullWidth) {
    // With a full width of 800 the strip stays beside a one-row bar if 400 or more remains;
    // otherwise it takes what two rows leave, held between 300 and 400.
    if (panelWidth - oneRow >= fullWidth / 2) return std::min(panelWidth - oneRow, fullWidth);
    return std::clamp(panelWidth - twoRows, fullWidth * 3 / 8, fullWidth / 2);
}

int PlayBarLeft(const PlayBarState& s, int parentWidth) {
    const int w = PlayBarGridIn(s, parentWidth).width;
    return s.unfolded ? (parentWidth - w) / 2 : parentWidth - w - 2;
}

bool AllLabelsChecked(const std::vector<uint32_t>& states) {
    return std::all_of(states.begin(), states.end(), [](uint32_t v) { return v != 0; });
}

bool AfterLabelCheckChange(std::vector<uint32_t>& states, int selected) {
    const bool none = std::none_of(states.begin(), states.end(), [](uint32_t v) { return v != 0; });
    // Keeps at least one label checked by setting the selected one again; an invalid selection
    // changes nothing.
    if (none && selected >= 0 && size_t(selected) < states.size()) states[size_t(selected)] = 1;
    return AllLabelsChecked(states);
}
