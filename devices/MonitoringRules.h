#pragma once
// The device choice of the monitoring page without a window: which devices it
// offers, their item texts, and the check-box rules of its tree (one root, the
// devices under it).
#include "connection/QXDataStreamMnt.h"
#include "devices/HomeRules.h"

#include <vector>

// Each device once, by serial number (the first in the manager's order wins),
// records without serial number left out; the list ends up in reverse order.
DeviceRecordList MonitoringUniqueList(const DeviceRecordList& all);
// Whether a record of the unique list gets an item: it has a catalogue model and
// is not an RFID reader.
bool MonitoringOffers(const DeviceRecord& record);
// "model_address(Serial Number:serial)".
wxString MonitoringItemText(const DeviceRecord& record, const TranslateFn& translate);

// The check states of the root and its device items.
class MonitoringChecks {
public:
    explicit MonitoringChecks(size_t devices = 0) : m_devices(devices, false) {}
    // A click on the root's box: every device takes the state the root is about
    // to take, then the root toggles.
    void ClickRoot();
    // A click on a device's box: a checked root goes unchecked, the device toggles.
    void ClickDevice(size_t index);
    bool Root() const { return m_root; }
    bool Device(size_t index) const { return index < m_devices.size() && m_devices[index]; }
    size_t Count() const { return m_devices.size(); }
    // The checked devices' indexes in tree order.
    std::vector<size_t> Checked() const;

private:
    bool m_root = false;
    std::vector<bool> m_devices;
};
