#pragma once
// Pictures of what the X display shows, read from the X server itself. The
// toolkit's screen device context keeps handing out the first picture it took in a
// process, and a window drawn off the screen shows neither pop-ups nor the toolkit's
// own dialogs; reading the server after the window has painted shows what a user
// sees. Each window test process has a display of its own (own_display.sh), so no
// other program's window can cover the one captured.
#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

namespace testenv {

// Which rectangle of a window to capture.
enum class WindowArea {
    Client,  // the client area
    Whole,   // the window with its border
};

// The window as the screen shows it once it has painted: waits until it is shown,
// repaints its top-level window with every child and waits for that paint, then
// reads the rectangle from the server. A window that does not show or paint in
// time, or that does not lie wholly on the screen, fails the running test and gives
// an empty picture.
wxImage CaptureWindow(wxWindow* window, WindowArea area = WindowArea::Client);

// A rectangle of the screen as it stands once the events waiting have been handled
// and everything drawn has reached the server (pop-ups and the toolkit's own
// dialogs: their placed rectangle). The part outside the screen is cut off; an
// empty picture when nothing of it is on the screen.
wxImage CaptureScreenRect(wxRect rect);

}  // namespace testenv
