/*
 * Finds what the running wxWidgets/GTK program shows on screen and where, so that journey code can
 * locate controls and drawn items by text, id or kind. FrontWindows picks the windows to search
 * (open pop-up menus, then the innermost modal dialog and newer windows, then the shown top-level
 * windows). FindWindowWhere walks real windows, while FindItem asks ItemsOf for entries that
 * custom widgets, lists, grids and trees draw inside one window. Results carry screen coordinates,
 * clipped by VisibleScreenRect to what ancestors leave visible, except for menu items. The GTK,
 * GDK and X11 helpers cover toolkit dialogs and menus that have no wx window, and compare wx
 * geometry with the server's.
 */
#include "Finder.h"

#include "devices/DeviceStatistics.h"
#include "devices/GroupCtrl.h"
#include "devices/NetUpgradeStatic.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "devices/TreeCtrlEx.h"
#include "pages/ui/TotalInfoStatic.h"
#include "settingcodes/gui/BarcodeToolDlgs.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/XStatic.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "pages/ui/TabNodeStatic.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/treectrl.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <set>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace journey {
namespace {

// The X window of a top-level window, for the close a title bar's button gives.
unsigned long XidOfImpl(wxWindow* w) {
    // Each step may give null (no window, no native handle, a widget not realized yet), and each
    // is passed on. The result is 0 then, and also when GDK's backend is not X11, so callers must
    // treat 0 as "no X window".
    GtkWidget* widget = w ? static_cast<GtkWidget*>(w->GetHandle()) : nullptr;
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    return window && GDK_IS_X11_WINDOW(window) ? gdk_x11_window_get_xid(window) : 0;
}

// Mapped dialogs of the toolkit that are no wx window (file choosers, its message boxes).
std::vector<GtkWidget*> NativeDialogs() {
    std::vector<GtkWidget*> out;
    std::set<GtkWidget*> ours;
    // The program's own top-level widgets are collected first, because a wx dialog may itself be
    // built on a GtkDialog and would otherwise be counted as a toolkit dialog below.
    for (wxWindow* w : wxTopLevelWindows) ours.insert(static_cast<GtkWidget*>(w->GetHandle()));
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
        auto* widget = static_cast<GtkWidget*>(l->data);
        if (GTK_IS_DIALOG(widget) && gtk_widget_get_mapped(widget) && !ours.count(widget)) out.push_back(widget);
    }
    // The list belongs to the caller but the widgets in it do not: only the list is freed, and the
    // returned pointers hold no reference. Use them at once rather than keeping them over event
    // processing.
    g_list_free(all);
    return out;
}



// The row rectangles are in the window's client coordinates; only the corner is converted, since
// the size is the same on the screen.
wxRect ToScreen(wxWindow* window, const RowRect& r) {
    return wxRect(window->ClientToScreen(wxPoint(r.left, r.top)), wxSize(r.Width(), r.Height()));
}

// An item drawn at `rect` of the window's client area.
ShownItem Drawn(wxWindow* w, const wxString& text, const wxRect& rect, const wxString& kind, bool selected = false,
                const wxString& state = wxString()) {
    // The rectangle must be relative to the client area of `w`. The fields enabled and id keep
    // their defaults here; MenuLevel is the one that fills them.
    ShownItem item{text, wxRect(w->ClientToScreen(rect.GetTopLeft()), rect.GetSize()), kind};
    item.selected = selected;
    item.state = state;
    return item;
}

// A text a window draws without a place of its own that we know: the window's
// whole area stands for it.
ShownItem DrawnText(wxWindow* w, const wxString& text, const wxString& kind) {
    return Drawn(w, text, wxRect(wxPoint(0, 0), w->GetClientSize()), kind);
}

// Each node can give two items with the same text, the row first and then its expander. A text
// search without a kind therefore lands on the row, and a caller that wants the expander must name
// its kind.
void TreeNodes(CTreeCtrlEx* tree, const TreeNodeList& list, std::vector<ShownItem>& out) {
    for (const auto& node : list) {
        // Selection is decided by identity of the node object, so two nodes with equal text are
        // still told apart.
        const bool selected = tree->Content().Selected() == node.get();
        if (!node->rowRect.IsEmpty())
            out.push_back(Drawn(tree, node->text, node->rowRect, wxT("device tree node"), selected));
        if (!node->expanderRect.IsEmpty())
            out.push_back(Drawn(tree, node->text, node->expanderRect, wxT("device tree expander"), false,
                                node->expanded ? wxT("expanded") : wxString()));
        // Children of a collapsed node are not visited, so a rectangle they may still hold is not
        // reported.
        if (node->expanded) TreeNodes(tree, node->children, out);
    }
}

// `shown` is true at the roots and stays true only while each ancestor is expanded. Nodes under a
// collapsed parent are still visited but add nothing, even if their rectangles are not empty.
void TitleNodes(CCfgTitlePanelStatic* w, const std::vector<std::unique_ptr<CCfgTitlePanelInfo>>& nodes, bool shown,
                std::vector<ShownItem>& out) {
    for (const auto& node : nodes) {
        if (shown && !node->m_rowRect.IsEmpty()) {
            ShownItem item{node->m_caption, ToScreen(w, node->m_rowRect), wxT("navigation node")};
            item.selected = w->List().m_selected == node.get();
            out.push_back(item);
        }
        if (shown && node->HasChildren() && !node->m_expanderRect.IsEmpty()) {
            ShownItem item{node->m_caption, ToScreen(w, node->m_expanderRect), wxT("navigation expander")};
            if (node->m_expanded) item.state = wxT("expanded");
            out.push_back(item);
        }
        TitleNodes(w, node->m_children, shown && node->m_expanded, out);
    }
}

