#include "Covered.h"
#include "ScrollBars.h"

#include "CrawlScreen.h"
#include "Finder.h"
#include "pages/ui/NavWidget.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

namespace journey {
namespace {

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

std::string RectText(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}


// A window as a user names it: its class, the program's own id (not one the toolkit
// numbered, which differs from run to run) and what it says or its tooltip.
std::string Named(wxWindow* w) {
    std::string name = PlainClassName(w);
    if (w->GetId() > 0) name += " " + std::to_string(w->GetId());
    wxString label = Plain(w->GetLabel());
    if (label.empty()) label = w->GetToolTipText();
    if (!label.empty()) name += " \"" + Utf8(label.Left(40)) + "\"";
    return name;
}

// What a user works with: buttons and tabs (the toolkit's and the program's own),
// check boxes, fields, lists, tables and trees, combo boxes, sliders, and the
// navigation's tiles and tabs.
bool IsControl(wxWindow* w) {
    return dynamic_cast<wxAnyButton*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
           dynamic_cast<wxChoice*>(w) || dynamic_cast<wxTextCtrl*>(w) || dynamic_cast<wxSpinCtrl*>(w) ||
           dynamic_cast<wxSpinCtrlDouble*>(w) || dynamic_cast<wxSlider*>(w) || dynamic_cast<wxListBox*>(w) ||
           dynamic_cast<wxVListBox*>(w) || dynamic_cast<wxListCtrl*>(w) || dynamic_cast<wxTreeCtrl*>(w) ||
           dynamic_cast<wxGrid*>(w) || dynamic_cast<CSkinButtonWindow*>(w) || dynamic_cast<CNavWidget*>(w);
}

// A window that offers a user nothing, disabled itself and without text or
// tooltip, only paints a backdrop for other windows to stand on (the home page's
// filler that paints the free part of its top bar under the search field): no
// control a window can hide.
bool Backdrop(wxWindow* w) {
    return !w->IsThisEnabled() && Plain(w->GetLabel()).empty() && w->GetToolTipText().empty();
}

// One window as the toolkit paints it.
struct Painted {
    wxWindow* window = nullptr;
    int order = 0;       // its place in the toolkit's painting, the first painted first
    int parentOrder = -1;  // its parent's (-1: the top-level window)
    wxRect whole;        // where the toolkit placed it, on the screen
    wxRect shown;        // the part the widgets around it show
    bool control = false;
};

// The toolkit's painting of a top-level window: every mapped widget in the order it
// is painted (a container paints itself, then its children in their order, each
// inside its own place and its parents'), with what of it shows.
struct Painting {
    std::unordered_map<GtkWidget*, int> order;
    std::unordered_map<GtkWidget*, wxRect> whole, shown;
};

Painting PaintingOf(wxWindow* top) {
    Painting p;
    auto* root = static_cast<GtkWidget*>(top->GetHandle());
    GdkWindow* rootWindow = root ? gtk_widget_get_window(root) : nullptr;
    if (!rootWindow || !gtk_widget_get_mapped(root)) return p;
    int ox = 0, oy = 0;
    gdk_window_get_origin(rootWindow, &ox, &oy);
    int next = 0;
    std::function<void(GtkWidget*, const wxRect&)> paint = [&](GtkWidget* w, const wxRect& around) {
        if (!gtk_widget_get_mapped(w)) return;
        int x = 0, y = 0;
        if (!gtk_widget_translate_coordinates(w, root, 0, 0, &x, &y)) return;
        GtkAllocation a;
        gtk_widget_get_allocation(w, &a);
        const wxRect whole(ox + x, oy + y, a.width, a.height);
        wxRect shown = whole;
        shown.Intersect(around);
        p.order[w] = next++;
        p.whole[w] = whole;
        p.shown[w] = shown;
        if (!GTK_IS_CONTAINER(w)) return;
        std::vector<GtkWidget*> children;
        gtk_container_forall(
            GTK_CONTAINER(w), [](GtkWidget* c, gpointer list) { static_cast<std::vector<GtkWidget*>*>(list)->push_back(c); },
            &children);
        for (GtkWidget* c : children) paint(c, shown);
    };
    GtkAllocation a;
    gtk_widget_get_allocation(root, &a);
    paint(root, wxRect(ox, oy, a.width, a.height));
    return p;
}

// The shown windows below `top`, in the order the toolkit paints them; a control's
// parts are the control.
std::vector<Painted> PaintedWindows(wxWindow* top) {
    std::vector<Painted> out;
    const Painting painting = PaintingOf(top);
    if (painting.order.empty()) return out;
    std::function<void(wxWindow*, int)> walk = [&](wxWindow* w, int parentOrder) {
        for (wxWindow* c : w->GetChildren()) {
            if (c->IsTopLevel() || !c->IsShown()) continue;
            auto* widget = static_cast<GtkWidget*>(c->GetHandle());
            const auto order = painting.order.find(widget);
            if (order == painting.order.end()) continue;  // not mapped: not painted
            Painted p;
            p.window = c;
            p.order = order->second;
            p.parentOrder = parentOrder;
            p.whole = painting.whole.at(widget);
            p.shown = painting.shown.at(widget);
            p.control = IsControl(c) && !Backdrop(c);
            if (p.shown.IsEmpty()) continue;
            out.push_back(p);
            if (!p.control) walk(c, p.order);
        }
    };
    walk(top, -1);
    std::sort(out.begin(), out.end(), [](const Painted& a, const Painted& b) { return a.order < b.order; });
    return out;
}


bool Inside(wxWindow* w, wxWindow* around) {
    for (wxWindow* p = w; p; p = p->IsTopLevel() ? nullptr : p->GetParent())
        if (p == around) return true;
    return false;
}

// Whether a scroll bar a user sees, of a window round the control that the covering
// window is not inside, can move the control to where that window leaves room for
// it in the scrolled window's shown part (scrolling moves the control, not that
// window).
bool ScrollingUncovers(const Painted& control, const Painted& over) {
    for (wxWindow* s = control.window->GetParent(); s && !s->IsTopLevel(); s = s->GetParent()) {
        if (Inside(over.window, s)) break;
        wxRect view(s->ClientToScreen(wxPoint(0, 0)), s->GetClientSize());
        view.Intersect(VisibleScreenRect(s));
        for (const int orient : {wxHORIZONTAL, wxVERTICAL}) {
            if (view.IsEmpty() || !DrawnScrollBar(s, orient)) continue;
            const bool across = orient == wxHORIZONTAL;
            const int v0 = across ? view.x : view.y, v1 = v0 + (across ? view.width : view.height);
            const int w0 = across ? over.shown.x : over.shown.y, w1 = w0 + (across ? over.shown.width : over.shown.height);
            const int c = across ? control.whole.x : control.whole.y;
            const int length = across ? control.whole.width : control.whole.height;
            const BarRange bar = ScrollRangeOf(s, orient);
            const int last = std::max(0, bar.range - bar.page);
            // The room before the covering window and the room after it: the control
            // moved by d (the bar moved by d) stands at c - d.
            for (const auto& [a, b] : {std::pair{v0, std::min(w0, v1)}, std::pair{std::max(w1, v0), v1}}) {
                if (b - a < length) continue;
                const int dLow = std::max(c - (b - length), -bar.position);
                const int dHigh = std::min(c - a, last - bar.position);
                if (dLow <= dHigh) return true;
            }
        }
    }
    return false;
}

}  // namespace

std::string CoverLayoutKey(wxWindow* root) {
    std::string key;
    for (const Painted& p : PaintedWindows(wxGetTopLevelParent(root)))
        key += std::to_string(reinterpret_cast<uintptr_t>(p.window)) + ":" + RectText(p.shown) + "/" +
               RectText(p.whole) + ";";
    return std::to_string(std::hash<std::string>()(key));
}

std::vector<TextFitFinding> ControlsCovered(wxWindow* root) {
    std::vector<TextFitFinding> out;
    if (!root || !root->IsShownOnScreen()) return out;
    wxWindow* topLevel = wxGetTopLevelParent(root);
    const std::vector<Painted> painted = PaintedWindows(topLevel);
    const std::string in = PlainClassName(topLevel);
    for (const Painted& c : painted) {
        if (!c.control || !Inside(c.window, root)) continue;
        // The windows painted after the control, each named once: a window inside
        // one that lies over the control is that window's part.
        std::set<int> covering;
        for (const Painted& w : painted) {
            // What is painted before the control lies under it: its parents (a panel
            // round it, a scrolled window's viewport) always, a group's frame made
            // before the controls it draws round.
            if (w.order <= c.order) continue;
            if (covering.count(w.parentOrder)) {
                covering.insert(w.order);
                continue;
            }
            wxRect part = c.shown;
            part.Intersect(w.shown);
            // A pixel of slack for rounding.
            if (part.width <= 1 || part.height <= 1) continue;
            if (ScrollingUncovers(c, w)) continue;
            covering.insert(w.order);
            out.push_back({"control covered: " + Named(c.window) + " by " + Named(w.window) + " in " + in,
                           Named(c.window) + " at " + RectText(c.whole) + " (shown " + RectText(c.shown) + ") under " +
                               Named(w.window) + " at " + RectText(w.shown) + ": " + std::to_string(part.width) + "x" +
                               std::to_string(part.height) + " covered"});
        }
    }
    return out;
}

}  // namespace journey
