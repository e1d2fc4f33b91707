/*
 * Gives a window a GTK input grab of its own when it is mapped while another grab is in force, and
 * drops it when the window is unmapped. KeepInputBesideModalWindows connects the two handlers; a
 * mark kept on the widget records that the grab was taken here, so that unmapping removes only a
 * grab that OnMap added.
 */
#include "shell/widgets/ModalGrab.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

const char kGrabbed[] = "vendrix-input-grabbed";

void OnMap(GtkWidget* widget, gpointer) {
    // Only while another window holds the input (a modal loop runs) does this one
    // need a grab of its own on top of it.
    if (!gtk_grab_get_current() || g_object_get_data(G_OBJECT(widget), kGrabbed)) return;
    gtk_grab_add(widget);
    g_object_set_data(G_OBJECT(widget), kGrabbed, widget);
}

void OnUnmap(GtkWidget* widget, gpointer) {
    if (!g_object_get_data(G_OBJECT(widget), kGrabbed)) return;
    g_object_set_data(G_OBJECT(widget), kGrabbed, nullptr);
    gtk_grab_remove(widget);
}

}  // namespace
#endif

void KeepInputBesideModalWindows(wxTopLevelWindow* window) {
#ifdef __WXGTK__
    auto* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    g_signal_connect(widget, "map", G_CALLBACK(OnMap), nullptr);
    g_signal_connect(widget, "unmap", G_CALLBACK(OnUnmap), nullptr);
#else
    (void)window;
#endif
}

bool OwnPopupHoldsKeyboard() {
#ifdef __WXGTK__
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr;
    // Without a display, a seat or a keyboard the answer is false.
    return keyboard && gdk_display_device_is_grabbed(display, keyboard);
#else
    return false;
#endif
}
