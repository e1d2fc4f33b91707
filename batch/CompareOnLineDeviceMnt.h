#pragma once
// The settings comparison of attached devices without a window: the collected
// setting items per command and device, the job that reads one device, and the
// rows of the result list with their colours.
#include "batch/BatchJobQueue.h"
#include "connection/DeviceRecord.h"
#include "description/CmdNameXmlInfo.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct DeviceCompareRow {
    wxString caption;              // "caption(NAME)"
    std::vector<wxString> values;  // one per device, empty where it has none
    bool differ = false;
};

class CCompareOnLineDeviceMnt {
public:
    static constexpr unsigned long kAgreeColor = 0xEEEEEE;   // COLORREF: light grey
    static constexpr unsigned long kDifferColor = 0x77B1EA;  // COLORREF: light orange

    static CCompareOnLineDeviceMnt& Instance();

    // Every collected item goes; the devices stay.
    void Clear();
    // The devices of the comparison, in column order (copies are kept).
    void SetDevices(const std::vector<const DeviceRecord*>& records);
    size_t DeviceCount() const;
    const DeviceRecord* Device(size_t index) const;
    // A copy of an item with an editable value, under its command for device `index`.
    void StoreItem(const CCmdNameXmlInfo& item, int index);
    bool Empty() const;

    // The result list's rows in list order (descending command names), filtered;
    // nothing when no result was collected (the list then keeps its rows).
    std::optional<std::vector<DeviceCompareRow>> BuildRows(bool showDiffering, bool showAgreeing) const;
    // Column titles: "命令", then "product(序列号:serial)" per device.
    std::vector<wxString> ColumnTitles() const;

    // Reads every device of the comparison on the pool and waits for the pool.
    void ReadAll(CBatchJobQueue& queue);

private:
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<DeviceRecord>> m_devices;
    std::map<wxString, std::vector<std::unique_ptr<CCmdNameXmlInfo>>> m_results;
};

// Reads one device's settings into the comparison.
class CCompareDeviceJob final : public CJob {
public:
    explicit CCompareDeviceJob(int index) : m_index(index) {}
    void Run(void* record) override;

private:
    int m_index;
};
