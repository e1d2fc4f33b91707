#pragma once
// One device that the program knows or talks to, and the block in which a
// networked device's announcement is kept. Plain records: the transports read the
// attachment and write the link handle and the last link error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <wx/string.h>

#include "devicelink/include/QxDataStream.h"

class CDeviceInfo;  // the catalogue model, attached by the device manager

// Connection types of a record.
enum : int32_t { kConnectionUsb = 0, kConnectionSerial = 1, kConnectionNetwork = 2 };

struct NetSlaveEntry {
    wchar_t serial[32];
    wchar_t mac[18];
    wchar_t ip[65];
};

// Writes text into a fixed buffer of `size` units: the whole buffer is zeroed
// first (records are compared as whole buffers) and a text that does not fit is
// cut to size - 1 units.
void SetNetText(wchar_t* buffer, size_t size, std::wstring_view text);
template <size_t N>
void SetNetText(wchar_t (&buffer)[N], std::wstring_view text) {
    SetNetText(buffer, N, text);
}
// Whole-buffer comparison of two fixed text buffers.
template <size_t N>
bool SameNetText(const wchar_t (&a)[N], const wchar_t (&b)[N]) {
    return std::wstring_view(a, N) == std::wstring_view(b, N);
}
// The numeric IPv4 address of a dotted text: every dot-separated decimal part
// shifted in by a factor of 256.
uint32_t DottedAddressToInt(std::wstring_view text);

// Every text buffer is 0-terminated within its size.
struct NetDeviceInfo {
    // Every field zero.
    void Clear();
    // Product names and serial numbers equal; without a serial number also the
    // versions, addresses, flags, control port and (cordless) the base blocks.
    bool IsSameDevice(const NetDeviceInfo& other) const;
    // Base identity texts and the SOM flag (Bluetooth versions and ports aside).
    bool BaseEquals(const NetDeviceInfo& other) const;
    // Zeroes the base block except its Bluetooth version.
    void ResetBase();
    // Group enabled, master MAC/serial/IP, maximum, the four numbers and texts, the
    // slave count and the slave entries.
    bool GroupEquals(const NetDeviceInfo& other) const;
    // The group fields except the group id and the group-support flag.
    void CopyGroup(const NetDeviceInfo& other);
    // Group support on and at least one of the four group texts set.
    bool HasGroupSettings() const;

    wchar_t protocolVersion[64];
    wchar_t productName[64];
    wchar_t btVersion[64];
    wchar_t firmwareVersion[64];
    wchar_t decoderVersion[64];
    wchar_t aiVersion[64];
    wchar_t hardwareVersion[64];
    wchar_t serialNumber[64];
    wchar_t kernelVersion[64];
    wchar_t lightBoardVersion[64];
    wchar_t fpgaBoardVersion[64];
    wchar_t uvexVersion[64];
    wchar_t oemSerialNumber[64];
    wchar_t manufacturingDate[64];
    wchar_t ipAddress[32];
    uint32_t ipv4;
    wchar_t subnetMask[32];
    wchar_t gateway[32];
    wchar_t macAddress[18];
    uint8_t configToolConnected;
    int32_t controlPort;
    int32_t logPort;
    int32_t dataPort;
    int32_t monitorPort;
    int32_t dllValue;  // the device's download frame size in KiB
    wchar_t alias[40];
    uint8_t hasAlias;
    uint8_t rfid;
    uint8_t dhcp;
    uint8_t cordless;
    uint8_t upgradeRestart;
    uint8_t baseConnected;
    uint8_t groupSupport;
    uint8_t groupEnabled;
    uint8_t groupRole;
    uint8_t groupId;
    wchar_t groupMasterMac[18];
    wchar_t groupMasterSerial[64];
    wchar_t groupMasterIp[32];
    uint8_t blinkNotifySupport;
    uint8_t tranCode;
    int32_t groupMaximum;
    wchar_t groupName[128];
    int32_t groupMode, syncMode, syncMinimum, syncMaximum;
    wchar_t groupModeText[64], syncModeText[64], syncMinimumText[64], syncMaximumText[64];
    NetSlaveEntry slaves[32];
    int32_t slaveCount;
    wchar_t baseProductName[64];
    wchar_t baseBtVersion[64];
    wchar_t baseFirmwareVersion[64];
    wchar_t baseHardwareVersion[64];
    wchar_t baseDecoderVersion[64];
    wchar_t baseSerialNumber[64];
    wchar_t baseOemSerialNumber[64];
    wchar_t baseManufacturingDate[64];
    int32_t baseControlPort;
    int32_t baseSpareNumber;
    uint8_t baseSom;
};

