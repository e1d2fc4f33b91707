#pragma once
// Watches for the computer resuming from sleep and raises the program-wide
// reconnect flag, at most once per 5000 ms however many dialogs are open. The
// system tells of sleep and resume through logind's PrepareForSleep signal on the
// system bus; without a bus the watch stays quiet and nothing is raised.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// Raised (1) on resume; read and cleared by the device window and its worker.
extern std::atomic<uint32_t> g_reconnectFlag;

// The rule alone: a resume at `nowMs` counts when none was seen yet or more than
// 5000 ms have passed since the last one that counted.
class CResumeGate {
public:
    bool OnResume(uint32_t nowMs);
    void Reset();

private:
    bool m_seen = false;
    uint32_t m_last = 0;
};

class CResumeWatch {
public:
    static CResumeWatch& Instance();

    // Subscribes to PrepareForSleep on the system bus, or on the bus at
    // `busAddress` when given. False (quietly) when no bus can be reached; a second
    // call while listening does nothing and returns true.
    bool Start(const std::string& busAddress = std::string());
    void Stop();
    bool IsListening() const;

    // PrepareForSleep(start): start false means the system has resumed.
    void OnPrepareForSleep(bool start);
    // The clock (tick count in ms); tests inject their own.
    void SetClock(std::function<uint32_t()> clock);
    void ResetGate();

    ~CResumeWatch();

private:
    CResumeWatch() = default;
    mutable std::mutex m_mutex;
    CResumeGate m_gate;
    std::function<uint32_t()> m_clock;
    void* m_connection = nullptr;  // GDBusConnection
    unsigned m_subscription = 0;
};