// Unlike the device tree, the expanded state sits on the row item itself, as no separate expander
// item is made here.
void GroupNodes(CGroupCtrl* tree, const std::vector<std::unique_ptr<CGroupCtrlNodeInfo>>& nodes,
                std::vector<ShownItem>& out) {
    for (const auto& node : nodes) {
        if (!node->rowRect.IsEmpty())
            out.push_back(Drawn(tree, node->label, node->rowRect, wxT("group tree node"),
                                tree->Holder().selected == node.get(), node->expanded ? wxT("expanded") : wxString()));
        if (node->expanded) GroupNodes(tree, node->children, out);
    }
}

// The name/value rows an information panel draws.
void InfoRows(wxWindow* w, const CInfoRowList& rows, std::vector<ShownItem>& out) {
    // Caption and value become two items sharing one rectangle, so either text finds the same
    // place. A row from left 10 to right 110 gives a width of 100.
    for (size_t i = 0; i < rows.Count(); ++i) {
        const InfoRow& row = rows.Row(i);
        wxRect r(row.left, row.top, row.right - row.left, row.bottom - row.top);
        // A row not drawn yet (below the panel's end) has no place: the panel stands for it.
        if (r.IsEmpty()) r = wxRect(wxPoint(0, 0), w->GetClientSize());
        out.push_back(Drawn(w, row.caption, r, wxT("information caption")));
        out.push_back(Drawn(w, row.value, r, wxT("information value")));
    }
}

// `sub` chooses between the popup's main level and its open child level. A level without a menu
// adds nothing, which lets ItemsOf ask for both without checking first.
void MenuLevel(CMenuExPopup* popup, bool sub, std::vector<ShownItem>& out) {
    const CMenuEx* menu = MenuExPopupMenu(popup, sub);
    if (!menu) return;
    // The index counts separators too, because the rectangle functions take the position in the
    // full item list. Skipping a separator must not renumber the items after it.
    for (size_t i = 0; i < menu->Items().size(); ++i) {
        const CMenuEx::Item& item = menu->Items()[i];
        if (item.id == 0) continue;  // a separator
        ShownItem shown{Plain(item.text), sub ? MenuExPopupChildItemRect(popup, i) : MenuExPopupItemRect(popup, i),
                        wxT("menu item"), !item.grayed, item.id};
        out.push_back(shown);
    }
}

bool Visible(wxWindow* w) { return w && w->IsShownOnScreen(); }

// Goes parent first, then children in order, and leaves out the whole subtree of a window that is
// not shown. The visitor cannot stop the walk, so a search has to ignore later calls itself, as
// FindWindowWhere does with spot.found.
void Walk(wxWindow* w, const std::function<void(wxWindow*)>& visit) {
    if (!Visible(w)) return;
    visit(w);
    for (wxWindow* child : w->GetChildren()) Walk(child, visit);
}

// Both sides go through Plain, so "&Save\tCtrl+S" matches "Save". An empty shown text matches
// nothing, but with `prefix` an empty wanted text matches whatever text is not empty.
bool TextMatches(const wxString& shown, const wxString& wanted, bool prefix) {
    const wxString a = Plain(shown), b = Plain(wanted);
    if (a.empty()) return false;
    // A text of several lines (a device in the tree) is also known by its first line.
    const wxString first = Plain(a.BeforeFirst('\n'));
    return prefix ? a.StartsWith(b) || first.StartsWith(b) : a == b || first == b;
}

wxString ClassOf(wxWindow* w) {
    int status = 0;
    // typeid on the dereferenced pointer gives the object's dynamic class, so `w` must point to a
    // live window. The demangled name is allocated with malloc and is released with free below,
    // which also accepts the null of a failed call.
    char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
    const wxString out = status == 0 && name ? wxString::FromUTF8(name) : wxString::FromUTF8(typeid(*w).name());
    std::free(name);
    return out;
}

}  // namespace

