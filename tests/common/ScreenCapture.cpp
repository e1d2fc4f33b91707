#include "ScreenCapture.h"

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testenv {
namespace {

// Generous: a loaded machine may take seconds to map a window; only a window
// that never shows or paints waits this long.
constexpr long kWaitMs = 20000;

Display* XDisplay() {
    const wxDisplayInfo info = wxGetDisplayInfo();
    return info.type == wxDisplayX11 ? static_cast<Display*>(info.dpy) : nullptr;
}

// Handles what is waiting now, without blocking (the tests run outside any event
// loop: a yield sets one up for the time it takes).
void HandleWaitingEvents() {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessPendingEvents();
}

bool WaitFor(const std::function<bool()>& condition) {
    wxStopWatch watch;
    while (!condition()) {
        if (watch.Time() > kWaitMs) return false;
        HandleWaitingEvents();
        wxMilliSleep(2);
    }
    return true;
}

int MaskShift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
}

wxRect ScreenRect(Display* display) {
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    return wxRect(0, 0, root.width, root.height);
}

// Reads the rectangle of the root window; everything sent before is drawn first.
wxImage ReadRoot(Display* display, const wxRect& r) {
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
    if (!image) return wxImage();
    wxImage out(r.width, r.height);
    const int rs = MaskShift(image->red_mask), gs = MaskShift(image->green_mask), bs = MaskShift(image->blue_mask);
    unsigned char* rgb = out.GetData();
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            *rgb++ = static_cast<unsigned char>((p & image->red_mask) >> rs);
            *rgb++ = static_cast<unsigned char>((p & image->green_mask) >> gs);
            *rgb++ = static_cast<unsigned char>((p & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    return out;
}

// Counts the paint events of a window and of everything inside it while it lives.
// A window that its children cover wholly is not painted itself, so any of them
// painting shows that the pass ran.
class PaintCounter {
public:
    explicit PaintCounter(wxWindow* top) { Watch(top); }
    ~PaintCounter() {
        for (wxWindow* w : m_windows) w->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    int Count() const { return m_count; }

private:
    void Watch(wxWindow* w) {
        w->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
        m_windows.push_back(w);
        for (wxWindow* child : w->GetChildren())
            if (!child->IsTopLevel()) Watch(child);
    }
    void OnPaint(wxPaintEvent& e) {
        ++m_count;
        e.Skip();
    }
    std::vector<wxWindow*> m_windows;
    int m_count = 0;
};

}  // namespace

wxImage CaptureScreenRect(wxRect rect) {
    Display* display = XDisplay();
    if (!display) {
        ADD_FAILURE() << "screen capture: no X display";
        return wxImage();
    }
    HandleWaitingEvents();
    rect.Intersect(ScreenRect(display));
    if (rect.IsEmpty()) return wxImage();
    return ReadRoot(display, rect);
}

wxImage CaptureWindow(wxWindow* window, WindowArea area) {
    Display* display = XDisplay();
    if (!display || !window) {
        ADD_FAILURE() << "screen capture: " << (display ? "no window" : "no X display");
        return wxImage();
    }
    if (!WaitFor([&] { return window->IsShownOnScreen(); })) {
        ADD_FAILURE() << "screen capture: the window is not shown";
        return wxImage();
    }
    // The server has mapped the window (the display has no window manager that
    // could hold a map back), so what is drawn from here on reaches the screen.
    XSync(display, False);
    HandleWaitingEvents();
    // The top-level window paints itself and every child in one pass: once a paint of
    // that pass has arrived, whatever the screen held there before is gone.
    wxWindow* top = wxGetTopLevelParent(window);
    {
        PaintCounter painted(top);
        top->Refresh();
        top->Update();
        if (!WaitFor([&] { return painted.Count() > 0; })) {
            ADD_FAILURE() << "screen capture: the window did not paint";
            return wxImage();
        }
    }
    // What the paint handlers queued (a relayout, a late refresh) is drawn too.
    HandleWaitingEvents();
    top->Update();
    const wxRect rect = area == WindowArea::Client
                            ? wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize())
                            : window->GetScreenRect();
    if (rect.IsEmpty() || !ScreenRect(display).Contains(rect)) {
        ADD_FAILURE() << "screen capture: the window's rectangle " << rect.x << "," << rect.y << " " << rect.width
                      << " x " << rect.height << " does not lie on the screen";
        return wxImage();
    }
    return ReadRoot(display, rect);
}

}  // namespace testenv
