#pragma once
// A pop-up window that the toolkit shows with an input grab (a menu) gets the
// keys typed while it is open, and no window of the program's sees them as
// events: `escape` runs for each press of Escape there, which the pop-up takes.
#include <functional>

class wxWindow;

void OnToolkitEscape(wxWindow* popup, std::function<void()> escape);
