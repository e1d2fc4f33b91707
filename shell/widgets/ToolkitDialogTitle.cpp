#include "shell/widgets/ToolkitDialogTitle.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

#include <set>

namespace {

struct Naming {
    wxString title;
    std::set<GtkWidget*> own;  // the program's windows, which keep their titles
};

gboolean OnShow(GSignalInvocationHint*, guint count, const GValue* params, gpointer data) {
    auto* naming = static_cast<Naming*>(data);
    GObject* object = count > 0 ? static_cast<GObject*>(g_value_get_object(&params[0])) : nullptr;
    if (object && GTK_IS_DIALOG(object) && !naming->own.count(GTK_WIDGET(object)))
        gtk_window_set_title(GTK_WINDOW(object), naming->title.utf8_str());
    return TRUE;  // stays hooked until the call ends
}

}  // namespace

void ShowWithToolkitDialogTitle(const wxString& title, const std::function<void()>& show) {
    Naming naming{title, {}};
    for (wxWindow* w : wxTopLevelWindows) naming.own.insert(static_cast<GtkWidget*>(w->GetHandle()));
    const guint signal = g_signal_lookup("show", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(signal, 0, OnShow, &naming, nullptr);
    show();
    g_signal_remove_emission_hook(signal, hook);
}
#else
void ShowWithToolkitDialogTitle(const wxString&, const std::function<void()>& show) { show(); }
#endif
