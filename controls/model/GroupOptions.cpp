#include "controls/model/GroupOptions.h"

#include "description/SettingsList.h"
#include "shell/Parse.h"

#include <wx/arrstr.h>

GroupChoice ChooseGroupOptions(const wxString& settingsList, const wxString& range, const wxString& unsupported,
                               const wxString& current) {
    SettingsItemList items;
    ParseSettingsItems(settingsList, items, false);
    wxArrayString permitted, notSupported;
    SplitBarList(range, permitted);
    SplitBarList(unsupported, notSupported);
    const long currentNumber = LeadingDecimal(current);

    GroupChoice choice;
    for (const SettingsListItem* item : items) {
        GroupOption option{item->value, item->display, false};
        bool check = false;
        if (notSupported.Index(item->value) != wxNOT_FOUND) {
            if (item->number != currentNumber) continue;
            check = true;
        } else if (!permitted.IsEmpty() && permitted.Index(item->value) != wxNOT_FOUND) {
            check = item->value == current;
        } else {
            if (item->value != current) continue;
            option.onlyAsCurrent = true;
            check = true;
        }
        choice.shown.push_back(option);
        if (check) choice.checked = static_cast<int>(choice.shown.size()) - 1;
    }
    ClearSettingsItems(items);
    return choice;
}

int OptionIndexFor(const std::vector<GroupOption>& options, const wxString& value) {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].value == value) return static_cast<int>(i);
    return -1;
}
