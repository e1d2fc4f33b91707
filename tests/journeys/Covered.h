#pragma once
// Whether a user sees each control whole: a control that another window of its
// top-level window is drawn over, in part or whole, is a finding named with both
// windows, unless a scroll bar a user sees can bring the control out from under
// that window.
//
// What lies over what is judged as the toolkit draws it, not by the program's own
// layout numbers: the windows inside a top-level window are no windows of the X
// server's (only the top-level window is); the toolkit paints them all into it in
// the order of its widget tree, each inside the places its parents were given, and
// a window painted later lies over one painted before wherever their places meet.
// So each window stands where the toolkit has placed it (its allocation), cut to
// what the widgets around it show, and only mapped windows count.
//
// Windows placed over others on purpose are no findings: a window's parent (a
// panel round its controls, a scrolled window's viewport) is painted before its
// children, under them, as is a group's frame made before the controls it draws
// round; the parts of one control (a list's header and rows, a combo box's
// button) are that control; and a window that offers a user nothing (disabled,
// without text or tooltip) is a backdrop other windows stand on, no control.
// Runs on the user-interface thread and only reads the windows.
#include "TextFit.h"

#include <wx/window.h>

#include <vector>

namespace journey {

// The controls below `root` (the shown ones) that another window of their
// top-level window, inside `root` or not, covers where no scrolling uncovers them. Each finding's id
// names the control and the window over it (class, id and label); its detail
// gives both rectangles on the screen and the part covered.
std::vector<TextFitFinding> ControlsCovered(wxWindow* root);

// A stable summary of how the windows of the top-level window round `root` lie
// (each shown window's place and painting order), to judge again only when that
// changed.
std::string CoverLayoutKey(wxWindow* root);

}  // namespace journey
