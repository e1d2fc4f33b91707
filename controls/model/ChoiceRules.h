#pragma once
// The rules of the list and switch rows, without windows: which options a
// drop-down offers and selects, its list height, the custom-number entry, the
// on/off states of a switch and the hex answer of an update button.
#include "description/SettingsList.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <optional>
#include <utility>
#include <vector>

struct ComboOption {
    wxString text;
    long number = 0;
};

struct ComboFill {
    std::vector<ComboOption> options;
    // The entry carrying the value; -1 when none does. The item then keeps its
    // values: the row shows that the value is not among the options instead of
    // pretending the device holds the first one.
    int selected = -1;
};

// The options of a list row: an entry is offered when its value text is one of
// the permitted texts (text compared, not numbers); an entry named unsupported is
// offered only when it carries the current value. `filter` false offers every
// entry (the editable list).
ComboFill FilterComboOptions(const SettingsItemList& entries, const wxArrayString& permitted,
                             const wxArrayString& unsupported, long current, bool filter = true);
// The last offered entry carrying the value, -1 when none.
int FindComboSelection(const std::vector<ComboOption>& options, long value);
// The first entry carrying the value, -1 when none (selecting a value later).
int FindFirstComboEntry(const std::vector<ComboOption>& options, long value);
// The height of a list of `count` entries with its drop-down (30 a line; a
// result of one line or less, or above 300, is 300).
int ComboListHeight(int count);

// The value 0xFFFF marks the custom entry of a list with a free number.
constexpr long kCustomEntryValue = 0xFFFF;
// A free number is offered without a device, offline, or when the device's
// range reply had the form "range_list".
bool OffersCustomEntry(bool hasCommandObject, bool online, bool listRange);
// Which entry of a custom list shows a value: an option (never the last entry)
// or, without a match, the last entry. `options` includes the custom entry when
// there is one.
int CustomComboSelection(const std::vector<ComboOption>& options, long value);

// The off and on states of a switch: two SettingsList entries give them, their
// numbers held to [minimum, maximum] while a device is online; any other list
// keeps ("Off", 0) and ("On", 1).
struct SwitchStates {
    wxString offText = wxT("Off");
    long off = 0;
    wxString onText = wxT("On");
    long on = 1;
    bool IsOn(const wxString& value) const;
};
SwitchStates MakeSwitchStates(const wxString& settingsList, bool online, long minimum, long maximum);

// The reply text carried by an update button's hex answer: used only when it
// has an even, non-zero length and its first byte is not '0'; the following
// pairs are the bytes of the text.
std::optional<wxString> DecodeUpdateAnswer(const wxString& hex);
