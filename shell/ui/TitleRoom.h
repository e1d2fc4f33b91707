#pragma once
// How wide a top-level window must be for the window manager's title bar to show
// its title whole. A title bar centres the title and keeps, on either side of it,
// room for the window's icon or for its buttons (minimise, maximise, close), each
// about as wide as the bar is high.
#include <wx/string.h>

#include <functional>

class wxWindow;

int LeastWidthForTitle(int titleWidth, int barHeight);

// The same for a title on this desktop: the title measured in the bold interface
// font, the bar as high as the one the window manager gives `framed` (a window it
// frames), else as high as that font suggests.
int LeastWidthForTitle(const wxString& title, wxWindow* framed = nullptr);

// Runs `show`; the toolkit's own message box that comes up meanwhile comes up at
// least `width` pixels wide (the toolkit makes it as narrow as its text).
int ShowToolkitMessageBoxAtLeast(int width, const std::function<int()>& show);
