#pragma once
// The network firmware upgrade without its window: one firmware file or .ifp
// package for every chosen networked reader, each a row of the page's list.
// A reader whose upgrade succeeded is not upgraded again on the same rows.
//
// Threads: the user-interface thread chooses the file and starts runs; the
// package information and the expected name are written only before a run's
// manager starts (the buttons stay disabled while it lasts) and read by the
// device jobs on pool workers.
#include "batch/NetBatchModel.h"
#include "connection/FirmwareUpgradeEngine.h"
#include "devicelink/include/QxDataStream.h"

class CNetUpgradeModel : public CNetBatchModel {
public:
    CNetUpgradeModel(CBatchJobQueue* queue, IBatchItemList* list) : CNetBatchModel(queue, list) {}
    ~CNetUpgradeModel() override { WaitForJobs({}); }

    wxString path;
    std::atomic<bool> matchName{true};

    // A file the chooser returned: one that is not an .ifp package must give its
    // package information, else "invalid file" is shown and false returned.
    bool AcceptChosenFile(const wxString& file);
    // The Start button's checks before the device choice: a path, and the
    // package information of the file. False after telling the user why.
    bool PrepareStart(const FirmwareUpgradeEngine::TaskRunner& unpack);
    // After the choice: the expected name is set from this package, and the run
    // starts.
    void Start(const DeviceRecordList& chosen);

    const wxString& ExpectedName() const { return m_expectedName; }
    const qxds_kernel_info& KernelInfo() const { return m_kernelInfo; }

    bool WorkOnDevice(BatchDeviceItem& item) override;

protected:
    bool KeepsEarlierSuccess() const override { return true; }
    std::unique_ptr<CJob> MakeManagerJob() override;
    std::unique_ptr<CJob> MakeDeviceJob() override;

private:
    qxds_kernel_info m_kernelInfo{};
    wxString m_runPath;
    wxString m_expectedName;
};
