#pragma once
// Device arrivals and removals for the main window: a udev monitor of the tty and
// hidraw subsystems on a thread of its own. Each event is handed to the callback on
// that thread; the callback posts it on to the user-interface thread.
#include <functional>
#include <string>
#include <thread>

enum class DeviceChange { Arrival = 0x8000, RemoveComplete = 0x8004 };

class CDeviceChangeMonitor {
public:
    using Callback = std::function<void(DeviceChange change, const std::string& devnode)>;
    CDeviceChangeMonitor() = default;
    ~CDeviceChangeMonitor() { Stop(); }
    CDeviceChangeMonitor(const CDeviceChangeMonitor&) = delete;
    CDeviceChangeMonitor& operator=(const CDeviceChangeMonitor&) = delete;

    // False when udev cannot be listened to (no arrivals are seen then).
    bool Start(Callback callback);
    void Stop();
    bool Running() const { return m_thread.joinable(); }

private:
    void Run(struct udev_monitor* monitor);
    Callback m_callback;
    std::thread m_thread;
    int m_stopFds[2] = {-1, -1};
    struct udev* m_udev = nullptr;
};
