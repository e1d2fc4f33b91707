#pragma once
// The tree item under the mouse cursor, made the tree's selected item: what tree
// dialogs do on a click or double-click before they look at the item.
#include <wx/treebase.h>

class wxTreeCtrl;
class wxWindow;

// None when the tree or the parent is missing or no item lies under the cursor;
// `hitFlags` (when given) gets the hit test's flags.
wxTreeItemId SelectTreeItemUnderCursor(wxTreeCtrl* tree, wxWindow* parent, int* hitFlags = nullptr);
