#pragma once
// Names of the code types a device reports, from the symbology table file: root
// "setting", its first "Symbologies" child, each "node" child giving "value"
// (decimal) and "name". The first entry of a number wins.
#include <wx/string.h>

#include <map>

using SymbologyNameMap = std::map<int, wxString>;

// False (and an empty map) for a missing or unreadable file or another root.
bool LoadSymbologyNames(const wxString& path, SymbologyNameMap& names);
// The listed name, or "Unknown".
wxString SymbologyName(const SymbologyNameMap& names, int code);
