#include "connection/QXDataStreamMnt.h"

#include "connection/DeviceInfo.h"
#include "connection/DeviceMnt.h"
#include "connection/SaveCfg.h"
#include "connection/SystemInfoText.h"
#include "shell/LanguageXmlInfo.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <thread>
#include <utility>

namespace {

// A base station's system information carries every reader label except the
// decoder and uVEX versions.
const SystemInfoLabel kManagerBaseLabels[] = {
    {L"Product Name", L"产品名称"},       {L"Firmware Version", L"固件版本"},
    {L"Hardware Version", L"硬件版本"},   {L"Serial Number", L"序列号"},
    {L"Kernel Version", L"内核版本"},     {L"Decode Version", L"解码版本"},
    {L"OEM SerialNumber", L"OEM 序列号"}, {L"LightBoard Version", L"灯板版本"},
    {L"FPGABoard Version", L"FPGA版本"},  {L"Bluetooth Module Firmware Version", L"蓝牙版本"},
};


// The value after the first ':' without one leading blank; the whole value when
// it has no ':'.
wxString AfterColon(const wxString& value) {
    const size_t colon = value.find(wxT(':'));
    if (colon == wxString::npos) return value;
    wxString rest = value.Mid(colon + 1);
    if (rest.StartsWith(wxT(" "))) rest.erase(0, 1);
    return rest;
}

bool IsEmptyEntry(const DeviceRecordPtr& record) { return !record; }

// A copy of a record the manager has handed out, to be changed before it takes
// that record's place. Its models are copies of the held record's own; the link
// state stays with the record the link was opened on.
DeviceRecordPtr NewVersionOf(const DeviceRecord& known) {
    auto next = std::make_shared<DeviceRecord>();
    next->CopyFrom(known);
    next->displayLabel = known.displayLabel;
    if (known.catalogueModel) next->SetCatalogueModel(new CDeviceInfo(*known.catalogueModel));
    if (known.linkedRecord && next->linkedRecord) {
        next->linkedRecord->displayLabel = known.linkedRecord->displayLabel;
        if (known.linkedRecord->catalogueModel)
            next->linkedRecord->SetCatalogueModel(new CDeviceInfo(*known.linkedRecord->catalogueModel));
    }
    return next;
}

}  // namespace

CQXDataStreamMnt* CQXDataStreamMnt::Instance() {
    static CQXDataStreamMnt instance;  // created once, safe from concurrent first calls
    return &instance;
}

CQXDataStreamMnt::CQXDataStreamMnt() : m_usbBuffer(kEnumerationCapacity), m_serialBuffer(kEnumerationCapacity) {}

CQXDataStreamMnt::~CQXDataStreamMnt() { ClearAll(); }

void CQXDataStreamMnt::ClearAll() {
    {
        std::lock_guard<std::mutex> local(m_localLock);
        m_localDevices.clear();
    }
    m_refusedOpens.clear();
    std::lock_guard<std::mutex> hold(m_lock);
    m_byKey.clear();
    m_byAddress.clear();
}

void CQXDataStreamMnt::EnumerateLocalDevices(DeviceRecordList* list) {
    DeviceRecordList found;
    EnumerateInto(found, !list);
    if (list) {
        list->insert(list->end(), found.begin(), found.end());
        return;
    }
    std::lock_guard<std::mutex> local(m_localLock);
    m_localDevices.insert(m_localDevices.end(), found.begin(), found.end());
}

void CQXDataStreamMnt::ProbeLocalDevices() {
    DeviceRecordList all;
    {
        std::lock_guard<std::mutex> local(m_localLock);
        all = m_localDevices;
    }
    DeviceRecordList kept = Probed(all);
    std::lock_guard<std::mutex> local(m_localLock);
    m_localDevices.swap(kept);
}

void CQXDataStreamMnt::RefreshLocalDevices() {
    DeviceRecordList found;
    EnumerateInto(found, true);
    if (!found.empty()) found = Probed(found);
    std::lock_guard<std::mutex> local(m_localLock);
    m_localDevices.insert(m_localDevices.end(), found.begin(), found.end());
}