struct DeviceRecord {
    DeviceRecord();
    // Deletes the catalogue model and the linked record.
    ~DeviceRecord();
    DeviceRecord(const DeviceRecord&) = delete;
    DeviceRecord& operator=(const DeviceRecord&) = delete;

    // Every field of other except the catalogue model (null afterwards), the
    // display label and the link state (handle and last error, which belong to the
    // record the link was opened on and are written by its transport's threads);
    // other's linked record is copied deeply, and when other has none this record
    // keeps its own.
    void CopyFrom(const DeviceRecord& other);
    // Replaces (and deletes) the attached catalogue model; the record owns `model`.
    void SetCatalogueModel(CDeviceInfo* model);
    // The device manager's key: the serial number, followed for network records
    // by the announced MAC address.
    void GetKey(wxString& key) const;
    wxString Key() const;
    bool IsNotRfidReader() const;
    // The same attachment and identity (type, USB entry / serial framing / network
    // device, serial number and product name, and without a serial number the
    // system information).
    bool IsSameLink(const DeviceRecord& other) const;
    // The same physical device: equal non-empty serial numbers, equal base serial
    // numbers of two bases, or, without serial numbers, equal non-empty CPD texts.
    bool IsSameDevice(const DeviceRecord& other) const;
    // A network record holding the same serial number and MAC address buffers.
    bool IsSameNetworkDevice(const NetDeviceInfo& info) const;
    // `filter` (upper-cased by the caller) occurs in the record's alias, serial
    // number, address (network records only) or model name; empty matches.
    bool MatchesFilter(const wxString& filter) const;

    qxds_usb_device usbEntry;
    qxds_serial_port serialSettings;
    NetDeviceInfo netInfo;
    uint32_t lastLinkError = 0;
    int32_t connectionType = kConnectionUsb;
    // The open link: the library stream of a serial transport, a non-zero token of
    // the network transport; 0 when not open.
    uintptr_t linkHandle = 0;
    CDeviceInfo* catalogueModel = nullptr;
    wxString firmwareVersion;
    wxString productName;
    wxString serialNumber;
    wxString systemInfo;
    wxString displayLabel;
    wxString baseSystemInfo;
    int32_t hasBase = 0;
    int32_t readerPresent = 1;
    wxString baseSerialNumber;
    wxString baseFirmwareVersion;
    wxString baseName;
    wxString cpdText;
    int32_t readTestSupport = 0;
    int32_t autoFocusSupport = 0;
    int32_t atlstpSupport = 0;
    uint8_t rfidReader = 0;
    DeviceRecord* linkedRecord = nullptr;
    uint32_t homePageKind = 0;
};

// Records are shared: whoever works with a record (a window, its command objects,
// their connection) holds a reference for as long as it does.
using DeviceRecordPtr = std::shared_ptr<DeviceRecord>;
// A reference that keeps nothing alive, for a record whose owner outlives every
// use of it (a record of the caller's own, a test's).
inline DeviceRecordPtr UnownedRecord(DeviceRecord* record) { return DeviceRecordPtr(DeviceRecordPtr(), record); }

// Makes the record a network device's: connection type network and the whole
// network record copied in (the command console talks to it through that).
void SetDeviceNetInfo(DeviceRecord& record, const NetDeviceInfo& info);
