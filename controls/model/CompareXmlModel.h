#pragma once
// The comparison of every setting of a device with the values stored in a saved
// settings file: reading the file, the rows a comparison list shows (computed
// without windows, on a worker thread) and copying chosen file values into the
// settings.
#include "controls/model/CompareDefaultModel.h"

#include <map>

// Command name → value text of a settings file; the first entry of a name counts.
using CompareFileValues = std::map<wxString, wxString>;

// Reads a saved settings file (root "Tambel" or "Tamble", "Command" elements with
// "CommandName" and "Value"). False, with `values` untouched, for a file that
// cannot be read or has another root.
bool LoadCompareFile(const wxString& path, CompareFileValues& values);

// The rows of the page description of the item's command object in descending
// command-name order: settings missing from the file or differing from it when
// `showUnmatched`, those equal to it when `showMatched`. `defaultText` holds the
// file's value; the password of the wireless network shows as asterisks.
std::vector<CompareRow> BuildCompareXmlRows(CCmdNameXmlInfo* boundItem, const CompareFileValues& values,
                                            bool showUnmatched, bool showMatched);

// Gives every item whose file value differs from its current value the file's
// value (a pending change for the next save) and lets its row show it. Returns
// how many changed.
int CloneFileValues(const std::vector<CCmdNameXmlInfo*>& items, const CompareFileValues& values);