// Gives the text as a user reads it: what follows the first tab (a menu's shortcut) is cut, single
// ampersands vanish, a doubled one stays as one, and outer blanks go. "&Open\tCtrl+O" becomes
// "Open", and "A && B" becomes "A & B".
wxString Plain(const wxString& text) {
    wxString s = text.BeforeFirst('\t');
    wxString out;
    for (size_t i = 0; i < s.length(); ++i) {
        if (s[i] == '&') {
            // The extra step of `i` consumes the second ampersand of a pair, which would otherwise
            // be read as the start of a new mnemonic.
            if (i + 1 < s.length() && s[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += s[i];
    }
    out.Trim(true).Trim(false);
    return out;
}

wxString Spot::Describe() const {
    return wxString::Format(wxT("\"%s\" (%s) at %d,%d %dx%d%s"), text, kind, rect.x, rect.y, rect.width, rect.height,
                            enabled ? wxT("") : wxT(", disabled"));
}

std::string PlainClassName(wxWindow* w) {
    const std::string out(ClassOf(w).utf8_str());
    // Cuts at the last "::", so "a::b::C" gives "C"; a class outside any namespace comes back
    // whole.
    const auto colons = out.rfind("::");
    return colons == std::string::npos ? out : out.substr(colons + 2);
}

// Builds class, id and up to 40 characters of the label, as in: wxButton 12 "Start". ControlsOf
// takes the class name back from the part before the first space, so the class must stay first.
wxString NameOf(wxWindow* w) {
    wxString name = ClassOf(w) + wxString::Format(wxT(" %d"), w->GetId());
    const wxString label = Plain(w->GetLabel());
    if (!label.empty()) name += wxT(" \"") + label.Left(40) + wxT("\"");
    return name;
}

std::vector<wxWindow*> ShownTopWindows() {
    std::vector<wxWindow*> out;
    for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && !w->IsBeingDeleted()) out.push_back(w);
    // wxTopLevelWindows holds windows in order of creation, so after the reversal the newest comes
    // first. ModalDialog and FrontWindows both depend on that order.
    std::reverse(out.begin(), out.end());
    return out;
}

wxWindow* ModalDialog() {
    // With nested modal dialogs the newest is met first, and that is the innermost one.
    for (wxWindow* w : ShownTopWindows())
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) return d;
    return nullptr;
}

namespace {
// Open pop-up menus are children of their owner, shown above everything.
std::vector<wxWindow*> OpenPopups() {
    std::vector<wxWindow*> out;
    // Looks through the children of popups as well, so a popup owned by another popup is found
    // too. A hidden child ends the search on its branch.
    std::function<void(wxWindow*)> look = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (!child->IsShown()) continue;
            if (MenuExPopupFromWindow(child)) out.push_back(child);
            look(child);
        }
    };
    for (wxWindow* top : wxTopLevelWindows) look(top);
    return out;
}
}  // namespace

std::vector<wxWindow*> FrontWindows() {
    std::vector<wxWindow*> popups = OpenPopups();
    // While a menu is open only the popups are returned, so a text that also occurs in the window
    // below is not found there by mistake.
    if (!popups.empty()) return popups;
    if (wxWindow* modal = ModalDialog()) {
        // The innermost modal dialog, and any newer non-modal window it opened.
        std::vector<wxWindow*> out;
        // The list runs from newest to oldest and stops after the modal dialog. With a tool window
        // C opened from modal B above main window A, the result is C and B, and A is left out.
        for (wxWindow* w : ShownTopWindows()) {
            out.push_back(w);
            if (w == modal) break;
        }
        return out;
    }
    return ShownTopWindows();
}

// Clips the window by the client area of each ancestor up to its top-level window. A button at x
// 950 with width 100, in a panel whose client area ends at 1000, keeps a width of 50. The result
// is empty for a null, hidden or fully scrolled-out window.
wxRect VisibleScreenRect(wxWindow* window) {
    if (!Visible(window)) return wxRect();
    wxRect r = window->GetScreenRect();
    // A top-level window is not clipped by its parent: a dialog may stand well outside the frame
    // that owns it.
    for (wxWindow* p = window->GetParent(); p && !window->IsTopLevel(); p = p->GetParent()) {
        r.Intersect(wxRect(p->ClientToScreen(wxPoint(0, 0)), p->GetClientSize()));
        if (p->IsTopLevel()) break;
    }
    return r;
}

bool IsVisible(wxWindow* window) { return !VisibleScreenRect(window).IsEmpty(); }

// Tells whether GTK has really placed the widget where wx believes it is. wx stores a new position
// at once, while GTK applies it in a later layout pass, so a click aimed in between could miss.
bool LaidOut(wxWindow* window) {
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget || window->IsTopLevel()) return true;
    if (!gtk_widget_get_mapped(widget)) return false;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* topWindow = top ? gtk_widget_get_window(top) : nullptr;
    int x = 0, y = 0, ox = 0, oy = 0;
    // Coordinates are taken relative to the top-level widget and added to the origin of its GDK
    // window, which gives a screen position that does not come from wx's own record.
    if (!topWindow || !gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y)) return false;
    gdk_window_get_origin(topWindow, &ox, &oy);
    return window->GetScreenPosition() == wxPoint(ox + x, oy + y);
}

bool TreeLaidOut(wxWindow* root) {
    if (root->IsShown() && !LaidOut(root)) return false;
    for (wxWindow* child : root->GetChildren())
        if (!TreeLaidOut(child)) return false;
    return true;
}

// Returns the first match in walk order, parents before children and roots in the order given.
// Without roots it searches FrontWindows. If nothing matches, the Spot comes back with found still
// false.
Spot FindWindowWhere(const std::function<bool(wxWindow*)>& match, std::vector<wxWindow*> roots) {
    if (roots.empty()) roots = FrontWindows();
    Spot spot;
    for (wxWindow* root : roots) {
        Walk(root, [&](wxWindow* w) {
            if (spot.found || !match(w)) return;
            const wxRect r = VisibleScreenRect(w);
            // A match with no visible part does not end the search, so a later match that can be
            // seen still wins.
            if (r.IsEmpty()) return;
            spot.found = true;
            spot.rect = r;
            spot.window = w;
            // windowAt is the window's unclipped corner, while rect is only its visible part; the
            // two differ when a parent cuts off the left or top edge.
            spot.windowAt = w->GetScreenPosition();
            spot.kind = ClassOf(w);
            spot.enabled = w->IsEnabled();
            spot.text = Plain(w->GetLabel());
            // Buttons that show only a picture often have no label, so their tool tip serves as
            // the text.
            if (spot.text.empty()) spot.text = w->GetToolTipText();
        });
        if (spot.found) break;
    }
    return spot;
}

