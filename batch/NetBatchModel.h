#pragma once
// What the network batch pages share, without a window: one row per networked
// reader the device manager knows, the device choice's content, and the run in
// which a manager job hands one device job per chosen reader to the host's pool,
// never more at once than the pool has workers (the manager counting as one).
//
// Threads: the user-interface thread adds rows and starts runs; the manager and
// the device jobs run on pool workers. The manager writes the chosen items before
// it hands them over and touches no window: the end of a run reaches the page
// through the notifier, which the page makes post to its own thread. Items are
// written by one job at a time and read by the list at every repaint.
#include "batch/BatchJobQueue.h"
#include "connection/BatchDeviceItem.h"
#include "connection/QXDataStreamMnt.h"

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One reader the device choice offers.
struct NetChoiceEntry {
    DeviceRecordPtr record;
    wxString text;  // "model_address(Serial Number:serial)"
};

// The device choice's root text: "All online devices(count)", or the text alone
// in log-port mode.
wxString NetChoiceRootText(size_t recordCount, bool logPortMode);
// The readers offered, in the manager's order: those with a catalogue model, and
// in log-port mode only those that announce a log port.
std::vector<NetChoiceEntry> BuildNetDeviceChoice(const DeviceRecordList& records, bool logPortMode);

// The row title of a reader: "model_address Serial Number:serial Firmware Version:version".
wxString NetDeviceRowTitle(const DeviceRecord& record);

// The name check of the upgrade and copy pages: the device's product name or the
// catalogue's compare key for it (when it has one), each reduced, must equal
// `reducedExpected`.
bool DeviceNameMatches(const DeviceRecord& device, const wxString& reducedExpected);
// The name check as a job's first step: false, with the item's result "name
// mismatch", when the item's device does not match.
bool PassesNameCheck(BatchDeviceItem& item, const wxString& reducedExpected);

class CSaveCfg;
// Closes a command object's connection whichever way a job leaves.
struct CloseOnExit {
    CSaveCfg& command;
    ~CloseOnExit();
};

class CNetBatchModel {
public:
    // The list owns the items and outlives every job (leaving the page waits).
    CNetBatchModel(CBatchJobQueue* queue, IBatchItemList* list);
    virtual ~CNetBatchModel();
    CNetBatchModel(const CNetBatchModel&) = delete;
    CNetBatchModel& operator=(const CNetBatchModel&) = delete;

    // A row for every networked reader with a catalogue model (with `logPortOnly`
    // only those with a log port); nothing while a run is in progress. The rows
    // added.
    int AddDeviceRows(bool logPortOnly);
    // Marks the run and hands the manager job to the pool with a copy of the
    // chosen readers.
    void StartRun(const DeviceRecordList& chosen);
    // Waits until no job of the pool runs; `pump` keeps the window answering.
    void WaitForJobs(const std::function<void()>& pump);

    // The manager's work, on a pool worker.
    void RunManager();
    // One device job's work; true on success.
    virtual bool WorkOnDevice(BatchDeviceItem& item) = 0;

    bool IsRunning() const { return m_running.load() != 0; }
    // Called on the manager's worker once the run has ended.
    void SetRunEndedNotifier(std::function<void()> notify) { m_runEnded = std::move(notify); }
    CBatchJobQueue* Queue() const { return m_queue; }

    // How many jobs may run at once, the manager included: a pool of one worker
    // would leave none for the devices, so a run counts on two at least.
    static int ConcurrencyLimit(int workers) { return workers < 2 ? 2 : workers; }

protected:
    // A reader that succeeded in an earlier run on the same rows is not worked
    // on again (the upgrade page).
    virtual bool KeepsEarlierSuccess() const { return false; }
    // The page's manager job and the device job of one item.
    virtual std::unique_ptr<CJob> MakeManagerJob() = 0;
    virtual std::unique_ptr<CJob> MakeDeviceJob() = 0;

private:
    CBatchJobQueue* m_queue;
    IBatchItemList* m_list;
    std::atomic<int> m_running{0};
    DeviceRecordList m_chosen;
    std::function<void()> m_runEnded;
};

// The device job of every network page: the page's work on one item, whose end
// and verdict it records.
class CNetDeviceJob : public CJob {
public:
    explicit CNetDeviceJob(CNetBatchModel* page) : m_page(page) {}
    void Run(void* argument) override;

private:
    CNetBatchModel* m_page;
};

// The manager job of every network page.
class CNetBatchMntJob : public CJob {
public:
    explicit CNetBatchMntJob(CNetBatchModel* page) : m_page(page) {}
    void Run(void*) override { m_page->RunManager(); }

private:
    CNetBatchModel* m_page;
};
