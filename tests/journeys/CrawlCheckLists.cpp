#include "CrawlCheckLists.h"
#include "JourneySteps.h"

#include <wx/checklst.h>
#include <wx/treelist.h>

#include <gtk/gtk.h>

namespace journey {
namespace {

wxTreeListCtrl* CheckTree(wxWindow* window) {
    auto* tree = dynamic_cast<wxTreeListCtrl*>(window);
    return tree && tree->HasFlag(wxTL_CHECKBOX) ? tree : nullptr;
}

// Where the toolkit draws the check box of a check list's entry: the cell of its
// toggle column, the list's first (empty when the entry is scrolled out of view).
wxRect ToggleCellRect(wxCheckListBox* list, int index) {
    auto* scrolled = static_cast<GtkWidget*>(list->GetHandle());
    GtkWidget* view = scrolled && GTK_IS_BIN(scrolled) ? gtk_bin_get_child(GTK_BIN(scrolled)) : nullptr;
    if (!view || !GTK_IS_TREE_VIEW(view)) return wxRect();
    GtkTreeViewColumn* toggles = gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0);
    if (!toggles) return wxRect();
    GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
    GdkRectangle cell;
    gtk_tree_view_get_cell_area(GTK_TREE_VIEW(view), path, toggles, &cell);
    gtk_tree_path_free(path);
    if (cell.width <= 0 || cell.height <= 0) return wxRect();
    int x = 0, y = 0, sx = 0, sy = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(view), cell.x, cell.y, &x, &y);
    if (!gtk_widget_translate_coordinates(view, scrolled, x, y, &sx, &sy)) return wxRect();
    const wxRect r(list->GetScreenPosition() + wxPoint(sx, sy), wxSize(cell.width, cell.height));
    // Only what the list shows of it: a box half scrolled out is no place to click.
    return VisibleScreenRect(list).Contains(r) ? r : wxRect();
}

}  // namespace

bool IsCheckList(wxWindow* window) { return dynamic_cast<wxCheckListBox*>(window) || CheckTree(window); }

wxString TickedEntries(wxWindow* window) {
    wxArrayString ticked;
    if (auto* list = dynamic_cast<wxCheckListBox*>(window)) {
        for (unsigned i = 0; i < list->GetCount(); ++i)
            if (list->IsChecked(i)) ticked.Add(list->GetString(i));
    } else if (wxTreeListCtrl* tree = CheckTree(window)) {
        for (wxTreeListItem item = tree->GetFirstItem(); item.IsOk(); item = tree->GetNextItem(item))
            if (tree->GetCheckedState(item) == wxCHK_CHECKED) ticked.Add(tree->GetItemText(item));
    }
    return wxJoin(ticked, '|');
}

wxRect CheckListBoxToClick(wxWindow* window) {
    // The first entry not ticked, which every list lets a user tick; else the
    // first, cleared (a list that keeps one entry ticked keeps it only when it is
    // the last).
    if (auto* list = dynamic_cast<wxCheckListBox*>(window)) {
        for (unsigned i = 0; i < list->GetCount(); ++i)
            if (!list->IsChecked(i))
                if (const wxRect box = ToggleCellRect(list, int(i)); !box.IsEmpty()) return box;
        return list->GetCount() > 0 ? ToggleCellRect(list, 0) : wxRect();
    }
    if (wxTreeListCtrl* tree = CheckTree(window)) {
        wxTreeListItem item = tree->GetFirstItem();
        while (item.IsOk() && tree->GetFirstChild(item).IsOk()) item = tree->GetFirstChild(item);
        return item.IsOk() ? TreeListCheckBox(tree, item).rect : wxRect();
    }
    return wxRect();
}

}  // namespace journey
