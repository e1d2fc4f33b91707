#pragma once
// Where the LEDs of each device picture lie and how a picture is fitted into a
// panel, without windows: the panels draw and hit-test what these give.
#include "controls/model/LedPanelChoice.h"
#include "controls/model/LedStates.h"

#include <wx/gdicmn.h>

#include <vector>

// A rectangle in source-picture pixels, (x1, y1) to (x2, y2).
struct LedBox {
    int x1, y1, x2, y2;
};

// Per LED, LED 0 first, the rectangles it covers in its model's source picture
// (one each, two for some LEDs of the 300 model). Empty for the drawn panel.
const std::vector<std::vector<LedBox>>& LedLayout(LedPanelKind kind);
// How the panel of a model turns its lit LEDs into the setting's value.
LedCoding LedCodingOf(LedPanelKind kind);
// The number of LEDs of a model's panel.
int LedCountOf(LedPanelKind kind);

// The picture of w x h fitted into a client of cw x ch: as wide as the client
// unless that makes it too high, left-aligned and vertically centred.
wxRect FitLedPicture(int cw, int ch, int w, int h);
// A source-picture rectangle scaled into the fitted picture (integer arithmetic).
wxRect ScaleLedBox(const LedBox& box, const wxRect& fitted, int w, int h);
// The four corners of a rectangle, clockwise from the top left.
std::vector<wxPoint> RectPolygon(const wxRect& rect);
// The drawn panel's four border bands (top, bottom, right, left) inside the
// client rectangle (l, t, r, b).
std::vector<std::vector<wxPoint>> OneLedBands(int l, int t, int r, int b);
