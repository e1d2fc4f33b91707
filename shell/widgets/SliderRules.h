#pragma once
// Geometry and value rules of the picture sliders, without a display.
#include <vector>

// The position a pointer offset `p` gives over `pixelLength` pixels for [min, max];
// `emptyResult` is what an empty pixel range or an empty value range gives.
int SliderPosFromOffset(int p, int pixelLength, int minimum, int maximum, int emptyResult);

struct HSliderLayout {
    int trackLeft = 0, trackRight = 0, trackTop = 0, trackHeight = 0;
    int filledRight = 0;  // the filled strip runs from trackLeft to here
    int thumbX = 0;       // left edge of the thumb
};
// The horizontal slider over a client area of the given width (height is the
// step-button size s = thumb height).
HSliderLayout LayoutHSlider(int clientLeft, int clientTop, int clientWidth, int thumbWidth, int thumbHeight,
                            int minimum, int maximum, int position);

// Top of the thumb of the vertical slider; -1 when the range is empty.
int VSliderThumbTop(int clientTop, int clientBottom, int thumbHeight, int minimum, int maximum, int position);

// A value text under the horizontal track: value x multiplier, optionally packed.
int SliderDisplayValue(int value, int multiplier, bool digitPacking);

// One wheel step of a burst: the new position.
int SliderWheelStep(int position, int minimum, int maximum, int delta);

// One piece of a three-part strip: source columns [srcX, srcX + srcWidth) of a
// picture drawn at x with the given width.
struct StripPiece {
    int part;  // 0 left, 1 middle, 2 right
    int x, width, srcX, srcWidth;
};
std::vector<StripPiece> HorizontalStrip(int x0, int x1, int leftWidth, int midWidth, int rightWidth);

// The vertical strip: the picture's thirds placed over a span of height h at top y.
struct VStripPiece {
    int srcY, srcHeight, y, height;
};
std::vector<VStripPiece> VerticalStrip(int y, int h, int pictureHeight);
