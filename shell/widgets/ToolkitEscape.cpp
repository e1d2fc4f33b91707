#include "shell/widgets/ToolkitEscape.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    (*static_cast<std::function<void()>*>(data))();
    return TRUE;
}

void ForgetEscape(gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void OnToolkitEscape(wxWindow* popup, std::function<void()> escape) {
    auto* widget = popup ? static_cast<GtkWidget*>(popup->GetHandle()) : nullptr;
    if (!widget || !escape) return;
    g_signal_connect_data(widget, "key-press-event", G_CALLBACK(OnKeyPress),
                          new std::function<void()>(std::move(escape)), ForgetEscape, GConnectFlags(0));
}
#else
void OnToolkitEscape(wxWindow*, std::function<void()>) {}
#endif
