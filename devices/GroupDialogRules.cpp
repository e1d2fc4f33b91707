#include "devices/GroupDialogRules.h"

#include "connection/DeviceInfo.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <climits>

namespace {

// Leading white space, a sign and the digits that follow; anything else ends the
// number, and text without digits reads as 0.
int ReadDecimal(const wxString& text) {
    size_t i = 0;
    while (i < text.length() && wxIsspace(text[i])) ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) value = INT_MAX + 1LL;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

wxString CleanGroupName(const wxString& text) {
    wxString name;
    for (wxUniChar c : text)
        if (c != ';' && c != '=') name += c;
    name.Trim(true).Trim(false);
    return name;
}

bool GroupNameFits(const wxString& text) {
    if (text.length() > kGroupNameMaxLength) return false;
    return platform::WideToCodePage(text.ToStdWstring(), platform::AnsiCodePage()).size() <= kGroupNameMaxLength;
}

MasterListState RefreshMasterList(const std::vector<DeviceRecordPtr>& ticked, const DeviceRecord* remembered) {
    MasterListState state;
    for (const DeviceRecordPtr& r : ticked)
        if (r && r->catalogueModel) state.entries.push_back(r);
    for (size_t i = 0; i < state.entries.size(); ++i)
        if (state.entries[i].get() == remembered) state.selected = static_cast<int>(i);
    if (state.selected < 0 && !state.entries.empty()) state.selected = 0;
    return state;
}

void ArrangeNewGroup(std::vector<DeviceRecordPtr>& devices, const DeviceRecordPtr& master) {
    if (!master) return;
    master->netInfo.groupEnabled = 1;
    master->netInfo.groupRole = 1;
    auto it = std::find(devices.begin(), devices.end(), master);
    if (it != devices.end()) devices.erase(it);
    devices.insert(devices.begin(), master);
    const NetDeviceInfo& m = master->netInfo;
    for (size_t i = 1; i < devices.size(); ++i) {
        NetDeviceInfo& n = devices[i]->netInfo;
        n.groupMode = m.groupMode;
        n.syncMode = m.syncMode;
        n.syncMinimum = m.syncMinimum;
        n.syncMaximum = m.syncMaximum;
        n.groupRole = 2;
    }
}

std::pair<int, int> ParseGroupRange(const wxString& text) {
    const int dash = text.Find('-');
    if (dash > 0) return {ReadDecimal(text.Left(dash)), ReadDecimal(text.Mid(dash + 1))};
    const int both = ReadDecimal(text);
    return {both, both};
}

int ClampGroupMode(int mode, const wxString& rangeText) {
    const auto [lower, upper] = ParseGroupRange(rangeText);
    return lower <= mode && mode <= upper ? mode : lower;
}

std::vector<GroupAttribute> GroupAttributesOf(const NetDeviceInfo& n) {
    std::vector<GroupAttribute> out;
    out.push_back({L"EGPMDE", n.groupMode, wxString(n.groupModeText)});
    if (n.syncModeText[0]) out.push_back({L"EGPSMD", n.syncMode, wxString(n.syncModeText)});
    if (n.syncMinimumText[0]) out.push_back({L"EGPSMI", n.syncMinimum, wxString(n.syncMinimumText)});
    if (n.syncMaximumText[0]) out.push_back({L"EGPSMA", n.syncMaximum, wxString(n.syncMaximumText)});
    return out;
}

void StoreGroupAttributes(NetDeviceInfo& n, const std::map<wxString, wxString>& values) {
    const std::pair<const wchar_t*, int32_t*> fields[] = {
        {L"EGPMDE", &n.groupMode}, {L"EGPSMD", &n.syncMode}, {L"EGPSMI", &n.syncMinimum}, {L"EGPSMA", &n.syncMaximum}};
    for (const auto& [command, field] : fields) {
        auto it = values.find(wxString(command));
        if (it != values.end()) *field = ReadDecimal(it->second);
    }
}