Spot FindControl(const wxString& text, std::vector<wxWindow*> roots) {
    return FindWindowWhere(
        [&](wxWindow* w) {
            // Static texts are skipped so that a caption standing beside a field is not returned
            // in place of a control, and top-level windows so that a dialog's title does not
            // match.
            if (w->IsTopLevel() || dynamic_cast<wxStaticText*>(w)) return false;
            return TextMatches(w->GetLabel(), text, false) || TextMatches(w->GetToolTipText(), text, false);
        },
        roots);
}

Spot FindControlById(int id, std::vector<wxWindow*> roots) {
    return FindWindowWhere([&](wxWindow* w) { return !w->IsTopLevel() && w->GetId() == id; }, roots);
}

// Only the first matching branch runs, so a derived class has to be tested before its base, or the
// base's branch would take it. A window of no known class gives an empty list.
std::vector<ShownItem> ItemsOf(wxWindow* w) {
    std::vector<ShownItem> out;
    if (CMenuExPopup* popup = MenuExPopupFromWindow(w)) {
        MenuLevel(popup, false, out);
        MenuLevel(popup, true, out);
    } else if (auto* tree = dynamic_cast<CTreeCtrlEx*>(w)) {
        // Online devices come before offline ones, so a text that occurs in both groups is found
        // among the online ones first.
        TreeNodes(tree, tree->Content().Online(), out);
        TreeNodes(tree, tree->Content().Offline(), out);
    } else if (auto* title = dynamic_cast<CCfgTitlePanelStatic*>(w)) {
        TitleNodes(title, title->List().m_nodes, true, out);
    } else if (auto* tabs = dynamic_cast<CTabNodeStatic*>(w)) {
        for (const auto& tab : tabs->List().m_nodes)
            if (tab->IsShown() && !tab->m_rect.IsEmpty()) {
                ShownItem item{tab->m_caption, ToScreen(w, tab->m_rect), wxT("navigation tab")};
                item.selected = tabs->List().m_selected == tab.get();
                out.push_back(item);
            }
    } else if (auto* panel = dynamic_cast<CPanel1D2DStatic*>(w)) {
        for (const auto& item : panel->List().Items())
            if (!item->m_rect.IsEmpty()) {
                ShownItem shown{item->m_caption, ToScreen(w, item->m_rect), wxT("switch panel item")};
                shown.selected = panel->List().m_selected == item.get();
                shown.state = item->m_onState ? wxT("on") : wxT("off");
                out.push_back(shown);
            }
    } else if (auto* groups = dynamic_cast<CGroupCtrl*>(w)) {
        GroupNodes(groups, groups->Holder().roots, out);
    } else if (auto* info = dynamic_cast<COnLineDeviceInfoStatic*>(w)) {
        InfoRows(w, info->Rows(), out);
        if (!info->HintText().empty()) out.push_back(DrawnText(w, info->HintText(), wxT("information hint")));
    } else if (auto* totals = dynamic_cast<CTotalInfoStatic*>(w)) {
        InfoRows(w, totals->Rows(), out);
    } else if (auto* statistics = dynamic_cast<CDeviceStatistics*>(w)) {
        for (const wxString& text : {statistics->InformationLine(), statistics->Counts().total, statistics->Counts().success,
                                     statistics->Counts().rate, statistics->Counts().average})
            if (!text.empty()) out.push_back(DrawnText(w, text, wxT("statistics text")));
    } else if (auto* thumbnail = dynamic_cast<CDeviceThumbnail*>(w)) {
        if (!thumbnail->Text().empty()) out.push_back(DrawnText(w, thumbnail->Text(), wxT("device picture text")));
    } else if (auto* chart = dynamic_cast<CXStatic*>(w)) {
        // The chart is read as having exactly two tabs, numbered 0 and 1.
        for (int tab = 0; tab < 2; ++tab)
            out.push_back(Drawn(w, chart->GetTabCaption(tab), chart->GetTabRect(tab), wxT("chart tab"),
                                chart->GetSelectedTab() == tab));
    } else if (auto* density = dynamic_cast<CImageCalcMilStatic*>(w)) {
        // The value is written with eight decimals, so 0.25 is reported as "0.25000000"; a search
        // for it must use the same form.
        out.push_back(DrawnText(w, wxString::Format(wxT("%.8f"), density->Mil()), wxT("code density")));
    } else if (auto* rows = dynamic_cast<CListCtrlEx*>(w)) {
        // Only the first selected row is marked, even if more are selected. The cells have no
        // rectangle of their own here, so each one carries the list's whole client area.
        const long chosen = rows->GetFirstSelected();
        for (long row = 0; row < rows->GetItemCount(); ++row)
            for (int c = 0; c < std::max(1, rows->GetColumnCount()); ++c) {
                ShownItem cell = DrawnText(w, rows->GetItemText(row, c), wxT("list cell"));
                cell.selected = row == chosen;
                out.push_back(cell);
            }
    } else if (auto* batch = dynamic_cast<CNetUpgradeStatic*>(w)) {
        batch->Rows().ForEachRow([&](CNetUpgradeInfo& row) {
            const wxRect r = row.lastDrawn.IsEmpty() ? wxRect(wxPoint(0, 0), w->GetClientSize()) : row.lastDrawn;
            out.push_back(Drawn(w, row.Item().Title(), r, wxT("batch row")));
            if (!row.Item().StateText().empty()) out.push_back(Drawn(w, row.Item().StateText(), r, wxT("batch row status")));
        });
    } else if (auto* list = dynamic_cast<wxListCtrl*>(w)) {
        const int columns = std::max(1, list->GetColumnCount());
        for (long row = 0; row < list->GetItemCount(); ++row) {
            wxRect r;
            // A row for which the control reports no rectangle is left out altogether, as there is
            // no place to point at.
            if (!list->GetItemRect(row, r)) continue;
            for (int c = 0; c < columns; ++c) {
                wxRect cell = r;
                // Only report view has separate cells; in other views the whole item's rectangle
                // is kept.
                if (list->InReportView() && list->GetColumnCount() > 0) list->GetSubItemRect(row, c, cell);
                out.push_back({list->GetItemText(row, c), wxRect(list->ClientToScreen(cell.GetTopLeft()), cell.GetSize()),
                               wxT("list cell")});
            }
        }
    } else if (auto* grid = dynamic_cast<wxGrid*>(w)) {
        wxWindow* cells = grid->GetGridWindow();
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            for (int col = 0; col < grid->GetNumberCols(); ++col) {
                wxRect r = grid->CellToRect(row, col);
                // CellToRect counts from the top of the whole grid, not from the visible part.
                // With the grid scrolled down by 300 pixels, a cell at y 500 stands at 200 in the
                // cell window.
                r.SetTopLeft(grid->CalcScrolledPosition(r.GetTopLeft()));
                out.push_back({grid->GetCellValue(row, col), wxRect(cells->ClientToScreen(r.GetTopLeft()), r.GetSize()),
                               wxT("grid cell")});
            }
    } else if (auto* treeCtrl = dynamic_cast<wxTreeCtrl*>(w)) {
        std::function<void(wxTreeItemId)> visit = [&](wxTreeItemId id) {
            wxRect r;
            if (treeCtrl->GetBoundingRect(id, r, true) && treeCtrl->IsVisible(id))
                out.push_back({treeCtrl->GetItemText(id), wxRect(treeCtrl->ClientToScreen(r.GetTopLeft()), r.GetSize()),
                               wxT("tree item")});
            // The root is entered even when it is not expanded, because a tree may hide its root
            // and still show the items beneath it. Other items are entered only while expanded.
            if (!treeCtrl->IsExpanded(id) && id != treeCtrl->GetRootItem()) return;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = treeCtrl->GetFirstChild(id, cookie); c.IsOk(); c = treeCtrl->GetNextChild(id, cookie))
                visit(c);
        };
        if (treeCtrl->GetRootItem().IsOk()) visit(treeCtrl->GetRootItem());
    }
    for (ShownItem& item : out) item.window = w;
    // Keep only what lies in the window's visible part.
    const wxRect visible = VisibleScreenRect(w);
    // Menu items are not clipped, since a submenu's items need not lie inside the popup's own
    // rectangle. For them `whole` is not set here.
    if (!MenuExPopupFromWindow(w))
        out.erase(std::remove_if(out.begin(), out.end(), [&](ShownItem& item) {
                      // `whole` must be worked out before the clipping on the next line;
                      // afterwards the rectangle would lie inside the visible part every time.
                      item.whole = visible.Contains(item.rect);
                      item.rect.Intersect(visible);
                      return item.rect.IsEmpty();
                  }),
                  out.end());
    return out;
}

