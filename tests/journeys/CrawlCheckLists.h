#pragma once
// Lists whose entries each carry a check box, as editable controls of a dialog: a
// list of check boxes (wxCheckListBox) and a tree with check boxes
// (wxTreeListCtrl with wxTL_CHECKBOX, the lists of devices). Their value is the
// set of entries ticked; a user changes it by a click on an entry's box. All on
// the user-interface thread.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

namespace journey {

bool IsCheckList(wxWindow* window);
// The texts of the entries ticked, in the list's order: "Code 128|QR Code".
wxString TickedEntries(wxWindow* window);
// Where the box is drawn that the crawl clicks, on the screen: in a list the first
// entry's not ticked that shows, else the first entry's (in a tree the first entry
// without entries of its own); empty when it is not shown.
wxRect CheckListBoxToClick(wxWindow* window);

}  // namespace journey
