#pragma once
// The module records a device reports about its units ("BPIQRY" for the base,
// "HPIQRY" for the handheld) and the rule that decides whether an image of an
// efp Expand package fits the device.
#include "devicelink/include/QxDataStream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qxfw {

// Lines and items are bounded: a line of this many characters or more ends the
// parse, an item that long ends its list. Every field therefore stays short.
constexpr size_t kMaxModuleLine = 255;
constexpr size_t kMaxModuleItem = 255;

struct ModuleItem {
    uint32_t type = 0;    // 1 to 4 for boot/kern/flah/appl, else the tag's 4 bytes (little-endian)
    uint32_t number = 0;  // after '-'
    std::string name;     // text before the tag
};

struct ModuleRecord {
    std::string module_name;
    std::string version;  // compared over its first 8 characters
    char tag[4] = {};
    std::vector<ModuleItem> items_a;
    std::vector<ModuleItem> items_b;
};

std::vector<ModuleRecord> ParseModuleRecords(std::string_view answer);
std::vector<ModuleItem> ParseModuleItems(std::string_view text);

// strncmp over at most 8 characters, bytes as unsigned values, ending at a zero byte.
int CompareVersion(std::string_view a, std::string_view b);

// Whether an Expand entry fits the device; *usedItemsA tells which item list of the
// matching record held the image's type (1 the first list, 0 the second).
bool MatchEntry(const qxds_expand_entry& entry, const std::vector<ModuleRecord>& base,
                const std::vector<ModuleRecord>& handheld, uint8_t* usedItemsA);

}  // namespace qxfw
