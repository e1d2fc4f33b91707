#include "devicelink/ArrivalWatch.h"

#include <cstring>
#include <libudev.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "devicelink/Log.h"
#include "devicelink/OpenPaths.h"
#include "devicelink/Stream.h"
#include "platform/HidDevice.h"
#include "platform/PortTable.h"
#include "platform/Tick.h"

namespace devicelink {

namespace {

constexpr const char* kVbusInterfacePrefix = "\\\\?\\zeph_vbus#zeph_vcom#";
constexpr const char* kVbusInstancePrefix = "zeph_vbus\\zeph_vcom\\";

// Process-wide state of all watches.
std::mutex g_watchLock;
std::string g_lastArrived;
bool g_consumed = false;
int g_liveWatches = 0;

std::mutex g_sourceLock;
std::shared_ptr<IArrivalSource> g_source;

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && LowerAscii(s.substr(0, prefix.size())) == LowerAscii(prefix);
}

std::string Utf8Path(const qxds_usb_device& d) { return Narrow(PathOf(d.path, 254)); }

void SetPath(qxds_usb_device& d, const std::string& utf8) {
    std::u16string w = Widen(utf8);
    if (w.size() > 253) w.resize(253);
    std::memset(d.path, 0, sizeof d.path);
    std::memcpy(d.path, w.data(), w.size() * sizeof(char16_t));
}

// The udev monitor: hidraw nodes, ttys and USB devices that are added.
class UdevSource : public IArrivalSource {
public:
    void Run(const std::function<void(const ArrivalEvent&)>& onArrival, const std::function<void()>& ready,
             int stopFd) override {
        udev* u = udev_new();
        udev_monitor* m = u ? udev_monitor_new_from_netlink(u, "udev") : nullptr;
        if (!m) {
            if (u) udev_unref(u);
            ready();
            return;
        }
        udev_monitor_filter_add_match_subsystem_devtype(m, "hidraw", nullptr);
        udev_monitor_filter_add_match_subsystem_devtype(m, "tty", nullptr);
        udev_monitor_enable_receiving(m);
        ready();
        int fd = udev_monitor_get_fd(m);
        for (;;) {
            struct pollfd p[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (p[1].revents) break;
            udev_device* d = udev_monitor_receive_device(m);
            if (!d) continue;
            const char* action = udev_device_get_action(d);
            if (action && std::strcmp(action, "add") == 0) Deliver(d, onArrival);
            udev_device_unref(d);
        }
        udev_monitor_unref(m);
        udev_unref(u);
    }

private:
    static void Deliver(udev_device* d, const std::function<void(const ArrivalEvent&)>& onArrival) {
        std::string subsystem = udev_device_get_subsystem(d) ? udev_device_get_subsystem(d) : "";
        std::string sysname = udev_device_get_sysname(d) ? udev_device_get_sysname(d) : "";
        if (subsystem == "hidraw") {
            for (const auto& h : platform::ListHidraw())
                if (h.node == "/dev/" + sysname) onArrival({InterfaceClass::Hid, h.interfacePath});
            return;
        }
        // A tty: its COM port interface and, on USB, its USB device.
        for (const auto& e : DeviceSource().SerialPorts()) {
            if (e.name != sysname) continue;
            onArrival({InterfaceClass::ComPort, ComInterfaceName(e)});
            if (!e.usbDevicePath.empty()) onArrival({InterfaceClass::UsbDevice, e.usbDevicePath});
        }
    }
};

}  // namespace

void SetArrivalSource(std::shared_ptr<IArrivalSource> source) {
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_source = std::move(source);
}

std::shared_ptr<IArrivalSource> ArrivalSource() {
    std::lock_guard<std::mutex> lock(g_sourceLock);
    if (!g_source) return std::make_shared<UdevSource>();
    return g_source;
}

std::string ReducePattern(const std::string& path) {
    if (path.size() <= 4) return path;
    std::string out = path.substr(0, 4);
    int separators = 0;
    for (size_t i = 4; i < path.size(); ++i) {
        char c = path[i];
        if (c == '\\' || c == '#') {
            if (++separators == 2) break;
            c = '#';
        }
        out += c;
    }
    return out;
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    if (StartsWithNoCase(name, pattern)) return true;
    if (pattern.size() < 8 || pattern.size() > 255) return false;
    std::string tail = pattern.substr(pattern.size() - 8);
    if (!StartsWithNoCase(tail, "PID_1")) return false;
    char& c = tail[5];
    if (c == '3') c = 'A';
    else if (c == 'A' || c == 'a') c = '3';
    else return false;
    return StartsWithNoCase(name, pattern.substr(0, pattern.size() - 8) + tail);
}

ThreadData::ThreadData(const qxds_usb_device& watched, uint32_t notifyKind, uint8_t virtualBus, uint32_t port) {
    awaited_port = port;
    notify_kind = notifyKind;
    pattern = watched;
    m_use_vadoz_driver = virtualBus;
    pattern_path = ReducePattern(Utf8Path(watched));
    SetPath(pattern, pattern_path);
    arrived_event.Reset();
    m_use_usb = (virtualBus == 0 && pattern_path.size() > 4 && StartsWithNoCase(pattern_path.substr(4), "usb#")) ? 1 : 0;
    QXLOG(5, "m_use_usb:%u %s", m_use_usb, pattern_path.c_str());
    std::lock_guard<std::mutex> lock(g_watchLock);
    ++g_liveWatches;
}

ThreadData::~ThreadData() {
    if (thread_.joinable()) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t w = ::write(stop_fd_, &one, sizeof one);
        thread_.join();
    }
    if (stop_fd_ >= 0) ::close(stop_fd_);
    std::lock_guard<std::mutex> lock(g_watchLock);
    --g_liveWatches;
    if (g_liveWatches < 1) g_lastArrived.clear();
    if (g_liveWatches < 0) QXLOG(2, "%s %s", "ThreadData::~ThreadData", "saveCount Error");
}

