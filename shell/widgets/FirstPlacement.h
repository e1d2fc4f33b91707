#pragma once
// A top-level window that the toolkit has made but not yet put on the screen
// (its first showing may wait for the window manager's frame sizes) takes a
// screen position now, so that it comes up there and not where the window
// manager places new windows.
#include <wx/gdicmn.h>

class wxWindow;

// True when the window was waiting to be put on the screen and now stands at `at`.
bool PlaceBeforeFirstShowing(wxWindow* window, const wxPoint& at);
