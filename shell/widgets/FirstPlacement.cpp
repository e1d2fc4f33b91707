/*
 * Moves the underlying GDK window directly, which must already exist (realized) but not be shown
 * yet (mapped); otherwise nothing moves and the result is false.
 */
#include "shell/widgets/FirstPlacement.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

bool PlaceBeforeFirstShowing(wxWindow* window, const wxPoint& at) {
    auto* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    if (!widget || !gtk_widget_get_realized(widget) || gtk_widget_get_mapped(widget)) return false;
    gdk_window_move(gtk_widget_get_window(widget), at.x, at.y);
    return true;
}
#else
bool PlaceBeforeFirstShowing(wxWindow*, const wxPoint&) { return false; }
#endif
