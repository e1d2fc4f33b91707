#pragma once
// The network log download without its window: every chosen networked reader
// with a log port sends its stored log over that port into files named after the
// reader and the time, in one folder, each reader a row of the page's list.
//
// Threads: the folder is written on the user-interface thread before a run's
// manager starts (the buttons stay disabled while it lasts) and only read by the
// device jobs on pool workers.
#include "batch/NetBatchModel.h"

#include <ctime>

// "<folder>/<product>_<serial>_YYYY-MM-DD_hh-mm-ss" from the local time `when`;
// the device's texts lose separators, control characters and "..", so the
// files stay in the folder.
wxString LogBaseName(const wxString& folder, const wxString& product, const wxString& serial, const std::tm& when);

class CNetLogDownloadModel : public CNetBatchModel {
public:
    // The log request: the request frame around "@LOGQRY;".
    static const uint8_t kLogRequest[15];

    CNetLogDownloadModel(CBatchJobQueue* queue, IBatchItemList* list);
    ~CNetLogDownloadModel() override { WaitForJobs({}); }

    wxString path;

    // Page enter: "LOG"/"path" of zeph.ini becomes the path when it holds 1 to
    // 259 characters.
    void LoadPathSetting();
    // A folder the user picked: the path, kept in zeph.ini.
    void ChooseFolder(const wxString& folder);
    // The Start button's checks before the device choice: a folder (refused with
    // a message when empty), made when missing (its last level only) and kept.
    bool PrepareStart();
    void Start(const DeviceRecordList& chosen) { StartRun(chosen); }

    // The local time a job stamps its files with (tests give a fixed clock).
    void SetClock(std::function<std::tm()> clock) { m_clock = std::move(clock); }

    bool WorkOnDevice(BatchDeviceItem& item) override;

protected:
    std::unique_ptr<CJob> MakeManagerJob() override;
    std::unique_ptr<CJob> MakeDeviceJob() override;

private:
    void SavePathSetting() const;
    std::function<std::tm()> m_clock;
};
