// Lists, tables, trees and logs as a user sees them. Every such view the crawl meets
// in a unit's windows is judged once in each state it shows:
//   - its columns (or its content) wider than it, or cut by a parent's edge, while
//     no scroll bar across is drawn where a user can reach it, are out of reach;
//   - its rows taller than it (or cut by a parent's edge) while neither a drawn bar
//     a user can reach nor the wheel moves it are out of reach;
//   - the wheel is turned over its rows, a couple of turns and back: a view that can
//     scroll that way must move, and come back. A view that cannot scroll leaves
//     the turns to what is around it (a page scrolls; judged elsewhere).
// The views: report and plain lists, grids, tree lists and data views, the
// program's own drawn lists (the home page's device tree and information list, the
// progress list), its table editors and the multi-line text views.
#include "Crawl.h"
#include "CrawlLists.h"
#include "JourneySteps.h"
#include "ScrollBars.h"

#include "controls/EXPEGPControl.h"
#include "controls/IOCSETControl.h"
#include "controls/ScrollingTable.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "devices/TreeCtrlEx.h"
#include "pages/ui/PageDlg.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/ScrollViews.h"

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/grid.h>
#include <wx/headerctrl.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/treelist.h>
#include <wx/vlbox.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

namespace journey {

namespace {

// The along-parts of `inner` that reach past `outer` across and down (a pixel of
// slack for rounding).
bool PastAcross(const wxRect& inner, const wxRect& outer) {
    return inner.x < outer.x - 1 || inner.GetRight() > outer.GetRight() + 1;
}
bool PastDown(const wxRect& inner, const wxRect& outer) {
    return inner.y < outer.y - 1 || inner.GetBottom() > outer.GetBottom() + 1;
}

// Whether a window around the view moves its content that way: one of the
// toolkit's scrolled windows with more to show than it does.
bool ParentScrolls(wxWindow* parent, int orientation) { return ScrollsItselfNow(parent, orientation); }

}  // namespace

bool WithinReach(const wxRect& screen, wxWindow* view) {
    wxRect need = screen;
    for (wxWindow* p = view->GetParent(); p; p = p->GetParent()) {
        const wxRect client(p->ClientToScreen(wxPoint(0, 0)), p->GetClientSize());
        if (PastDown(need, client)) {
            if (!ParentScrolls(p, wxVERTICAL)) return false;
            // Scrolled, the parent brings each part into its own shown area: what
            // is left to see is whether that area is shown.
            const int top = std::max(need.y, client.y), bottom = std::min(need.GetBottom(), client.GetBottom());
            need.y = top;
            need.height = std::max(1, bottom - top + 1);
        }
        if (PastAcross(need, client)) {
            if (!ParentScrolls(p, wxHORIZONTAL) || !DrawnBarWithinReach(p, wxHORIZONTAL)) return false;
            const int left = std::max(need.x, client.x), right = std::min(need.GetRight(), client.GetRight());
            need.x = left;
            need.width = std::max(1, right - left + 1);
        }
        if (p->IsTopLevel()) break;
    }
    return true;
}

bool DrawnBarWithinReach(wxWindow* view, int orientation) {
    const ShownScrollBar bar = ScrollBarOf(view, orientation);
    return bar.drawn && !bar.screen.IsEmpty() && WithinReach(bar.screen, view);
}

namespace {

// What a user takes a window for among the views that may hold more than they
// show, or null.
const char* ViewKind(wxWindow* w) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return text->IsMultiLine() ? "log" : nullptr;
    if (dynamic_cast<wxTreeCtrl*>(w) || dynamic_cast<CTreeCtrlEx*>(w)) return "tree";
    if (dynamic_cast<wxDataViewCtrl*>(w)) return dynamic_cast<wxTreeListCtrl*>(w->GetParent()) ? "tree" : "list";
    if (dynamic_cast<CScrollingTable*>(w) || dynamic_cast<CIOCSETControlDlg*>(w) || dynamic_cast<CEXPEGPControlDlg*>(w))
        return "table";
    if (dynamic_cast<wxListCtrl*>(w) || dynamic_cast<wxListBox*>(w) || dynamic_cast<wxGrid*>(w) ||
        dynamic_cast<CListCtrlEx*>(w) || dynamic_cast<wxVListBox*>(w) || dynamic_cast<COnLineDeviceInfoStatic*>(w))
        return "list";
    return nullptr;
}

// The window whose content moves up and down: the rows of the progress list, else
// the view itself.
wxWindow* RowsOf(wxWindow* view) {
    if (dynamic_cast<CListCtrlEx*>(view))
        for (wxWindow* c : view->GetChildren())
            if (dynamic_cast<wxVListBox*>(c)) return c;
    return view;
}

// Where the rows stand up and down: the offset shown and the largest it takes.
struct Along {
    bool scrolls = false;  // there is more than is shown
    double value = 0, end = 0;
};

Along VerticalOf(wxWindow* view) {
    Along a;
    if (!view || !Alive(view)) return a;
    if (auto* tree = dynamic_cast<CTreeCtrlEx*>(view)) {
        const auto& c = tree->Content();
        a.scrolls = c.needsScroll;
        a.value = c.scrollOffset;
        a.end = std::max(0, c.trackRect.height - c.thumbRect.height);
        return a;
    }
    if (auto* info = dynamic_cast<COnLineDeviceInfoStatic*>(view)) {
        a.scrolls = info->Scroll().shown && info->Scroll().MaxOffset() > 0;
        a.value = info->ScrollOffset();
        a.end = info->Scroll().MaxOffset();
        return a;
    }
    wxWindow* rows = RowsOf(view);
    const ShownScrollBar bar = ScrollBarOf(rows, wxVERTICAL);
    a.scrolls = ScrollsItselfNow(rows, wxVERTICAL);
    a.value = bar.value;
    a.end = bar.upper - bar.page;
    return a;
}

// The toolkit's content area of a scrolled view on the screen (its rows and
// columns, not its bars); the view's own rectangle for the others.
wxRect ContentArea(wxWindow* view) {
    auto* widget = static_cast<GtkWidget*>(view->GetHandle());
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(widget))) {
            GtkWidget* top = gtk_widget_get_toplevel(content);
            GtkAllocation at;
            gtk_widget_get_allocation(content, &at);
            int x = 0, y = 0, ox = 0, oy = 0;
            if (top && gtk_widget_get_window(top) && gtk_widget_translate_coordinates(content, top, 0, 0, &x, &y)) {
                gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
                return wxRect(ox + x, oy + y, at.width, at.height);
            }
        }
    return view->GetScreenRect();
}

