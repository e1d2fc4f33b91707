#include "devices/MonitoringRules.h"

#include "connection/DeviceInfo.h"

DeviceRecordList MonitoringUniqueList(const DeviceRecordList& all) {
    DeviceRecordList unique;
    std::vector<wxString> seen;
    for (const DeviceRecordPtr& record : all) {
        if (!record || record->serialNumber.empty()) continue;
        if (std::find(seen.begin(), seen.end(), record->serialNumber) != seen.end()) continue;
        seen.push_back(record->serialNumber);
        unique.insert(unique.begin(), record);
    }
    return unique;
}

bool MonitoringOffers(const DeviceRecord& record) { return record.catalogueModel && record.IsNotRfidReader(); }

wxString MonitoringItemText(const DeviceRecord& record, const TranslateFn& translate) {
    const wxString model = record.catalogueModel ? record.catalogueModel->m_name : wxString();
    return wxString::Format(wxT("%s_%s(%s:%s)"), model, wxString(record.netInfo.ipAddress),
                            translate(wxT("Serial Number"), wxString(L"序列号")), record.serialNumber);
}

void MonitoringChecks::ClickRoot() {
    const bool next = !m_root;
    for (size_t i = 0; i < m_devices.size(); ++i) m_devices[i] = next;
    m_root = next;
}

void MonitoringChecks::ClickDevice(size_t index) {
    if (index >= m_devices.size()) return;
    if (m_root) m_root = false;
    m_devices[index] = !m_devices[index];
}

std::vector<size_t> MonitoringChecks::Checked() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i]) out.push_back(i);
    return out;
}
