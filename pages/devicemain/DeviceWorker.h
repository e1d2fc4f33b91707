#pragma once
// The configuration window's worker: the one thread that talks to the device
// after the read. The user-interface thread never does; it sets a request flag
// (or hands a wait-dialog task to the command object) and wakes the worker.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

enum class DeviceRequest : int {
    FactoryDefaults,
    Save,
    UserDefaults,
    SaveUserDefaults,
    SelfLearning,
    Count
};

// The steps of one pass, filled by the window and the panes as they exist. Each
// returns true when it exchanged something with the device (or ran a task), so
// that the worker goes round again at once; a pass in which nothing did waits.
class IDeviceWorkerSteps {
public:
    virtual ~IDeviceWorkerSteps() = default;
    virtual bool Reconnect() = 0;            // after a resume from standby
    virtual bool RunPendingWait() = 0;       // a wait-dialog task handed to the command object
    virtual void RunRequest(DeviceRequest request) = 0;  // a request taken from its flag
    virtual bool PollReadTest() = 0;         // scanners and image readers
    virtual bool PollRfid() = 0;             // RFID readers
    // The evaluation dialog and the console, when attached; `consoleAttached`
    // ends the pass without polling the image panel.
    virtual bool PollAttached(bool& consoleAttached) = 0;
    virtual bool PollImagePanel() = 0;
};

class CDeviceWorker {
public:
    // Bounds the wait of a pass in which nothing happened: work that arrives
    // without a wake (a pending wait-dialog task) is taken within it.
    static constexpr std::chrono::milliseconds kIdleBound{20};

    explicit CDeviceWorker(std::chrono::milliseconds idleBound = kIdleBound) : m_idleBound(idleBound) {}
    ~CDeviceWorker();
    CDeviceWorker(const CDeviceWorker&) = delete;
    CDeviceWorker& operator=(const CDeviceWorker&) = delete;

    // User-interface thread.
    void Request(DeviceRequest request);
    void SetInitialised();
    void SetRfid(bool rfid) { m_rfid.store(rfid); }
    // Resume from standby: the worker reopens the link once.
    void RequestReconnect();
    // Anything else that gives the worker work (a queued live command).
    void Wake();
    // Sets the stop flag; the loop ends after its current pass.
    void Stop();
    bool Stopped() const { return m_stop.load(); }

    // Worker thread: the request, cleared as it is taken.
    bool Take(DeviceRequest request);
    bool IsRequested(DeviceRequest request) const;

    void Start(IDeviceWorkerSteps& steps);
    // A worker that was stopped runs again: waits for the old thread, clears the
    // stop flag and starts a new one. Nothing when it was not stopped.
    void Restart(IDeviceWorkerSteps& steps);
    // Stop() first; waits for the thread (the device exchanges end when the
    // connections are told to abort).
    void Join();
    // The loop itself, on the calling thread, until Stop().
    void Run(IDeviceWorkerSteps& steps);
    // The thread has ended (or was never started).
    bool Finished() const { return m_finished.load(); }
    // Waits at most `bound` for the thread to end; true when it has.
    bool WaitFinished(std::chrono::milliseconds bound);
    // Passes run so far (also the idle ones).
    uint64_t Passes() const { return m_passes.load(); }

private:
    bool RunPass(IDeviceWorkerSteps& steps);
    uint64_t WakeCount();
    void WaitForWork(uint64_t seen, std::chrono::milliseconds bound);

    std::array<std::atomic<int32_t>, static_cast<size_t>(DeviceRequest::Count)> m_requests{};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_initialised{false};
    std::atomic<bool> m_rfid{false};
    std::atomic<bool> m_reconnect{false};
    std::atomic<uint64_t> m_passes{0};
    std::atomic<bool> m_finished{true};
    std::chrono::milliseconds m_idleBound;
    std::mutex m_lock;
    std::condition_variable m_wake;
    uint64_t m_wakes = 0;  // under m_lock
    std::thread m_thread;
};
