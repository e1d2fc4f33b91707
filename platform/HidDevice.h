#pragma once
// HID devices through hidraw: whole reports both ways, feature reports through the
// hidraw ioctls. A device is named by an interface path of the shape
//   \\?\hid#vid_XXXX&pid_XXXX[&mi_XX]#<instance>#{4d1e55b2-f16f-11cf-88cb-001111000030}
// built from the USB vendor, product, interface number (composite devices only) and
// serial number (or the USB bus position when there is none); the path maps to the
// hidraw node whose device gives the same path.
//
// Tests register a stand-in device under a path: one end of a SOCK_SEQPACKET socket
// pair that carries whole reports, and a handler for feature reports.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

constexpr const char* kHidInterfaceClass = "{4d1e55b2-f16f-11cf-88cb-001111000030}";

struct HidrawInfo {
    std::string node;           // /dev/hidraw3
    uint16_t vid = 0;
    uint16_t pid = 0;
    int interfaceNumber = -1;   // -1 on a device with one interface
    std::string instance;       // serial number, or the USB bus position
    std::string interfacePath;  // as above
};

// prefix "hid" or "usb"; interfaceNumber -1 leaves out the "&mi_" part.
std::string BuildInterfacePath(const std::string& prefix, uint16_t vid, uint16_t pid,
                               int interfaceNumber, const std::string& instance,
                               const std::string& classGuid);
// The hidraw devices under sysRoot (normally /sys/class/hidraw) that sit on USB.
std::vector<HidrawInfo> ListHidraw(const std::string& sysRoot = "/sys/class/hidraw");

class CHidDevice {
public:
    CHidDevice() = default;
    ~CHidDevice();
    CHidDevice(const CHidDevice&) = delete;
    CHidDevice& operator=(const CHidDevice&) = delete;

    // 0 on success, else an errno (ENOENT when no device has the path).
    int Open(const std::string& interfacePath);
    void Close();
    int Fd() const { return fd_; }
    bool SetFeature(const uint8_t* report, size_t length);

private:
    int fd_ = -1;
    std::function<bool(const uint8_t*, size_t)> testFeature_;
};

using HidFeatureHandler = std::function<bool(const uint8_t* report, size_t length)>;
// hostEnd: the end the library reads and writes (the test keeps the other end and
// plays the device); the registry keeps its own duplicate until unregistered.
void RegisterTestHidDevice(const std::string& interfacePath, int hostEnd,
                           HidFeatureHandler onFeature);
void UnregisterTestHidDevice(const std::string& interfacePath);

}  // namespace platform
