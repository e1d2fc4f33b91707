#pragma once
// The transport of a device connection: one interface over the device link
// library (USB and serial) and over TCP (networked devices).
#include <atomic>
#include <cstdint>
#include <vector>

#include "connection/DeviceRecord.h"

// Records of the firmware exports; complete where the firmware header is included.
struct qxds_update_status;
struct qxds_update_options;
struct qxds_kernel_info;

// ";" ETX: the end of every command reply.
extern const uint8_t kReplyEndMark[2];
// Next time-out that selects the link's default inter-byte time.
constexpr uint32_t kNextTimeoutDefault = 0xFFFFFFFEu;
// The part mask that selects every firmware image type.
constexpr uint32_t kAllFirmwareParts = 30;

class CRpcBaseSocket {
public:
    CRpcBaseSocket() = default;
    CRpcBaseSocket(const CRpcBaseSocket&) = delete;
    CRpcBaseSocket& operator=(const CRpcBaseSocket&) = delete;
    // Sets the record's link handle to 0 and forgets it; closes nothing.
    virtual ~CRpcBaseSocket();

    virtual uint64_t GetLibVersion() = 0;
    virtual uint32_t EnumUsbDevice(qxds_usb_device* devices, uint32_t maximum) = 0;
    virtual uint32_t EnumUsbDeviceEx(qxds_usb_device* devices, uint32_t maximum, uint32_t kinds1, uint32_t kinds2,
                                     uint32_t kinds5, const qxds_vidpid_entry* extra, uint32_t extraCount,
                                     uint32_t kindsOthers) = 0;
    virtual uint32_t EnumSerialPorts(qxds_serial_port* ports, uint32_t maximum) = 0;
    virtual uint32_t DetectSerialSettings(qxds_serial_port* ports, uint32_t count, uint32_t probeTimeoutMs) = 0;
    virtual int OpenUsb(const qxds_usb_device* device, uint32_t flag, uint32_t* error) = 0;
    virtual int OpenCom(const qxds_com_settings* settings, uint32_t* error) = 0;
    virtual int ChangeSerialSettings(const qxds_com_settings* settings) = 0;
    // The link handle, 0 on failure.
    virtual uintptr_t Open() = 0;
    virtual void Close() = 0;
    virtual int IsOpen() = 0;
    virtual uint32_t Read(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) = 0;
    virtual uint32_t ReadEx(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs) = 0;
    virtual uint32_t ReadUntil(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs,
                               const uint8_t* pattern, uint32_t patternLength) = 0;
    virtual int Write(const uint8_t* data, uint32_t length) = 0;
    virtual uint32_t Clean(uint32_t timeoutMs) = 0;
    // Payload length of the next network frame, -1 on a broken or refused header.
    virtual int32_t ReadFrame(uint32_t timeoutMs) = 0;
    virtual const uint8_t* GetFrame(uint32_t* length);
    virtual int Reserved1(uint32_t, uint32_t, uint32_t) { return 0; }
    virtual int Reserved2(uint32_t, uint32_t, uint32_t) { return 0; }
    virtual int Reserved3(uint32_t, uint32_t) { return 0; }
    virtual int UpdateFirmwareFile(const wchar_t* path, uint32_t partMask, qxds_update_status* status,
                                   const qxds_update_options* options, int variant) = 0;
    virtual int KernelDataInfo(const uint8_t* package, uint32_t length, int type, qxds_kernel_info* info,
                               uint32_t* error) = 0;
    virtual int UpdateFirmwareData(const uint8_t* package, uint32_t length, int type, uint32_t partMask,
                                   qxds_update_status* status, const qxds_update_options* options) = 0;
    virtual int IsAlive() { return 0; }
    // Whether the link was rebuilt (a network reconnect) since the last Write: what
    // that write asked went out on the old link, and no answer to it can come.
    virtual bool LinkRebuiltSinceWrite() const { return false; }
    virtual void SetPollingMode(uint8_t mode) { m_pollingMode = mode; }

    void SetRecord(DeviceRecord* record) { m_record = record; }
    DeviceRecord* Record() const { return m_record; }
    uint8_t LastFrameKind() const { return m_lastFrameKind; }
    uint8_t LastFrameType() const { return m_lastFrameType; }
    uint8_t PollingMode() const { return m_pollingMode; }
    uint32_t DownloadFrameSize() const { return m_downloadFrameSize; }
    uint32_t DownloadBufferSize() const { return m_downloadBufferSize; }
    void SetDownloadBufferSize(uint32_t bytes) { m_downloadBufferSize = bytes; }

protected:
    DeviceRecord* m_record = nullptr;
    std::vector<uint8_t> m_frame;  // body of the last network frame; its size is the capacity
    uint32_t m_frameLength = 0;
    std::atomic<uint8_t> m_stop{0};
    uint8_t m_lastFrameKind = 0;
    uint8_t m_lastFrameType = 0;
    std::atomic<uint8_t> m_pollingMode{0};
    uint32_t m_downloadFrameSize = 0;
    uint32_t m_downloadBufferSize = 0;
};
