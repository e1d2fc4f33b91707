#pragma once
// How long a test waits for a simulator before it gives up. The time costs
// nothing while things go well, and the few seconds a test names are not enough
// on a machine busy with parallel builds and tests: no wait gives up before 30 s.
#include <algorithm>
#include <chrono>

namespace sim {

inline std::chrono::milliseconds GiveUpAfter(int requestedMs) {
    constexpr int kShortestGiveUpMs = 30000;
    return std::chrono::milliseconds(std::max(requestedMs, kShortestGiveUpMs));
}

}  // namespace sim
