#pragma once
// A virtual report list whose cells carry background colours of their own, as
// OnGetItemColumnAttr gives them.
//
// The toolkit's generic list, the one it uses on GTK, asks a virtual list for one
// attribute per row (OnGetItemAttr) and never for a cell's, so a cell's colour
// would not reach the screen. This list paints the cells' backgrounds itself,
// into its rows' window while the toolkit erases that window's background; the
// toolkit then draws the rows over them as usual: texts, check boxes, images,
// rules, and the selection's colour over a selected row.
#include <wx/listctrl.h>

class CCellColourList : public wxListCtrl {
public:
    // `style` gets wxLC_REPORT and wxLC_VIRTUAL added.
    CCellColourList(wxWindow* parent, wxWindowID id, long style);

private:
    // The background a cell shows (an invalid colour when it has none of its own).
    wxColour CellBackground(long item, long column) const;
    // Where the cell lies in the rows' window (its client coordinates): the
    // column's width by one row's height, as the toolkit lays the rows out.
    wxRect CellRect(long item, long column) const;
    void PaintCellBackgrounds(wxEraseEvent& event);
};
