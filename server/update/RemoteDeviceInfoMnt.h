#pragma once
// The companion of the batch device update: the configuration and firmware of
// each project model, fetched once from the project-management server and kept
// for every later device of that model; the per-serial marks that say which
// update step a device has passed; and the rows of the update dialog's list.
//
// Jobs on pool workers call everything here at the same time; the dialog calls
// the row and stop operations from the user-interface thread.
#include <wx/string.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

// The two project files of one project and model.
class CRemoteDeviceInfo {
public:
    enum Kind : int { kFirmware = 1, kConfiguration = 2 };
    enum class Download { Done, Failed, Busy, NoLocation };
    using ValueMap = std::map<wxString, wxString>;

    CRemoteDeviceInfo() = default;
    virtual ~CRemoteDeviceInfo();
    CRemoteDeviceInfo(const CRemoteDeviceInfo&) = delete;
    CRemoteDeviceInfo& operator=(const CRemoteDeviceInfo&) = delete;

    // Downloads the file unless it is here already. The busy flag is tested and
    // set in one step, so that only one job downloads a file: a job that finds it
    // busy gets Busy and waits. A missing location downloads nothing.
    Download DownloadFirmware();
    Download DownloadConfiguration();
    // Reads a saved settings file into the command values: root "Tambel" or
    // "Tamble", each "Command" element's "CommandName" and "Value", the first value
    // of a name kept. False for a document that does not load, a root of another
    // name, or a root without children.
    bool ParseConfiguration(const unsigned char* bytes, int32_t length);

    // Waits while the file is being downloaded by another job. False when the stop
    // flag is or becomes set.
    bool WaitWhileBusy(Kind kind, const std::atomic<int32_t>& stop);
    // Wakes the waiters, so that they look at the stop flag.
    void WakeWaiters();
    void SetLocations(const wxString& configuration, const wxString& firmware);

    // Copies of the state, taken under the lock.
    wxString FirmwareLocation() const;
    wxString ConfigurationLocation() const;
    // The package stays owned here until the object is destroyed.
    const unsigned char* FirmwareBytes(int32_t* length) const;
    ValueMap Values() const;

private:
    Download Fetch(Kind kind);

    mutable std::mutex m_lock;  // every field below
    std::condition_variable m_changed;
    bool m_configurationBusy = false, m_firmwareBusy = false;
    bool m_configurationDone = false, m_firmwareDone = false;
    ValueMap m_values;
    wxString m_configurationLocation, m_firmwareLocation;
    unsigned char* m_firmware = nullptr;  // the server library's buffer
    int32_t m_firmwareLength = 0;
};

class CRemoteDeviceInfoMnt {
public:
    static constexpr int kRows = 50;

    static CRemoteDeviceInfoMnt* Instance();
    // Deletes the instance (when the server window closes); the next Instance()
    // makes a new, empty one.
    static void DeleteInstance();

    CRemoteDeviceInfoMnt() = default;
    virtual ~CRemoteDeviceInfoMnt();
    CRemoteDeviceInfoMnt(const CRemoteDeviceInfoMnt&) = delete;
    CRemoteDeviceInfoMnt& operator=(const CRemoteDeviceInfoMnt&) = delete;

    // Kind 1 the firmware, 2 the configuration: asks the server for the model's
    // file locations and downloads the file unless it is here, or waits for the job
    // that downloads it. False when the stop flag ends a wait or the download
    // fails; true when the file is here, and for a firmware the server names no
    // location for (there is nothing to download).
    bool Fetch(const wxString& projectNo, const wxString& model, int kind);
    bool GetFirmware(const wxString& projectNo, const wxString& model, const unsigned char** bytes,
                     int32_t* length, wxString* location);
    // Adds every command value to `values`; a name already there keeps its value.
    bool GetConfiguration(const wxString& projectNo, const wxString& model, wxString* location,
                          CRemoteDeviceInfo::ValueMap& values);
    void Clear();

    void SetMark(const wxString& serial, int32_t bit);
    void ClearMark(const wxString& serial, int32_t bit);
    bool HasMark(const wxString& serial, int32_t bit);
    // The mark bits of a serial number, 0 when it has no entry.
    int32_t Marks(const wxString& serial);

    void TakeRow(int row);
    void ReleaseRow(int row);
    // The smallest free row, taken; -1 when every row is held.
    int TakeFreeRow();
    // Waits until a row frees and takes it; -1 when the stop flag is set first.
    int WaitForFreeRow();

    void SetStop(bool stop);
    bool Stopped() const { return m_stop.load() != 0; }

private:
    // The table's entry for the pair, made when missing.
    CRemoteDeviceInfo* Entry(const wxString& projectNo, const wxString& model);

    std::atomic<int32_t> m_stop{0};
    std::mutex m_fileLock;
    std::map<std::pair<wxString, wxString>, std::unique_ptr<CRemoteDeviceInfo>> m_files;
    std::mutex m_markLock;
    std::condition_variable m_rowFreed;
    std::set<int> m_heldRows, m_freeRows;
    std::map<wxString, int32_t> m_marks;
};
