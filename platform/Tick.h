#pragma once
// Millisecond clocks that never go backwards.
#include <cstdint>

namespace platform {

// Milliseconds since an unspecified start, wrapping at 2^32 like the system tick.
uint32_t GetTickMs();
uint64_t GetTickMs64();
void SleepMs(uint32_t ms);

}  // namespace platform
