#include "UiThread.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <glib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace journey {

bool ProgramRunning();

namespace {

struct Call {
    std::function<void()> read;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

gboolean RunCall(gpointer data) {
    auto* call = static_cast<std::shared_ptr<Call>*>(data);
    (*call)->read();
    {
        std::lock_guard<std::mutex> lock((*call)->mutex);
        (*call)->finished = true;
    }
    (*call)->done.notify_all();
    return G_SOURCE_REMOVE;
}

void FreeCall(gpointer data) { delete static_cast<std::shared_ptr<Call>*>(data); }

std::atomic<unsigned long> g_releases{0};
std::atomic<unsigned long> g_keys{0};  // key presses and releases
int g_xiOpcode = -1;

GdkFilterReturn CountReleases(GdkXEvent* raw, GdkEvent*, gpointer) {
    auto* event = static_cast<XEvent*>(raw);
    if (event->type == ButtonRelease || event->type == KeyRelease) ++g_releases;
    if (event->type == KeyPress || event->type == KeyRelease) ++g_keys;
    if (event->type == GenericEvent && event->xcookie.extension == g_xiOpcode) {
        const int type = event->xcookie.evtype;
        if (type == XI_ButtonRelease || type == XI_KeyRelease) ++g_releases;
        if (type == XI_KeyPress || type == XI_KeyRelease) ++g_keys;
    }
    return GDK_FILTER_CONTINUE;
}

std::mutex g_paintLock;
std::set<GdkFrameClock*> g_painted;        // under g_paintLock

void CountFrame(GdkFrameClock* clock, gpointer) {
    std::lock_guard<std::mutex> lock(g_paintLock);
    g_painted.insert(clock);
}

// Asks the newest shown top-level window that the display shows for a frame:
// the toolkit moves, shows and paints windows in its frames, after the events
// that asked for it were handled. (A window below a modal one gets no frames
// while it needs none, so only the one in front is waited for.) The clocks asked.
std::set<GdkFrameClock*> RequestFrames() {
    std::set<GdkFrameClock*> requested;
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend() && requested.empty(); ++it) {
        wxWindow* w = *it;
        if (!w->IsShown()) continue;
        GtkWidget* widget = static_cast<GtkWidget*>(w->GetHandle());
        GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
        if (!window || !gdk_window_is_viewable(window)) continue;
        GdkFrameClock* clock = gdk_window_get_frame_clock(window);
        if (!clock) continue;
        // Marked on the clock itself: a new window's clock may take a gone one's address.
        if (!g_object_get_data(G_OBJECT(clock), "journey-watched")) {
            g_object_set_data(G_OBJECT(clock), "journey-watched", GINT_TO_POINTER(1));
            g_signal_connect(clock, "after-paint", G_CALLBACK(CountFrame), nullptr);
        }
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
        requested.insert(clock);
    }
    return requested;
}

}  // namespace

bool RunOnUi(const std::function<void()>& read, const char* what, int timeoutMs) {
    auto call = std::make_shared<Call>();
    call->read = read;
    // Below the toolkit's own drawing and wx's idle work: the read sees the
    // windows as the last handled event left them.
    g_main_context_invoke_full(nullptr, G_PRIORITY_LOW, RunCall, new std::shared_ptr<Call>(call), FreeCall);
    std::unique_lock<std::mutex> lock(call->mutex);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!call->done.wait_for(lock, std::chrono::milliseconds(50), [&] { return call->finished; })) {
        // A program that has ended runs no more reads; that is no fault of the read.
        if (!ProgramRunning()) return false;
        if (std::chrono::steady_clock::now() > end) break;
    }
    if (call->finished) return true;
    ADD_FAILURE() << "the program's user-interface thread did not take " << what << " within " << timeoutMs
                  << " ms: it is busy and handles no events";
    return false;
}

void WatchInput() {
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        int event = 0, error = 0;
        XQueryExtension(gdk_x11_display_get_xdisplay(display), "XInputExtension", &g_xiOpcode, &event, &error);
    }
    gdk_window_add_filter(nullptr, CountReleases, nullptr);
}

unsigned long InputReleasesSeen() { return g_releases.load(); }

unsigned long InputKeysSeen() { return g_keys.load(); }

void Settle() {
    // A frame of every shown window first: windows shown or moved by the events
    // handled so far are where they are shown once the toolkit has laid them out.
    // Two frames of each window: a frame already under way when asked may have
    // begun before the change it should show.
    for (int round = 0; round < 2 && ProgramRunning(); ++round) {
        {
            std::lock_guard<std::mutex> lock(g_paintLock);
            g_painted.clear();
        }
        const std::set<GdkFrameClock*> requested =
            OnUi<std::set<GdkFrameClock*>>([] { return RequestFrames(); }, "a request for a frame");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(g_paintLock);
                if (std::includes(g_painted.begin(), g_painted.end(), requested.begin(), requested.end())) break;
            }
            if (std::chrono::steady_clock::now() > end || !ProgramRunning()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Two quiet passes in a row: work handled in the first may post more.
    int quiet = 0;
    for (int pass = 0; pass < 200 && quiet < 2; ++pass) {
        const bool pending = OnUi<bool>([] {
            return (wxTheApp && wxTheApp->HasPendingEvents()) || g_main_context_pending(nullptr);
        }, "a check for pending work");
        quiet = pending ? 0 : quiet + 1;
    }
    // What the program asked of the X server (a released grab, a moved window)
    // has been done before the next input arrives there.
    RunOnUi([] { gdk_display_sync(gdk_display_get_default()); }, "a round trip to the X server");
}

}  // namespace journey
