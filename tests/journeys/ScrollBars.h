#pragma once
// The scroll bars of a view (a list, a table, a tree, a log, a page) as a user
// sees them. The toolkit gives every view with bars a scrolled window of its own;
// its bars are either drawn beside the content (the content is narrowed by the
// bar, the bar shows a trough and a thumb whether or not the pointer is near) or
// overlay indicators drawn over the content's edge, which show only while the
// pointer passes there. An overlay indicator carries the toolkit's style class
// "overlay-indicator" and lies over the content; a drawn bar does neither.
#include <gtk/gtk.h>
#include <wx/gdicmn.h>
#include <wx/scrolwin.h>
#include <wx/window.h>

#include <algorithm>

namespace journey {

// The scroll bar's position, page and range in pixels, as the toolkit's bar shows
// them (a scrolled window of the toolkit's counts in its scroll units).
struct BarRange {
    int position = 0, page = 0, range = 0;
};

inline BarRange ScrollRangeOf(wxWindow* w, int orient) {
    BarRange r{w->GetScrollPos(orient), w->GetScrollThumb(orient), w->GetScrollRange(orient)};
    if (auto* helper = dynamic_cast<wxScrollHelper*>(w)) {
        int ux = 1, uy = 1;
        helper->GetScrollPixelsPerUnit(&ux, &uy);
        const int unit = std::max(1, orient == wxHORIZONTAL ? ux : uy);
        r.position *= unit;
        r.page *= unit;
        r.range *= unit;
    }
    return r;
}

struct ShownScrollBar {
    bool shown = false;  // the toolkit shows a bar (or an indicator) along that direction
    bool drawn = false;  // ... drawn beside the content, not over it
    wxRect screen;       // where the bar is on the screen
    // The bar's adjustment: the view shows [value, value + page) of [lower, upper).
    double value = 0, lower = 0, upper = 0, page = 0;
    // Where on the screen the thumb's middle is, along the bar.
    wxPoint Thumb() const {
        const bool across = screen.width > screen.height;
        const double span = upper - lower > 0 ? upper - lower : 1;
        const double middle = (value - lower + page / 2) / span;
        return across ? wxPoint(screen.x + static_cast<int>(screen.width * middle), screen.y + screen.height / 2)
                      : wxPoint(screen.x + screen.width / 2, screen.y + static_cast<int>(screen.height * middle));
    }
};

// The bar of `view` along `orientation` (wxHORIZONTAL or wxVERTICAL), read on the
// user-interface thread.
inline ShownScrollBar ScrollBarOf(wxWindow* view, int orientation) {
    ShownScrollBar bar;
    auto* widget = view ? static_cast<GtkWidget*>(view->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget)) return bar;
    auto* scrolled = GTK_SCROLLED_WINDOW(widget);
    GtkAdjustment* adjustment = orientation == wxHORIZONTAL ? gtk_scrolled_window_get_hadjustment(scrolled)
                                                            : gtk_scrolled_window_get_vadjustment(scrolled);
    if (adjustment) {
        bar.value = gtk_adjustment_get_value(adjustment);
        bar.lower = gtk_adjustment_get_lower(adjustment);
        bar.upper = gtk_adjustment_get_upper(adjustment);
        bar.page = gtk_adjustment_get_page_size(adjustment);
    }
    GtkWidget* scrollbar = orientation == wxHORIZONTAL ? gtk_scrolled_window_get_hscrollbar(scrolled)
                                                       : gtk_scrolled_window_get_vscrollbar(scrolled);
    if (!scrollbar || !gtk_widget_get_mapped(scrollbar) || !gtk_widget_get_child_visible(scrollbar)) return bar;
    GtkAllocation at;
    gtk_widget_get_allocation(scrollbar, &at);
    if (at.width <= 1 || at.height <= 1) return bar;
    bar.shown = true;
    GtkWidget* top = gtk_widget_get_toplevel(scrollbar);
    int x = 0, y = 0, originX = 0, originY = 0;
    if (!gtk_widget_translate_coordinates(scrollbar, top, 0, 0, &x, &y) || !gtk_widget_get_window(top)) return bar;
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    bar.screen = wxRect(originX + x, originY + y, at.width, at.height);
    // The content's place against the bar's, both in the scrolled window's terms.
    bool overContent = false;
    if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(widget))) {
        int barX = 0, barY = 0, contentX = 0, contentY = 0;
        GtkAllocation contentAt;
        gtk_widget_get_allocation(content, &contentAt);
        if (gtk_widget_translate_coordinates(scrollbar, widget, 0, 0, &barX, &barY) &&
            gtk_widget_translate_coordinates(content, widget, 0, 0, &contentX, &contentY))
            overContent = wxRect(barX, barY, at.width, at.height)
                              .Intersects(wxRect(contentX, contentY, contentAt.width, contentAt.height));
    }
    const bool indicator = gtk_style_context_has_class(gtk_widget_get_style_context(scrollbar), "overlay-indicator");
    bar.drawn = !indicator && !overContent;
    return bar;
}

}  // namespace journey
