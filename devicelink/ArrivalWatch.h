#pragma once
// The arrival watch a firmware download sets up before the device restarts, and the
// reconnect that opens the stream again once the device is back.
//
// The watch thread listens to device arrivals (a udev monitor on the hidraw, tty and
// usb subsystems, or a made-up source in tests) and tells, for each arriving
// interface, whether it is the device being waited for.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "devicelink/DeviceSource.h"
#include "devicelink/include/QxDataStream.h"
#include "platform/Event.h"

namespace devicelink {

struct ArrivalEvent {
    InterfaceClass cls = InterfaceClass::Hid;
    std::string name;  // interface path as the system gives it
};

class IArrivalSource {
public:
    virtual ~IArrivalSource() = default;
    // Runs on the watch thread: calls ready() once listening (or returns at once
    // without listening), then onArrival for every arriving interface, until a byte
    // can be read from stopFd.
    virtual void Run(const std::function<void(const ArrivalEvent&)>& onArrival,
                     const std::function<void()>& ready, int stopFd) = 0;
};

// The udev monitor; tests install another source (null restores it).
void SetArrivalSource(std::shared_ptr<IArrivalSource> source);
std::shared_ptr<IArrivalSource> ArrivalSource();

// Cuts a path after its "\\?\" prefix to its first two components ('\' or '#'),
// the first separator becoming '#'.
std::string ReducePattern(const std::string& path);
// The name begins with the pattern (case ignored), or with the pattern whose product
// id 13xx is read as 1Axx or 1Axx as 13xx.
bool MatchesPattern(const std::string& name, const std::string& pattern);

class ThreadData {
public:
    // pattern: the device being waited for; notifyKind 1 maker interface, 2 HID, 10 serial.
    ThreadData(const qxds_usb_device& pattern, uint32_t notifyKind, uint8_t virtualBus, uint32_t port);
    ~ThreadData();
    ThreadData(const ThreadData&) = delete;
    ThreadData& operator=(const ThreadData&) = delete;

    // Starts the watch thread and waits until it listens.
    bool Start();
    bool check(const std::string& lowerName, InterfaceClass cls);

    platform::CEvent arrived_event{true, false};
    platform::CEvent watch_ready_event{true, false};
    uint32_t awaited_port = 0;
    uint32_t notify_kind = 0;
    uint8_t m_use_usb = 0;
    uint8_t m_use_vadoz_driver = 0;
    qxds_usb_device new_device{};
    qxds_usb_device pattern{};
    std::string pattern_path;  // the reduced pattern, UTF-8

private:
    void Arrived(const ArrivalEvent& event);
    bool Watches(InterfaceClass cls) const;

    std::thread thread_;
    int stop_fd_ = -1;
};

bool get_port_info_from_reg(qxds_usb_device* out, uint32_t port, uint8_t* virtualBus);
uint32_t PortOfInterface(const std::string& name, const qxds_usb_device& pattern);

// Waits up to waitMs for the watch and opens the stream again. A wait that timed out
// reopens a serial port only when the port is there again as the same device.
bool wait_and_reconnect(qxds_handle* h, ThreadData* watch, uint32_t port, const qxds_usb_device* saved,
                        uint32_t waitMs = 20000);

}  // namespace devicelink
