#pragma once
// The input of the two Han Xin Code targets: the 36-byte option block, then the data.
#include "symbols/HanXin.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// False when the input is shorter than the block.
inline bool TakeHanXinInput(const uint8_t* input, size_t size, BCHanXinParam& block, std::vector<uint8_t>& data) {
    if (size < sizeof(BCHanXinParam)) return false;
    std::memcpy(&block, input, sizeof block);
    // Data of up to 512 bytes: every mode fits, and the version field still
    // asks for every size up to 84. The longest data and the length limits
    // are the unit tests' (which also run under the sanitizers); here they
    // only made each input slower.
    constexpr size_t kLongestData = 512;
    const size_t length = std::min(size - sizeof block, kLongestData);
    data.assign(input + sizeof block, input + sizeof block + length);
    // Above version 40 the mask is one of the four picked by the input (the low
    // bits of the parity field) rather than searched: the search scores the whole
    // matrix four times, which made an input of the largest sizes three to four
    // times slower than any other. The search runs here for every smaller size,
    // and for every size in the unit tests, whose symbols are compared with
    // another encoder's.
    if (block.version > 40 && block.maskPattern == 0) block.maskPattern = 1 + (block.appendParity & 3);
    return true;
}
