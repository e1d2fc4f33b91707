#include "batch/CompareOnLineDeviceMnt.h"

#include "batch/BatchPageModel.h"
#include "connection/SaveCfg.h"
#include "description/PageMntXmlInfo.h"
#include "shell/LanguageXmlInfo.h"

CCompareOnLineDeviceMnt& CCompareOnLineDeviceMnt::Instance() {
    static CCompareOnLineDeviceMnt instance;
    return instance;
}

void CCompareOnLineDeviceMnt::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_results.clear();
}

void CCompareOnLineDeviceMnt::SetDevices(const std::vector<const DeviceRecord*>& records) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_devices.clear();
    for (const DeviceRecord* r : records) {
        auto copy = std::make_unique<DeviceRecord>();
        if (r) copy->CopyFrom(*r);
        m_devices.push_back(std::move(copy));
    }
}

size_t CCompareOnLineDeviceMnt::DeviceCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_devices.size();
}

const DeviceRecord* CCompareOnLineDeviceMnt::Device(size_t index) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return index < m_devices.size() ? m_devices[index].get() : nullptr;
}

bool CCompareOnLineDeviceMnt::Empty() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_results.empty();
}

void CCompareOnLineDeviceMnt::StoreItem(const CCmdNameXmlInfo& item, int index) {
    if (!item.HasEditableValue()) return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_devices.size()) return;
    auto copy = std::make_unique<CCmdNameXmlInfo>();
    copy->CopyFrom(&item);
    // The copy outlives the reading job's command object, its pages and its
    // control: it keeps only the texts and values it shows.
    copy->m_cmdObject = nullptr;
    copy->m_page = nullptr;
    copy->m_group = nullptr;
    copy->m_eventEntry = nullptr;
    copy->m_control = nullptr;
    auto& entries = m_results[item.m_commandName];
    entries.resize(m_devices.size());
    entries[static_cast<size_t>(index)] = std::move(copy);
}

std::optional<std::vector<DeviceCompareRow>> CCompareOnLineDeviceMnt::BuildRows(bool showDiffering,
                                                                                bool showAgreeing) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_results.empty()) return std::nullopt;
    std::vector<DeviceCompareRow> rows;
    for (auto it = m_results.rbegin(); it != m_results.rend(); ++it) {
        const auto& [name, entries] = *it;
        DeviceCompareRow row;
        for (size_t i = 0; i < m_devices.size(); ++i) {
            CCmdNameXmlInfo* item = i < entries.size() ? entries[i].get() : nullptr;
            row.values.push_back(item ? item->GetValueText(item->m_currentValue) : wxString());
            if (item && row.caption.empty())
                row.caption = wxString::Format(wxT("%s(%s)"), item->GetCaption(), name);
        }
        for (const wxString& v : row.values)
            if (v != row.values.front()) row.differ = true;
        if ((row.differ && !showDiffering) || (!row.differ && !showAgreeing)) continue;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<wxString> CCompareOnLineDeviceMnt::ColumnTitles() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<wxString> titles{TranslateText(wxT("ID_CMP_CMD"), wxString(L"命令"))};
    for (const auto& d : m_devices) titles.push_back(BatchDeviceLabel(*d));
    return titles;
}

void CCompareOnLineDeviceMnt::ReadAll(CBatchJobQueue& queue) {
    const size_t count = DeviceCount();
    for (size_t i = 0; i < count; ++i)
        queue.Submit(std::make_unique<CCompareDeviceJob>(static_cast<int>(i)),
                     const_cast<DeviceRecord*>(Device(i)));
    queue.WaitIdle({});
}

void CCompareDeviceJob::Run(void* argument) {
    auto* record = static_cast<DeviceRecord*>(argument);
    if (!record) return;  // the record stays the comparison's
    CSaveCfg cfg(record);
    if (cfg.OpenDevice(record, 0) == 0) return;
    cfg.SetReadTimeout(CBatchPageModel::kJobReadTimeoutMs);
    if (cfg.ReadDeviceSettings() == 1) {
        cfg.GetPageDescription()->Load(cfg.GetPageInfoFileName(), 1);
        for (const auto& [name, item] : cfg.GetPageDescription()->GetAllCommands())
            if (item && item->HasEditableValue()) CCompareOnLineDeviceMnt::Instance().StoreItem(*item, m_index);
    }
    cfg.CloseDevice(0);
}
