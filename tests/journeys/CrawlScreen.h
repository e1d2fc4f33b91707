#pragma once
// What a user can bring into view on a small screen or in a small main window: a
// window that a window around it cuts off at an edge is in reach only when a
// scroll bar drawn there (not an overlay that shows only under the pointer), whose
// range covers it, brings it in. The crawl judges every row of a settings page so
// (rows cut by their pane's edge), and the text fit every other control.
// Runs on the user-interface thread and only reads the windows.
#include <wx/gdicmn.h>
#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

namespace journey {

// How a user makes the program's main window as small as it goes: its restore
// button first when it is maximised (as at start), then its right edge dragged
// far to the left and its bottom edge far up, on the thin frame the window draws.
// The caller sends the input and waits until the program has taken it: `click`
// a click on a control, `drag` a drag from a point to another. Runs on the
// journey's thread; gives the window's rectangle before and after.
struct MainWindowResized {
    wxRect before, after;
};
using ClickStep = std::function<void(const wxPoint& at, const std::string& step, wxWindow* target)>;
using DragStep = std::function<void(const wxPoint& from, const wxPoint& to, const std::string& step)>;
MainWindowResized MakeMainWindowAsSmallAsItGoes(const ClickStep& click, const DragStep& drag);

// A scroll bar that brings a cut window into view.
struct ScrollReach {
    wxWindow* scroller = nullptr;  // the window whose bar it is
    int orient = 0;                // wxHORIZONTAL or wxVERTICAL
    bool further = false;          // the window lies beyond the bar's end (right or bottom), not before its start
};

struct ReachInView {
    bool reachable = true;
    std::string side;    // where the window is cut off and out of reach: "right", "bottom", "left", "top"
    std::string cutBy;   // the class of the window whose edge cuts it
    std::string where;   // where it lies in that window's client area, and how large that is
    std::vector<ScrollReach> bars;  // the drawn bars a user scrolls to see it whole
};

// Whether every part of `window` can be brought into view: at each window around it
// (up to its top-level window) whose client area cuts it off, a drawn scroll bar of
// that window must reach both of its ends.
ReachInView ReachOf(wxWindow* window);
// The same for a part of a window that draws it itself (`part` in its client
// coordinates): the window's own client area cuts it first, and the window has no
// scroll bar of its own unless it draws one.
ReachInView ReachOf(wxWindow* window, const wxRect& part);

// Where a drawn scroll bar's trough and slider lie on the screen, along the bar.
struct ScrollSlider {
    int troughStart = 0, troughLength = 0;
    int sliderStart = 0, sliderLength = 0;
    int across = 0;  // the bar's middle the other way
};

// The scroll bar of `window` in that orientation when the toolkit draws it whole
// and in sight (not an overlay indicator); its place on the screen in `bar`, its
// trough and slider in `slider`.
bool DrawnScrollBar(wxWindow* window, int orient, wxRect* bar = nullptr, ScrollSlider* slider = nullptr);

// Whether the toolkit has the drawn scroll bar of `window` in that orientation
// under the pointer, so that a press there goes to the bar.
bool BarUnderPointer(wxWindow* window, int orient);

// A window of a settings row: a child of a window that hosts rows (a page, a
// group's panel of rows, a tab container), not itself such a host.
bool IsRowWindow(wxWindow* window);

}  // namespace journey
