#pragma once
// The network settings-file copy without its window: one saved settings file
// written on top of every chosen networked reader's own settings and saved
// permanently, each reader a row of the page's list.
//
// Threads: the file's values are written on the user-interface thread before a
// run's manager starts (the buttons stay disabled while it lasts) and only read
// by the device jobs on pool workers.
#include "batch/NetBatchModel.h"
#include "connection/SaveCfg.h"

class CNetConfigCopyModel : public CNetBatchModel {
public:
    CNetConfigCopyModel(CBatchJobQueue* queue, IBatchItemList* list) : CNetBatchModel(queue, list) {}
    ~CNetConfigCopyModel() override { WaitForJobs({}); }

    wxString path;
    std::atomic<bool> matchName{true};

    // The Start button's checks before the device choice: a path and a readable
    // settings file. False after telling the user why.
    bool PrepareStart();
    // Reads the file: its reduced device type and its commands.
    bool LoadSettingsFile(const wxString& file);
    void Start(const DeviceRecordList& chosen) { StartRun(chosen); }

    const wxString& FileDeviceType() const { return m_fileDeviceType; }
    const CSaveCfg::ValueMap& CommandValues() const { return m_commandValues; }

    bool WorkOnDevice(BatchDeviceItem& item) override;

protected:
    std::unique_ptr<CJob> MakeManagerJob() override;
    std::unique_ptr<CJob> MakeDeviceJob() override;

private:
    wxString m_fileDeviceType;
    CSaveCfg::ValueMap m_commandValues;
};
