#pragma once
// Where the controls and items a user sees are on the screen, and what they say.
// Every function here runs on the user-interface thread (inside RunOnUi/OnUi) and
// only reads the windows.
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/window.h>

#include <functional>
#include <vector>

namespace journey {

// The text a user reads on a control: mnemonics and the accelerator part of a
// menu text left out, blanks around it trimmed.
wxString Plain(const wxString& text);

// Something clickable as shown: its window, the visible rectangle on the screen and
// what it says.
struct Spot {
    bool found = false;
    wxRect rect;          // screen coordinates, the part not cut off by its parents
    wxString text;
    wxString kind;        // the window's class, or the kind of item
    bool enabled = true;
    wxWindow* window = nullptr;  // only to read on the user-interface thread
    // Where the window stood on the screen when `rect` was read (unknown: not set);
    // a window manager may move the window after, and `rect` moves with it.
    wxPoint windowAt = wxDefaultPosition;
    wxPoint Centre() const { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }
    wxString Describe() const;
};

// An item drawn inside a window: a menu item, a list row, a navigation node, a
// grid cell, a device in the home page's tree.
struct ShownItem {
    wxString text;
    wxRect rect;  // screen coordinates
    wxString kind;
    bool enabled = true;
    int id = 0;   // a menu item's command, else 0
    bool whole = true;  // not cut off by the window's edge
    wxWindow* window = nullptr;  // the window that draws it (a token, as Spot's)
    bool selected = false;       // the chosen node, tab, item or row
    wxString state{};            // what else it shows: "expanded", a switch's "on" or "off"
};

// The windows a user can act on now: the open pop-up menus when one is open, else
// the innermost modal dialog when one runs, else every shown top-level window
// (the newest first).
std::vector<wxWindow*> FrontWindows();
// Every shown top-level window, the newest first.
std::vector<wxWindow*> ShownTopWindows();
// The innermost modal dialog shown, or null.
wxWindow* ModalDialog();

// The window's part on the screen that its parents do not cut off (empty when none).
wxRect VisibleScreenRect(wxWindow* window);
bool IsVisible(wxWindow* window);
// Whether the toolkit has placed the window where wx has put it: a window just
// shown (a page behind a tab, say) is placed at the toolkit's next layout, and a
// click before that lands on whatever the toolkit still has there.
bool LaidOut(wxWindow* window);
// Whether every shown window of the tree from `root` is laid out.
bool TreeLaidOut(wxWindow* root);

// A shown window below `roots` (the front windows when empty) that `match` accepts,
// the first found in creation order.
Spot FindWindowWhere(const std::function<bool(wxWindow*)>& match, std::vector<wxWindow*> roots = {});
// A control whose label, caption or tool tip reads `text`.
Spot FindControl(const wxString& text, std::vector<wxWindow*> roots = {});
Spot FindControlById(int id, std::vector<wxWindow*> roots = {});

// The items a window draws (empty for a window that draws none we know of).
std::vector<ShownItem> ItemsOf(wxWindow* window);
// An item that reads `text` (or begins with it, when `prefix`) in a window below `roots`.
ShownItem FindItem(const wxString& text, std::vector<wxWindow*> roots = {}, bool prefix = false,
                   const wxString& kind = wxString());
ShownItem FindMenuItemById(int id);

// Every text a window and its shown children show a user: labels, values, list
// entries, drawn items, titles and tool tips, each with where it is.
struct ShownText {
    wxString where;
    wxString text;
};
std::vector<ShownText> ShownTexts(wxWindow* root);

// A control a user acts on, as shown: its window (a token, read only on the
// user-interface thread after Alive), its kind ("button", "check", "choice",
// "text", "list"), label, class and id, and its visible rectangle on the screen.
struct ShownControl {
    wxWindow* window = nullptr;
    wxString kind, label, className;
    int id = 0;
    wxRect rect;
    wxPoint Centre() const { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }
};
// The enabled controls shown below `root`, in creation order.
std::vector<ShownControl> ControlsOf(wxWindow* root);
// Whether a window still exists: a token kept across reads may have gone.
bool Alive(wxWindow* window);
// Buttons that end a dialog: Cancel-like ones leave it as it was.
bool IsCancelLike(const wxString& label, int id);
bool IsOkLike(const wxString& label, int id);
// The X window of a top-level window (0 when it has none).
unsigned long XidOf(wxWindow* window);
// The toolkit's own dialogs in front (file choosers, its message boxes), which are
// no window of the program's.
bool NativeDialogShown();
// Whether the keys a user types reach the program's window in front: the
// toolkit's dialog in front if one shows, else any window of the program (a
// window manager activates a window a moment after it shows).
bool KeyboardWithFront();
struct NativeDialog {
    bool shown = false;
    bool message = false;
    wxString title, text;
    wxRect rect;  // where it is on the screen, with its frame (empty until the X server shows it)
};
NativeDialog FrontNativeDialog();
// Where a top-level window stands on the screen with its window manager's frame,
// as the X server shows it: empty until the X server shows it.
wxRect ShownFrame(wxWindow* toplevel);
// Whether the toolkit has the window (or one inside it) under the pointer now: a
// window just shown or moved takes clicks only once the toolkit has placed it.
bool UnderPointer(wxWindow* target);
// Where the X server has the window's top-left corner on the screen now. The
// toolkit's own idea of it may lag behind a move of its top-level window (the
// window manager's frame learnt late), and the X server's is what a click meets.
wxPoint ServerScreenPosition(wxWindow* window);
// The items of an open toolkit menu (a wxMenu shown as a pop-up), none when none is open.
std::vector<ShownItem> NativeMenuItems();

// A window's class without its namespaces.
std::string PlainClassName(wxWindow* window);
// A short name of a window: its class and id, its label when it has one.
wxString NameOf(wxWindow* window);
// The program's window under the pointer, by NameOf (for reports).
wxString NameUnderPointer();

}  // namespace journey
