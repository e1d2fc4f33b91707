#pragma once
// The transport of USB and serial devices: each operation maps onto one export of
// the device link library; the library's stream handle lives in the record.
#include "connection/RpcBaseSocket.h"

class CRpcSerialSocket : public CRpcBaseSocket {
public:
    CRpcSerialSocket() = default;
    explicit CRpcSerialSocket(DeviceRecord* record) { SetRecord(record); }

    uint64_t GetLibVersion() override;
    uint32_t EnumUsbDevice(qxds_usb_device* devices, uint32_t maximum) override;
    uint32_t EnumUsbDeviceEx(qxds_usb_device* devices, uint32_t maximum, uint32_t kinds1, uint32_t kinds2,
                             uint32_t kinds5, const qxds_vidpid_entry* extra, uint32_t extraCount,
                             uint32_t kindsOthers) override;
    uint32_t EnumSerialPorts(qxds_serial_port* ports, uint32_t maximum) override;
    uint32_t DetectSerialSettings(qxds_serial_port* ports, uint32_t count, uint32_t probeTimeoutMs) override;
    int OpenUsb(const qxds_usb_device* device, uint32_t flag, uint32_t* error) override;
    int OpenCom(const qxds_com_settings* settings, uint32_t* error) override;
    int ChangeSerialSettings(const qxds_com_settings* settings) override;
    uintptr_t Open() override;
    void Close() override;
    int IsOpen() override;
    uint32_t Read(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) override;
    uint32_t ReadEx(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs) override;
    uint32_t ReadUntil(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs,
                       const uint8_t* pattern, uint32_t patternLength) override;
    int Write(const uint8_t* data, uint32_t length) override;
    uint32_t Clean(uint32_t timeoutMs) override;
    int32_t ReadFrame(uint32_t) override { return 0; }  // serial and USB links carry no frames
    int UpdateFirmwareFile(const wchar_t* path, uint32_t partMask, qxds_update_status* status,
                           const qxds_update_options* options, int variant) override;
    int KernelDataInfo(const uint8_t* package, uint32_t length, int type, qxds_kernel_info* info,
                       uint32_t* error) override;
    int UpdateFirmwareData(const uint8_t* package, uint32_t length, int type, uint32_t partMask,
                           qxds_update_status* status, const qxds_update_options* options) override;
    int IsAlive() override { return 1; }

private:
    qxds_handle* Handle() const;
    uint32_t* LastError() const { return m_record ? &m_record->lastLinkError : nullptr; }
};
