#include "devicelink/DeviceSource.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <libudev.h>
#include <memory>

#include "devicelink/Settings.h"
#include "platform/HidDevice.h"
#include "platform/PortTable.h"

namespace devicelink {

std::string LowerAscii(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ComInterfaceName(const SerialSourceEntry& entry) {
    std::string id = entry.instanceId;
    for (auto& c : id)
        if (c == '\\') c = '#';
    return "\\\\?\\" + id + "#" + kComPortClass;
}

namespace {

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};

std::string Attr(udev_device* d, const char* name) {
    const char* v = d ? udev_device_get_sysattr_value(d, name) : nullptr;
    return v ? v : "";
}

// The USB device and interface above a device (not owned: they live with the child).
struct UsbParents {
    udev_device* device = nullptr;
    udev_device* interface = nullptr;
};

UsbParents ParentsOf(udev_device* d) {
    UsbParents p;
    p.interface = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_interface");
    p.device = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_device");
    return p;
}

std::string InstanceOf(udev_device* usbDevice) {
    std::string serial = Attr(usbDevice, "serial");
    return serial.empty() ? std::string(udev_device_get_sysname(usbDevice)) : serial;
}

class SystemSource : public IDeviceSource {
public:
    std::vector<SerialSourceEntry> SerialPorts() override {
        std::vector<SerialSourceEntry> out;
        std::unique_ptr<udev, UdevDeleter> u(udev_new());
        for (const auto& p : platform::PortTable(LibrarySettingsPath())) {
            SerialSourceEntry e;
            e.name = p.name;
            e.data = "COM" + std::to_string(p.number);
            e.driver = p.driver;
            e.bus = p.bus;
            e.instanceId = "ROOT\\PORTS\\" + p.path;
            for (size_t i = 12; i < e.instanceId.size(); ++i)
                if (e.instanceId[i] == '/') e.instanceId[i] = '_';
            if (!p.fromSettings && u) {
                std::unique_ptr<udev_device, UdevDeleter> tty(
                    udev_device_new_from_subsystem_sysname(u.get(), "tty", p.name.c_str()));
                UsbParents parents = tty ? ParentsOf(tty.get()) : UsbParents{};
                if (parents.device) {
                    unsigned vid = std::strtoul(Attr(parents.device, "idVendor").c_str(), nullptr, 16);
                    unsigned pid = std::strtoul(Attr(parents.device, "idProduct").c_str(), nullptr, 16);
                    int interfaces = std::atoi(Attr(parents.device, "bNumInterfaces").c_str());
                    int mi = interfaces > 1 && parents.interface
                                 ? static_cast<int>(std::strtoul(Attr(parents.interface, "bInterfaceNumber").c_str(), nullptr, 16))
                                 : -1;
                    std::string inst = InstanceOf(parents.device);
                    char ids[48];
                    if (mi >= 0) std::snprintf(ids, sizeof ids, "USB\\VID_%04X&PID_%04X&MI_%02X\\", vid, pid, mi);
                    else std::snprintf(ids, sizeof ids, "USB\\VID_%04X&PID_%04X\\", vid, pid);
                    e.instanceId = ids + inst;
                    e.usbDevicePath = platform::BuildInterfacePath("usb", static_cast<uint16_t>(vid),
                                                                   static_cast<uint16_t>(pid), -1, inst, kUsbDeviceClass);
                }
            }
            out.push_back(e);
        }
        return out;
    }

    std::vector<UsbInterfaceEntry> Interfaces(InterfaceClass cls) override {
        std::vector<UsbInterfaceEntry> out;
        // The maker's own driver interface has no counterpart here: such devices are
        // reached through their HID or serial interfaces.
        if (cls != InterfaceClass::Hid) return out;
        for (const auto& h : platform::ListHidraw()) out.push_back({InterfaceClass::Hid, h.interfacePath});
        return out;
    }
};

SystemSource g_system;
std::atomic<IDeviceSource*> g_deviceSource{nullptr};

}  // namespace

IDeviceSource& DeviceSource() {
    IDeviceSource* s = g_deviceSource.load();
    return s ? *s : g_system;
}

void SetDeviceSource(IDeviceSource* source) { g_deviceSource.store(source); }

}  // namespace devicelink
