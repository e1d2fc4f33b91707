#pragma once
// A rectangle of the X screen read straight from the server. A screen device
// context of the toolkit hands out the first picture it took of the root window
// again on later reads in the same process, so a test that captures twice would
// see its first window in the second picture.
#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

namespace quicktest {

wxImage CaptureScreenRect(wxRect r);
// The client area of a window as the screen shows it.
wxImage CaptureWindow(wxWindow* window);

}  // namespace quicktest