// The width of a view's columns together, in pixels (0 for a view without columns).
int ColumnsWidth(wxWindow* view) {
    int width = 0;
    if (auto* list = dynamic_cast<wxListCtrl*>(view); list && list->InReportView()) {
        for (int c = 0; c < list->GetColumnCount(); ++c) width += list->GetColumnWidth(c);
    } else if (auto* grid = dynamic_cast<wxGrid*>(view)) {
        width = grid->GetRowLabelSize();
        for (int c = 0; c < grid->GetNumberCols(); ++c) width += grid->GetColSize(c);
    } else if (auto* data = dynamic_cast<wxDataViewCtrl*>(view)) {
        for (unsigned c = 0; c < data->GetColumnCount(); ++c)
            if (wxDataViewColumn* column = data->GetColumn(c); column && !column->IsHidden()) width += column->GetWidth();
    }
    return width;
}

bool IsInput(wxWindow* w) {
    return dynamic_cast<wxComboBox*>(w) || dynamic_cast<wxChoice*>(w) || dynamic_cast<wxSpinCtrl*>(w) ||
           dynamic_cast<wxSpinButton*>(w) || dynamic_cast<wxSlider*>(w) || dynamic_cast<CBitmapSlider*>(w) ||
           dynamic_cast<wxTextCtrl*>(w) || dynamic_cast<wxAnyButton*>(w) || dynamic_cast<wxCheckBox*>(w) ||
           dynamic_cast<wxRadioButton*>(w) || dynamic_cast<wxScrollBar*>(w) || dynamic_cast<wxHeaderCtrl*>(w) ||
           NameOf(w).BeforeFirst(' ').Contains(wxT("Header"));
}