ShownItem FindItem(const wxString& text, std::vector<wxWindow*> roots, bool prefix, const wxString& kind) {
    // An open toolkit menu takes every click, as any open menu does.
    const std::vector<ShownItem> native = NativeMenuItems();
    // When a toolkit menu is open its items are the sole candidates: `roots` and `kind` are not
    // looked at, and without a match an empty item is returned instead of searching the windows
    // behind.
    if (!native.empty()) {
        for (const ShownItem& item : native)
            if (TextMatches(item.text, text, prefix)) return item;
        return ShownItem();
    }
    if (roots.empty()) roots = FrontWindows();
    ShownItem found;
    for (wxWindow* root : roots) {
        bool done = false;
        std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
            // `done` stops the recursion at each level once an item is found, and the loop over
            // the roots ends with it, so the first match in walk order is kept.
            if (done || !Visible(w)) return;
            for (const ShownItem& item : ItemsOf(w))
                if ((kind.empty() || item.kind == kind) && TextMatches(item.text, text, prefix)) {
                    found = item;
                    done = true;
                    return;
                }
            for (wxWindow* child : w->GetChildren()) visit(child);
        };
        visit(root);
        if (done) break;
    }
    return found;
}

// Separators, which have id 0, never reach this list, so asking for id 0 finds nothing.
ShownItem FindMenuItemById(int id) {
    for (wxWindow* popup : OpenPopups())
        for (const ShownItem& item : ItemsOf(popup))
            if (item.id == id) return item;
    return ShownItem();
}

