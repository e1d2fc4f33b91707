#pragma once
// One device row of a batch page. The page makes it, a job on a pool thread
// fills it while it works on the device, and the batch progress list reads it
// at every repaint on the user-interface thread: the flags, codes and colour are
// atomics, the texts are kept under the item's lock, and the download's progress
// record is written field by field with atomic stores (read it through
// ReadUpdateStatus).
#include "connection/DeviceRecord.h"
#include "devicelink/include/QxDataStream.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// Result codes a job leaves in the item (the check script's refusal codes 1 to
// 11 and 201 to 204 are left as they are).
enum : int {
    kBatchNameMismatch = 102,
    kBatchUpgradeFailed = 103,
    kBatchWriteFailed = 104,
    kBatchConnectFailed = 105,
    kBatchReadFailed = 106,
    kBatchLogFailed = 108,
    kBatchIfpOnly = 109,
};

// A copy of a progress record that a download is writing, each field loaded
// atomically.
qxds_update_status ReadUpdateStatus(const qxds_update_status& status);
// Zeroes a progress record field by field with atomic stores, for a record that
// another thread may be reading.
void ResetUpdateStatus(qxds_update_status& status);

class BatchDeviceItem {
public:
    static constexpr uint32_t kWhite = 0xFFFFFF;

    // The item keeps its own copy of the record (without the catalogue model).
    explicit BatchDeviceItem(const DeviceRecord& device);
    BatchDeviceItem(const BatchDeviceItem&) = delete;
    BatchDeviceItem& operator=(const BatchDeviceItem&) = delete;

    DeviceRecord* Device() const { return m_device.get(); }

    wxString Title() const;
    void SetTitle(const wxString& text);
    wxString StateText() const;
    void SetStateText(const wxString& text);
    wxString ErrorDetail() const;
    void SetErrorDetail(const wxString& text);

    // A job for the device is queued: no result, no verdict yet.
    void BeginJob();
    // The job has ended; finished and succeeded change together in one store, so
    // the list never sees a success without its end or the reverse.
    void Finish(bool succeeded);
    bool Finished() const { return (m_end.load() & kEndFinished) != 0; }
    bool Succeeded() const { return (m_end.load() & kEndSucceeded) != 0; }

    // Filled by a firmware download for this device; zero when made.
    qxds_update_status progress{};
    std::atomic<int> resultCode{0};
    std::atomic<uint32_t> stateColour{kWhite};
    std::atomic<uint8_t> running{0};
    std::atomic<uint8_t> present{0};
    std::atomic<uint8_t> online{1};
    std::atomic<uint8_t> clearTextRequest{0};

    // The list's own bookkeeping, used on the user-interface thread only.
    int lastShownModule = -1;
    int lastShownStep = -1;
    int activityCounter = 0;

private:
    enum : uint8_t { kEndFinished = 1, kEndSucceeded = 2 };
    // Deep copies under the lock: no text is shared with another thread's string.
    wxString Read(const wxString& field) const;
    void Write(wxString& field, const wxString& text);

    std::unique_ptr<DeviceRecord> m_device;
    mutable std::mutex m_lock;
    wxString m_title;
    wxString m_stateText;
    wxString m_errorDetail;
    std::atomic<uint8_t> m_end{0};
};

// The list that owns a batch page's items (the batch progress list); an item
// stays valid until the list is cleared.
class IBatchItemList {
public:
    virtual ~IBatchItemList() = default;
    // 0 when the list already shows the same device (the item stays the
    // caller's); else the list takes the item and 1.
    virtual int AddDevice(std::unique_ptr<BatchDeviceItem>& item, const wxString& picturePath, bool atFront) = 0;
    virtual BatchDeviceItem* FindSameDevice(const DeviceRecord& record) const = 0;
};
