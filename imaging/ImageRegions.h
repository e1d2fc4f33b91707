#pragma once
// Region, toolbar and label-chooser rules of the image panel without windows: the
// auto-crop square from the device's answer, the region of interest from the area
// overlay's edges, the values that dragged rectangles write, the width and place of
// the floating image toolbar and the check rules of the label-item chooser.
#include <cstdint>
#include <utility>
#include <vector>

#include <wx/string.h>

struct OverlayRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct AutoCropSquare {
    bool supported = false;
    int halfSize = 0, centreX = 0, centreY = 0;
};
// From the ACK items (name, value) of "ACDAUT*,RAN*": ACDAUT gives the half size,
// ACDRAN the centre as "<x>W<y>H"; supported when both counted.
AutoCropSquare ReadAutoCropAnswer(const std::vector<std::pair<wxString, wxString>>& ackItems);
// The overlay of the square; false when it is not shown.
bool AutoCropRect(const AutoCropSquare& square, int imageWidth, int imageHeight, OverlayRect& rect);

struct ImageRoiInput {
    int width = 0, height = 0;        // image size
    int originX = 0, originY = 0;     // region-of-interest origin
    int sensorWidth = 0, sensorHeight = 0;
};
// "%dX%dY%dW%dH" for the area overlay's edges in percent: the width rounded up to
// 16, the height to 4, moved back inside the sensor.
wxString ImageRoiFromArea(int left, int right, int top, int bottom, const ImageRoiInput& in);
// A rectangle value as the crop items take it: negative numbers become 0.
wxString RegionValueText(int value);

struct PlayBarState {
    bool trigger = false, getImage = true, crop = false, autoFocus = false, region = false;
    bool regionVisible = false, unfolded = true, playStop = true, running = false;
};
constexpr int kPlayBarHeight = 56, kPlayButtonSize = 26, kFoldButtonWidth = 16, kPlayBarGap = 6;
// The bar's width on one row (folded: the fold button alone).
int PlayBarWidth(const PlayBarState& state);
// The buttons the unfolded bar places right of its fold button.
int PlayBarButtonCount(const PlayBarState& state);
// The bar in a parent `parentWidth` wide: one row where that row fits; in a
// narrower parent the buttons right of the fold button wrap onto as few rows as
// the width allows, evened out, each row one button and gap lower.
struct PlayBarGrid {
    int perRow = 0, rows = 1;
    int width = 0, height = kPlayBarHeight;
};
PlayBarGrid PlayBarGridIn(const PlayBarState& state, int parentWidth);
// Where the `index`th button right of the fold button stands inside the bar.
void PlayBarCell(const PlayBarGrid& grid, int index, int& x, int& y);
// The unfolded bar's width with its buttons on `rows` rows, evened out.
int PlayBarWidthOnRows(const PlayBarState& state, int rows);
// The picture strip's width at the left of an image panel `panelWidth` wide, which
// is `fullWidth` where the view beside it has room for the toolbar's one row
// (`oneRow` wide). A narrower panel's strip yields the view what the row needs
// down to half its width; where even that leaves too little, what two rows of the
// toolbar need (`twoRows`), down to three eighths of its width, where its
// pictures still tell apart.
int ThumbStripWidthFor(int panelWidth, int oneRow, int twoRows, int fullWidth);
// Left edge of the bar in a parent `parentWidth` wide.
int PlayBarLeft(const PlayBarState& state, int parentWidth);

// Label-item chooser: after a check change in the list, at least one item stays
// checked (the selected one is checked again); the result is the select-all state.
bool AfterLabelCheckChange(std::vector<uint32_t>& states, int selected);
bool AllLabelsChecked(const std::vector<uint32_t>& states);
