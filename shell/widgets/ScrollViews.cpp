#include "shell/widgets/ScrollViews.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef __WXGTK__
namespace {

gboolean PassScrollToParent(GtkWidget* widget, GdkEvent* event, gpointer) {
    if (event->type != GDK_SCROLL) return FALSE;
    GtkWidget* combo = gtk_widget_get_ancestor(widget, GTK_TYPE_COMBO_BOX);
    if (GtkWidget* around = combo ? gtk_widget_get_parent(combo) : nullptr) gtk_propagate_event(around, event);
    return TRUE;
}

void PassButtonScrolls(GtkWidget* widget, gpointer) {
    if (GTK_IS_BUTTON(widget)) g_signal_connect(widget, "event", G_CALLBACK(PassScrollToParent), nullptr);
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), PassButtonScrolls, nullptr);
}

}  // namespace
#endif

void UseDrawnScrollBars() {
#ifdef __WXGTK__
    // Overlay bars are drawn over the content only while the pointer is at a
    // view's edge: a user who never passes there does not see that a list has more
    // columns or rows than it shows. The program's own setting outranks the
    // desktop's; the toolkit reads it when it makes a scrolled window.
    if (wxTheApp && wxTheApp->IsGUI())
        if (GtkSettings* settings = gtk_settings_get_default())
            g_object_set(settings, "gtk-overlay-scrolling", FALSE, nullptr);
#endif
}

bool ScrollsItselfNow(wxWindow* window, int orientation) {
#ifdef __WXGTK__
    auto* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget)) return false;
    auto* scrolled = GTK_SCROLLED_WINDOW(widget);
    GtkPolicyType across = GTK_POLICY_AUTOMATIC, down = GTK_POLICY_AUTOMATIC;
    gtk_scrolled_window_get_policy(scrolled, &across, &down);
    if ((orientation == wxVERTICAL ? down : across) == GTK_POLICY_NEVER) return false;
    GtkAdjustment* adjustment = orientation == wxVERTICAL ? gtk_scrolled_window_get_vadjustment(scrolled)
                                                          : gtk_scrolled_window_get_hadjustment(scrolled);
    if (!adjustment) return false;
    // The toolkit's own test for a bar with something to move.
    return gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_lower(adjustment) >
           gtk_adjustment_get_page_size(adjustment);
#else
    if (!window || !window->HasFlag(orientation == wxVERTICAL ? wxVSCROLL : wxHSCROLL)) return false;
    return window->GetScrollRange(orientation) > window->GetScrollThumb(orientation);
#endif
}

wxWindow* WheelViewFor(wxWindow* pointed, wxWindow* stop, int orientation) {
    for (wxWindow* w = pointed; w && w != stop; w = w->GetParent()) {
        if (ScrollsItselfNow(w, orientation)) return w;
        if (w->IsTopLevel()) break;
    }
    return nullptr;
}

void SendWheelTo(wxWindow* view, const wxMouseEvent& turn) {
    if (!view) return;
    wxMouseEvent copy(turn);
    if (auto* from = wxDynamicCast(turn.GetEventObject(), wxWindow))
        copy.SetPosition(view->ScreenToClient(from->ClientToScreen(turn.GetPosition())));
    copy.SetEventObject(view);
    copy.SetId(view->GetId());
    if (view->GetEventHandler()->SafelyProcessEvent(copy)) return;
#ifdef __WXGTK__
    // A view that leaves the wheel to the toolkit (a report list does): its bar
    // moves as the toolkit moves it for a turn over the view itself, three steps
    // a turn.
    auto* widget = static_cast<GtkWidget*>(view->GetHandle());
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget) || turn.GetWheelRotation() == 0) return;
    const bool across = turn.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
    GtkAdjustment* adjustment = across ? gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(widget))
                                       : gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(widget));
    if (!adjustment) return;
    // Down and right are negative and positive turns.
    const bool forward = across ? turn.GetWheelRotation() > 0 : turn.GetWheelRotation() < 0;
    const double step = 3 * gtk_adjustment_get_step_increment(adjustment);
    gtk_adjustment_set_value(adjustment, gtk_adjustment_get_value(adjustment) + (forward ? step : -step));
#endif
}

void PassWheelAround(wxWindow* combo) {
#ifdef __WXGTK__
    auto* widget = combo ? static_cast<GtkWidget*>(combo->GetHandle()) : nullptr;
    if (widget && GTK_IS_COMBO_BOX(widget)) gtk_container_forall(GTK_CONTAINER(widget), PassButtonScrolls, nullptr);
#else
    (void)combo;
#endif
}
