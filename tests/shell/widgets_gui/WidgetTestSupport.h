#pragma once
// Support of the widget window tests: rendering a widget into a picture, saving
// test artifacts, waiting on a condition while the event loop runs and capturing
// a window from the screen (each test process has a display of its own).
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <functional>
#include <string>

namespace widgettest {

// Kept under build/test-artifacts/widgets/; a file that does not read back fails the test.
inline void Save(const wxImage& image, const wxString& name) {
    testenv::SaveArtifact(image, "widgets", name.ToStdString(wxConvUTF8));
}

// The widget's own drawing into a picture of the given size.
template <class W>
wxImage Render(W* widget, const wxSize& size, const wxColour& background = wxColour(240, 240, 240)) {
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    widget->Render(dc, wxRect(size));
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// Runs the event loop until the condition holds or the time is up. The time is
// only where a test gives up: it costs nothing while things go well, and a few
// seconds are not enough on a machine busy with parallel builds and tests, so no
// wait gives up before 30 s whatever its caller asked.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000) {
    constexpr int kShortestGiveUpMs = 30000;
    const long limit = std::max(timeoutMs, kShortestGiveUpMs);
    wxStopWatch watch;
    while (!condition()) {
        if (watch.Time() > limit) return false;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

// Runs the event loop for a while (lets the window system deliver what it has).
inline void Pump(int ms) {
    wxStopWatch watch;
    while (watch.Time() < ms) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    }
}

// The window's client area as the screen shows it once it has painted.
inline wxImage Capture(wxWindow* window) { return testenv::CaptureWindow(window); }
// A rectangle of the screen (pop-ups: their placed rectangle).
inline wxImage CaptureRect(const wxRect& r) { return testenv::CaptureScreenRect(r); }

}  // namespace widgettest