// The innermost shown window of `view` at a point of the screen.
wxWindow* InnermostAt(wxWindow* view, const wxPoint& at) {
    for (wxWindow* c : view->GetChildren())
        if (!c->IsTopLevel() && c->IsShownOnScreen() && VisibleScreenRect(c).Contains(at)) return InnermostAt(c, at);
    return view;
}

// Whether a top-level window newer than the view's own covers the point.
bool Covered(wxWindow* view, const wxPoint& at) {
    wxWindow* top = wxGetTopLevelParent(view);
    for (wxWindow* front : ShownTopWindows()) {
        if (front == top) return false;
        if (front->GetScreenRect().Contains(at)) return true;
    }
    return false;
}

// Where a user turns the wheel over a view: over its rows, on the screen and
// uncovered, not on a combo box, field or button inside it, nor on its header or
// bars. None when there is no such point.
wxPoint WheelPoint(wxWindow* view, const wxRect& area) {
    const wxRect shown = VisibleScreenRect(view).Intersect(area);
    if (shown.width < 8 || shown.height < 8) return wxPoint();
    const ShownScrollBar across = ScrollBarOf(view, wxHORIZONTAL), down = ScrollBarOf(view, wxVERTICAL);
    for (const auto& [fx, fy] : {std::pair{2, 2}, std::pair{2, 1}, std::pair{2, 3}, std::pair{1, 2}, std::pair{3, 2},
                                 std::pair{1, 1}, std::pair{1, 3}, std::pair{3, 1}, std::pair{3, 3}}) {
        const wxPoint at(shown.x + shown.width * fx / 4, shown.y + shown.height * fy / 4);
        if ((across.shown && across.screen.Contains(at)) || (down.shown && down.screen.Contains(at))) continue;
        wxWindow* under = InnermostAt(view, at);
        if ((under != view && IsInput(under)) || Covered(view, at)) continue;
        return at;
    }
    return wxPoint();
}

// A focused slider of the view's page that takes the wheel wherever the pointer is.
bool SliderTakesWheel(wxWindow* view) {
    auto* slider = dynamic_cast<CBitmapSlider*>(wxWindow::FindFocus());
    if (!slider || !slider->AcceptsWheel()) return false;
    for (wxWindow* p = view; p && !p->IsTopLevel(); p = p->GetParent())
        if (dynamic_cast<CPageDlg*>(p)) return p->IsDescendant(slider);
    return false;
}

// A window shown beside the modal main window (a page in a pop-up of its own)
// takes the pointer while it shows: the wheel reaches no view outside it until
// the user turns away from it and it hides.
bool PointerHeldByAnotherWindow(wxWindow* view) {
    GtkWidget* grab = gtk_grab_get_current();
    auto* widget = static_cast<GtkWidget*>(view->GetHandle());
    return grab && widget && widget != grab && !gtk_widget_is_ancestor(widget, grab);
}

// The view by its class and where it shows: its settings page, else its window.
std::string NameOfView(wxWindow* view) {
    std::string name = Utf8(NameOf(view).BeforeFirst(' '));
    if (auto* data = dynamic_cast<wxDataViewCtrl*>(view); data && dynamic_cast<wxTreeListCtrl*>(data->GetParent()))
        name = Utf8(NameOf(data->GetParent()).BeforeFirst(' '));
    for (wxWindow* p = view->GetParent(); p; p = p->GetParent()) {
        if (auto* page = dynamic_cast<CPageDlg*>(p); page && page->GetPageDescription())
            return name + " on page " + Utf8(page->GetPageDescription()->m_name);
        if (p->IsTopLevel()) return name + " in " + Utf8(NameOf(p).BeforeFirst(' '));
    }
    return name;
}

