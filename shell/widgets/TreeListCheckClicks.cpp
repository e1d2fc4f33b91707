#include "shell/widgets/TreeListCheckClicks.h"

#include <wx/dataview.h>
#include <wx/renderer.h>

#include <memory>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

wxRect TreeListCheckBoxRect(wxTreeListCtrl* tree, const wxTreeListItem& item) {
    if (!tree || !item.IsOk()) return wxRect();
    wxDataViewCtrl* view = tree->GetDataView();
    const wxRect cell = view->GetItemRect(wxDataViewItem(item.GetID()), view->GetColumn(0));
    if (cell.IsEmpty()) return wxRect();
    // The box at the start of the first column's cell, centred in the row's height.
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(view);
    return wxRect(wxPoint(cell.x, cell.y + (cell.height - box.y) / 2), box);
}

namespace {

struct PressTaker {
    wxTreeListCtrl* tree;
    std::function<void(const wxTreeListItem&)> ticked;

    // True when the press at this point of the data view was taken here.
    bool Press(const wxPoint& at, bool second) {
        wxDataViewCtrl* view = tree->GetDataView();
        wxDataViewItem hit;
        wxDataViewColumn* column = nullptr;
        view->HitTest(at, hit, column);
        const wxTreeListItem item(static_cast<wxTreeListModelNode*>(hit.GetID()));
        const wxRect row = item.IsOk() ? view->GetItemRect(hit, view->GetColumn(0)) : wxRect();
        // The expander and the empty part below the items stay the tree's.
        if (row.IsEmpty() || at.x < row.x) return false;
        tree->Select(item);
        // The second press of a double click has toggled the box already.
        if (second || !TreeListCheckBoxRect(tree, item).Contains(at)) return true;
        tree->CheckItem(item, tree->GetCheckedState(item) == wxCHK_CHECKED ? wxCHK_UNCHECKED : wxCHK_CHECKED);
        if (ticked) ticked(item);
        return true;
    }
};

#ifdef __WXGTK__
gboolean OnButtonPress(GtkWidget* treeView, GdkEventButton* event, gpointer data) {
    if (event->button != 1 || (event->type != GDK_BUTTON_PRESS && event->type != GDK_2BUTTON_PRESS)) return FALSE;
    auto* taker = static_cast<PressTaker*>(data);
    // The press as the data view's client point, the place its item rectangles use.
    const wxPoint at = taker->tree->GetDataView()->ScreenToClient(
        wxPoint(static_cast<int>(event->x_root), static_cast<int>(event->y_root)));
    if (!taker->Press(at, event->type == GDK_2BUTTON_PRESS)) return FALSE;
    // The row becomes the cursor in the pressed column, and the keyboard goes to the
    // tree view, as its own press does: Space then toggles the box.
    GtkTreePath* path = nullptr;
    GtkTreeViewColumn* column = nullptr;
    if (gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(treeView), static_cast<gint>(event->x), static_cast<gint>(event->y),
                                      &path, &column, nullptr, nullptr)) {
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(treeView), path, column, FALSE);
        gtk_tree_path_free(path);
    }
    gtk_widget_grab_focus(treeView);
    return TRUE;
}

void DeleteTaker(gpointer data, GClosure*) { delete static_cast<PressTaker*>(data); }
#endif

}  // namespace

void TickTreeListBoxesWhereDrawn(wxTreeListCtrl* tree, std::function<void(const wxTreeListItem&)> ticked) {
    if (!tree) return;
#ifdef __WXGTK__
    // The tree view takes its presses before the toolkit's window hears of them:
    // the press is asked for ahead of the tree view's own handling.
    auto* taker = new PressTaker{tree, std::move(ticked)};
    g_signal_connect_data(tree->GetDataView()->GtkGetTreeView(), "button-press-event", G_CALLBACK(OnButtonPress), taker,
                          DeleteTaker, GConnectFlags(0));
#else
    (void)ticked;
#endif
}
