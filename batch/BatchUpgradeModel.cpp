#include "batch/BatchUpgradeModel.h"

#include "batch/DeviceUpgradeModel.h"
#include "batch/KernelInfoText.h"
#include "batch/NetBatchModel.h"
#include "connection/DeviceInfo.h"
#include "connection/DeviceMnt.h"
#include "connection/SaveCfg.h"
#include "connection/UpgradeTexts.h"
#include "platform/CodePage.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"

#include <chrono>
#include <cstring>

namespace {

constexpr int32_t kQueryTimeoutMs = 4000;
constexpr uint8_t kModuleSent = QXDS_IMAGE_EXPANSION_BLOCK;
constexpr uint32_t kModuleSlots = sizeof(qxds_update_status::image_types);

wxString FromAnsi(const std::string& bytes) {
    return wxString(platform::CodePageToWide(bytes, platform::AnsiCodePage()));
}

wxString SerialLabel() { return TranslateText(wxT("Serial Number"), wxT("序列号")); }

// The catalogue picture of a record's model.
wxString PicturePath(const DeviceRecord& record) {
    return record.catalogueModel ? record.catalogueModel->m_picturePath : wxString();
}

class CDeviceUpgradeJob final : public CJob {
public:
    explicit CDeviceUpgradeJob(CBatchUpgradeModel* page) : m_page(page) {}
    void Run(void* argument) override {
        auto* item = static_cast<BatchDeviceItem*>(argument);
        item->Finish(m_page->UpgradeDevice(*item));
    }

private:
    CBatchUpgradeModel* m_page;
};

}  // namespace

bool ReadRunPackageInfo(const wxString& path, const FirmwareUpgradeEngine::TaskRunner& unpack,
                        qxds_kernel_info* info) {
    bool read = false;
    if (IsIfpPackagePath(path)) {
        auto& engine = FirmwareUpgradeEngine::Instance();
        if (engine.UnpackPackage(path, unpack)) {
            std::memset(info, 0, sizeof *info);
            read = engine.GetFirmwareKernelInfo(path, info) == 1;
        }
    } else {
        read = ReadKernelInfo(path, info);
    }
    if (!read) ShowMessageBox(TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR_INVALID"), wxT("不含 Kernel 文件!")));
    return read;
}

wxString TrimReplyValue(const wxString& text) {
    wxString value = text;
    const int colon = value.Find(':');
    if (colon != wxNOT_FOUND) {
        value = value.Mid(static_cast<size_t>(colon) + 1);
        if (value.StartsWith(wxT(" "))) value.Remove(0, 1);
    }
    value.Replace(wxT("\r\n"), wxEmptyString);
    return value;
}

// ------------------------------------------------------------------ enumeration job

// Both signal while they hold the lock: once Run has seen the stop it returns and
// the pool deletes the job, so nothing of it may be touched after the unlock.
void CEnumDeviceJob::Wake(bool rescan) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_wake = true;
    if (rescan) m_rescan = true;
    m_signal.notify_all();
}

void CEnumDeviceJob::Stop() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
    m_signal.notify_all();
}

void CEnumDeviceJob::Run(void*) {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        const bool woken = m_signal.wait_for(lock, std::chrono::milliseconds(kRescanDelayMs),
                                             [this] { return m_wake || m_stop; });
        if (m_stop) return;
        if (woken) {
            m_wake = false;
        } else if (m_rescan) {
            m_rescan = false;
        } else {
            continue;
        }
        lock.unlock();
        ScanDevices();
        lock.lock();
    }
}

void CEnumDeviceJob::ScanDevices() {
    DeviceRecordList found;
    m_page->Enumerate(found);
    for (const DeviceRecordPtr& record : found) {
        if (m_page->Aborted()) break;
        if (record && QueryDevice(*record) && record->catalogueModel) m_page->AddFoundDevice(*record);
    }
    CQXDataStreamMnt::FreeDeviceRecordList(found);
    m_page->NoteScanDone();
}

bool CEnumDeviceJob::QueryDevice(DeviceRecord& record) {
    CSaveCfg command;
    CloseOnExit closer{command};
    if (!command.OpenDevice(&record, 1)) return false;
    command.SetReadTimeout(kQueryTimeoutMs);
    int count = 0;
    const ReplyItem* items = command.QueryNameAndSerial(&count);
    if (!items || count <= 0) return false;
    for (int i = 0; i < count; ++i) {
        const ReplyItem& item = items[i];
        const wxString value = TrimReplyValue(wxString(item.ValueText()));
        if (item.Named(L"QRYPDN")) {
            record.productName = value;
        } else if (item.Named(L"QRYPSN")) {
            record.serialNumber = value;
        } else if (item.Named(L"BASQSN") && item.Acked()) {
            record.baseSerialNumber = value;
            if (record.serialNumber.empty()) record.serialNumber = value;
            record.hasBase = 1;
        } else if (item.Named(L"BASQHN") && item.Acked()) {
            record.hasBase = 1;
            record.baseName = value;
            if (record.productName.empty()) record.productName = value;
        }
    }
    if (record.serialNumber.empty()) command.QueryCpd(&record);
    CDeviceMnt::Instance()->AttachDeviceInfo(&record);
    return true;
}

