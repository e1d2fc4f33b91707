#include "ShiftedDigitsLayout.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

struct ShiftedKey {
    KeySym shifted;    // the digit or the dot
    KeySym unshifted;  // what the key gives without Shift
};

// The upper row and the dot of a layout that puts its digits on Shift.
constexpr ShiftedKey kKeys[] = {
    {XK_0, XK_agrave}, {XK_1, XK_ampersand}, {XK_2, XK_eacute},   {XK_3, XK_quotedbl},   {XK_4, XK_apostrophe},
    {XK_5, XK_parenleft}, {XK_6, XK_minus},  {XK_7, XK_egrave},   {XK_8, XK_underscore}, {XK_9, XK_ccedilla},
    {XK_period, XK_semicolon},
};

}  // namespace

CShiftedDigitsLayout::CShiftedDigitsLayout() {
    Display* display = XOpenDisplay(nullptr);
    m_display = display;
    if (!display) return;
    bool all = true;
    for (const ShiftedKey& key : kKeys) {
        const KeyCode keycode = XKeysymToKeycode(display, key.shifted);
        if (keycode == 0) {
            all = false;
            continue;
        }
        SavedKey saved;
        saved.keycode = keycode;
        KeySym* current = XGetKeyboardMapping(display, keycode, 1, &saved.perKeycode);
        if (!current) {
            all = false;
            continue;
        }
        saved.keysyms.assign(current, current + saved.perKeycode);
        XFree(current);
        KeySym both[2] = {key.unshifted, key.shifted};
        XChangeKeyboardMapping(display, keycode, 2, both, 1);
        m_saved.push_back(std::move(saved));
    }
    XSync(display, False);
    m_ok = all;
}

CShiftedDigitsLayout::~CShiftedDigitsLayout() {
    auto* display = static_cast<Display*>(m_display);
    if (!display) return;
    for (SavedKey& saved : m_saved) {
        std::vector<KeySym> keysyms(saved.keysyms.begin(), saved.keysyms.end());
        XChangeKeyboardMapping(display, saved.keycode, saved.perKeycode, keysyms.data(), 1);
    }
    XSync(display, False);
    XCloseDisplay(display);
}
