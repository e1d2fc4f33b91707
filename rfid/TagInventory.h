#pragma once
// The inventory side of the tag panel, without any window: the worker's polling
// step, the synchronous and asynchronous inventory runs, the queue of temporary
// setting commands, and the tag table they fill. The reader, the clock and the
// view are interfaces, so the runs are tested against a fake reader and a fake
// clock as well as against the simulated reader.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include <wx/string.h>

#include "connection/RfidTagReport.h"
#include "connection/UndoMntCmd.h"
#include "rfid/TagTable.h"
#include "shell/dialogs/WaitTask.h"

// The device as the inventory needs it. Every call comes from the device
// window's worker thread.
class IRfidReader {
public:
    virtual ~IRfidReader() = default;
    // A command object with a device connection.
    virtual bool IsConnected() = 0;
    // One status packet into the cleared report; true when one was accepted. The
    // report's stop flag may be set even after false.
    virtual bool ReadTagReport(RfidTagReport* report) = 0;
    // "@" + command as one request, every reply item checked; true for an
    // acknowledged item of that command.
    virtual bool QueryValue(const wxString& command) = 0;
    // Raw bytes without framing and without waiting for a reply.
    virtual bool WriteChunked(const uint8_t* bytes, size_t length, bool discardPendingInput) = 0;
    // A queued temporary command, sent and its reply discarded.
    virtual void SendQueuedCommand(const wxString& text) = 0;
};

class IInventoryClock {
public:
    virtual ~IInventoryClock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// The system's monotonic clock.
class CSystemInventoryClock : public IInventoryClock {
public:
    uint64_t NowMs() override;
    void SleepMs(uint32_t ms) override;
};

// What the worker hands to the user-interface thread (the panel posts both on).
class IInventoryView {
public:
    virtual ~IInventoryView() = default;
    // Show the totals with this elapsed time.
    virtual void PostTotals(int seconds) = 0;
    // Rewrite the list rows.
    virtual void PostRows(TagListBatch batch) = 0;
};

namespace inventory {
// Request frames written raw: "@URFIST1;" starts and "@URFIST0;" stops the reader.
extern const uint8_t kStartFrame[16];
extern const uint8_t kStopFrame[16];
constexpr int kRefreshIntervalMs = 100;
constexpr int kSyncGraceMs = 1000;       // a synchronous run without any tag ends D + 1 s after its start
constexpr int kSilenceAfterStopMs = 10000;
constexpr int kMinSyncDurationMs = 100;
}  // namespace inventory

class CTagInventory : public ICommandQueue {
public:
    CTagInventory(IRfidReader& reader, IInventoryClock& clock, IInventoryView& view);

    // ICommandQueue: appended under the queue's lock, from any thread.
    void QueueCommand(const wxString& text) override;
    size_t QueuedCount() const;

    // One step of the worker loop: true when it did work (sent a queued command or
    // took a tag report); the worker pauses briefly on false.
    bool PollDevice();
    // Inventory runs started from the panel's buttons, on the worker thread.
    // `durationMs` is the synchronous duration (at least 100) or the asynchronous
    // one (0: until stopped).
    bool RunInventorySync(int durationMs);
    bool RunInventoryAsync(int durationMs, const WaitCancelFlag* cancel);
    // The inventory that the start button of the settings page runs: "@URFIST1",
    // reports into the table until the stop button, "@URFIST0". Its rows are
    // listed when it ends.
    bool RunPageInventory(const WaitCancelFlag* cancel);

    // The worker's side of the list: the table's changes as a batch to the view.
    void RefreshList();
    void ClearTags();
    void ResetTotals();
    // The clear button and the inventory buttons ask; the worker clears.
    void RequestClear() { m_clearRequested = true; }
    // Before a run from the buttons: no live run, no high-temperature stop.
    void PrepareRun();
    bool HighTemperatureStop() const { return m_highTemperatureStop.load(); }
    bool LiveRunActive() const { return m_liveRunActive.load(); }

    CTagTable& Table() { return m_table; }
    const CTagTable& Table() const { return m_table; }

private:
    void ClearWhenRequested();
    void RefreshWhenDue();
    // One read of a run: a tag goes into the table (`tagSeen`, `lastTagMs`), the
    // totals and the list follow; the report read comes back (its stopSeen ends a run).
    RfidTagReport ReadStep(uint64_t start, int& postedSeconds, bool& tagSeen, uint64_t& lastTagMs);
    bool TakeCommand(wxString* text);
    int SecondsSince(uint64_t start);

    IRfidReader& m_reader;
    IInventoryClock& m_clock;
    IInventoryView& m_view;
    CTagTable m_table;

    mutable std::mutex m_queueLock;
    std::deque<wxString> m_queue;

    std::atomic<bool> m_clearRequested{false};
    std::atomic<bool> m_liveRunActive{false};
    std::atomic<bool> m_highTemperatureStop{false};
    int m_lastPostedSeconds = 0;
    uint64_t m_runStartTick = 0;
    uint64_t m_lastRefreshTick = 0;
};
