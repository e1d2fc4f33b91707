#pragma once
// The transport of a networked device: one TCP connection to the device's control
// port (or its log port), a receive thread that moves what the device sends into a
// growing buffer and writes out what the connection queued, a reconnect after a
// stretch of socket errors when the device still answers an ICMP echo, and reads
// of whole network frames.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection/Ping.h"
#include "connection/RpcBaseSocket.h"

class CRpcSocket : public CRpcBaseSocket {
public:
    static constexpr uint32_t kDefaultPort = 36520;
    static constexpr uint32_t kConnectWaitMs = 6000;
    static constexpr uint32_t kErrorWindowMs = 2000;
    // Unread bytes past this are dropped (on the log connection: not read until taken).
    static constexpr size_t kFloodLimit = 0x800000;

    CRpcSocket() = default;
    explicit CRpcSocket(DeviceRecord* record) { SetRecord(record); }
    ~CRpcSocket() override;

    uint64_t GetLibVersion() override { return 0; }
    uint32_t EnumUsbDevice(qxds_usb_device*, uint32_t) override { return 0; }
    uint32_t EnumUsbDeviceEx(qxds_usb_device*, uint32_t, uint32_t, uint32_t, uint32_t, const qxds_vidpid_entry*,
                             uint32_t, uint32_t) override {
        return 0;
    }
    uint32_t EnumSerialPorts(qxds_serial_port*, uint32_t) override { return 0; }
    uint32_t DetectSerialSettings(qxds_serial_port*, uint32_t, uint32_t) override { return 0; }
    int OpenUsb(const qxds_usb_device*, uint32_t, uint32_t*) override { return 0; }
    int OpenCom(const qxds_com_settings*, uint32_t*) override { return 0; }
    int ChangeSerialSettings(const qxds_com_settings*) override { return 0; }

    uintptr_t Open() override;
    int ConnectLogPort();
    void Close() override;
    int IsOpen() override;
    int IsAlive() override { return m_alive ? 1 : 0; }
    bool LinkRebuiltSinceWrite() const override { return m_linkGeneration.load() != m_writeGeneration.load(); }
    uint32_t Read(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) override;
    uint32_t ReadEx(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs) override;
    uint32_t ReadUntil(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs,
                       const uint8_t* pattern, uint32_t patternLength) override;
    int Write(const uint8_t* data, uint32_t length) override;
    uint32_t Clean(uint32_t timeoutMs) override;
    int32_t ReadFrame(uint32_t timeoutMs) override;
    int UpdateFirmwareFile(const wchar_t* path, uint32_t partMask, qxds_update_status* status,
                           const qxds_update_options* options, int variant) override;
    int KernelDataInfo(const uint8_t*, uint32_t, int, qxds_kernel_info*, uint32_t*) override { return 0; }
    int UpdateFirmwareData(const uint8_t*, uint32_t, int, uint32_t, qxds_update_status*,
                           const qxds_update_options*) override {
        return 0;
    }

    uint32_t PortInUse() const { return m_portInUse; }
    uint32_t ConnectTime() const { return m_connectTime; }
    // Number of reconnects that succeeded (for logs and tests).
    uint32_t ReconnectCount() const { return m_reconnects; }

protected:
    // Hands over up to `length` received bytes, 0 when none are buffered. Every read
    // takes its bytes here: a test may serve a device's bytes without a connection.
    virtual uint32_t TakeReceived(uint8_t* buffer, uint32_t length);

private:
    uintptr_t Connect(bool logPort);
    int ConnectSocket(uint32_t port, int keepIdleSeconds);
    void StartReceiveThread();
    void ReceiveLoop();
    void Reconnect();
    void CloseSocket();
    // Reads until `length` bytes arrived, the time passed, the stop flag is set or
    // the link died or was rebuilt since generation `link`.
    uint32_t ReadFull(uint8_t* buffer, uint32_t length, uint32_t timeoutMs, uint32_t link);
    std::string HostText() const;

    // send queue
    std::mutex m_sendLock;
    std::vector<uint8_t> m_sendQueue;
    // receive buffer: bytes [m_head, m_tail) are unread
    std::mutex m_receiveLock;
    std::vector<uint8_t> m_receive;
    size_t m_head = 0, m_tail = 0;

    std::thread m_thread;
    std::atomic<bool> m_threadRunning{false};
    std::atomic<int> m_socket{-1};
    std::mutex m_socketLock;  // guards replacing the socket against Close
    uint32_t m_portInUse = kDefaultPort;
    std::atomic<uint32_t> m_connectTime{0};
    std::atomic<uint32_t> m_alive{0};
    std::atomic<uint32_t> m_reconnects{0};
    // Counts the links dropped for a reconnect. A read ends when it changes under
    // it, however briefly the link was down (alive drops only for the moments of
    // the reconnect, which a waiting reader easily misses); the generation of the
    // last write tells the connection whether its reply can still come.
    std::atomic<uint32_t> m_linkGeneration{0};
    std::atomic<uint32_t> m_writeGeneration{0};
    bool m_logConnection = false;  // connected to the log port
    CPing m_ping;
};
