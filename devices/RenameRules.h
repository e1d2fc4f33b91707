#pragma once
// Renaming a device, without windows: what the rename flow prepares for its
// dialog, the checks of a new alias, the alias message to a reader that keeps its
// own alias and the texts of its answer.
#include "connection/QXDataStreamMnt.h"
#include "devices/HomeRules.h"

#include <cstdint>
#include <functional>
#include <optional>

// The longest alias the dialog takes, in characters.
constexpr int kAliasMaxLength = 18;

struct RenamePlan {
    wxString alias;  // what the dialog starts with
    wxString serialNumber;
    // The networked record of the device keeps its own alias: the new one goes to
    // the device, which must confirm it.
    bool deviceStoresAlias = false;
    wxString macAddress;   // of that networked record
    uint32_t address = 0;  // its IPv4 address (host order): the answer must come from there
};

// A networked record that keeps its own alias starts with that alias; any other
// record with the stored one. A local record is sent to its networked twin (same
// serial number) when that twin keeps its own alias.
RenamePlan PlanRename(const DeviceRecord& record, CQXDataStreamMnt& manager,
                      const std::function<wxString(const wxString& serial)>& storedAlias);

enum class AliasCheck { Ok, BadCharacter, InUse };
// ';' and '=' would break the key=value message and the alias file's entries; an
// alias that another device has is refused unless the device keeps its own.
AliasCheck CheckAlias(const wxString& alias, const RenamePlan& plan,
                      const std::function<bool(const wxString& serial, const wxString& alias)>& isUsed);

// The text form of the alias message; nothing when the device's serial number or
// MAC address would break it (';' or '=').
std::optional<wxString> BuildAliasMessage(const RenamePlan& plan, const wxString& alias, int answerPort);
// What the user is told after the device's answer; empty when it accepted (1).
wxString AliasResultText(int result, const TranslateFn& translate);