void CQXDataStreamMnt::EnumerateInto(DeviceRecordList& out, bool noteRefused) {
    std::lock_guard<std::mutex> hold(m_enumerationLock);
    if (m_enumerationDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_enumerationDelayMs));
    std::memset(m_usbBuffer.data(), 0, m_usbBuffer.size() * sizeof(qxds_usb_device));
    const uint32_t usbCount =
        std::min<uint32_t>(qxds_enum_usb_device(m_usbBuffer.data(), kEnumerationCapacity), kEnumerationCapacity);
    for (uint32_t i = 0; i < usbCount; ++i) {
        auto record = std::make_shared<DeviceRecord>();
        record->connectionType = kConnectionUsb;
        record->usbEntry = m_usbBuffer[i];
        out.push_back(record);
    }
    std::memset(m_serialBuffer.data(), 0, m_serialBuffer.size() * sizeof(qxds_serial_port));
    const uint32_t portCount =
        std::min<uint32_t>(qxds_enum_serial_ports(m_serialBuffer.data(), kEnumerationCapacity), kEnumerationCapacity);
    if (portCount == 0) return;
    const uint32_t detected =
        std::min(qxds_detect_serial_settings(m_serialBuffer.data(), portCount, kSerialDetectTimeoutMs), portCount);
    for (uint32_t i = 0; i < detected; ++i) {
        if (noteRefused && m_serialBuffer[i].status == QXDS_ERR_IN_USE) NoteRefusedPort(m_serialBuffer[i].port);
        if (m_serialBuffer[i].baud == 0) continue;
        auto record = std::make_shared<DeviceRecord>();
        record->connectionType = kConnectionSerial;
        record->serialSettings = m_serialBuffer[i];
        out.push_back(record);
    }
}

DeviceRecordList CQXDataStreamMnt::Probed(const DeviceRecordList& list) {
    DeviceRecordList kept;
    for (const DeviceRecordPtr& record : list) {
        if (!record) continue;
        int answered = 0;
        if (record->connectionType == kConnectionSerial) {
            if (!ProbeSerialDevice(record.get(), true, &answered)) continue;
        } else {
            CSaveCfg cfg(record.get());
            if (!cfg.OpenDevice(record.get(), 0)) {
                NoteRefusedOpen();
                continue;
            }
            int complete = 0;
            const int identified = QueryDeviceIdentity(record.get(), &cfg, &answered, &complete);
            cfg.CloseDevice(0);
            if (!identified) continue;
        }
        kept.push_back(record);
    }
    return kept;
}

void CQXDataStreamMnt::NoteRefusedOpen() {
    qxds_error_info info{};
    if (!qxds_get_last_error(&info)) return;
    if (info.reason == QXDS_REASON_NO_PERMISSION || info.reason == QXDS_REASON_HELD_ELSEWHERE)
        m_refusedOpens.push_back(info);
}

void CQXDataStreamMnt::NoteRefusedPort(uint16_t port) {
    // The detection opens ports on threads of its own, so the reason is learnt here;
    // the port keeps its rate and a port that has come free is closed at once.
    qxds_handle* h = qxds_create();
    if (!h) return;
    qxds_com_settings settings{};
    settings.port = port;
    settings.baud = QXDS_KEEP_BAUD;
    settings.byte_size = 8;
    uint32_t err = 0;
    if (qxds_open_com(h, &settings, &err)) qxds_close(h);
    else NoteRefusedOpen();
    qxds_destory(h);
}

bool CQXDataStreamMnt::ProbeSerialDevice(DeviceRecord* record, bool retry, int* answered) {
    if (answered) *answered = 0;
    if (!record) return false;
    auto tryOnce = [&](bool quick) {
        CSaveCfg cfg(record);
        if (!cfg.OpenDevice(record, 0)) return false;
        if (quick) cfg.SetReadTimeout(kQuickProbeTimeoutMs);
        int got = 0, complete = 0;
        QueryDeviceIdentity(record, &cfg, &got, &complete);
        cfg.CloseDevice(0);
        if (complete && answered) *answered = 1;
        return complete != 0;
    };
    if (tryOnce(!retry)) return true;
    if (!retry) return false;
    const uint8_t bits = record->serialSettings.byte_size;
    const uint8_t parity = record->serialSettings.parity;
    const struct {
        uint8_t bits, parity;
    } framings[] = {{7, parity}, {7, 1}, {7, 2}, {bits, 1}, {bits, 2}};
    for (const auto& framing : framings) {
        record->serialSettings.byte_size = framing.bits;
        record->serialSettings.parity = framing.parity;
        if (tryOnce(true)) return true;
    }
    record->serialSettings.byte_size = bits;
    record->serialSettings.parity = 2;
    return false;
}

