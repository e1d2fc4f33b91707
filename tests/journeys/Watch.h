#pragma once
// What the program does with a user's clicks, as seen from outside its handlers:
// a button, menu or strip-button event that no window takes travels on to the
// application object, where this watch notes it. Nothing the program does changes:
// the watch only notes and passes the event on.
#include <wx/string.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace journey {

struct UnhandledEvent {
    wxString kind;    // "button", "menu", "message 10025", ...
    int id = 0;       // the control's or command's id, or the message's wParam
    wxString source;  // the window that sent it, with its top-level window
};

// Installed on the user-interface thread once the program runs.
void InstallUnhandledWatch();
// How often a window has been painted since the watch was installed (read on the
// user-interface thread): a text changed in a window that paints itself shows
// only once it is painted again.
unsigned long PaintsOf(wxWindow* window);
// What reached the application unhandled since the last call (and forgets it).
std::vector<UnhandledEvent> TakeUnhandled();

// A picture in text of what the windows show: which windows are shown, where, and
// every text, value, state, chosen item and drawn item they show; not what only the
// pointer or the focus changes (a hover look, a caret). Two equal pictures: a click
// changed nothing a user can see. Runs on the user-interface thread.
std::string SeenState();

}  // namespace journey