std::string Px(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

std::string Describe(const ShownScrollBar& bar) {
    if (!bar.shown) return "no bar";
    std::ostringstream out;
    out << (bar.drawn ? "a drawn bar" : "an overlay indicator") << " at " << Px(bar.screen) << " showing " << bar.value
        << "+" << bar.page << " of " << bar.lower << ".." << bar.upper;
    return out.str();
}

// The window whose unit judges a view met outside the crawl's units (user-interface
// thread): a dialog or menu by its class; in the main window the settings page it
// is on, else the main window's page (the configuration window's view, the home page).
std::string ListsUnitOf(wxWindow* view) {
    wxWindow* top = wxGetTopLevelParent(view);
    CVendrixDlg* main = ProgramWindow();
    if (!main || top != main) return "lists of " + Utf8(NameOf(top).BeforeFirst(' '));
    for (wxWindow* p = view->GetParent(); p && !p->IsTopLevel(); p = p->GetParent())
        if (auto* page = dynamic_cast<CPageDlg*>(p); page && page->GetPageDescription())
            return "lists of page " + Utf8(page->GetPageDescription()->m_name);
    if (CDeviceMainDlg* device = ShownDeviceWindow())
        return "lists of the configuration window's view " + std::to_string(device->View());
    if (main->HomePlaceholder()->IsShown()) return "lists of the home page";
    return "lists of the main window";
}

}  // namespace

// A view met, as judged on the user-interface thread.
struct Crawler::ListView {
    wxWindow* view = nullptr;  // a token off the user-interface thread
    std::string kind, name, measures;
    std::vector<std::pair<std::string, std::string>> gaps;  // found by looking: id, detail
    bool rowsBeyond = false;   // rows beyond its height that it scrolls itself
    bool downBar = false;      // ... with a drawn bar a user can reach
    bool wheel = false;        // the wheel is turned over it in this look
    wxPoint at;                // where
    std::string noWheel;       // why it is not
};

