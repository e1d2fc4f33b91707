#pragma once
// Which options an option group (check-box or radio rows) shows and which one
// it checks, from the setting item's lists, without windows.
#include <wx/string.h>

#include <vector>

struct GroupOption {
    wxString value;    // sent to the device
    wxString display;  // the button's text
    // Shown only because it is the current value (neither permitted nor listed
    // as unsupported): a check-box group shows it as a radio button.
    bool onlyAsCurrent = false;
};

struct GroupChoice {
    std::vector<GroupOption> shown;
    int checked = -1;  // index into `shown`, -1 for none
};

// The options of `settingsList` ("value:display|...") in list order: an
// unsupported one only when its number is the current value's number; a
// permitted one (listed in `range`, "a|b") always; any other only when it is
// the current value. The last one found to match the current value is checked.
GroupChoice ChooseGroupOptions(const wxString& settingsList, const wxString& range, const wxString& unsupported,
                               const wxString& current);

// The index of the option whose value is exactly `value`, -1 when none (the
// one checked after ShowValue or a click: never more than one).
int OptionIndexFor(const std::vector<GroupOption>& options, const wxString& value);
