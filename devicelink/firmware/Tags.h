#pragma once
// Image tags and the record's zero-terminated text fields.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qxfw {

// "boot" 1, "kern" 2, "flah" 3, "appl" 4; 0 for any other 4 characters.
inline uint32_t TypeOfTag(std::string_view tag) {
    static constexpr std::string_view kTags[] = {"boot", "kern", "flah", "appl"};
    for (uint32_t t = 0; t < 4; ++t)
        if (tag == kTags[t]) return t + 1;
    return 0;
}

inline const char* TagOfType(uint32_t type) {
    static const char* const kTags[] = {"boot", "kern", "flah", "appl"};
    return type >= 1 && type <= 4 ? kTags[type - 1] : "";
}

// A text field of a record, up to its terminator or the field's end.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

}  // namespace qxfw
