#include "devicelink/firmware/Timing.h"

#include <atomic>

namespace qxfw {
namespace {
std::atomic<uint32_t> g_divisor{1};
std::atomic<uint32_t> g_reconnectWait{0};
}

void SetLongWaitDivisor(uint32_t divisor) { g_divisor.store(divisor == 0 ? 1 : divisor); }

uint32_t LongWait(uint32_t ms) {
    const uint32_t d = g_divisor.load();
    return d <= 1 ? ms : (ms / d == 0 ? 1 : ms / d);
}

void SetReconnectWaitMs(uint32_t ms) { g_reconnectWait.store(ms); }

uint32_t ReconnectWaitMs() {
    const uint32_t ms = g_reconnectWait.load();
    return ms == 0 ? 20000 : ms;
}

}  // namespace qxfw