int CQXDataStreamMnt::QueryDeviceIdentity(DeviceRecord* record, CSaveCfg* cfg, int* answered, int* complete) {
    int answeredValue = 0, completeValue = 0;
    if (answered) *answered = 0;
    if (complete) *complete = 0;
    if (!record || !cfg) return 0;
    const int32_t previous = cfg->Connection() ? cfg->SetReadTimeout(kIdentityTimeoutMs) : 0;
    auto restore = [&] {
        if (previous > 0) cfg->SetReadTimeout(previous);
    };
    int n = 0;
    bool got = false;
    const ReplyItem* items = cfg->SendCommand(L"@*", L"", &n, &got, true);
    if (!items) {
        restore();
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        if (!items[i].Acked()) continue;
        if (items[i].Named(L"ATLSTP")) record->atlstpSupport = 1;
        else if (items[i].Named(L"TESLIB") || items[i].Named(L"TESSRN")) record->readTestSupport = 1;
        else if (items[i].Named(L"FOCAUT")) record->autoFocusSupport = 1;
        else if (items[i].Named(L"URFDCH")) record->rfidReader = 1;
    }
    n = 0;
    items = cfg->SendCommand(kIdentityQuery, L"", &n, &got, false);
    restore();
    if (!items || n <= 0) return 0;
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        const ReplyItem& item = items[i];
        const wxString value(item.ValueText());
        if (item.Named(L"QRYSYS")) {
            answeredValue = 1;
            ++counted;
            record->systemInfo = TranslateSystemInfo(value, kReaderInfoLabels, kReaderInfoLabelCount);
            if (record->connectionType == kConnectionSerial)
                record->systemInfo += wxString::Format(wxT("\r\n%s:COM%d\r\n"),
                                                       TranslateText(wxT("IDPORT"), wxT("端口号")),
                                                       static_cast<int>(record->serialSettings.port));
        } else if (item.Named(L"QRYPDN")) {
            answeredValue = 1;
            ++counted;
            record->productName = AfterColon(value);
        } else if (item.Named(L"QRYPSN")) {
            answeredValue = 1;
            ++counted;
            record->serialNumber = AfterColon(value);
        } else if (item.Named(L"QRYFWV")) {
            answeredValue = 1;
            ++counted;
            wxString version = AfterColon(value);
            version.Replace(wxT("\r\n"), wxEmptyString);
            record->firmwareVersion = version;
        } else if (item.Named(L"BASQSY") && item.Acked()) {
            answeredValue = 1;
            record->hasBase = 1;
            record->baseSystemInfo = TranslateSystemInfo(value, kManagerBaseLabels, std::size(kManagerBaseLabels));
        } else if (item.Named(L"BASQHN") && item.Acked()) {
            record->hasBase = 1;
            record->baseName = AfterColon(value);
        } else if (item.Named(L"BASQSN") && item.Acked()) {
            record->hasBase = 1;
            record->baseSerialNumber = AfterColon(value);
        }
    }
    completeValue = counted == 4 ? 1 : 0;
    if (record->hasBase && record->productName.empty()) {
        record->readerPresent = 0;
        record->productName = record->baseName;
        record->serialNumber = record->baseSerialNumber;
    }
    if (answered) *answered = answeredValue;
    if (complete) *complete = completeValue;
    return 1;
}

void CQXDataStreamMnt::RemoveUnknownDevices() {
    std::lock_guard<std::mutex> local(m_localLock);
    std::erase_if(m_localDevices, [](const DeviceRecordPtr& r) { return IsEmptyEntry(r) || !r->catalogueModel; });
}