std::vector<Crawler::ListView> Crawler::ListViewsShown(const std::function<Whose(wxWindow*)>& whose) {
    std::vector<ListView> out;
    // Views behind a menu or a toolkit dialog are out of a user's reach for now.
    if (!NativeMenuItems().empty() || NativeDialogShown()) return out;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        if (!w->IsShownOnScreen() || VisibleScreenRect(w).IsEmpty()) return;
        const char* kind = ViewKind(w);
        if (!kind) {
            for (wxWindow* c : w->GetChildren())
                if (!c->IsTopLevel()) walk(c);
            return;
        }
        const wxRect whole = w->GetScreenRect(), shown = VisibleScreenRect(w);
        if (shown.width < 8 || shown.height < 8) return;
        wxWindow* rows = RowsOf(w);
        const bool own = dynamic_cast<CTreeCtrlEx*>(w) || dynamic_cast<COnLineDeviceInfoStatic*>(w);
        const wxRect area = own ? whole : ContentArea(rows);
        const ShownScrollBar across = ScrollBarOf(w, wxHORIZONTAL), down = ScrollBarOf(rows, wxVERTICAL);
        const Along vertical = VerticalOf(w);
        const int columns = ColumnsWidth(w);
        // A view judged once in each state it shows, wherever a page's scrolling
        // has moved it.
        std::ostringstream key;
        key << static_cast<const void*>(w) << "|" << Utf8(NameOf(w)) << "|" << whole.width << "x" << whole.height << "|"
            << shown.width << "x" << shown.height << "|" << area.width << "x" << area.height << "|" << columns << "|" << across.upper - across.lower << "/" << across.page << across.drawn
            << "|" << vertical.scrolls << vertical.end << down.drawn;
        // Asked first: a unit is met wherever its views show, judged or not.
        const Whose verdict = whose(w);
        if (!m_listKeys.insert(key.str()).second || verdict == Whose::AnotherPart) return;

        ListView v;
        v.view = w;
        v.kind = kind;
        v.name = NameOfView(w);
        std::ostringstream measures;
        measures << "shown " << Px(shown) << " of " << Px(whole) << ", content area " << Px(area);
        if (columns > 0) measures << ", columns " << columns << " px wide";
        measures << "; across " << Describe(across) << "; down " << Describe(down);
        v.measures = measures.str();
        const std::string columnsOrContent =
            columns > 0 ? "a column out of reach with no drawn scroll bar: " : "content out of reach across with no drawn scroll bar: ";

        // Across: columns wider than the view, or content it scrolls across, need its
        // bar drawn where a user reaches it; a parent that cuts the view off needs
        // one of its own.
        bool wider = false, barAcross = false;
        if (auto* progress = dynamic_cast<CListCtrlEx*>(w)) {
            for (wxWindow* c : progress->GetChildren())
                if (auto* bar = dynamic_cast<wxScrollBar*>(c); bar && bar->IsShown() && !bar->IsVertical()) {
                    wider = bar->GetRange() > bar->GetThumbSize();
                    barAcross = bar->IsShownOnScreen() && WithinReach(bar->GetScreenRect(), bar);
                }
        } else if (!own) {
            wider = columns > 0 ? columns > area.width + 1 : ScrollsItselfNow(w, wxHORIZONTAL);
            barAcross = DrawnBarWithinReach(w, wxHORIZONTAL);
        }
        if (wider && !barAcross)
            v.gaps.push_back({columnsOrContent + v.name,
                              (columns > 0 ? "its columns are " + std::to_string(columns) + " px wide in "
                                           : std::string("its content is wider than ")) +
                                  std::to_string(area.width) + " px, " + Describe(across)});
        else if ((columns > 0 || wider) && !own) {
            // What the view would show across, as far as its own area goes.
            const int right = wider ? area.GetRight() : std::min(area.GetRight(), area.x + columns - 1);
            const wxRect content(area.x, shown.y + shown.height / 2, std::max(1, right - area.x + 1), 1);
            if (!WithinReach(content, w))
                v.gaps.push_back({columnsOrContent + v.name, "a parent's edge cuts it off at " + Px(shown) +
                                                                 " of its content " + Px(content) +
                                                                 " and nothing around it scrolls across with a drawn bar"});
        }

        // Down: rows beyond its height need a drawn bar or the wheel (judged after
        // the turns), and a parent that cuts it off must scroll.
        v.rowsBeyond = vertical.scrolls;
        v.downBar = own ? vertical.scrolls && whole == shown : DrawnBarWithinReach(rows, wxVERTICAL);
        if (vertical.scrolls &&
            !WithinReach(wxRect(shown.x + shown.width / 2, area.y, 1, std::max(1, area.height)), w))
            v.gaps.push_back({"rows out of reach with neither a drawn scroll bar nor the wheel: " + v.name,
                              "a parent's edge cuts it off at " + Px(shown) + " of its rows " + Px(area) +
                                  " and nothing around it scrolls down"});

        // The wheel: over a view that can scroll down, and once over any other.
        if (vertical.scrolls || m_listsWheeledOnce.insert(w).second) {
            v.at = WheelPoint(w, own ? shown : area);
            if (v.at == wxPoint()) v.noWheel = "no point over its rows that a user turns the wheel at";
            else if (SliderTakesWheel(w)) v.noWheel = "a focused slider of its page takes the wheel";
            else if (PointerHeldByAnotherWindow(w)) v.noWheel = "a window in front holds the pointer while it shows";
            v.wheel = v.noWheel.empty();
        }
        out.push_back(v);
    };
    for (wxWindow* w : FrontWindows()) walk(w);
    return out;
}

