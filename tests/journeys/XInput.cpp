/*
 * Drives a display as a user would: it opens its own X connection and sends faked pointer and key
 * events through XTest. The constructor also learns whether a window manager runs and which
 * keycode is free, and the later calls depend on both answers. Pointer calls move first, may then
 * set the focus, and press last; text is split into code points, turned into keysyms and tapped
 * one at a time. Calls end by synchronising, so the server has handled their events before the
 * caller goes on.
 */
#include "XInput.h"

#include <X11/Xlib.h>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace journey {
namespace {

// Decodes one UTF-8 character at `i`, advancing it.
unsigned long NextCodePoint(const std::string& s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits: for C3 A9, extra is 1, the mask 0x1F leaves 3,
    // and the next byte makes it 0xE9. A sequence cut short by the end of the string gives the
    // bits read so far.
    unsigned long cp = b & (0x3F >> extra);
    while (extra-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

}  // namespace

XInput::XInput() {
    const char* name = std::getenv("DISPLAY");
    m_display = XOpenDisplay(name);
    if (!m_display) return;
    int event = 0, error = 0, major = 0, minor = 0;
    // Without XTest no input can be sent, so the connection is dropped and Ok() reports false.
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    // A window manager names its check window on the root window.
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", True);
    // The atom is looked up without creating it, so None means that no client has ever used the
    // name.
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success && data) {
            m_windowManager = count == 1;
            XFree(data);
        }
    }
    // A keycode with no symbols, borrowed for characters the map lacks.
    int low = 0, high = 0;
    XDisplayKeycodes(m_display, &low, &high);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    // The map holds perCode symbols for each keycode, starting at low: with low 8 and perCode 7,
    // keycode 10 has entries 14 to 20. The search runs from the top down, and m_spareKeycode stays
    // 0 if every keycode has a symbol.
    for (int code = high; code >= low && map; --code) {
        bool empty = true;
        for (int j = 0; j < perCode; ++j)
            if (map[(code - low) * perCode + j] != NoSymbol) empty = false;
        if (empty) {
            m_spareKeycode = code;
            break;
        }
    }
    if (map) XFree(map);
}

XInput::~XInput() {
    if (m_display) XCloseDisplay(m_display);
}

void XInput::Sync() {
    if (m_display) XSync(m_display, False);
}

std::string XInput::ClipboardText(int timeoutMs) {
    if (!m_display) return std::string();
    const Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
    if (XGetSelectionOwner(m_display, clipboard) == None) return std::string();
    // The selection's owner delivers into a property of a window, so a tiny one that is never
    // mapped serves as the requestor.
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(m_display, "VENDRIX_JOURNEY_CLIPBOARD_TEXT", False);
    XConvertSelection(m_display, clipboard, XInternAtom(m_display, "UTF8_STRING", False), property, window,
                      CurrentTime);
    XFlush(m_display);
    // The answer comes as an event on this connection: wait for the connection to
    // have something to read until it does.
    XEvent event{};
    bool answered = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Xlib's own queue is checked before each poll, since an event already read from the socket
    // would not wake it. The wait is recomputed each time, so unrelated events don't extend the
    // deadline.
    while (!(answered = XCheckTypedWindowEvent(m_display, window, SelectionNotify, &event))) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        ::poll(&fd, 1, int(left.count()));
    }
    std::string text;
    // An owner that can't convert to the requested type answers with property None, which leaves
    // the text empty.
    if (answered && event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so up to 4 MiB is read.
        if (XGetWindowProperty(m_display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items,
                               &left, &data) == Success &&
            data) {
            text.assign(reinterpret_cast<char*>(data), items * static_cast<unsigned long>(format / 8));
            XFree(data);
        }
    }
    XDestroyWindow(m_display, window);
    return text;
}

int XInput::Width() const { return m_display ? DisplayWidth(m_display, DefaultScreen(m_display)) : 0; }
int XInput::Height() const { return m_display ? DisplayHeight(m_display, DefaultScreen(m_display)) : 0; }

void XInput::MoveTo(int x, int y) {
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    Sync();
}