bool ThreadData::Watches(InterfaceClass cls) const {
    switch (notify_kind) {
        case 2: return cls == InterfaceClass::Hid;
        case 1: return cls == InterfaceClass::MakerUsb;
        case 10: return cls == (m_use_usb ? InterfaceClass::UsbDevice : InterfaceClass::ComPort);
        default: return cls == InterfaceClass::UsbDevice;
    }
}

bool ThreadData::Start() {
    if (thread_.joinable()) return true;
    stop_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stop_fd_ < 0) {
        watch_ready_event.Set();
        return false;
    }
    std::shared_ptr<IArrivalSource> source = ArrivalSource();
    thread_ = std::thread([this, source] {
        source->Run([this](const ArrivalEvent& e) { Arrived(e); }, [this] { watch_ready_event.Set(); }, stop_fd_);
        watch_ready_event.Set();
    });
    watch_ready_event.Wait();
    return true;
}

void ThreadData::Arrived(const ArrivalEvent& event) {
    if (!Watches(event.cls) || arrived_event.IsSet()) return;
    QXLOG(4, "ThreadData=%08x dbcc_name=%s", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
          event.name.c_str());
    std::string name = LowerAscii(event.name);
    {
        std::lock_guard<std::mutex> lock(g_watchLock);
        if (name.rfind("\\\\?\\hid#", 0) != 0 && name != g_lastArrived) {
            g_lastArrived = name;
            g_consumed = false;
        }
    }
    check(name, event.cls);
}

bool ThreadData::check(const std::string& name, InterfaceClass cls) {
    QXLOG(5, "New device: %s", name.c_str());
    const bool serialInterface = cls == InterfaceClass::ComPort;
    QXLOG(5, "m_use_vadoz_driver:%u is_serial_interface:%u", m_use_vadoz_driver, serialInterface ? 1u : 0u);
    if ((m_use_vadoz_driver && !serialInterface) || name.size() > 253) {
        QXLOG(5, "%s %s", "ThreadData::check", "error");
        return false;
    }
    QXLOG(5, "Check pattern: %s", pattern_path.c_str());
    const bool matched = MatchesPattern(name, pattern_path);
    if (matched == (m_use_vadoz_driver != 0)) {
        QXLOG(2, "New device: not matched");
        return false;
    }
    if (m_use_vadoz_driver && !StartsWithNoCase(name, kVbusInterfacePrefix)) {
        QXLOG(5, "%s %s", "ThreadData::check", "error");
        return false;
    }
    QXLOG(5, "Check device type: %u (is_com_type:%u)", pattern.kind, pattern.kind == 10 ? 1u : 0u);
    if (pattern.kind == 10) {
        uint32_t port = PortOfInterface(name, pattern);
        QXLOG(5, "New device: COM%u", port);
        if (port != awaited_port) return false;
        new_device.kind = 10;
        arrived_event.Set();
        return awaited_port != 0;
    }
    QXLOG(5, "New device: USB");
    SetPath(new_device, name);
    new_device.kind = pattern.kind;
    std::lock_guard<std::mutex> lock(g_watchLock);
    if (name != g_lastArrived) {
        arrived_event.Set();
    } else if (!g_consumed) {
        arrived_event.Set();
        g_consumed = true;
    }
    return true;
}

