#pragma once
// The single-device firmware upgrade without its window: the check of a chosen
// file, the checks before a run, the worker that opens the device, lets the
// package be checked against it and downloads the firmware, and the progress
// text, bar position and verdict that the window's timer shows.
//
// Threads: the user-interface thread calls everything except UpgradeThread and
// UpgradeDevice, which run on the worker. The worker writes the error text and
// the result before it clears the running flag; the timer reads them only after
// it has seen the flag cleared. The progress record is written by the download
// field by field with atomic stores and read the same way.
#include "connection/DeviceRecord.h"
#include "connection/FirmwareUpgradeEngine.h"
#include "devicelink/include/QxDataStream.h"

#include <wx/string.h>

#include <atomic>
#include <thread>

class CSaveCfg;

// How a package suits a device that is open on `command`.
enum class PackageFit {
    Suits,          // the download may start
    NoAnswer,       // the device did not answer the upgrade query
    ScriptRefused,  // the .ifp package's check script refused it (its code in *scriptCode)
    IfpOnly,        // the device takes .ifp packages only and `path` is none
};
// The upgrade query, then for an .ifp package its check script, the device's
// block size and the package's configuration; for any other file the refusal of
// a device that answers the package check. Shared by the single-device and the
// batch upgrade.
PackageFit CheckPackageOnDevice(CSaveCfg& command, const wxString& path, int* scriptCode);

class CDeviceUpgradeModel {
public:
    static constexpr int kBarLower = 0;
    static constexpr int kBarUpper = 1000;

    // How the checks before a run ended.
    enum class Check {
        Started,   // the worker runs
        Refused,   // a message told why; the focus goes to the update button
        Declined,  // the user answered No to the name question
    };

    // What one timer tick shows.
    struct Tick {
        bool textChanged = false;
        wxString progressText;  // the whole content of the progress box when changed
        int barPosition = 0;
        bool finished = false;  // the worker has ended: append the verdict, re-enable
        wxString verdict;
    };

    CDeviceUpgradeModel();
    // Waits for a worker that still runs.
    ~CDeviceUpgradeModel();
    CDeviceUpgradeModel(const CDeviceUpgradeModel&) = delete;
    CDeviceUpgradeModel& operator=(const CDeviceUpgradeModel&) = delete;

    // The opener's part: the device (not owned), its information text and the
    // name its files must contain.
    void SetDevice(DeviceRecord* record) { m_record = record; }
    void SetInformationText(const wxString& text) { m_informationText = text; }
    void SetCompareName(const wxString& name) { m_compareName = name; }
    const wxString& InformationText() const { return m_informationText; }
    const wxString& CompareName() const { return m_compareName; }

    // The firmware file path shown in the path edit.
    wxString path;

    // A file the chooser returned: a file other than an .ifp package must yield
    // kernel information, else "invalid file" is shown and false returned (the
    // path stays as it was). True when the path now is the file.
    bool AcceptChosenFile(const wxString& file);

    // The checks of the update button and, when they pass, the start of the
    // worker. `unpack` runs the unpacking of an .ifp package (in a wait dialog).
    Check CheckAndStart(const FirmwareUpgradeEngine::TaskRunner& unpack);

    // One tick of the 200 ms timer.
    Tick OnTimer();

    bool IsRunning() const { return m_running.load(std::memory_order_acquire) != 0; }
    int DeviceOpened() const { return m_deviceOpened.load(); }
    bool Succeeded() const { return m_result.load() != 0; }
    const qxds_kernel_info& KernelInfo() const { return m_kernelInfo; }
    // The reduced compare name of the last check.
    const wxString& ReducedName() const { return m_reducedName; }

    // The worker's body and its download step (public for tests that run them
    // on their own thread).
    void UpgradeThread();
    bool UpgradeDevice();

    // The worker's reason of failure; read it only when the worker has ended.
    wxString ErrorText() const { return m_running.load(std::memory_order_acquire) ? wxString() : m_errorText; }

    // The progress box text for a progress record: every module up to the one in
    // work with its step lines.
    static wxString BuildProgressText(const qxds_update_status& status);
    // The bar position for a progress record: the current step's percentage x 10,
    // 0 above 1000.
    static int BarPosition(const qxds_update_status& status);

    // The path of the last run started in this program run.
    static wxString LastPath();

private:
    void JoinWorker();
    wxString Verdict() const;

    DeviceRecord* m_record = nullptr;
    wxString m_informationText;
    wxString m_compareName;
    wxString m_reducedName;
    wxString m_runPath;  // the path of the run in progress
    qxds_kernel_info m_kernelInfo{};
    qxds_update_status m_progress{};
    uint32_t m_lastModule = 0;
    int64_t m_lastStep = -1;
    std::atomic<int> m_running{0};
    std::atomic<int> m_result{0};
    std::atomic<int> m_deviceOpened{0};
    wxString m_errorText;
    std::thread m_worker;
};
