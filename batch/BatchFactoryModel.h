#pragma once
// The batch factory reset: FACDEF to every device of a run, each after the
// user's confirmation while the confirmation box is ticked.
#include "batch/BatchPageModel.h"

class CDeviceBatchFactoryModel : public CBatchPageModel {
public:
    explicit CDeviceBatchFactoryModel(CBatchJobQueue* queue) : CBatchPageModel(queue) {}

    // Starts a run; the rows keep their texts.
    void Start(bool connectedMode);
    int StartDeviceJob(std::unique_ptr<DeviceRecord> record) override;

    // Asked on the user-interface thread for each device: true resets it. Empty:
    // every device is reset.
    std::function<bool(const DeviceRecord&)> confirm;
    // A job's question: handed to the user-interface thread; the job waits.
    bool AskConfirm(const DeviceRecord& record);
};
