#pragma once
// What the edits of the setting rows share (CrawlRows.cpp, CrawlPopups.cpp).
#include "Crawl.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

namespace journey {

// A row found on a shown page, with the windows a user edits it through.
struct Crawler::RowToEdit {
    wxString command, kind, page;
    wxString list, listKey;  // the page file's list of the row and its text key
    wxWindow* value = nullptr;  // the field, combo, switch or the part's field
    wxRect rect;
    wxWindow* slider = nullptr;
    std::vector<std::pair<wxString, wxRect>> options;  // a radio group's: caption, place
    std::vector<bool> chosen;
    std::string part;  // the assembled row's part edited
    bool lastEntry = false;  // a combo showing its last entry
    std::string shown;       // what a table's field shows
    bool clipped = false;    // not wholly in the page's shown part
    wxRect pageRect;         // the page's shown part
    int top = 0;             // where the row's value begins on the screen, shown or not
};

// An edit made on a pop-up page, to be taken back once the pop-up has gone and
// shows again.
struct Crawler::PopupEdit {
    RowToEdit row;    // as it was found when it was edited
    std::string was;  // the device's value before the edit
    HeldEdit edit;    // the edit as it was made
};

}  // namespace journey
