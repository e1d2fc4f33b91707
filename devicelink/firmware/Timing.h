#pragma once
// Give-up limits of the download (seconds of device silence) can be divided for
// tests, so that a test of a silent device does not wait as long as a user would.
// Short exchange time-outs are never divided.
#include <cstdint>

namespace qxfw {

void SetLongWaitDivisor(uint32_t divisor);  // 1 (the default) keeps the real figures
uint32_t LongWait(uint32_t ms);

// How long a reconnect waits for a restarting device to announce itself (20 s,
// unless a test sets another figure; 0 restores it).
void SetReconnectWaitMs(uint32_t ms);
uint32_t ReconnectWaitMs();

}  // namespace qxfw
