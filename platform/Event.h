#pragma once
// A manual- or auto-reset event, as the Windows event objects behave.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

class CEvent {
public:
    explicit CEvent(bool manualReset = false, bool initialState = false)
        : manual_(manualReset), signalled_(initialState) {}
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event was signalled within the time; an auto-reset event is
    // reset by the wait that takes it.
    bool Wait(uint32_t timeoutMs = kInfinite);

private:
    const bool manual_;
    bool signalled_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
};

}  // namespace platform
