#include "connection/DeviceRecord.h"

#include "connection/DeviceInfo.h"
#include "connection/HomePageServices.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_aliasLock;
std::function<wxString(const wxString&)> g_aliasSource;

template <size_t N>
bool EmptyText(const wchar_t (&text)[N]) {
    return text[0] == 0;
}

// A display text of the record in which a filter is looked for.
wxString FilterText(const DeviceRecord& record) {
    wxString text;
    if (record.connectionType == kConnectionNetwork) {
        if (record.netInfo.hasAlias)
            text += wxString(record.netInfo.alias);
        else
            text += GetDeviceAlias(record.serialNumber);
        text += record.serialNumber;
        text += wxString(record.netInfo.ipAddress);
    } else {
        text += GetDeviceAlias(record.serialNumber);
        text += record.serialNumber;
    }
    if (record.catalogueModel) text += record.catalogueModel->m_name;
    return text.Upper();
}

}  // namespace

wxString GetDeviceAlias(const wxString& serialNumber) {
    std::function<wxString(const wxString&)> source;
    {
        std::lock_guard<std::mutex> hold(g_aliasLock);
        source = g_aliasSource;
    }
    return source ? source(serialNumber) : wxString();
}

void SetDeviceAliasSource(std::function<wxString(const wxString&)> source) {
    std::lock_guard<std::mutex> hold(g_aliasLock);
    g_aliasSource = std::move(source);
}

void SetNetText(wchar_t* buffer, size_t size, std::wstring_view text) {
    if (!buffer || size == 0) return;
    std::memset(buffer, 0, size * sizeof(wchar_t));
    const size_t n = std::min(text.size(), size - 1);
    std::copy_n(text.data(), n, buffer);
}

uint32_t DottedAddressToInt(std::wstring_view text) {
    uint32_t value = 0, part = 0;
    for (wchar_t c : text) {
        if (c == L'.') {
            value = value * 256 + part;
            part = 0;
        } else if (c >= L'0' && c <= L'9') {
            part = part * 10 + static_cast<uint32_t>(c - L'0');
        }
    }
    return value * 256 + part;
}

// ------------------------------------------------------------------ NetDeviceInfo

void NetDeviceInfo::Clear() { std::memset(this, 0, sizeof *this); }

bool NetDeviceInfo::BaseEquals(const NetDeviceInfo& o) const {
    return SameNetText(baseProductName, o.baseProductName) && SameNetText(baseFirmwareVersion, o.baseFirmwareVersion) &&
           SameNetText(baseHardwareVersion, o.baseHardwareVersion) &&
           SameNetText(baseDecoderVersion, o.baseDecoderVersion) && SameNetText(baseSerialNumber, o.baseSerialNumber) &&
           SameNetText(baseOemSerialNumber, o.baseOemSerialNumber) &&
           SameNetText(baseManufacturingDate, o.baseManufacturingDate) && baseSom == o.baseSom;
}

bool NetDeviceInfo::IsSameDevice(const NetDeviceInfo& o) const {
    if (!SameNetText(productName, o.productName) || !SameNetText(serialNumber, o.serialNumber)) return false;
    if (!EmptyText(serialNumber)) return true;
    if (!SameNetText(firmwareVersion, o.firmwareVersion) || !SameNetText(kernelVersion, o.kernelVersion) ||
        !SameNetText(decoderVersion, o.decoderVersion) || !SameNetText(hardwareVersion, o.hardwareVersion) ||
        !SameNetText(oemSerialNumber, o.oemSerialNumber) || !SameNetText(manufacturingDate, o.manufacturingDate) ||
        !SameNetText(ipAddress, o.ipAddress) || !SameNetText(subnetMask, o.subnetMask) ||
        !SameNetText(gateway, o.gateway) || !SameNetText(macAddress, o.macAddress))
        return false;
    if (dhcp != o.dhcp || controlPort != o.controlPort || cordless != o.cordless) return false;
    return !cordless || BaseEquals(o);
}

void NetDeviceInfo::ResetBase() {
    for (wchar_t* text : {baseProductName, baseFirmwareVersion, baseHardwareVersion, baseDecoderVersion,
                          baseSerialNumber, baseOemSerialNumber, baseManufacturingDate})
        std::memset(text, 0, 64 * sizeof(wchar_t));
    baseControlPort = 0;
    baseSpareNumber = 0;
    baseSom = 0;
}

bool NetDeviceInfo::GroupEquals(const NetDeviceInfo& o) const {
    if (groupEnabled != o.groupEnabled || !SameNetText(groupMasterMac, o.groupMasterMac) ||
        !SameNetText(groupMasterSerial, o.groupMasterSerial) || !SameNetText(groupMasterIp, o.groupMasterIp) ||
        groupMaximum != o.groupMaximum || groupMode != o.groupMode || syncMode != o.syncMode ||
        syncMinimum != o.syncMinimum || syncMaximum != o.syncMaximum ||
        !SameNetText(groupModeText, o.groupModeText) || !SameNetText(syncModeText, o.syncModeText) ||
        !SameNetText(syncMinimumText, o.syncMinimumText) || !SameNetText(syncMaximumText, o.syncMaximumText) ||
        slaveCount != o.slaveCount)
        return false;
    // A full list of 32 slaves is compared like any other.
    const int n = std::clamp(slaveCount, 0, 32);
    return std::memcmp(slaves, o.slaves, sizeof(NetSlaveEntry) * n) == 0;
}

