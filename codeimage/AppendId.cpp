#include "codeimage/AppendId.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
        table[static_cast<size_t>(i)] = crc;
    }
    return table;
}
constexpr std::array<uint16_t, 256> kTable = MakeTable();

// Identifier bytes keep clear of 0 and 255.
uint8_t Adjust(uint8_t b) { return b == 0 ? 1 : b == 255 ? 254 : b; }

}  // namespace

uint16_t AppendCrc16(const uint8_t* data, int32_t length) {
    uint16_t crc = 0;
    for (int32_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

int32_t GetAppendId(int32_t type, const uint8_t* data, int32_t length, uint8_t* output, int32_t outputLength) {
    if (!output) return 0;
    if (length > 0 && !data) return 0;
    if ((type == 1 || type == 4) && outputLength >= 1) {
        uint8_t parity = 0;
        for (int32_t i = 0; i < length; ++i) parity ^= data[i];
        output[0] = parity;
        return parity * 256;
    }
    if (type == 2 && outputLength >= 2) {
        uint16_t crc = length > 0 ? AppendCrc16(data, length) : 0;
        output[0] = Adjust(static_cast<uint8_t>(crc >> 8));
        output[1] = Adjust(static_cast<uint8_t>(crc));
        return output[0] * 256 + output[1];
    }
    return 0;
}
