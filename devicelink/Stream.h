#pragma once
// The stream object behind qxds_handle and the small internal door the rest of the
// library (firmware download, reconnect) uses: locked write, the read core, clean,
// serial line changes and the reader stop.
#include "devicelink/include/QxDataStream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "devicelink/Log.h"
#include "devicelink/Settings.h"
#include "platform/Event.h"

namespace platform { class CSerialPort; class CHidDevice; }

namespace devicelink {

// The serial settings in force, the stand-in for the system's control block: rate,
// framing and the flag bits the serial open and the download change.
struct CommState {
    uint32_t baud = 0;
    uint32_t flags = 0;  // control-block flag bits (binary 0x0001, parity check 0x0002, ...)
    uint8_t byte_size = 8;
    uint8_t stop_bits = 0;
    uint8_t parity = 0;
    uint8_t reserved = 0;
    bool operator==(const CommState&) const = default;
};

constexpr uint32_t kRingCapacity = 0x200000;

// The receive ring: the worker puts, the callers take.
class CRing {
public:
    CRing();
    bool Ok() const { return capacity_ != 0; }
    uint32_t Capacity() const { return capacity_; }
    bool Put(const uint8_t* bytes, uint32_t length);
    uint32_t Take(uint8_t* buffer, uint32_t size);
    // Empties the ring; returns the count it held.
    uint32_t Reset();
    uint32_t Count() const;
    platform::CEvent& DataEvent() { return data_event_; }

private:
    std::unique_ptr<uint8_t[]> storage_;
    uint32_t capacity_ = 0;
    uint32_t write_position_ = 0;
    uint32_t read_position_ = 0;
    uint32_t count_ = 0;
    mutable std::mutex lock_;
    platform::CEvent data_event_{true, false};
};

}  // namespace devicelink

struct qxds_handle {
    qxds_handle();
    ~qxds_handle();

    std::atomic<uint8_t> use_comm_event{0};
    platform::CEvent quit_event{true, false};
    platform::CEvent start_event{true, false};
    platform::CEvent stop_event{true, false};
    platform::CEvent ready_event{true, false};
    platform::CEvent idle_event{true, false};
    int stop_fd = -1;  // eventfd that wakes the reader's poll when stop_event is set
    std::mutex io_lock;
    bool io_lock_ok = true;

    // The open device: a tty, a hidraw node or a test report socket (fd -1: none).
    std::atomic<int> device{-1};
    std::unique_ptr<platform::CSerialPort> serial;
    std::unique_ptr<platform::CHidDevice> hid;

    std::thread worker_thread;
    devicelink::CRing ring;
    bool worker_running = false;
    std::atomic<uint8_t> pos_enabled{0};
    std::atomic<uint32_t> kind{0};
    std::atomic<uint32_t> inter_byte_ms{20};
    uint32_t com_port = 0;
    qxds_usb_device device_record{};
    bool path_recorded = false;  // device_record.path holds a slot of the cross-process table
    uint32_t open_flag = 0;
    devicelink::CommState comm_state;
    // A serial write fails (and closes the port) when the port takes no byte for this long.
    uint32_t serial_stall_ms = 10000;
    // A clean that waits for the line to fall quiet gives up this long after its quiet
    // time: a device that never stops sending must not hold its caller.
    uint32_t clean_limit_ms = 3000;
};

namespace devicelink {

// Serial open (qxds_open_com and the reconnect).
bool OpenSerial(qxds_handle* h, uint32_t port, uint32_t baud, uint32_t byteSize, uint32_t stopBits,
                uint32_t parity, uint32_t flow, uint32_t* err);
// USB/HID open; recordPath false leaves the cross-process table alone (reconnect).
bool OpenUsb(qxds_handle* h, const qxds_usb_device* device, uint32_t openFlag, uint32_t* err,
             bool recordPath = true);
// Each argument may be 0xFFFFFFFF to keep the current value; baud 0 is refused.
bool SetupCom(qxds_handle* h, uint32_t baud, uint32_t byteSize, uint32_t stopBits, uint32_t parity,
              uint32_t flow);
// Serial operations of the firmware download; none changes inter_byte_ms.
bool SetBaudOnly(qxds_handle* h, uint32_t baud);
bool SetLineSettings(qxds_handle* h, uint32_t baud, uint32_t byteSize, uint32_t stopBits,
                     uint32_t parity);
bool RestoreCommState(qxds_handle* h, const CommState& saved);
CommState GetCommState(const qxds_handle* h);

bool IsOpen(const qxds_handle* h);
// The write behind qxds_write: all bytes under io_lock; a failure closes the device.
bool LockedWrite(qxds_handle* h, const uint8_t* bytes, uint32_t length);
// The read core behind the read exports; pattern may be null. A non-zero deadline
// (a GetTickMs64 tick) also ends the read, whatever still arrives.
uint32_t ReadCore(qxds_handle* h, uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs,
                  uint32_t nextTimeoutMs, const uint8_t* pattern, uint32_t patternLength, uint64_t deadline = 0);
// Reads and drops 4096-byte reads with these time-outs until one comes back short or
// limitMs have passed; returns the count dropped.
uint32_t DrainFor(qxds_handle* h, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs, uint32_t limitMs);
// Empties the ring and, with a time-out, waits until the line is quiet that long,
// for at most the time-out plus clean_limit_ms.
uint32_t Clean(qxds_handle* h, uint32_t timeoutMs);
// Clean with the warning when anything was dropped; limitMs, when given, replaces
// the usual limit (a caller with a window of its own).
void DiscardUnwantedData(qxds_handle* h, uint32_t timeoutMs, std::optional<uint32_t> limitMs = std::nullopt);
// Ends the reader loop (which closes the device) and waits until the worker is idle.
void StopReader(qxds_handle* h);
// com_port when the open device is a serial port, else 0.
uint32_t SerialPortOf(const qxds_handle* h);

}  // namespace devicelink
