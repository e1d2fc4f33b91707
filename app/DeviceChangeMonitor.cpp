#include "app/DeviceChangeMonitor.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

bool CDeviceChangeMonitor::Start(Callback callback) {
    if (Running()) return true;
    m_callback = std::move(callback);
    m_udev = udev_new();
    if (!m_udev) return false;
    udev_monitor* monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!monitor) {
        udev_unref(m_udev);
        m_udev = nullptr;
        return false;
    }
    udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr);
    udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr);
    if (udev_monitor_enable_receiving(monitor) < 0 || ::pipe2(m_stopFds, O_CLOEXEC) != 0) {
        udev_monitor_unref(monitor);
        udev_unref(m_udev);
        m_udev = nullptr;
        return false;
    }
    m_thread = std::thread([this, monitor] { Run(monitor); });
    return true;
}

void CDeviceChangeMonitor::Run(udev_monitor* monitor) {
    pollfd fds[2] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {m_stopFds[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) continue;
        udev_device* dev = udev_monitor_receive_device(monitor);
        if (!dev) continue;
        const char* action = udev_device_get_action(dev);
        const char* node = udev_device_get_devnode(dev);
        if (action && m_callback) {
            if (std::strcmp(action, "add") == 0) m_callback(DeviceChange::Arrival, node ? node : "");
            else if (std::strcmp(action, "remove") == 0) m_callback(DeviceChange::RemoveComplete, node ? node : "");
        }
        udev_device_unref(dev);
    }
    udev_monitor_unref(monitor);
}

void CDeviceChangeMonitor::Stop() {
    if (m_thread.joinable()) {
        char byte = 1;
        ssize_t ignored = ::write(m_stopFds[1], &byte, 1);
        (void)ignored;
        m_thread.join();
    }
    for (int& fd : m_stopFds)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    if (m_udev) {
        udev_unref(m_udev);
        m_udev = nullptr;
    }
}
