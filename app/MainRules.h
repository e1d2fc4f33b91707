#pragma once
// The main window's rules, without a window: the lock gate of the monitoring page,
// which page buttons each page kind shows, what the four pop-up menus offer, the
// edges by which the borderless window is resized and the screen-scaled sizes.
#include <wx/string.h>

#include <utility>
#include <vector>

// What the lock gate does with a button or command id before it is dispatched.
enum class GateStep {
    Pass,          // dispatch it
    PasswordEdit,  // run the local password change, nothing else
    Lock,          // lock the page, nothing else
    Unlock,        // ask the administrator password and unlock on success
    Stop,          // nothing
    AskPassword,   // locked: dispatch only after the administrator password
};
GateStep LockGateStep(int pageKind, int id, bool locked);

// The menu commands that are passed on to the button dispatch (and its gate); the
// main window handles the others itself (local settings, help, update check,
// setting codes, about) and asks no password for them on the locked page.
bool IsForwardedCommand(int command);

// Shown (true) and hidden (false) page buttons for a page kind; buttons not listed
// keep their state.
std::vector<std::pair<int, bool>> ButtonVisibilityFor(int pageKind, bool quickConfiguration, bool libraryHasEntries,
                                                      bool locked);

// One pop-up menu: item ids in order (0 a separator) and the grayed items.
struct MenuPlan {
    int menuId = 0;
    std::vector<int> items;
    std::vector<int> grayed;
    bool Has(int id) const;
    bool IsGrayed(int id) const;
};
// The menu as it is offered on this page kind; `chinese` is the text table's
// Chinese flag, `testFeatures` [cfg] test and `deviceWindow` whether a device's
// configuration window is open on a device (shown or hidden behind another page).
MenuPlan BuildMenuPlan(int menuId, int pageKind, bool chinese, int testFeatures, bool deviceWindow = false);
// Drops the items for which `available` is false and the separators left at
// either end or next to another.
template <class Pred>
void KeepAvailable(MenuPlan& plan, Pred available) {
    std::vector<int> kept;
    for (int id : plan.items) {
        if (id == 0) {
            if (!kept.empty() && kept.back() != 0) kept.push_back(0);
        } else if (available(id)) {
            kept.push_back(id);
        }
    }
    while (!kept.empty() && kept.back() == 0) kept.pop_back();
    plan.items = std::move(kept);
}
// Text key and default text of a menu item (empty key: the default only).
std::pair<wxString, wxString> MenuItemText(int id);
// The commands that a menu resource can hold, for a menu button's availability.
std::vector<int> MenuCommands(int menuId);

// Resize zone of the borderless window for a cursor position.
enum class Edge { None, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
struct EdgeRect {
    int left, top, right, bottom;
};
Edge EdgeHitTest(const EdgeRect& window, int x, int y);
// The rectangle after dragging `edge` by (dx, dy), kept at least minW x minH.
EdgeRect ResizedRect(const EdgeRect& start, Edge edge, int dx, int dy, int minW, int minH);

// Font height scaled to the screen; `cap` 0 means none.
int ScaledFontHeight(int base, int cap, int screenWidth, int screenHeight);
// Height of the page strip: 56, scaled on screens wider than 1920 pixels.
int PageStripHeightFor(int screenWidth);
// A strip measure: value x width / 1440 on screens wider than 1920 pixels.
int StripScaled(int value, int screenWidth);