bool CQXDataStreamMnt::AppendLocalDevices(DeviceRecordList& list) {
    std::lock_guard<std::mutex> local(m_localLock);
    for (const DeviceRecordPtr& record : m_localDevices) {
        if (!record) continue;
        const bool known = !record->serialNumber.empty() &&
                           std::any_of(list.begin(), list.end(), [&](const DeviceRecordPtr& other) {
                               return other && other->serialNumber == record->serialNumber;
                           });
        if (!known) list.push_back(record);
    }
    return true;
}

void CQXDataStreamMnt::WaitForLocalDevices() {
    std::function<void()> wait;
    {
        std::lock_guard<std::mutex> local(m_localLock);
        wait = m_refreshWait;
    }
    if (wait) wait();
}

void CQXDataStreamMnt::SetRefreshWait(std::function<void()> wait) {
    std::lock_guard<std::mutex> local(m_localLock);
    m_refreshWait = std::move(wait);
}

// ------------------------------------------------------------------ networked devices

void CQXDataStreamMnt::InsertLocked(const DeviceRecordPtr& record) {
    m_byKey[record->Key()] = record;
    m_byAddress[record->netInfo.ipv4] = record.get();
}

void CQXDataStreamMnt::ReplaceLocked(const DeviceRecordPtr& known, const DeviceRecordPtr& next, bool announced) {
    const wxString previousKey = known->Key();
    const wxString key = next->Key();
    auto entry = m_byKey.find(previousKey);
    if (entry != m_byKey.end() && entry->second == known) {
        // A device whose identity changed is found under its new key from now on,
        // unless another device holds that key.
        if (key == previousKey || m_byKey.count(key)) {
            entry->second = next;
        } else {
            m_byKey.erase(entry);
            m_byKey.emplace(key, next);
        }
    }
    auto address = m_byAddress.find(known->netInfo.ipv4);
    const bool heldAddress = address != m_byAddress.end() && address->second == known.get();
    if (heldAddress) m_byAddress.erase(address);
    // The device now at an address is the one that announced it last.
    if (announced || heldAddress) m_byAddress[next->netInfo.ipv4] = next.get();
}

void CQXDataStreamMnt::UpdateKnownLink(const DeviceRecordPtr& known, const DeviceRecord& fresh, int* changed) {
    const bool flag = known->netInfo.configToolConnected != fresh.netInfo.configToolConnected;
    const bool moved = !SameNetText(known->netInfo.ipAddress, fresh.netInfo.ipAddress);
    if (!flag && !moved) return;
    *changed = 1;
    DeviceRecordPtr next = NewVersionOf(*known);
    if (moved)
        next->netInfo = fresh.netInfo;
    else
        next->netInfo.configToolConnected = fresh.netInfo.configToolConnected;
    ReplaceLocked(known, next, moved);
}

void CQXDataStreamMnt::TakeOver(const DeviceRecordPtr& known, const DeviceRecord& fresh, int* changed) {
    DeviceRecordPtr next = NewVersionOf(*known);
    next->CopyFrom(fresh);
    CDeviceMnt::Instance()->AttachDeviceInfo(next.get());
    if (next->linkedRecord) CDeviceMnt::Instance()->AttachDeviceInfo(next->linkedRecord);
    ReplaceLocked(known, next, true);
    *changed = 1;
}

bool CQXDataStreamMnt::AddOrUpdateDevice(const DeviceRecordPtr& record, int* changed) {
    int ignored = 0;
    if (!changed) changed = &ignored;
    *changed = 0;
    if (!record) return false;
    if (!CDeviceMnt::Instance()->AttachDeviceInfo(record.get())) return false;
    if (record->linkedRecord) CDeviceMnt::Instance()->AttachDeviceInfo(record->linkedRecord);

    std::lock_guard<std::mutex> hold(m_lock);
    const wxString key = record->Key();
    auto found = m_byKey.find(key);
    if (found != m_byKey.end()) {
        const DeviceRecordPtr known = found->second;
        if (known->IsSameLink(*record)) {
            UpdateKnownLink(known, *record, changed);
            return false;
        }
        if (SameNetText(known->netInfo.macAddress, record->netInfo.macAddress)) {
            TakeOver(known, *record, changed);
            return false;
        }
    }
    for (auto& [otherKey, other] : m_byKey) {
        // Held by value: a replacement may rewrite this map entry.
        const DeviceRecordPtr known = other;
        if (known->netInfo.cordless && record->netInfo.cordless) {
            if (!known->netInfo.BaseEquals(record->netInfo)) continue;
            if (!SameNetText(known->netInfo.productName, record->netInfo.productName)) TakeOver(known, *record, changed);
            return false;
        }
        if (known->IsSameLink(*record)) {
            UpdateKnownLink(known, *record, changed);
            return false;
        }
        if (SameNetText(known->netInfo.macAddress, record->netInfo.macAddress) &&
            known->serialNumber == record->serialNumber) {
            TakeOver(known, *record, changed);
            return false;
        }
    }
    InsertLocked(record);
    *changed = 1;
    return true;
}