// Also true when there is nothing to wait for: no window manager, or a window already gone.
// Otherwise a window counts as framed once its parent is no longer the root.
bool XInput::Managed(unsigned long window) {
    if (!m_display || !m_windowManager) return true;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes)) return true;  // gone
    if (attributes.override_redirect) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count)) return true;
    if (children) XFree(children);
    return parent != root;
}

void XInput::FocusWindowUnderPointer() {
    // What a click-to-focus window manager does when a window is clicked: on a
    // display without one the keyboard would stay with the window that asked for
    // it last. Where one runs, the click itself does it.
    if (m_windowManager) return;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // The child returned is the root's direct child under the pointer, which is the top-level
    // window when no manager reparents it.
    if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rx, &ry, &wx, &wy, &mask) || !child)
        return;
    XWindowAttributes attributes;
    // The server refuses the focus to a window that isn't viewable, and override-redirect windows
    // such as menus must not take it.
    if (!XGetWindowAttributes(m_display, child, &attributes) || attributes.override_redirect ||
        attributes.map_state != IsViewable)
        return;
    // Only a change: a focus change the program learns of after the click would
    // close the pop-up menu the click opens.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus == child) return;
    XSetInputFocus(m_display, child, RevertToPointerRoot, CurrentTime);
    // The focus has to be in place before the button press that follows.
    XSync(m_display, False);
}

void XInput::Click(int x, int y, int button) {
    MoveTo(x, y);
    FocusWindowUnderPointer();
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    Sync();
}

void XInput::DoubleClick(int x, int y) {
    MoveTo(x, y);
    FocusWindowUnderPointer();
    // Both clicks are sent without a pause or a move between them, so they can count as one double
    // click.
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    }
    Sync();
}

void XInput::Drag(int fromX, int fromY, int toX, int toY) {
    MoveTo(fromX, fromY);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    Sync();
    // Multiplying before dividing makes the last step land exactly on the target: from 0 to 100
    // the steps are 12, 25, 37 and so on up to 100.
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), fromX + (toX - fromX) * i / steps,
                             fromY + (toY - fromY) * i / steps, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    Sync();
}

void XInput::Press(int button) {
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    Sync();
}

void XInput::Release(int button) {
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    Sync();
}

// X reports wheel notches as clicks of buttons 4 (up) and 5 (down).
void XInput::WheelAt(int x, int y, bool up) { Click(x, y, up ? 4 : 5); }

void XInput::Key(const char* name, const char* modifier) {
    const KeySym sym = XStringToKeysym(name);
    // The modifier is held around the whole tap; one with no keycode on this keyboard is left out.
    KeyCode mod = modifier ? XKeysymToKeycode(m_display, XStringToKeysym(modifier)) : 0;
    if (mod) XTestFakeKeyEvent(m_display, mod, True, CurrentTime);
    TapKeysym(sym);
    if (mod) XTestFakeKeyEvent(m_display, mod, False, CurrentTime);
    Sync();
}

void XInput::TapKeysym(unsigned long keysym) {
    KeyCode code = XKeysymToKeycode(m_display, keysym);
    bool shift = false;
    if (code) {
        // The symbol may need Shift (upper case, most punctuation).
        shift = XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym &&
                XkbKeycodeToKeysym(m_display, code, 0, 1) == keysym;
        // The symbol sits where neither the plain key nor Shift reaches it, so the spare key is
        // used instead.
        if (XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym && !shift) code = 0;
    }
    if (!code && m_spareKeycode) {
        // The symbol fills both the plain and the shifted place, so the key gives it in either
        // state.
        KeySym both[2] = {keysym, keysym};
        XChangeKeyboardMapping(m_display, m_spareKeycode, 2, both, 1);
        XSync(m_display, False);
        code = static_cast<KeyCode>(m_spareKeycode);
    }
    if (!code) return;
    const KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
    XSync(m_display, False);
}

void XInput::Type(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const unsigned long cp = NextCodePoint(utf8, i);
        // Latin-1 keysyms equal their code points; others carry the Unicode flag, so U+4E2D
        // becomes 0x01004E2D. Line feed and tab are replaced by the keys that produce them.
        KeySym sym = cp < 0x100 ? cp : 0x01000000UL | cp;
        if (cp == '\n') sym = XK_Return;
        if (cp == '\t') sym = XK_Tab;
        TapKeysym(sym);
    }
}

}  // namespace journey
