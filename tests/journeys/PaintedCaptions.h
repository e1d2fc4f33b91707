#pragma once
// The captions the program paints itself on its navigation panels (the code
// tiles of the on/off and enable panels, the tab strips, the navigation column,
// the info grids), judged as each panel paints them now, line by line:
//   - every line inside the room its painter clipped it to (a line cut there
//     shows in part);
//   - a tile's caption inside its tile, and inside the frame the tile draws round
//     itself (less the frame's line): lines that run over the frame's top or
//     bottom lie on it and on the tile beside;
//   - no word broken inside between two lines, and a caption drawn at all;
//   - the caption inside the panel, and the panel's part that holds it in a
//     user's reach: cut off by the panel's edge, or by a window's around it where
//     no drawn scroll bar brings it in, it is cut.
// Findings are named with the caption: "text cut: <panel> \"caption\"" for a
// caption that does not fit its room, "tile cut: <panel> \"caption\"" for one cut
// off where it stands.
#include "TextFit.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class wxWindow;

namespace journey {

// One caption as a panel painted it.
struct PaintedCaption {
    wxString text;                 // the whole caption; empty when only its lines are known
    std::vector<DrawnText> lines;  // each line as drawn, with the room its clipping left (panel coordinates)
    wxRect room;                   // the inside of its tile's frame, or its tile; empty: none known
};

// Where a rectangle of the panel (its client coordinates) lies out of a user's
// reach: empty when it shows or a drawn scroll bar brings it in, else what cuts it.
using OutOfReach = std::function<std::string(const wxRect&)>;

// The findings about `captions`, painted by a panel of the class `panel`.
// A line past the room its painter clipped it to is judged where that room ends
// inside the panel's client area (`client`); where it ends at the panel's edge,
// `outOfReach` tells.
std::vector<TextFitFinding> JudgePaintedCaptions(const std::string& panel, const std::vector<PaintedCaption>& captions,
                                                 const wxSize& client, const OutOfReach& outOfReach);

// The captions a navigation panel of the program paints at its present size, each
// with its tile's room where the panel keeps its tiles; false for another window
// (user-interface thread).
bool PaintedCaptionsOf(wxWindow* window, std::vector<PaintedCaption>& out);

// What the panel's painting depends on beyond its size and place (what is
// expanded, scrolled, listed), to judge it again when that changed; empty for
// another window.
std::string PaintedStateKey(wxWindow* window);

// The findings about the painted captions of a navigation panel (none for another
// window; user-interface thread).
std::vector<TextFitFinding> PaintedCaptionsThatDoNotFit(wxWindow* window);

}  // namespace journey
