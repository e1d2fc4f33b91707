#pragma once
// The name a save dialog's choice is written under. The toolkit's chooser gives
// back the name exactly as typed, so "cfg1" would be written without the
// extension that the open dialogs filter on and never be offered again.
#include <wx/string.h>

// The extension of a file-type filter's entry `index` ("Vendrix Files (*.xml)|*.xml"
// gives "xml"; of several patterns "*.xlsx;*.xls", the first): empty when the
// pattern names no single extension ("*", "*.*") or there is no such entry. A
// filter without '|' is its own pattern.
wxString FilterExtension(const wxString& wildcard, int index);

// `path` with the extension of filter entry `index` added when its file name has
// none (a name ending in '.' counts as having none; the dots go). A name that has
// an extension of its own keeps it.
wxString WithFilterExtension(const wxString& path, const wxString& wildcard, int index);
