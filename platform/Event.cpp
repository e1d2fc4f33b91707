/*
 * Guards one flag with a mutex and a condition variable, so a Set made before anyone waits is kept
 * and the next Wait returns at once.
 */
#include "Event.h"

#include <chrono>

namespace platform {

void CEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
    }
    if (manual_) cv_.notify_all();
    else cv_.notify_one();
}

void CEvent::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

bool CEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return signalled_;
}

bool CEvent::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (timeoutMs == kInfinite) {
        cv_.wait(lock, [this] { return signalled_; });
    } else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return signalled_; })) {
        return false;
    }
    // Cleared under the lock that saw it set, so one auto-reset Set releases at most one waiter.
    if (!manual_) signalled_ = false;
    return true;
}

}  // namespace platform
