#pragma once
// Region-of-interest values: each number stands before its tag letter, as in
// "0X0Y1280W800H" (start X, start Y, width, height).
#include <wx/string.h>

// True only when X, Y, W and H all have values. Reading stops at the first
// missing tag; the numbers read before it are already stored.
bool ParseRoiValue(const wxString& text, int& x, int& y, int& width, int& height);

// The permitted region of an IMGROI range text ("0-1264X0-956Y16-1280W4-960H").
struct RoiLimits {
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0, widthMin = 0, widthMax = 0, heightMin = 0, heightMax = 0;
};

// Reads W, H, X and Y in that order, each "low-high" (X and Y may carry more
// parts; the first two count). Each pair is stored as soon as it is read; false
// at the first missing or unfit tag, the limits read before it kept.
bool ParseImageRoiLimits(const wxString& text, RoiLimits& limits);

struct RoiRegion {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RoiRegion&) const = default;
};

// "%dX%dY%dW%dH".
wxString ComposeRoiValue(const RoiRegion& region);
// The start moved back so that start + size stays within `maximum`.
int FitRoiStart(int start, int size, int maximum);
// The region as the fields give it (an empty field counts as its minimum), the
// width rounded up to a multiple of 16 and the height to one of 4 (then at least
// their minimums), the start moved back when the region passes the size maximum,
// and never below the start minimum.
RoiRegion NormaliseRoi(const wxString fields[4], const RoiLimits& limits);
// The whole permitted area, as the Default button writes it (not rounded).
RoiRegion DefaultRoi(const RoiLimits& limits);
// What a value shows: its region, or the start limits' full span when the value
// is not a complete region.
RoiRegion ShownRoi(const wxString& value, const RoiLimits& limits);
