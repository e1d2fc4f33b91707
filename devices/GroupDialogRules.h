#pragma once
// The rules of the group dialogs, without windows: group names, the master
// list, and the group attribute values that the attribute page edits.
#include "connection/QXDataStreamMnt.h"

#include <map>
#include <optional>
#include <vector>

// The longest group name: characters, and bytes in the ANSI code page.
constexpr size_t kGroupNameMaxLength = 128;

// The name with every ';' and '=' removed (they would cut the key=value message
// short or start a key of their own), then trimmed at both ends.
wxString CleanGroupName(const wxString& text);
// At most 128 characters and 128 bytes in the ANSI code page.
bool GroupNameFits(const wxString& text);

// The master list after a refresh: one entry per ticked device that has a
// catalogue model, and which entry is selected (-1 none): the remembered record
// when it is still listed, else the first.
struct MasterListState {
    std::vector<DeviceRecordPtr> entries;
    int selected = -1;
};
MasterListState RefreshMasterList(const std::vector<DeviceRecordPtr>& ticked, const DeviceRecord* remembered);

// The devices of a new group: the master moves to the front and becomes master
// (enable 1, role 1); every other device takes the master's mode values and role 2.
// Write under the device manager's lock when the records are the manager's.
void ArrangeNewGroup(std::vector<DeviceRecordPtr>& devices, const DeviceRecordPtr& master);

// The bounds a range text gives: "lower-upper" when a '-' stands after the first
// character, else the whole text for both; text that is not a number reads as 0.
std::pair<int, int> ParseGroupRange(const wxString& text);
// The mode kept when lower <= mode <= upper, else the lower bound.
int ClampGroupMode(int mode, const wxString& rangeText);

// One group attribute as a pseudo-command of the attribute page.
struct GroupAttribute {
    const wchar_t* command;
    int value;
    wxString range;
};
// EGPMDE always, EGPSMD / EGPSMI / EGPSMA when their range texts are not empty,
// with the record's values (the mode already clamped by the caller).
std::vector<GroupAttribute> GroupAttributesOf(const NetDeviceInfo& info);
// The page's values back into the record's fields: commands found in `values`
// are read as decimal numbers (text that is not a number reads as 0).
void StoreGroupAttributes(NetDeviceInfo& info, const std::map<wxString, wxString>& values);
