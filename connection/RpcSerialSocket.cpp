#include "connection/RpcSerialSocket.h"

#include "devicelink/include/QxDataStream.h"
#include "devicelink/include/QxDataStreamFirmware.h"
#include "platform/CodePage.h"

#include <string>

qxds_handle* CRpcSerialSocket::Handle() const {
    return m_record ? reinterpret_cast<qxds_handle*>(m_record->linkHandle) : nullptr;
}

uint64_t CRpcSerialSocket::GetLibVersion() { return qxds_get_lib_version(); }

uint32_t CRpcSerialSocket::EnumUsbDevice(qxds_usb_device* devices, uint32_t maximum) {
    return qxds_enum_usb_device(devices, maximum);
}

uint32_t CRpcSerialSocket::EnumUsbDeviceEx(qxds_usb_device* devices, uint32_t maximum, uint32_t kinds1,
                                           uint32_t kinds2, uint32_t kinds5, const qxds_vidpid_entry* extra,
                                           uint32_t extraCount, uint32_t kindsOthers) {
    return qxds_enum_usb_device_ex(devices, maximum, kinds1, kinds2, kinds5, extra, extraCount, kindsOthers);
}

uint32_t CRpcSerialSocket::EnumSerialPorts(qxds_serial_port* ports, uint32_t maximum) {
    return qxds_enum_serial_ports(ports, maximum);
}

uint32_t CRpcSerialSocket::DetectSerialSettings(qxds_serial_port* ports, uint32_t count, uint32_t probeTimeoutMs) {
    return qxds_detect_serial_settings(ports, count, probeTimeoutMs);
}

int CRpcSerialSocket::OpenUsb(const qxds_usb_device* device, uint32_t flag, uint32_t* error) {
    qxds_handle* h = Handle();
    return h ? qxds_open_usb(h, device, flag, error) : 0;
}

int CRpcSerialSocket::OpenCom(const qxds_com_settings* settings, uint32_t* error) {
    qxds_handle* h = Handle();
    return h ? qxds_open_com(h, settings, error) : 0;
}

int CRpcSerialSocket::ChangeSerialSettings(const qxds_com_settings* settings) {
    qxds_handle* h = Handle();
    return h ? qxds_change_serial_settings(h, settings) : 0;
}

uintptr_t CRpcSerialSocket::Open() {
    if (!m_record) return 0;
    qxds_handle* h = qxds_create();
    if (!h) return 0;
    m_record->lastLinkError = 0;
    int ok = 0;
    if (m_record->connectionType == kConnectionUsb) {
        ok = qxds_open_usb(h, &m_record->usbEntry, 3, &m_record->lastLinkError);
    } else if (m_record->connectionType == kConnectionSerial) {
        // The serial port record and the settings record share one layout.
        ok = qxds_open_com(h, reinterpret_cast<const qxds_com_settings*>(&m_record->serialSettings),
                           &m_record->lastLinkError);
    }
    if (!ok) {
        qxds_destory(h);
        return 0;
    }
    m_record->linkHandle = reinterpret_cast<uintptr_t>(h);
    qxds_clean(h, 0);
    return m_record->linkHandle;
}

void CRpcSerialSocket::Close() {
    qxds_handle* h = Handle();
    if (!h) return;
    qxds_close(h);
    qxds_destory(h);
    m_record->linkHandle = 0;
}

int CRpcSerialSocket::IsOpen() {
    qxds_handle* h = Handle();
    return h ? qxds_is_open(h) : 0;
}

uint32_t CRpcSerialSocket::Read(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) {
    qxds_handle* h = Handle();
    return h ? qxds_read(h, buffer, size, timeoutMs, LastError()) : 0;
}

uint32_t CRpcSerialSocket::ReadEx(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs) {
    qxds_handle* h = Handle();
    return h ? qxds_read_ex(h, buffer, size, firstTimeoutMs, nextTimeoutMs, LastError()) : 0;
}

uint32_t CRpcSerialSocket::ReadUntil(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs,
                                     const uint8_t* pattern, uint32_t patternLength) {
    qxds_handle* h = Handle();
    return h ? qxds_read_until(h, buffer, size, firstTimeoutMs, nextTimeoutMs, pattern, patternLength, LastError())
             : 0;
}

int CRpcSerialSocket::Write(const uint8_t* data, uint32_t length) {
    qxds_handle* h = Handle();
    return h ? qxds_write(h, data, length) : 0;
}

uint32_t CRpcSerialSocket::Clean(uint32_t timeoutMs) {
    qxds_handle* h = Handle();
    return h ? qxds_clean(h, timeoutMs) : 0;
}

// The caller's part mask and options go on to the library (0 there means all
// parts), so that a partial download is what was asked for.
int CRpcSerialSocket::UpdateFirmwareFile(const wchar_t* path, uint32_t partMask, qxds_update_status* status,
                                         const qxds_update_options* options, int variant) {
    qxds_handle* h = Handle();
    if (!h || !path) return 0;
    const std::u16string wide = platform::WideToUtf16(path ? path : L"");
    if (variant == -1) {
        return qxds_update_firmware_file_1(h, wide.c_str(), -1, partMask, status, options, LastError());
    }
    return qxds_update_firmware_file(h, wide.c_str(), partMask, status, options, LastError());
}

int CRpcSerialSocket::KernelDataInfo(const uint8_t* package, uint32_t length, int type, qxds_kernel_info* info,
                                     uint32_t* error) {
    return qxds_get_kernel_data_info(package, length, type, info, error);
}

int CRpcSerialSocket::UpdateFirmwareData(const uint8_t* package, uint32_t length, int type, uint32_t partMask,
                                         qxds_update_status* status, const qxds_update_options* options) {
    qxds_handle* h = Handle();
    if (!h) return 0;
    return qxds_update_firmware_data(h, package, length, type, partMask, status, options, LastError());
}
