#include "controls/model/ChoiceRules.h"

#include "shell/LayoutMetrics.h"
#include "shell/Parse.h"
#include "shell/Utilities.h"

ComboFill FilterComboOptions(const SettingsItemList& entries, const wxArrayString& permitted,
                             const wxArrayString& unsupported, long current, bool filter) {
    ComboFill fill;
    for (const SettingsListItem* entry : entries) {
        if (filter) {
            const bool offered = unsupported.Index(entry->value, true) != wxNOT_FOUND
                                     ? entry->number == current
                                     : permitted.Index(entry->value, true) != wxNOT_FOUND;
            if (!offered) continue;
        }
        if (entry->number == current) fill.selected = static_cast<int>(fill.options.size());
        fill.options.push_back({entry->display, entry->number});
    }
    return fill;
}

int FindComboSelection(const std::vector<ComboOption>& options, long value) {
    for (size_t i = options.size(); i-- > 0;)
        if (options[i].number == value) return static_cast<int>(i);
    return -1;
}

int FindFirstComboEntry(const std::vector<ComboOption>& options, long value) {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].number == value) return static_cast<int>(i);
    return -1;
}

int ComboListHeight(int count) {
    const int height = count * ScaleToScreen(30);
    return (height > 300 || height <= 30) ? 300 : height;
}

bool OffersCustomEntry(bool hasCommandObject, bool online, bool listRange) {
    return !hasCommandObject || !online || listRange;
}

int CustomComboSelection(const std::vector<ComboOption>& options, long value) {
    if (options.empty()) return -1;
    for (size_t i = 0; i + 1 < options.size(); ++i)
        if (options[i].number == value) return static_cast<int>(i);
    return static_cast<int>(options.size()) - 1;
}

bool SwitchStates::IsOn(const wxString& value) const { return LeadingDecimal(value) != off; }

SwitchStates MakeSwitchStates(const wxString& settingsList, bool online, long minimum, long maximum) {
    SwitchStates states;
    SettingsItemList entries;
    ParseSettingsItems(settingsList, entries, false);
    if (entries.size() == 2) {
        states.offText = entries[0]->display;
        states.off = entries[0]->number;
        states.onText = entries[1]->display;
        states.on = entries[1]->number;
        if (online) {
            if (states.off < minimum || states.off > maximum) states.off = minimum;
            if (states.on < minimum || states.on > maximum) states.on = maximum;
        }
    }
    ClearSettingsItems(entries);
    return states;
}

std::optional<wxString> DecodeUpdateAnswer(const wxString& hex) {
    if (hex.empty() || hex.length() % 2 != 0) return std::nullopt;
    if (HexPairToByte(hex[0], hex[1]) == '0') return std::nullopt;
    std::string bytes;
    for (size_t i = 2; i + 1 < hex.length(); i += 2)
        bytes.push_back(static_cast<char>(HexPairToByte(hex[i], hex[i + 1])));
    return wxString::From8BitData(bytes.data(), bytes.size());
}