void NetDeviceInfo::CopyGroup(const NetDeviceInfo& o) {
    groupEnabled = o.groupEnabled;
    groupRole = o.groupRole;
    std::memcpy(groupMasterMac, o.groupMasterMac, sizeof groupMasterMac);
    std::memcpy(groupMasterSerial, o.groupMasterSerial, sizeof groupMasterSerial);
    std::memcpy(groupMasterIp, o.groupMasterIp, sizeof groupMasterIp);
    groupMaximum = o.groupMaximum;
    std::memcpy(groupName, o.groupName, sizeof groupName);
    groupMode = o.groupMode;
    syncMode = o.syncMode;
    syncMinimum = o.syncMinimum;
    syncMaximum = o.syncMaximum;
    std::memcpy(groupModeText, o.groupModeText, sizeof groupModeText);
    std::memcpy(syncModeText, o.syncModeText, sizeof syncModeText);
    std::memcpy(syncMinimumText, o.syncMinimumText, sizeof syncMinimumText);
    std::memcpy(syncMaximumText, o.syncMaximumText, sizeof syncMaximumText);
    slaveCount = std::clamp(o.slaveCount, 0, 32);
    std::memcpy(slaves, o.slaves, sizeof(NetSlaveEntry) * slaveCount);
}

bool NetDeviceInfo::HasGroupSettings() const {
    return groupSupport == 1 && (!EmptyText(groupModeText) || !EmptyText(syncModeText) ||
                                 !EmptyText(syncMinimumText) || !EmptyText(syncMaximumText));
}

// ------------------------------------------------------------------ DeviceRecord

DeviceRecord::DeviceRecord() {
    std::memset(&usbEntry, 0, sizeof usbEntry);
    std::memset(&serialSettings, 0, sizeof serialSettings);
    netInfo.Clear();
}

DeviceRecord::~DeviceRecord() {
    delete catalogueModel;
    delete linkedRecord;
}

void DeviceRecord::SetCatalogueModel(CDeviceInfo* model) {
    if (model == catalogueModel) return;
    delete catalogueModel;
    catalogueModel = model;
}

void DeviceRecord::CopyFrom(const DeviceRecord& o) {
    if (&o == this) return;
    usbEntry = o.usbEntry;
    serialSettings = o.serialSettings;
    netInfo = o.netInfo;
    connectionType = o.connectionType;
    SetCatalogueModel(nullptr);
    firmwareVersion = o.firmwareVersion;
    productName = o.productName;
    serialNumber = o.serialNumber;
    systemInfo = o.systemInfo;
    baseSystemInfo = o.baseSystemInfo;
    hasBase = o.hasBase;
    readerPresent = o.readerPresent;
    baseSerialNumber = o.baseSerialNumber;
    baseFirmwareVersion = o.baseFirmwareVersion;
    baseName = o.baseName;
    cpdText = o.cpdText;
    readTestSupport = o.readTestSupport;
    autoFocusSupport = o.autoFocusSupport;
    atlstpSupport = o.atlstpSupport;
    rfidReader = o.rfidReader;
    homePageKind = o.homePageKind;
    if (o.linkedRecord && o.linkedRecord != linkedRecord) {
        auto* copy = new DeviceRecord;
        copy->CopyFrom(*o.linkedRecord);
        delete linkedRecord;
        linkedRecord = copy;
    }
}

void DeviceRecord::GetKey(wxString& key) const {
    key = serialNumber;
    if (connectionType == kConnectionNetwork) key += wxString(netInfo.macAddress);
}

wxString DeviceRecord::Key() const {
    wxString key;
    GetKey(key);
    return key;
}

bool DeviceRecord::IsNotRfidReader() const {
    return connectionType == kConnectionNetwork ? netInfo.rfid == 0 : rfidReader == 0;
}

bool DeviceRecord::IsSameLink(const DeviceRecord& o) const {
    if (connectionType != o.connectionType) return false;
    switch (connectionType) {
        case kConnectionUsb:
            if (std::memcmp(&usbEntry, &o.usbEntry, sizeof usbEntry) != 0) return false;
            break;
        case kConnectionSerial:
            if (std::memcmp(&serialSettings, &o.serialSettings, sizeof serialSettings) != 0) return false;
            break;
        case kConnectionNetwork:
            if (!netInfo.IsSameDevice(o.netInfo)) return false;
            break;
        default:
            break;
    }
    if (serialNumber != o.serialNumber || productName != o.productName) return false;
    return !serialNumber.empty() || systemInfo == o.systemInfo;
}

bool DeviceRecord::IsSameDevice(const DeviceRecord& o) const {
    if (!serialNumber.empty() && serialNumber == o.serialNumber) return true;
    // Two devices that know neither a serial number nor a CPD text cannot be told
    // apart: they stay two devices rather than merge into one.
    if (serialNumber.empty() && o.serialNumber.empty()) return !cpdText.empty() && cpdText == o.cpdText;
    return hasBase && o.hasBase && !baseSerialNumber.empty() && baseSerialNumber == o.baseSerialNumber;
}

bool DeviceRecord::IsSameNetworkDevice(const NetDeviceInfo& info) const {
    return connectionType == kConnectionNetwork && SameNetText(netInfo.serialNumber, info.serialNumber) &&
           SameNetText(netInfo.macAddress, info.macAddress);
}

bool DeviceRecord::MatchesFilter(const wxString& filter) const {
    if (filter.empty()) return true;
    if (FilterText(*this).Contains(filter)) return true;
    return connectionType == kConnectionNetwork && linkedRecord && linkedRecord->MatchesFilter(filter);
}
