#include "devicelink/firmware/Crc32.h"

#include <array>

namespace qxfw {
namespace {

// Built at compile time, so the table is complete before any thread sums anything.
constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32(const void* data, uint32_t length, uint32_t previous) {
    if (length == 0 || data == nullptr) return previous;
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = ~previous;
    for (uint32_t i = 0; i < length; ++i) c = kTable[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
    return ~c;
}

}  // namespace qxfw
