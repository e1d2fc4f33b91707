#pragma once
// Pointer and key input as a user gives it: XTest events sent through the X
// server from a connection of the journey's own, which the server delivers to
// whichever window is under the pointer or has the focus, exactly as it delivers
// a real mouse's and keyboard's.
struct _XDisplay;

#include <string>

namespace journey {

class XInput {
public:
    XInput();
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;
    bool Ok() const { return m_display != nullptr; }

    void MoveTo(int x, int y);
    // Press and release of a button (1 left, 3 right) at the point.
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    // Press at one point, move in steps, release at the other.
    void Drag(int fromX, int fromY, int toX, int toY);
    // A button held down or let go where the pointer is (a drag whose steps the
    // caller paces).
    void Press(int button = 1);
    void Release(int button = 1);
    void WheelAt(int x, int y, bool up);
    // A key by its X name ("Return", "Escape", "Tab", "Down", "F1", "a") with
    // optional modifiers held ("Control_L", "Shift_L", "Alt_L").
    void Key(const char* name, const char* modifier = nullptr);
    // Types UTF-8 text key by key; characters the keyboard map lacks (Chinese
    // among them) are given a spare key for the moment, as input tools do.
    void Type(const std::string& utf8);
    // Every request sent has been handled by the server.
    void Sync();
    // The screen's size.
    int Width() const;
    int Height() const;
    _XDisplay* Raw() const { return m_display; }
    // The clipboard's text as any other program asks its owner for it; empty when
    // nobody owns the clipboard or the owner does not answer within `timeoutMs`
    // (the program answers from its event loop, so this is asked off its thread).
    std::string ClipboardText(int timeoutMs = 10000);
    // A window manager runs on the display (it activates and focuses what is clicked).
    bool WindowManager() const { return m_windowManager; }
    // Whether a top-level window stands where it will stay: taken into the window
    // manager's frame, or one it leaves alone (a menu, a tip).
    bool Managed(unsigned long window);

private:
    void TapKeysym(unsigned long keysym);
    void FocusWindowUnderPointer();
    _XDisplay* m_display = nullptr;
    int m_spareKeycode = 0;
    bool m_windowManager = false;
};

}  // namespace journey