// Gathers the texts under `root`, each with a note of where it was found. A text may appear more
// than once, for instance as label and as tool tip, since duplicates are not removed.
std::vector<ShownText> ShownTexts(wxWindow* root) {
    std::vector<ShownText> out;
    Walk(root, [&](wxWindow* w) {
        const wxString at = NameOf(w);
        auto add = [&](const wxString& text, const wxString& what) {
            // Plain only decides whether there is something to read; the text is stored untouched,
            // with its mnemonics and shortcut.
            if (!Plain(text).empty()) out.push_back({at + what, text});
        };
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(w)) add(top->GetTitle(), wxT(" title"));
        if (auto* strip = dynamic_cast<CSkinButtonsStatic*>(w))
            for (const auto& label : strip->Labels()) add(label->text, wxT(" label"));
        if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
            dynamic_cast<CSkinButtonWindow*>(w) || dynamic_cast<wxControl*>(w))
            add(w->GetLabel(), wxString());
        if (auto* text = dynamic_cast<wxTextCtrl*>(w)) add(text->GetValue(), wxT(" value"));
        if (auto* choice = dynamic_cast<wxChoice*>(w))
            for (const wxString& s : choice->GetStrings()) add(s, wxT(" entry"));
        if (auto* combo = dynamic_cast<wxComboBox*>(w))
            for (const wxString& s : combo->GetStrings()) add(s, wxT(" entry"));
        if (auto* box = dynamic_cast<wxListBox*>(w))
            for (const wxString& s : box->GetStrings()) add(s, wxT(" entry"));
        if (auto* list = dynamic_cast<wxListCtrl*>(w); list && list->InReportView())
            for (int c = 0; c < list->GetColumnCount(); ++c) {
                wxListItem column;
                // The mask tells GetColumn which fields to fill in; the text is the one needed
                // here.
                column.SetMask(wxLIST_MASK_TEXT);
                if (list->GetColumn(c, column)) add(column.GetText(), wxT(" column"));
            }
        if (auto* grid = dynamic_cast<wxGrid*>(w)) {
            for (int c = 0; c < grid->GetNumberCols(); ++c) add(grid->GetColLabelValue(c), wxT(" column"));
            for (int r = 0; r < grid->GetNumberRows(); ++r) add(grid->GetRowLabelValue(r), wxT(" row label"));
        }
        for (const ShownItem& item : ItemsOf(w)) add(item.text, wxT(" ") + item.kind);
        add(w->GetToolTipText(), wxT(" tool tip"));
    });
    return out;
}

unsigned long XidOf(wxWindow* w) { return XidOfImpl(w); }

bool NativeDialogShown() { return !NativeDialogs().empty(); }

bool KeyboardWithFront() {
    // The toolkit's own dialog in front (a message box, a file chooser) takes the
    // keys only once it is active itself: the window below it may still be.
    const std::vector<GtkWidget*> native = NativeDialogs();
    if (!native.empty()) return gtk_window_is_active(GTK_WINDOW(native.front()));
    // Else any window of the program: its dialogs, frames and menus are the
    // program's own, and the key goes where the program sends it.
    GList* tops = gtk_window_list_toplevels();
    bool active = false;
    for (GList* l = tops; l; l = l->next)
        if (gtk_window_is_active(GTK_WINDOW(l->data))) active = true;
    g_list_free(tops);
    return active;
}

namespace {

// Whether a widget takes the pointer in a toolkit window of its own (a window of
// its own, or an input window it makes in its parent's, as a text field does).
bool OwnsInputWindow(GtkWidget* widget) {
    if (gtk_widget_get_has_window(widget)) return true;
    GdkWindow* parent = gtk_widget_get_window(widget);
    // gdk_window_peek_children hands out GDK's internal list, so unlike the lists of top-levels it
    // must not be freed.
    for (GList* l = parent ? gdk_window_peek_children(parent) : nullptr; l; l = l->next) {
        gpointer owner = nullptr;
        // GTK stores the owning widget as a GDK window's user data; this links an input window
        // back to its widget.
        gdk_window_get_user_data(GDK_WINDOW(l->data), &owner);
        if (owner == widget) return true;
    }
    return false;
}

}  // namespace

// Tells whether a press at the pointer's present place would reach `target`. It tries three cases
// in turn: the pointer is over the widget or a descendant, over something that cannot pass the
// press on, or inside the area of a widget drawn in its parent's window.
bool UnderPointer(wxWindow* target) {
    GtkWidget* widget = target ? static_cast<GtkWidget*>(target->GetHandle()) : nullptr;
    GdkWindow* own = widget ? gtk_widget_get_window(widget) : nullptr;
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = display ? gdk_seat_get_pointer(gdk_display_get_default_seat(display)) : nullptr;
    if (!own || !pointer) return true;  // nothing to compare with: no reason to wait
    // The X server's innermost window under the pointer, and the widget it belongs to.
    gint x = 0, y = 0;
    GdkWindow* at = gdk_device_get_window_at_position(pointer, &x, &y);
    gpointer owner = nullptr;
    if (at) gdk_window_get_user_data(at, &owner);
    auto* over = static_cast<GtkWidget*>(owner);
    // A composite control may have inner widgets under the pointer, so descendants count as the
    // target itself.
    if (over && (over == widget || gtk_widget_is_ancestor(over, widget))) return true;
    // A widget that takes the pointer in a window of its own has it only there: over
    // the window around it (its own not yet where the toolkit put it), a press would
    // go to that window instead.
    if (OwnsInputWindow(widget) || !over || !gtk_widget_is_ancestor(widget, over)) return false;
    // One drawn in its parent's window takes it inside its allocation.
    gint rx = 0, ry = 0, ox = 0, oy = 0;
    gdk_device_get_position(pointer, nullptr, &rx, &ry);
    gdk_window_get_origin(own, &ox, &oy);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    // For a widget without a window, `own` is the parent's window, so the allocation is added to
    // its origin. The right and bottom edges are excluded: origin 100, offset 10 and width 80
    // accept x from 110 to 189.
    return rx >= ox + a.x && rx < ox + a.x + a.width && ry >= oy + a.y && ry < oy + a.y + a.height;
}