bool CQXDataStreamMnt::RefreshNetworkDevice(const NetDeviceInfo& info) {
    const wxString key = wxString(info.serialNumber) + wxString(info.macAddress);
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_byKey.find(key);
    if (found == m_byKey.end() || !found->second->IsSameNetworkDevice(info)) return false;
    const DeviceRecordPtr known = found->second;
    const bool flagChanged = known->netInfo.groupEnabled != info.groupEnabled;
    if (!flagChanged && known->netInfo.GroupEquals(info)) return false;
    DeviceRecordPtr next = NewVersionOf(*known);
    next->netInfo.CopyGroup(info);
    ReplaceLocked(known, next, false);
    return flagChanged;
}

DeviceRecordPtr CQXDataStreamMnt::ReviseNetworkDevice(const DeviceRecordPtr& known,
                                                      const std::function<void(DeviceRecord&)>& change) {
    if (!known) return nullptr;
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_byKey.find(known->Key());
    if (found == m_byKey.end() || found->second != known) return nullptr;
    DeviceRecordPtr next = NewVersionOf(*known);
    if (change) change(*next);
    ReplaceLocked(known, next, false);
    return next;
}

void CQXDataStreamMnt::RunLocked(const std::function<void()>& work) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (work) work();
}

bool CQXDataStreamMnt::GetNetworkDevices(DeviceRecordList& list) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& [key, record] : m_byKey) list.push_back(record);
    return true;
}

bool CQXDataStreamMnt::GetGroupEnabledDevices(DeviceRecordList& list) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& [key, record] : m_byKey)
        if (record->netInfo.groupSupport == 1) list.push_back(record);
    return true;
}

bool CQXDataStreamMnt::GetAllDevices(DeviceRecordList& list) {
    {
        std::lock_guard<std::mutex> local(m_localLock);
        for (const DeviceRecordPtr& record : m_localDevices)
            if (record) list.push_back(record);
    }
    return GetNetworkDevices(list);
}

bool CQXDataStreamMnt::FindDevicesMatching(DeviceRecordList& list, const wxString& filter) {
    {
        std::lock_guard<std::mutex> local(m_localLock);
        for (const DeviceRecordPtr& record : m_localDevices)
            if (record && record->MatchesFilter(filter)) list.push_back(record);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& [key, record] : m_byKey)
        if (record->MatchesFilter(filter)) list.push_back(record);
    return true;
}

bool CQXDataStreamMnt::FindDevicesBySerial(const wxString& serial, DeviceRecordList& list) {
    {
        std::lock_guard<std::mutex> local(m_localLock);
        for (const DeviceRecordPtr& record : m_localDevices)
            if (record && record->serialNumber == serial) list.push_back(record);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& [key, record] : m_byKey) {
        if (record->serialNumber == serial) {
            list.push_back(record);
            break;
        }
    }
    return true;
}

DeviceRecordPtr CQXDataStreamMnt::FindNetworkDeviceBySerial(const wxString& serial) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& [key, record] : m_byKey)
        if (!record->serialNumber.empty() && record->serialNumber == serial) return record;
    return nullptr;
}

DeviceRecordPtr CQXDataStreamMnt::FindNetworkDeviceByAddress(uint32_t ipv4) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_byAddress.find(ipv4);
    if (found == m_byAddress.end()) return nullptr;
    for (auto& [key, record] : m_byKey)
        if (record.get() == found->second) return record;
    return nullptr;
}

size_t CQXDataStreamMnt::NetworkDeviceCount() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_byKey.size();
}
