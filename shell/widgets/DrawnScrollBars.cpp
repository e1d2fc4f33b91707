/*
 * Sets the style and visibility of the scroll bars on the GTK widget behind a window. Both calls
 * go through ScrolledOf and do nothing when the window is null, has no widget yet or is not a
 * scrolled window. On other platforms they are empty.
 */
#include "shell/widgets/DrawnScrollBars.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {
GtkScrolledWindow* ScrolledOf(wxWindow* window) {
    auto* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    return widget && GTK_IS_SCROLLED_WINDOW(widget) ? GTK_SCROLLED_WINDOW(widget) : nullptr;
}
}  // namespace

void DrawScrollBarsAsBars(wxWindow* window) {
    if (GtkScrolledWindow* scrolled = ScrolledOf(window)) gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
}

void ShowScrollBars(wxWindow* window, bool horizontal, bool vertical) {
    GtkScrolledWindow* scrolled = ScrolledOf(window);
    if (!scrolled) return;
    const GtkPolicyType h = horizontal ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER;
    const GtkPolicyType v = vertical ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER;
    GtkPolicyType hNow, vNow;
    gtk_scrolled_window_get_policy(scrolled, &hNow, &vNow);
    // The policy is set only when it differs, so repeated calls with the same choice cause no new
    // layout.
    if (h != hNow || v != vNow) gtk_scrolled_window_set_policy(scrolled, h, v);
}
#else
void DrawScrollBarsAsBars(wxWindow*) {}
void ShowScrollBars(wxWindow*, bool, bool) {}
#endif
