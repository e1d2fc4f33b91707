#pragma once
// The rules every batch page shares, without a window: the rows of the result
// list that jobs fill, the devices already handled (with a 2000 ms debounce), the
// row slots handed to running jobs, the run's flags, the start of one job per
// arriving or attached device and the stop that waits for the pool.
//
// Threads: jobs write row texts into CBatchRows under its lock; the page copies
// changed rows into its list on the user-interface thread. The seen devices and
// the row slots are guarded by one lock, held only inside their operations.
#include "batch/BatchJobQueue.h"
#include "batch/BatchNotice.h"
#include "connection/DeviceRecord.h"
#include "connection/SaveCfg.h"

#include <wx/string.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// The two-column texts of a page's result list.
class CBatchRows {
public:
    static constexpr int kRows = 60;

    // Row -1 (no slot) and columns other than 0 and 1 are ignored.
    void SetText(int row, int column, const wxString& text);
    wxString Text(int row, int column) const;
    void ClearAll();
    // Rows changed since the last call, with their texts; for the page's timer.
    std::vector<std::pair<int, std::array<wxString, 2>>> TakeChanged();

private:
    mutable std::mutex m_lock;
    std::array<std::array<wxString, 2>, kRows> m_texts;
    std::set<int> m_changed;
};

// "%s(%s:%s)": product name, the translated "Serial Number", serial number.
wxString BatchDeviceLabel(const DeviceRecord& record);

class CBatchPageModel {
public:
    static constexpr uint32_t kSeenDebounceMs = 2000;
    static constexpr int32_t kJobReadTimeoutMs = 4000;

    explicit CBatchPageModel(CBatchJobQueue* queue) : m_queue(queue) {}
    virtual ~CBatchPageModel() = default;
    CBatchPageModel(const CBatchPageModel&) = delete;
    CBatchPageModel& operator=(const CBatchPageModel&) = delete;

    // 0 never seen, 1 handled before, 2 handled less than 2000 ms ago (unsigned
    // 32-bit tick arithmetic, so a wrap of the tick counter changes nothing).
    int GetDeviceSeenState(const wxString& serial, const wxString& identity, uint32_t now) const;
    int GetDeviceSeenState(const wxString& serial, const wxString& identity) const;
    void MarkDeviceSeen(const wxString& serial, const wxString& identity, uint32_t tick);
    void MarkDeviceSeen(const wxString& serial, const wxString& identity);
    void ForgetDevice(const wxString& serial, const wxString& identity);

    // Rows 0..59 free, in this order; first in, first out.
    void InitRowSlots();
    int TakeRowSlot();
    void ReleaseRowSlot(int row);

    // A job for every locally attached device the device manager knows, except
    // the one whose serial number is `excluded` (when not empty).
    bool StartJobsForConnectedDevices(const wxString& excluded);
    // An arrival while the run waits for devices starts a job; 0.
    int OnDeviceArrived(const DeviceNotice& notice);
    // The page's job for one device; the job owns the record. 0.
    virtual int StartDeviceJob(std::unique_ptr<DeviceRecord> record);

    // The run starts: arrivals are taken from now on, or in connected-devices
    // mode every attached device but `excluded` gets its job now.
    void BeginRun(bool connectedMode, const wxString& excluded);
    // Stops the run: arrivals are refused from now on, then the wait for every
    // job of the shared pool, `pump` running every 50 ms meanwhile.
    void StopRun(const std::function<void()>& pump);

    bool IsRunning() const { return m_running.load() != 0; }
    void SetRunning(bool on) { m_running.store(on ? 1 : 0); }
    bool ConnectedMode() const { return m_connectedMode.load() != 0; }
    void SetConnectedMode(bool on) { m_connectedMode.store(on ? 1 : 0); }
    // Set by the main window before it forwards an arrival or removal.
    std::atomic<int> deviceChanged{0};

    // The tick counter (milliseconds, 32 bits) the seen devices are stamped with;
    // tests give a clock of their own.
    void SetTickSource(std::function<uint32_t()> source) { m_tickSource = std::move(source); }
    uint32_t Now() const;

    CBatchRows& Rows() { return m_rows; }
    CBatchJobQueue* Queue() const { return m_queue; }

protected:
    // Hands a job to the pool with its record (the job deletes the record).
    void Submit(std::unique_ptr<CJob> job, std::unique_ptr<DeviceRecord> record);

private:
    CBatchJobQueue* m_queue;
    CBatchRows m_rows;
    mutable std::mutex m_lock;  // seen devices and row slots
    std::map<wxString, uint32_t> m_seen;
    std::deque<int> m_freeRows;
    std::set<int> m_rowsInUse;
    std::atomic<int> m_running{0};
    std::atomic<int> m_connectedMode{0};
    std::function<uint32_t()> m_tickSource;
};

// One job's hold on its device: the command object, the opened connection, the
// row and the record, all given back on every path when the session ends.
class CBatchDeviceSession {
public:
    CBatchDeviceSession(CBatchPageModel& page, int row, DeviceRecord* record);
    ~CBatchDeviceSession();
    CBatchDeviceSession(const CBatchDeviceSession&) = delete;
    CBatchDeviceSession& operator=(const CBatchDeviceSession&) = delete;

    // Opens the device (polling mode 0) with a 4000 ms per-read time-out.
    bool Open();
    // Closes the connection without waiting; later calls do nothing.
    void Close();
    void SetText(int column, const wxString& text) { m_page.Rows().SetText(m_row, column, text); }
    // Identity text: product name, serial number and firmware version joined.
    wxString Identity() const;

    CSaveCfg& Cfg() { return m_cfg; }
    DeviceRecord& Record() { return *m_record; }
    int Row() const { return m_row; }

private:
    CBatchPageModel& m_page;
    int m_row;
    std::unique_ptr<DeviceRecord> m_record;
    CSaveCfg m_cfg;
};
