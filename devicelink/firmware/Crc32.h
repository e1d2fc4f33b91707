#pragma once
// The reflected CRC-32 that zlib computes (polynomial 0xEDB88320, preset and final
// complement), continuable: Crc32(b, Crc32(a, 0)) == Crc32(a + b, 0).
#include <cstdint>

namespace qxfw {

uint32_t Crc32(const void* data, uint32_t length, uint32_t previous);

}  // namespace qxfw
