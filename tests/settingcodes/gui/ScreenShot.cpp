#include "ScreenShot.h"

#include <wx/utils.h>
#include <wx/window.h>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quicktest {
namespace {

int MaskShift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
}

}  // namespace

wxImage CaptureScreenRect(wxRect r) {
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type != wxDisplayX11 || !info.dpy) return wxImage();
    auto* display = static_cast<Display*>(info.dpy);
    // Everything the toolkit drew has reached the server.
    XSync(display, False);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    r.Intersect(wxRect(0, 0, attributes.width, attributes.height));
    if (r.IsEmpty()) return wxImage();
    XImage* image = XGetImage(display, root, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
    if (!image) return wxImage();
    wxImage out(r.width, r.height);
    const int rs = MaskShift(image->red_mask), gs = MaskShift(image->green_mask), bs = MaskShift(image->blue_mask);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            out.SetRGB(x, y, static_cast<unsigned char>((p & image->red_mask) >> rs),
                       static_cast<unsigned char>((p & image->green_mask) >> gs),
                       static_cast<unsigned char>((p & image->blue_mask) >> bs));
        }
    XDestroyImage(image);
    return out;
}

wxImage CaptureWindow(wxWindow* window) {
    return CaptureScreenRect(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
}

}  // namespace quicktest
