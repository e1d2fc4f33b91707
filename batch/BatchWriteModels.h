#pragma once
// The pages that write settings to every device of a run: the copy of one
// device's settings (read once from the source, then written to each target)
// and the write of a saved settings file. Both write with the same sequence.
#include "batch/BatchPageModel.h"

#include <condition_variable>

// The write sequence of one device, shared by the copy and settings-file jobs.
struct BatchWritePlan {
    CSaveCfg::ValueMap values;
    wxString referenceName;  // the product name the device must carry when matching
    bool matchName = true;
    // Not empty: the values could not be had; the device is not written and the
    // row shows this text.
    wxString unavailableText;
};
void RunBatchWrite(CBatchPageModel& page, int row, std::unique_ptr<DeviceRecord> record,
                   const std::function<BatchWritePlan()>& plan);

// "保存成功!" for a write that succeeded, or only refused IPPSET; else the text
// that names the first failed command.
bool BatchWriteSucceeded(bool written, const std::vector<wxString>& failures);
wxString BatchWriteFailureText(const std::vector<wxString>& failures);

// Reads a saved settings file (root "Tambel" or "Tamble", "Command" elements):
// the device type is taken even when the rest fails; a root without children is
// invalid and leaves `settings` as it was; the first of two commands of one name
// counts; values that would break or add to a request frame make it invalid.
bool ReadBatchSettingsFile(const wxString& path, wxString& deviceType, CSaveCfg::ValueMap& settings);

class CDeviceBatchCopyModel : public CBatchPageModel {
public:
    static constexpr int kSourceWaitMs = 90000;
    enum SourceState { kSourceWaiting = 0, kSourceReady = 1, kSourceFailed = -1 };

    explicit CDeviceBatchCopyModel(CBatchJobQueue* queue) : CBatchPageModel(queue) {}

    // Starts a run from this source (a copy is taken): rows emptied, the source
    // read on the pool, and in connected-devices mode a write job for every other
    // attached device.
    void Start(const DeviceRecord& source, bool connectedMode);
    int StartDeviceJob(std::unique_ptr<DeviceRecord> record) override;

    std::atomic<int> matchName{1};
    wxString SourceProductName() const;
    int SourceState() const;
    CSaveCfg::ValueMap SourceValues() const;

    // The source job's end: the values, or the failure.
    void SourceRead(const CSaveCfg::ValueMap& values);
    void SourceFailed();
    // What a target waits for: the source's state once known, or kSourceWaiting
    // after the wait.
    int WaitForSource(int timeoutMs) const;
    // The write of one target as its job sees the source.
    BatchWritePlan TargetPlan(int timeoutMs = kSourceWaitMs) const;

private:
    mutable std::mutex m_sourceLock;
    mutable std::condition_variable m_sourceChanged;
    int m_sourceState = kSourceWaiting;
    CSaveCfg::ValueMap m_values;
    wxString m_sourceProductName;
    wxString m_sourceLabel;
};

class CDeviceBatchFileCopyModel : public CBatchPageModel {
public:
    explicit CDeviceBatchFileCopyModel(CBatchJobQueue* queue) : CBatchPageModel(queue) {}

    // Reads a saved settings file (root "Tambel" or "Tamble", "Command" elements);
    // the device type is taken even when the rest fails; a root without children
    // is invalid; the first of two commands of one name counts.
    bool LoadSettingsFile(const wxString& path);
    // Starts a run with the loaded file: rows emptied, and in connected-devices
    // mode a job for every attached device.
    void Start(bool connectedMode);
    int StartDeviceJob(std::unique_ptr<DeviceRecord> record) override;

    std::atomic<int> matchName{1};
    const wxString& DeviceType() const { return m_deviceType; }
    const CSaveCfg::ValueMap& Settings() const { return m_settings; }

private:
    wxString m_deviceType;
    CSaveCfg::ValueMap m_settings;  // filled at Start only, while no job of the page runs
};