wxPoint ServerScreenPosition(wxWindow* window) {
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    GdkWindow* own = widget ? gtk_widget_get_window(widget) : nullptr;
    // Before the widget is realized there is nothing to ask the server about, so wx's own record
    // is used; a null window gives wxDefaultPosition.
    if (!own) return window ? window->GetScreenPosition() : wxDefaultPosition;
    gint ox = 0, oy = 0;
    gdk_window_get_origin(own, &ox, &oy);  // asks the X server
    // A widget drawn in its parent's window stands at its allocation there.
    if (!gtk_widget_get_has_window(widget)) {
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        ox += a.x;
        oy += a.y;
    }
    return wxPoint(ox, oy);
}

wxString NameUnderPointer() {
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = display ? gdk_seat_get_pointer(gdk_display_get_default_seat(display)) : nullptr;
    if (!pointer) return wxString();
    gint x = 0, y = 0;
    GdkWindow* at = gdk_device_get_window_at_position(pointer, &x, &y);
    // The innermost of the program's windows drawn into that toolkit window or one around it.
    std::function<wxWindow*(wxWindow*, GdkWindow*)> find = [&](wxWindow* w, GdkWindow* gdk) -> wxWindow* {
        // Children are tried before the window itself, because a widget without its own GDK window
        // shares its parent's; otherwise the outer window would be named instead of the one
        // inside.
        for (wxWindow* child : w->GetChildren())
            if (wxWindow* found = find(child, gdk)) return found;
        auto* widget = static_cast<GtkWidget*>(w->GetHandle());
        return widget && gtk_widget_get_window(widget) == gdk ? w : nullptr;
    };
    // If no wx window belongs to the innermost GDK window, which may be a toolkit part such as an
    // input window, the search climbs to the one around it and tries again.
    for (; at; at = gdk_window_get_parent(at))
        for (wxWindow* top : wxTopLevelWindows)
            if (wxWindow* found = find(top, at)) return NameOf(found);
    return wxT("no window of the program");
}

std::vector<ShownItem> NativeMenuItems() {
    std::vector<ShownItem> out;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
        auto* window = static_cast<GtkWidget*>(l->data);
        // GTK puts each open menu into a mapped popup window of its own. Tool tips and similar
        // popups also pass this test, and the check for a GtkMenu child below sorts them out.
        if (!gtk_widget_get_mapped(window) || gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_POPUP)
            continue;
        GtkWidget* menu = gtk_bin_get_child(GTK_BIN(window));
        if (!menu || !GTK_IS_MENU(menu)) continue;
        gint ox = 0, oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* i = items; i; i = i->next) {
            auto* item = static_cast<GtkWidget*>(i->data);
            if (!GTK_IS_MENU_ITEM(item) || GTK_IS_SEPARATOR_MENU_ITEM(item) || !gtk_widget_get_visible(item)) continue;
            gint x = 0, y = 0;
            // The item's corner is translated into the popup window and added to that window's
            // screen origin. Items that cannot be translated are left out.
            if (!gtk_widget_translate_coordinates(item, window, 0, 0, &x, &y)) continue;
            GtkAllocation a;
            gtk_widget_get_allocation(item, &a);
            const gchar* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
            out.push_back({label ? Plain(wxString::FromUTF8(label)).Trim() : wxString(), wxRect(ox + x, oy + y, a.width, a.height),
                           wxT("toolkit menu item"), static_cast<bool>(gtk_widget_is_sensitive(item))});
        }
        g_list_free(items);
    }
    g_list_free(all);
    // GTK marks mnemonics with '_'.
    for (ShownItem& item : out) item.text.Replace(wxT("_"), wxT(""));
    return out;
}

namespace {
// Where a top-level widget's frame stands on the screen, empty while the X
// server does not show it. The toolkit counts a window viewable from its own
// request to map it on; until the window manager has framed and mapped it, its
// geometry can still be the toolkit's first tiny stand-in at the screen's corner.
wxRect ShownFrameOf(GtkWidget* toplevel) {
    GdkWindow* window = toplevel ? gtk_widget_get_window(toplevel) : nullptr;
    if (!window || !gdk_window_is_viewable(window)) return wxRect();
    XWindowAttributes attributes;
    // Asks the X server itself: IsViewable means that the window and its ancestors are mapped,
    // including a frame the window manager has put around it. GDK's own answer above can come too
    // early.
    if (!XGetWindowAttributes(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &attributes) ||
        attributes.map_state != IsViewable)
        return wxRect();
    GdkRectangle frame;
    // The frame extents include the window manager's title bar and borders, unlike the GDK
    // window's own size.
    gdk_window_get_frame_extents(window, &frame);
    return wxRect(frame.x, frame.y, frame.width, frame.height);
}
}  // namespace