uint32_t PortOfInterface(const std::string& name, const qxds_usb_device& watched) {
    const bool vbus = StartsWithNoCase(name, kVbusInterfacePrefix);
    std::string patternPath = Utf8Path(watched);
    if (!vbus && !MatchesPattern(name, patternPath)) return 0;
    uint32_t result = 0;
    for (const auto& e : DeviceSource().SerialPorts()) {
        bool same = LowerAscii(ComInterfaceName(e)) == LowerAscii(name) ||
                    (!e.usbDevicePath.empty() && LowerAscii(e.usbDevicePath) == LowerAscii(name));
        if (!same) continue;
        if (vbus) {
            // The virtual port's own device stands for the USB device it carries.
            std::string reduced = ReducePattern("\\\\?\\" + e.instanceId);
            if (!StartsWithNoCase(reduced.substr(4), patternPath.size() > 4 ? patternPath.substr(4) : patternPath))
                continue;
        }
        result = platform::ParseComName(e.data);
        break;
    }
    QXLOG(4, "%s=%i", "port", static_cast<int>(result));
    return result;
}

bool get_port_info_from_reg(qxds_usb_device* out, uint32_t port, uint8_t* virtualBus) {
    if (virtualBus) *virtualBus = 0;
    if (!out) return false;
    std::memset(out, 0, sizeof *out);
    if (port == 0) return false;
    for (const auto& e : DeviceSource().SerialPorts()) {
        if (platform::ParseComName(e.data) != port) continue;
        std::string path = "\\\\?\\" + e.instanceId.substr(0, 249);
        if (StartsWithNoCase(e.instanceId, kVbusInstancePrefix)) {
            if (virtualBus) *virtualBus = 1;
        }
        SetPath(*out, path);
        out->kind = 10;
        return true;
    }
    return false;
}

bool wait_and_reconnect(qxds_handle* h, ThreadData* watch, uint32_t port, const qxds_usb_device* saved,
                        uint32_t waitMs) {
    if (!h || !watch) return false;
    QXLOG(4, "%s=%i", "Wait device is_set", watch->arrived_event.IsSet() ? 1 : 0);
    const uint64_t start = platform::GetTickMs64();
    const bool arrived = watch->arrived_event.Wait(waitMs);
    QXLOG(4, "%s=%i", "WaitTick", static_cast<int>(platform::GetTickMs64() - start));
    uint32_t err = 0;
    if (port != 0) {
        uint32_t openPort = watch->awaited_port;
        // Without an arrival the port is opened only when it is there again as the
        // same device: a timed-out wait must not open whatever now sits on the number.
        if (openPort == 0 || !arrived) {
            qxds_usb_device now{};
            uint8_t vbus = 0;
            if (!get_port_info_from_reg(&now, port, &vbus)) {
                QXLOG(2, "%s %s", "get_port_info_from_reg", "error");
                return false;
            }
            if (!saved || std::memcmp(&now, saved, sizeof now) != 0) {
                QXLOG(2, "%s %s", "is_equal", "error");
                return false;
            }
            QXLOG(5, "---- use old port:COM%u", port);
            openPort = port;
        }
        bool ok = OpenSerial(h, openPort, 9600, 8, 0, 0, 0, &err);
        QXLOG(4, "Open COM%u succ:%u", openPort, ok ? 1u : 0u);
        return ok;
    }
    if (!arrived) {
        QXLOG(2, "%s %s", "wait_and_reconnect", "error");
        return false;
    }
    // The device comes back under a new path; it is recorded like any USB open, so
    // other processes leave it out and the close clears it.
    bool ok = OpenUsb(h, &watch->new_device, 3, &err, true);
    QXLOG(4, "Open USB:%s succ:%u", Utf8Path(watch->new_device).c_str(), ok ? 1u : 0u);
    return ok;
}

}  // namespace devicelink