// ------------------------------------------------------------------ the page's run

CBatchUpgradeModel::CBatchUpgradeModel(CBatchJobQueue* queue, IBatchItemList* list)
    : m_queue(queue), m_list(list), m_turnSleep([] { platform::SleepMs(kTurnSleepMs); }) {}

CBatchUpgradeModel::~CBatchUpgradeModel() { StopRun({}); }

bool CBatchUpgradeModel::AcceptChosenFile(const wxString& file) {
    if (!IsIfpPackagePath(file) && !ReadKernelInfo(file, &m_kernelInfo)) {
        ShowMessageBox(TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR_INVALID"), wxT("无效文件!")));
        return false;
    }
    path = file;
    return true;
}

CBatchUpgradeModel::StartResult CBatchUpgradeModel::OnStart(const FirmwareUpgradeEngine::TaskRunner& unpack,
                                                            const std::function<void()>& pump) {
    if (IsRunning()) {
        // A second press ends the run as leaving the page does: a run that went
        // on behind a "Start" button would flash devices nobody meant to.
        StopRun(pump);
        return StartResult::Stopped;
    }
    if (path.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR"), wxT("文件不能为空?")));
        return StartResult::Refused;
    }
    if (!ReadRunPackageInfo(path, unpack, &m_kernelInfo)) return StartResult::Refused;
    m_abort.store(0);
    if (!m_removalPromptShown) {
        m_removalPromptShown = true;
        DeviceRecordList attached;
        CQXDataStreamMnt::Instance()->WaitForLocalDevices();
        CQXDataStreamMnt::Instance()->AppendLocalDevices(attached);
        if (!attached.empty())
            ShowMessageBox(TranslateText(wxT("ID_FRDTEXT_DEVICE_REMOVE"), wxT("请将不需要更新的设备移除!")));
    }
    m_runPath = path;
    m_running.store(1);
    if (!m_enumeration) {
        auto job = std::make_unique<CEnumDeviceJob>(this);
        m_enumeration = job.get();
        m_queue->Submit(std::move(job), this);
    }
    m_enumeration->Wake(false);
    return StartResult::Started;
}

void CBatchUpgradeModel::StopRun(const std::function<void()>& pump) {
    m_abort.store(1);
    if (m_enumeration) {
        m_enumeration->Stop();
        m_enumeration = nullptr;
    }
    m_running.store(0);
    m_queue->WaitIdle(pump);
}

void CBatchUpgradeModel::RefreshDeviceList() {
    DeviceRecordList attached;
    CQXDataStreamMnt::Instance()->WaitForLocalDevices();
    CQXDataStreamMnt::Instance()->AppendLocalDevices(attached);
    for (const DeviceRecordPtr& record : attached) {
        if (!record || !record->catalogueModel) continue;
        auto item = std::make_unique<BatchDeviceItem>(*record);
        item->SetTitle(wxString::Format(wxT("%s %s:%s %s:%s"), record->catalogueModel->m_name, SerialLabel(),
                                        record->serialNumber,
                                        TranslateText(wxT("Firmware Version"), wxT("固件版本")),
                                        record->firmwareVersion));
        item->running.store(0);
        // Finished without success: the first scan that finds it starts its upgrade.
        item->Finish(false);
        item->clearTextRequest.store(1);
        m_list->AddDevice(item, PicturePath(*record), true);
    }
}

void CBatchUpgradeModel::OnWakeEnumeration(bool rescan) {
    if (m_enumeration) m_enumeration->Wake(rescan);
}

int CBatchUpgradeModel::GetPackageProductAndVersion(wxString& product, wxString& version) const {
    if (m_kernelInfo.package_kind == QXDS_PACKAGE_BIN) product = FromAnsi(KernelProductText(m_kernelInfo));
    else if (m_kernelInfo.package_kind == QXDS_PACKAGE_ZFP) product = FromAnsi(KernelHardwareText(m_kernelInfo));
    else return 0;
    version = FromAnsi(KernelVersionText(m_kernelInfo));
    return 1;
}

void CBatchUpgradeModel::Enumerate(DeviceRecordList& list) const {
    if (m_enumerate) m_enumerate(list);
    else CQXDataStreamMnt::Instance()->EnumerateLocalDevices(&list);
}

void CBatchUpgradeModel::NoteScanDone() {
    {
        std::lock_guard<std::mutex> hold(m_scanLock);
        m_scans.fetch_add(1);
    }
    m_scanDone.notify_all();
}

bool CBatchUpgradeModel::WaitForScans(uint64_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_scanLock);
    return m_scanDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_scans.load() >= count; });
}

