#include "devicelink/firmware/ModuleRecords.h"

#include <cstring>

#include "devicelink/firmware/Tags.h"

namespace qxfw {
namespace {

uint32_t ItemType(std::string_view tag) {
    if (const uint32_t type = TypeOfTag(tag)) return type;
    const auto* b = reinterpret_cast<const uint8_t*>(tag.data());
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

uint32_t LeadingNumber(std::string_view text) {
    uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return n;
}

}  // namespace

int CompareVersion(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < 8; ++i) {
        const unsigned ca = i < a.size() ? static_cast<uint8_t>(a[i]) : 0;
        const unsigned cb = i < b.size() ? static_cast<uint8_t>(b[i]) : 0;
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

std::vector<ModuleItem> ParseModuleItems(std::string_view text) {
    std::vector<ModuleItem> items;
    while (!text.empty()) {
        const size_t bar = text.find('|');
        std::string_view item = text.substr(0, bar);
        text = bar == std::string_view::npos ? std::string_view{} : text.substr(bar + 1);
        if (item.size() > kMaxModuleItem) break;
        ModuleItem out;
        if (const size_t dash = item.find('-'); dash != std::string_view::npos) {
            out.number = LeadingNumber(item.substr(dash + 1));
            item = item.substr(0, dash);
        }
        if (item.size() < 4) break;
        out.type = ItemType(item.substr(item.size() - 4));
        out.name = std::string(item.substr(0, item.size() - 4));
        items.push_back(std::move(out));
    }
    return items;
}

std::vector<ModuleRecord> ParseModuleRecords(std::string_view answer) {
    std::vector<ModuleRecord> records;
    for (size_t end; (end = answer.find("\r\n")) != std::string_view::npos; answer = answer.substr(end + 2)) {
        const std::string_view line = answer.substr(0, end);
        if (line.size() > kMaxModuleLine) break;
        std::string_view fields[5];
        std::string_view rest = line;
        size_t commas = 0;
        for (; commas < 4; ++commas) {
            const size_t comma = rest.find(',');
            if (comma == std::string_view::npos) break;
            fields[commas] = rest.substr(0, comma);
            rest = rest.substr(comma + 1);
        }
        // A line without all five fields describes no module; the next line may.
        if (commas < 4) continue;
        fields[4] = rest;
        ModuleRecord r;
        r.module_name = std::string(fields[0]);
        r.version = std::string(fields[1]);
        std::memcpy(r.tag, fields[2].data(), std::min<size_t>(4, fields[2].size()));
        if (!fields[3].empty()) r.items_a = ParseModuleItems(fields[3]);
        r.items_b = ParseModuleItems(fields[4]);
        records.push_back(std::move(r));
    }
    return records;
}

bool MatchEntry(const qxds_expand_entry& entry, const std::vector<ModuleRecord>& base,
                const std::vector<ModuleRecord>& handheld, uint8_t* usedItemsA) {
    const std::string_view target = FieldText(entry.target);
    const std::vector<ModuleRecord>* list = nullptr;
    if (target == "s")
        list = &handheld;
    else if (target.empty() || target == "b")
        list = &base;
    else
        return false;
    const std::string_view module = FieldText(entry.module);
    const std::string_view minModule = FieldText(entry.min_module_version);
    const std::string_view minFirst = FieldText(entry.min_first_version);
    for (const ModuleRecord& r : *list) {
        if (r.module_name != module) continue;
        if (!minModule.empty() && CompareVersion(r.version, minModule) < 0) continue;
        if (!minFirst.empty() && CompareVersion(list->front().version, minFirst) < 0) continue;
        const bool useA = !r.items_a.empty();
        if (usedItemsA) *usedItemsA = useA ? 1 : 0;
        for (const ModuleItem& item : useA ? r.items_a : r.items_b)
            if (item.type == entry.type) return true;
    }
    return false;
}

}  // namespace qxfw
