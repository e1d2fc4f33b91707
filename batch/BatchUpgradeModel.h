#pragma once
// The batch firmware upgrade without its window: one package, read at Start, goes
// to every attached device as an enumeration job finds it. Each device is an item
// of the page's progress list; a device that succeeded is not flashed again while
// the list keeps it, one that failed is tried again when it is found again. For a
// .zfp package with both module groups, devices receive their modules one at a
// time.
//
// Threads: the user-interface thread calls the page operations (choose, Start,
// stop, page enter, wake); the enumeration job runs on a pool worker and adds
// items; each device's upgrade job runs on a pool worker of its own. The package
// and the name check are written only while no job runs (the choose button is
// disabled during a run and a stop waits for every job). The set of transfers in
// progress is kept under the model's lock; the progress records in it are read
// with atomic loads while their downloads write them.
#include "batch/BatchJobQueue.h"
#include "connection/BatchDeviceItem.h"
#include "connection/FirmwareUpgradeEngine.h"
#include "connection/QXDataStreamMnt.h"
#include "devicelink/include/QxDataStream.h"

#include <wx/string.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

class CBatchUpgradeModel;

// Keeps the page's device list in step with what is attached: one scan at every
// wake, one more 4000 ms after a scan that an arrival asked to repeat, until stopped.
class CEnumDeviceJob : public CJob {
public:
    static constexpr int kRescanDelayMs = 4000;

    explicit CEnumDeviceJob(CBatchUpgradeModel* page) : m_page(page) {}
    void Run(void* argument) override;
    // Any thread: a scan at once, and with `rescan` a second one later.
    void Wake(bool rescan);
    // Any thread: Run returns after the scan in progress.
    void Stop();

    void ScanDevices();
    // Opens the device and learns its product name and serial number (and its
    // base's), then attaches the catalogue model; false when it cannot be opened
    // or does not answer.
    static bool QueryDevice(DeviceRecord& record);

private:
    CBatchUpgradeModel* m_page;
    std::mutex m_lock;
    std::condition_variable m_signal;
    bool m_wake = false;
    bool m_stop = false;
    bool m_rescan = false;
};

// The package information of the file a run starts with: an .ifp package is
// unpacked (through `unpack`) and its firmware read, any other file read as it
// is. False, after telling the user, when neither gives the information.
bool ReadRunPackageInfo(const wxString& path, const FirmwareUpgradeEngine::TaskRunner& unpack,
                        qxds_kernel_info* info);

// Drops what comes before the first ':' (and one space after it) and every "\r\n".
wxString TrimReplyValue(const wxString& text);

class CBatchUpgradeModel {
public:
    static constexpr int kTurnTries = 30;
    static constexpr uint32_t kTurnSleepMs = 1000;
    static constexpr long long kMaxBlockSize = 512000;

    // The list owns the items; both outlive the model's jobs (a stop waits for them).
    CBatchUpgradeModel(CBatchJobQueue* queue, IBatchItemList* list);
    // Stops a run that is still going.
    ~CBatchUpgradeModel();
    CBatchUpgradeModel(const CBatchUpgradeModel&) = delete;
    CBatchUpgradeModel& operator=(const CBatchUpgradeModel&) = delete;

    // The package path shown in the path edit, and the name-check box (which the
    // user may change while jobs read it).
    wxString path;
    std::atomic<bool> matchName{true};

    // A file the chooser returned: one that is not an .ifp package must give its
    // package information, else "invalid file" is shown and false returned.
    bool AcceptChosenFile(const wxString& file);

    enum class StartResult { Started, Refused, Stopped };
    // The Start button: starts a run with the package, or stops the run that is
    // going (`pump` keeps the window answering while the jobs end).
    StartResult OnStart(const FirmwareUpgradeEngine::TaskRunner& unpack, const std::function<void()>& pump);
    // Leaving the page: waiting jobs give up, transfers finish, the enumeration
    // ends; returns once no job of the pool runs.
    void StopRun(const std::function<void()>& pump);
    // Page enter (after the list was cleared): the attached devices the device
    // manager knows, each waiting to be found by the first scan.
    void RefreshDeviceList();
    // An arrival: wake the enumeration (with a second scan later when `rescan`).
    void OnWakeEnumeration(bool rescan);

    bool IsRunning() const { return m_running.load() != 0; }
    bool Aborted() const { return m_abort.load() != 0; }
    const qxds_kernel_info& KernelInfo() const { return m_kernelInfo; }
    // 1 with the package's product and version for a bin image or a .zfp
    // package; 0, outputs untouched, for the other kinds.
    int GetPackageProductAndVersion(wxString& product, wxString& version) const;

    // On the enumeration worker: a device a scan found and identified.
    void AddFoundDevice(const DeviceRecord& record);
    // On an upgrade job's worker: the whole upgrade of one item's device.
    bool UpgradeDevice(BatchDeviceItem& item);
    bool CanStartTransfer() const;
    void RegisterTransfer(const qxds_update_status* record);
    void UnregisterTransfer(const qxds_update_status* record);

    // What a scan enumerates (the device manager's fresh enumeration unless a
    // test gives its own) and how a job waits between two looks at the gate.
    void SetEnumerator(std::function<void(DeviceRecordList&)> enumerate) { m_enumerate = std::move(enumerate); }
    void SetTurnSleep(std::function<void()> sleep) { m_turnSleep = std::move(sleep); }
    void Enumerate(DeviceRecordList& list) const;
    // Scans the enumeration job has finished (for tests that wait for one).
    uint64_t ScanCount() const { return m_scans.load(); }
    void NoteScanDone();
    // Waits until at least `count` scans have ended.
    bool WaitForScans(uint64_t count, int timeoutMs);

private:
    void SubmitUpgrade(BatchDeviceItem* item);
    bool CanStartLocked() const;
    // The gate's consent and the registration of the transfer in one step.
    bool ClaimTransfer(const qxds_update_status* record);

    CBatchJobQueue* m_queue;
    IBatchItemList* m_list;
    qxds_kernel_info m_kernelInfo{};
    wxString m_runPath;  // the path read at Start
    std::atomic<int> m_running{0};
    std::atomic<int> m_abort{0};
    bool m_removalPromptShown = false;
    CEnumDeviceJob* m_enumeration = nullptr;  // owned by the pool while it runs
    mutable std::mutex m_transferLock;
    std::set<const qxds_update_status*> m_transfers;
    std::function<void(DeviceRecordList&)> m_enumerate;
    std::function<void()> m_turnSleep;
    std::atomic<uint64_t> m_scans{0};
    std::mutex m_scanLock;
    std::condition_variable m_scanDone;
};