void CBatchUpgradeModel::SubmitUpgrade(BatchDeviceItem* item) {
    m_queue->Submit(std::make_unique<CDeviceUpgradeJob>(this), item);
}

void CBatchUpgradeModel::AddFoundDevice(const DeviceRecord& record) {
    if (!record.catalogueModel || Aborted()) return;
    if (BatchDeviceItem* known = m_list->FindSameDevice(record)) {
        // A job that waits or works holds the item's record: leave it alone.
        if (!known->Finished()) return;
        DeviceRecord& device = *known->Device();
        if (record.connectionType == kConnectionSerial) {
            device.connectionType = kConnectionSerial;
            device.serialSettings = record.serialSettings;
        } else {
            device.connectionType = kConnectionUsb;
            device.usbEntry = record.usbEntry;
        }
        if (known->Succeeded()) return;
        // The gate and the list read this record: a retry starts from an empty one.
        ResetUpdateStatus(known->progress);
        known->BeginJob();
        known->clearTextRequest.store(1);
        SubmitUpgrade(known);
        return;
    }
    auto item = std::make_unique<BatchDeviceItem>(record);
    item->SetTitle(
        wxString::Format(wxT("%s %s:%s"), record.catalogueModel->m_name, SerialLabel(), record.serialNumber));
    item->BeginJob();
    item->clearTextRequest.store(1);
    BatchDeviceItem* added = item.get();
    if (m_list->AddDevice(item, PicturePath(record), true)) SubmitUpgrade(added);
}

bool CBatchUpgradeModel::CanStartTransfer() const {
    std::lock_guard<std::mutex> hold(m_transferLock);
    return CanStartLocked();
}

bool CBatchUpgradeModel::CanStartLocked() const {
    if (m_kernelInfo.package_kind != QXDS_PACKAGE_ZFP || m_kernelInfo.zfp.count_a == 0 ||
        m_kernelInfo.zfp.count_b == 0)
        return true;
    for (const qxds_update_status* record : m_transfers) {
        const qxds_update_status seen = ReadUpdateStatus(*record);
        if (seen.image_index < kModuleSlots && seen.image_types[seen.image_index] < kModuleSent) return false;
    }
    return true;
}

bool CBatchUpgradeModel::ClaimTransfer(const qxds_update_status* record) {
    std::lock_guard<std::mutex> hold(m_transferLock);
    if (!CanStartLocked()) return false;
    m_transfers.insert(record);
    return true;
}

void CBatchUpgradeModel::RegisterTransfer(const qxds_update_status* record) {
    std::lock_guard<std::mutex> hold(m_transferLock);
    m_transfers.insert(record);
}

void CBatchUpgradeModel::UnregisterTransfer(const qxds_update_status* record) {
    std::lock_guard<std::mutex> hold(m_transferLock);
    m_transfers.erase(record);
}

bool CBatchUpgradeModel::UpgradeDevice(BatchDeviceItem& item) {
    DeviceRecord& device = *item.Device();
    wxString product, version;
    GetPackageProductAndVersion(product, version);
    const wxString packageProduct = ReduceModelName(product);
    if (matchName && m_kernelInfo.package_kind != QXDS_PACKAGE_ZFP && !DeviceNameMatches(device, packageProduct)) {
        item.resultCode.store(kBatchNameMismatch);
        return false;
    }

    CSaveCfg command;
    CloseOnExit closer{command};
    // Devices wait their turn; one held up 30 times goes on without it. The turn
    // is taken in the same step as the gate's consent, so that two jobs cannot
    // both see a free gate before either transfer is registered; the record's
    // zeroed progress holds the gate until its modules are sent.
    bool claimed = false;
    for (int tries = 0; tries < kTurnTries && !claimed; ++tries) {
        if (Aborted()) return false;
        claimed = ClaimTransfer(&item.progress);
        if (!claimed) m_turnSleep();
    }
    if (!claimed) RegisterTransfer(&item.progress);
    struct Release {
        CBatchUpgradeModel& page;
        const qxds_update_status* record;
        ~Release() { page.UnregisterTransfer(record); }
    } release{*this, &item.progress};
    if (!command.OpenDevice(&device, 1)) return false;
    int code = 0;
    switch (CheckPackageOnDevice(command, m_runPath, &code)) {
    case PackageFit::Suits: break;
    case PackageFit::NoAnswer: return false;
    case PackageFit::ScriptRefused: item.resultCode.store(code); return false;
    case PackageFit::IfpOnly: item.resultCode.store(kBatchIfpOnly); return false;
    }
    CQXDeviceDataStream* connection = command.Connection();
    const bool sent = connection && connection->UpdateFirmware(m_runPath.wc_str(), &item.progress, 0) == 1;
    if (!sent) item.resultCode.store(kBatchUpgradeFailed);
    return sent;
}
