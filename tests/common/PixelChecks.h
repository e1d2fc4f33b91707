#pragma once
// Checks of drawn text that hold whatever fonts the machine has: smoothed glyph
// edges blend the text colour into the background by a coverage that depends on
// the font and its rasteriser, so a count of pixels in the exact text colour
// proves nothing. The strongest ink of the text (its pixel farthest from the
// background, a stem the glyph covers well) lies on the line from the background
// colour to the text colour, and most of the way along it.
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <gtest/gtest.h>

namespace testenv {

// The pixel of the rectangle farthest from the background colour, and where it is;
// the background itself when nothing else is drawn there.
struct Ink {
    wxColour colour;
    wxPoint at;
};
Ink StrongestInk(const wxImage& image, const wxRect& rect, const wxColour& background);

// Text was drawn in `expected` over `background` inside the rectangle: its
// strongest ink is that colour blended with the background by at least half.
::testing::AssertionResult InkIsColour(const wxImage& image, const wxRect& rect, const wxColour& background,
                                       const wxColour& expected);

// Whether some font of the machine has a glyph for every character of the text: a
// check that texts of a language fit their boxes means nothing where none has, as
// the text is drawn as boxes of character codes.
bool SomeFontDraws(const wxString& text);
// Whether some font draws Chinese, and the reason a texts-fit test gives when it
// measured the Chinese texts only where one does.
bool ChineseIsDrawn();
inline constexpr const char* kChineseNotMeasured =
    "no font of this machine draws Chinese: the Chinese texts were not measured";

}  // namespace testenv
