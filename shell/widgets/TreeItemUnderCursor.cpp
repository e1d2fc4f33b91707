#include "shell/widgets/TreeItemUnderCursor.h"

#include <wx/treectrl.h>
#include <wx/utils.h>

wxTreeItemId SelectTreeItemUnderCursor(wxTreeCtrl* tree, wxWindow* parent, int* hitFlags) {
    if (!tree || !parent) return wxTreeItemId();
    // The cursor in the tree's own coordinates, which its hit test takes.
    const wxPoint point = tree->ScreenToClient(wxGetMousePosition());
    int flags = 0;
    const wxTreeItemId item = tree->HitTest(point, flags);
    if (hitFlags) *hitFlags = flags;
    if (item.IsOk()) tree->SelectItem(item);
    return item;
}
