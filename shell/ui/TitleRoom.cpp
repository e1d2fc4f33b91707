#include "shell/ui/TitleRoom.h"

#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>

int LeastWidthForTitle(int titleWidth, int barHeight) {
    // Three of the bar's squares on each side of the centred title.
    return std::max(titleWidth, 0) + 6 * std::max(barHeight, 0);
}

int LeastWidthForTitle(const wxString& title, wxWindow* framed) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.MakeBold();
    wxScreenDC dc;
    dc.SetFont(font);
    const wxSize text = dc.GetTextExtent(title.empty() ? wxString(wxT(" ")) : title);
    // A window the window manager has framed tells the height of its title bar.
    int bar = -1;
    if (auto* top = wxDynamicCast(framed, wxTopLevelWindow); top && top->IsShown())
        bar = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, top);
    if (bar <= 0) bar = text.y + 6;
    return LeastWidthForTitle(title.empty() ? 0 : text.x, bar);
}

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

struct LeastWidth {
    int width = 0;
    bool hooked = false;
};

// The box is given its width once it is made and before it is sized for the
// screen: it comes up at that width, not narrow and widened a moment later.
gboolean OnRealize(GSignalInvocationHint*, guint count, const GValue* params, gpointer data) {
    auto* least = static_cast<LeastWidth*>(data);
    GObject* object = count > 0 ? static_cast<GObject*>(g_value_get_object(&params[0])) : nullptr;
    if (!object || !GTK_IS_MESSAGE_DIALOG(object)) return TRUE;
    int width = -1, height = -1;
    gtk_widget_get_size_request(GTK_WIDGET(object), &width, &height);
    if (width < least->width) gtk_widget_set_size_request(GTK_WIDGET(object), least->width, height);
    // One box: the hook goes with it.
    least->hooked = false;
    return FALSE;
}

}  // namespace

int ShowToolkitMessageBoxAtLeast(int width, const std::function<int()>& show) {
    LeastWidth least{width, true};
    const guint signal = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(signal, 0, OnRealize, &least, nullptr);
    const int result = show();
    if (least.hooked) g_signal_remove_emission_hook(signal, hook);
    return result;
}
#else
int ShowToolkitMessageBoxAtLeast(int, const std::function<int()>& show) { return show(); }
#endif