void Crawler::CheckLists(const std::string& where) {
    if (!ProgramRunning()) return;
    // The time it takes, so that a part's report shows what the lists add to it.
    struct Timed {
        double& total;
        std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
        ~Timed() { total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count(); }
    } timed{m_listsSeconds};
    // Inside a unit, what it shows is its work. Outside, where every part comes by
    // them, the views of a window are a unit of their own, that window's
    // (ListsUnitOf): judged once, by the part that owns it; the other parts take
    // them as judged in what they show there.
    std::map<std::string, bool> met;  // unit -> this part's
    const std::vector<ListView> views = OnUi<std::vector<ListView>>(
        [&] {
            return ListViewsShown([&](wxWindow* view) {
                if (m_unitDepth > 0) return Whose::ThisPart;
                const std::string unit = ListsUnitOf(view);
                const bool mine = met.emplace(unit, GetParam().parts <= 1 ||
                                                        PartOfUnit(unit, GetParam().parts) == GetParam().part)
                                      .first->second;
                return mine ? Whose::ThisPart : Whose::AnotherPart;
            });
        },
        "the shown lists");
    for (const auto& [unit, mine] : met) {
        if (m_unitsMet.insert(unit).second) Note((mine ? "UNIT " : "unit of another part: ") + unit);
        if (mine) m_unitsDone.insert(unit);
    }
    bool turned = false;
    for (const ListView& v : views) {
        ++m_listsJudged;
        Note("LIST " + v.kind + " " + v.name + ": " + v.measures);
        for (const auto& [id, detail] : v.gaps) Gap(id, where + ": " + detail);
        if (!v.noWheel.empty()) Note("  not wheeled: " + v.noWheel);
        if (!v.wheel) continue;
        ++m_listsWheeled;
        turned = true;
        auto position = [&] { return OnUi<Along>([&] { return VerticalOf(v.view); }); };
        const Along before = position();
        // Down first, unless it shows its end already (a table after a change shows
        // its last rows).
        const bool down = !before.scrolls || before.value < before.end - 0.5;
        const std::string name = v.kind + " " + v.name;
        Send("the wheel " + std::string(down ? "down" : "up") + " over the " + name, [&] { Wheel(v.at, !down, 2); });
        double moved = before.value;
        const bool went = before.scrolls && Poll(
                                                [&] {
                                                    moved = VerticalOf(v.view).value;
                                                    return down ? moved > before.value + 0.5 : moved < before.value - 0.5;
                                                },
                                                3000);
        Send("the wheel back " + std::string(down ? "up" : "down") + " over the " + name, [&] { Wheel(v.at, down, 2); });
        if (!before.scrolls) continue;
        if (!went) {
            Gap("a " + v.kind + " that the wheel does not move: " + v.name,
                where + ": two turns " + (down ? "down" : "up") + " at " + std::to_string(v.at.x) + "," +
                    std::to_string(v.at.y) + " leave it at " + std::to_string(before.value) + " of 0.." +
                    std::to_string(before.end) + " (" + NameUnderPointerNow() + " under the pointer)");
            if (!v.downBar)
                Gap("rows out of reach with neither a drawn scroll bar nor the wheel: " + v.name, where + ": " + v.measures);
            continue;
        }
        ++m_listsScrolled;
        double back = moved;
        if (!Poll(
                [&] {
                    back = VerticalOf(v.view).value;
                    return down ? back < moved - 0.5 : back > moved + 0.5;
                },
                3000))
            Gap("a " + v.kind + " that the wheel does not bring back: " + v.name,
                where + ": moved from " + std::to_string(before.value) + " to " + std::to_string(moved) +
                    ", two turns the other way leave it at " + std::to_string(back));
    }
    if (turned) WaitQuiet();
}

std::string Crawler::NameUnderPointerNow() {
    return Utf8(OnUi<wxString>([] { return NameUnderPointer(); }));
}

void Crawler::WriteListCounts(std::ostream& counts) {
    counts << "lists_judged=" << m_listsJudged << "\nlists_wheeled=" << m_listsWheeled
           << "\nlists_scrolled=" << m_listsScrolled << "\nlists_seconds=" << static_cast<int>(std::lround(m_listsSeconds))
           << "\n";
}

std::string Crawler::ListsLine() const {
    return "\nlists, tables, trees and logs: " + std::to_string(m_listsJudged) + " judged, the wheel turned over " +
           std::to_string(m_listsWheeled) + ", " + std::to_string(m_listsScrolled) + " of them moved by it, in " +
           std::to_string(static_cast<int>(std::lround(m_listsSeconds))) + " s\n";
}

}  // namespace journey
