#pragma once
// The name a save dialog's choice is written under. The toolkit's chooser gives
// back the name exactly as typed, so "cfg1" or "cfg.old" would be written without
// the extension that the open dialogs filter on and never be offered again.
#include <wx/string.h>

// What decides the format of the file a save writes.
enum class SaveFileType {
    // The format is the chosen file type's whatever the name says (settings files,
    // logs, documents): the name always ends in that type's extension.
    Fixed,
    // The name's own extension chooses the format (pictures, the result report):
    // the chosen type's extension only completes a name typed without one.
    ByExtension,
};

// The extension of a file-type filter's entry `index` ("Vendrix Files (*.xml)|*.xml"
// gives "xml"; of several patterns "*.xlsx;*.xls", the first): empty when the
// pattern names no single extension ("*", "*.*") or there is no such entry. A
// filter without '|' is its own pattern.
wxString FilterExtension(const wxString& wildcard, int index);

// The extension of a file name: what follows its last dot, unless that dot opens
// the name (".hidden"); empty for a name ending in a dot.
wxString NameExtension(const wxString& fileName);

// `path` as it is written for filter entry `index`. Trailing dots of the name go
// when an extension is added. A name without an extension gets the entry's; with
// `Fixed`, so does a name whose extension is none of the entry's patterns
// (compared without regard to case): "cfg.old" is written as "cfg.old.xml". A
// path naming no file, or an entry without a single extension, stays as it is.
wxString WithFilterExtension(const wxString& path, const wxString& wildcard, int index, SaveFileType type);
