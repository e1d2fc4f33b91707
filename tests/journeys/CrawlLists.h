#pragma once
// Whether a user can reach what a view holds beyond its edges: a scroll bar drawn
// beside the content (an overlay indicator, shown only while the pointer passes
// there, is none) and on the screen, or brought onto it by a window around the
// view that scrolls. Used by the crawl's judgement of lists, tables, trees and logs
// (CrawlLists.cpp) and by the text-fit judgement of a list's columns (TextFit.cpp).
// User-interface thread.
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace journey {

// The view's bar along `orientation` (wxHORIZONTAL or wxVERTICAL) is drawn and a
// user can reach it.
bool DrawnBarWithinReach(wxWindow* view, int orientation);

// The whole of `screen` (a part of `view`, in screen coordinates) can be brought
// onto the screen: it lies inside what the view's parents leave shown, or each
// parent that cuts it scrolls that way (down: by its bar or the wheel; across: by
// a drawn bar a user can reach).
bool WithinReach(const wxRect& screen, wxWindow* view);

}  // namespace journey
