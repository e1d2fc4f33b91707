#pragma once
// Check boxes of a check-box tree (wxTreeListCtrl) that a click ticks wherever
// they are drawn. The toolkit's tree draws an item's box centred in a row as tall
// as the item's picture, but takes only the box's height from the top of the
// row as the box: in rows taller than the box (the 32-pixel device pictures) a
// click on the lower part of the box would not tick it, and one above it would.
// The tree's pointer presses are therefore taken here.
#include <wx/treelist.h>

#include <functional>

// A press on an item's drawn box selects the item, toggles its box and calls
// `ticked` with it, as the tree's own check event does (the box already shows the
// new state); a press on the rest of the row selects the item without touching
// its box; a press beside the items (the expander, the empty part) is left to the
// tree. The keyboard's Space keeps the tree's own check event.
void TickTreeListBoxesWhereDrawn(wxTreeListCtrl* tree, std::function<void(const wxTreeListItem&)> ticked);

// Where the tree draws an item's check box (the tree's data view's client
// coordinates); empty when the item is not shown.
wxRect TreeListCheckBoxRect(wxTreeListCtrl* tree, const wxTreeListItem& item);
