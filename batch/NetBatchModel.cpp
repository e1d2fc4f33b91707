#include "batch/NetBatchModel.h"

#include "connection/DeviceInfo.h"
#include "connection/DeviceMnt.h"
#include "connection/SaveCfg.h"
#include "connection/UpgradeTexts.h"
#include "shell/LanguageXmlInfo.h"

namespace {

wxString NetSerialLabel() { return TranslateText(wxT("Serial Number"), wxString(L"序列号")); }

wxString Address(const DeviceRecord& record) { return wxString(record.netInfo.ipAddress); }

}  // namespace

wxString NetChoiceRootText(size_t recordCount, bool logPortMode) {
    const wxString all = TranslateText(wxT("ID_ALL_ONLINE_INFO"), wxString(L"所有在线设备"));
    return logPortMode ? all : wxString::Format(wxT("%s(%d)"), all, static_cast<int>(recordCount));
}

std::vector<NetChoiceEntry> BuildNetDeviceChoice(const DeviceRecordList& records, bool logPortMode) {
    std::vector<NetChoiceEntry> entries;
    for (const DeviceRecordPtr& record : records) {
        if (!record || !record->catalogueModel) continue;
        if (logPortMode && record->netInfo.logPort == 0) continue;
        entries.push_back({record, wxString::Format(wxT("%s_%s(%s:%s)"), record->catalogueModel->m_name,
                                                    Address(*record), NetSerialLabel(), record->serialNumber)});
    }
    return entries;
}

wxString NetDeviceRowTitle(const DeviceRecord& record) {
    const wxString model = record.catalogueModel ? record.catalogueModel->m_name : record.productName;
    return wxString::Format(wxT("%s_%s %s:%s %s:%s"), model, Address(record), NetSerialLabel(), record.serialNumber,
                            TranslateText(wxT("Firmware Version"), wxString(L"固件版本")), record.firmwareVersion);
}

bool DeviceNameMatches(const DeviceRecord& device, const wxString& reducedExpected) {
    if (ReduceModelName(device.productName) == reducedExpected) return true;
    // A device without a compare key has only its name: an empty key would
    // match a package that names no device at all.
    wxString key;
    return CDeviceMnt::Instance()->GetCompareKey(device.productName, key) && !key.empty() &&
           ReduceModelName(key) == reducedExpected;
}

bool PassesNameCheck(BatchDeviceItem& item, const wxString& reducedExpected) {
    if (DeviceNameMatches(*item.Device(), reducedExpected)) return true;
    item.resultCode.store(kBatchNameMismatch);
    return false;
}

CloseOnExit::~CloseOnExit() { command.CloseDevice(0); }

// ------------------------------------------------------------------ jobs

void CNetDeviceJob::Run(void* argument) {
    auto* item = static_cast<BatchDeviceItem*>(argument);
    item->Finish(m_page->WorkOnDevice(*item));
}

// ------------------------------------------------------------------ the page's run

CNetBatchModel::CNetBatchModel(CBatchJobQueue* queue, IBatchItemList* list) : m_queue(queue), m_list(list) {}

CNetBatchModel::~CNetBatchModel() { WaitForJobs({}); }

int CNetBatchModel::AddDeviceRows(bool logPortOnly) {
    if (!m_list || IsRunning()) return 0;
    DeviceRecordList records;
    CQXDataStreamMnt::Instance()->GetNetworkDevices(records);
    int added = 0;
    for (const NetChoiceEntry& entry : BuildNetDeviceChoice(records, logPortOnly)) {
        const DeviceRecord& record = *entry.record;
        auto item = std::make_unique<BatchDeviceItem>(record);
        item->SetTitle(NetDeviceRowTitle(record));
        item->running.store(0);
        item->Finish(false);
        item->clearTextRequest.store(1);
        item->present.store(1);
        added += m_list->AddDevice(item, record.catalogueModel->m_picturePath, false);
    }
    return added;
}

void CNetBatchModel::StartRun(const DeviceRecordList& chosen) {
    m_chosen = chosen;
    m_running.store(1);
    m_queue->Submit(MakeManagerJob(), nullptr);
}

void CNetBatchModel::WaitForJobs(const std::function<void()>& pump) { m_queue->WaitIdle(pump); }

void CNetBatchModel::RunManager() {
    // Every chosen row loses its earlier verdict before the first device job
    // starts; a row that keeps its earlier success shows it again at once.
    std::vector<BatchDeviceItem*> work;
    for (const DeviceRecordPtr& device : m_chosen) {
        BatchDeviceItem* item = device ? m_list->FindSameDevice(*device) : nullptr;
        if (!item) continue;  // gone from the list since the choice
        const bool succeeded = item->Succeeded();
        ResetUpdateStatus(item->progress);
        item->resultCode.store(0);
        item->SetErrorDetail(wxString());
        item->BeginJob();
        item->running.store(1);
        item->clearTextRequest.store(1);
        if (succeeded && KeepsEarlierSuccess())
            item->Finish(true);
        else
            work.push_back(item);
    }
    const size_t limit = static_cast<size_t>(ConcurrencyLimit(m_queue->Workers()));
    for (BatchDeviceItem* item : work) {
        m_queue->WaitOutstandingAtMost(limit - 1);
        m_queue->Submit(MakeDeviceJob(), item);
    }
    m_queue->WaitOutstandingAtMost(1);
    m_chosen.clear();
    m_running.store(0);
    if (m_runEnded) m_runEnded();
}
