#pragma once
// The device side of one read-statistics window, without the window: its own
// command object, and the reader thread that keeps the device open, polls the read
// counters every 100 ms, resets them on request, runs the image panel's device
// work between polls and appends the counts to the device's log. What the window
// shows reaches it through the hooks, called on the reader thread.
#include "batch/StatisticsLog.h"
#include "connection/QXDataStreamMnt.h"
#include "connection/SaveCfg.h"
#include "devices/StatisticsRules.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

class CDeviceStatisticsReader {
public:
    static constexpr uint32_t kPollSpacingMs = 100;
    static constexpr uint32_t kPanelStepAfterMs = 50;
    static constexpr int32_t kCounterTimeoutMs = 5000;

    struct Hooks {
        std::function<bool()> panelReady;    // the image panel's window exists
        std::function<void()> panelStep;     // one step of the image panel's device work
        std::function<void()> sessionOpened; // the device was opened: the panel takes over its values
        std::function<void()> sessionEnding; // the thread ends: the panel stops its scan monitor and preview
        std::function<void()> connected;     // the panel may show the device as connected
        std::function<void(const DeviceCounters&)> counts;  // new counts to show
    };

    CDeviceStatisticsReader();
    ~CDeviceStatisticsReader();
    CDeviceStatisticsReader(const CDeviceStatisticsReader&) = delete;
    CDeviceStatisticsReader& operator=(const CDeviceStatisticsReader&) = delete;

    // Before Start.
    void SetDevice(DeviceRecordPtr device) { m_device = std::move(device); }
    void SetLogPath(const std::string& path) { m_logPath = path; }
    void SetLogInterval(int minutes) { m_gate = StatisticsLogGate(minutes); }
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Tests move time on; the default is the system tick.
    void SetTickSource(std::function<uint32_t()> tick) { m_tick = std::move(tick); }
    void SetLocalTime(std::function<std::tm()> now) { m_localTime = std::move(now); }

    CSaveCfg& Command() { return m_cmd; }
    const DeviceRecordPtr& Device() const { return m_device; }
    const std::string& LogPath() const { return m_logPath; }

    void Start();
    // Any thread: the stop flag, and the abort flag of an open connection so that
    // a blocking read returns.
    void RequestStop();
    // Waits for the thread (after RequestStop).
    void Join();
    bool Running() const { return m_thread.joinable(); }

    // Any thread.
    void RequestReset() { m_resetRequest = 1; }
    bool PollingEnabled() const { return m_pollingEnabled.load() != 0; }
    size_t LinesWritten() const { return m_linesWritten.load(); }

    // Reader thread (public for the tests that drive one round at a time).
    bool OpenDevice();
    bool PollCounts();
    void ResetCounts();
    bool WriteLogLine();
    void CloseDevice();

private:
    void Run();
    uint32_t Now() const { return m_tick(); }
    // Waits up to `ms` or until a stop is asked for.
    void Pause(uint32_t ms);

    CSaveCfg m_cmd;
    DeviceRecordPtr m_device;
    std::string m_logPath;
    Hooks m_hooks;
    std::function<uint32_t()> m_tick;
    std::function<std::tm()> m_localTime;

    std::thread m_thread;
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    std::atomic<int> m_stop{0};
    // Held while the reader opens or closes the connection, so that a stop from
    // another thread finds either no connection or a whole one.
    std::mutex m_connectionLock;
    std::atomic<int> m_resetRequest{0};
    std::atomic<int> m_pollingEnabled{1};
    std::atomic<size_t> m_linesWritten{0};

    // Reader thread only.
    StatisticsLogGate m_gate;
    wxString m_counts;
};