wxRect ShownFrame(wxWindow* toplevel) {
    return toplevel ? ShownFrameOf(static_cast<GtkWidget*>(toplevel->GetHandle())) : wxRect();
}

// Describes the first toolkit dialog in GTK's list. `shown` can be true while `rect` is still
// empty, because a dialog GTK has mapped may not be viewable on the server yet; a caller that
// needs its place has to check both.
NativeDialog FrontNativeDialog() {
    NativeDialog n;
    auto dialogs = NativeDialogs();
    if (dialogs.empty()) return n;
    n.shown = true;
    n.rect = ShownFrameOf(dialogs.front());
    const char* t = gtk_window_get_title(GTK_WINDOW(dialogs.front()));
    n.title = t ? wxString::FromUTF8(t) : wxString();
    if (GTK_IS_MESSAGE_DIALOG(dialogs.front())) {
        n.message = true;
        gchar* text = nullptr;
        // g_object_get returns a copy of the string that belongs to the caller, hence the g_free
        // below, which also accepts null.
        g_object_get(dialogs.front(), "text", &text, nullptr);
        n.text = text ? wxString::FromUTF8(text) : wxString();
        g_free(text);
    }
    return n;
}

// Whether the window still exists (a token kept across reads may have gone).
bool Alive(wxWindow* target) {
    bool found = false;
    std::function<void(wxWindow*)> look = [&](wxWindow* w) {
        if (found) return;
        if (w == target) {
            found = true;
            return;
        }
        for (wxWindow* c : w->GetChildren()) look(c);
    };
    for (wxWindow* top : wxTopLevelWindows) look(top);
    return found;
}

// Buttons that end a dialog: pressed last, Cancel before OK.
bool IsCancelLike(const wxString& label, int id) {
    static const wxString texts[] = {wxT("取消"), wxT("Cancel"), wxT("关闭"), wxT("Close"), wxT("退出"),
                                     wxT("Exit"), wxT("Quit"), wxT("否"), wxT("No"), wxT("返回"), wxT("Back")};
    for (const wxString& t : texts)
        if (Plain(label).CmpNoCase(t) == 0) return true;
    return id == wxID_CANCEL || id == wxID_CLOSE || id == wxID_NO || id == 2;
}

// Works as IsCancelLike does: first the whole label, then the id.
bool IsOkLike(const wxString& label, int id) {
    static const wxString texts[] = {wxT("确定"), wxT("OK"), wxT("是"), wxT("Yes"), wxT("确认"), wxT("Confirm")};
    for (const wxString& t : texts)
        if (Plain(label).CmpNoCase(t) == 0) return true;
    return id == wxID_OK || id == wxID_YES || id == 1;
}

// Lists the enabled controls a user could operate under `root`, parents before children, each with
// its visible rectangle and a coarse kind. An empty `kind` means that the window is not listed
// itself, though its children are still visited.
std::vector<ShownControl> ControlsOf(wxWindow* root) {
    std::vector<ShownControl> out;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        if (!w->IsShownOnScreen()) return;
        const wxRect r = VisibleScreenRect(w);
        // Leaving the branch loses nothing, as children are clipped by the same ancestors and
        // could not be visible either.
        if (r.IsEmpty()) return;
        wxString kind;
        // A button strip is tested first and left without a kind, so that the walk goes on to its
        // children and the strip is not listed as a button.
        if (dynamic_cast<CSkinButtonsStatic*>(w)) {
            kind.clear();
        } else if (dynamic_cast<wxButton*>(w) || dynamic_cast<CSkinButtonWindow*>(w)) {
            kind = wxT("button");
        } else if (dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w)) {
            kind = wxT("check");
        } else if (dynamic_cast<wxChoice*>(w) || dynamic_cast<wxComboBox*>(w)) {
            kind = wxT("choice");
        } else if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
            // A read-only or multi-line field gets no kind and so is not listed.
            if (text->IsEditable() && !text->IsMultiLine()) kind = wxT("text");
        } else if (dynamic_cast<wxSpinCtrl*>(w)) {
            kind = wxT("text");
        } else if (dynamic_cast<wxListCtrl*>(w) || dynamic_cast<wxGrid*>(w) || dynamic_cast<wxTreeCtrl*>(w) ||
                   dynamic_cast<wxListBox*>(w)) {
            kind = wxT("list");
        }
        if (!kind.empty() && w->IsEnabled()) {
            ShownControl c;
            c.window = w;
            c.kind = kind;
            c.label = Plain(w->GetLabel());
            if (c.label.empty()) c.label = w->GetToolTipText();
            c.id = w->GetId();
            c.rect = r;
            c.className = NameOf(w).BeforeFirst(' ');
            out.push_back(c);
        }
        // A list or combo box is one control; its parts are not.
        if (kind == wxT("list") || kind == wxT("choice") || kind == wxT("text")) return;
        for (wxWindow* child : w->GetChildren())
            if (!child->IsTopLevel()) walk(child);
    };
    walk(root);
    return out;
}

}  // namespace journey
