#pragma once
// The rules of the skin button strip and the picture spin, without windows:
// where the buttons go, how the background pieces tile, where the labels stand,
// when a drag of a caption strip starts and how far a spin steps.
#include <wx/gdicmn.h>

#include <vector>

struct StripButtonBox {
    wxRect rect;  // in the strip's client coordinates
    bool visible = true;
};

// In array order every visible button after the first visible one moves so
// that its left edge is `gap` right of the previous visible button's right
// edge, keeping its top, width and height. Hidden buttons leave no gap.
std::vector<wxRect> LayoutStripButtons(const std::vector<StripButtonBox>& buttons, int gap);

// One piece of the strip background: part of a bitmap stretched over `dst`.
struct StripBackgroundPiece {
    int bitmap;  // 0 left, 1 middle, 2 right
    wxRect src, dst;
    bool operator==(const StripBackgroundPiece&) const = default;
};
struct StripBitmapSizes {
    wxSize left, middle, right;
};
// The left piece (stretched to its width, or centred in a wider band filled
// with its last 4 columns), copies of the middle piece, the right piece at the
// right edge; every piece stretched to the strip's height.
std::vector<StripBackgroundPiece> StripBackground(const wxRect& client, int leftWidth, const StripBitmapSizes& sizes);

// x of a label's text: 0 left, 1 centred, 2 right-aligned.
int StripLabelX(const wxRect& rect, int alignment, int textWidth);

// A strip that acts as its window's caption moves the window once a press has
// moved 8 pixels in x or in y.
class CCaptionDrag {
public:
    void Press(const wxPoint& at) {
        m_start = at;
        m_armed = true;
    }
    // True when the window move starts (once per press).
    bool Move(const wxPoint& at);
    void Disarm() { m_armed = false; }
    bool IsArmed() const { return m_armed; }

private:
    wxPoint m_start;
    bool m_armed = false;
};

// The step of a range edit's spin: 1, 100 for ranges of 10,000 or more,
// 1000 for ranges of 1,000,000 or more.
int SpinStepForRange(int minimum, int maximum);
