#pragma once
// The value lists of list controls: "value:display[:extra]|..." and the form
// with a numeric part after "_".
#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

struct SettingsListItem {
    long number = 0;    // the value's leading decimal number, 0 without one
    wxString value;     // sent to the device
    wxString extra;     // a third part, when present
    wxString display;   // shown to the user
};

using SettingsItemList = std::vector<SettingsListItem*>;

// Deletes every entry and empties the list.
void ClearSettingsItems(SettingsItemList& list);
// Empties the array, then appends the "|"-separated parts of the text.
void SplitBarList(const wxString& text, wxArrayString& parts);
// One entry per "|"-separated part; a part is value:display:extra, or with
// `reversed` display:value:extra.
void ParseSettingsItems(const wxString& text, SettingsItemList& list, bool reversed);
// The SettingsList form: named entries, optionally followed by "_" and a numeric
// range list whose expanded values become further entries.
void ParseSettingsList(const wxString& text, SettingsItemList& list);
