/*
 * Finds USB HID devices by walking sysfs and builds for each a Windows-style interface path, which
 * then serves as the key for opening it. Open looks first in a process-wide registry of test
 * devices, then among the hidraw nodes, comparing lower-cased paths in both cases. Either way the
 * object ends up owning a non-blocking descriptor of its own. Feature reports go to the test
 * handler when one is set, else to the hidraw ioctl.
 */
#include "HidDevice.h"

#include <cerrno>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <linux/hidraw.h>
#include <map>
#include <mutex>
#include <sys/ioctl.h>
#include <unistd.h>

#include "FileUtil.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The registry owns fd and closes it on replacement or removal; -1 marks a slot just created.
struct TestDevice {
    int fd = -1;
    HidFeatureHandler onFeature;
};

std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
// Callers must hold RegistryLock; the keys are lower-cased paths.
std::map<std::string, TestDevice>& Registry() {
    static std::map<std::string, TestDevice> r;
    return r;
}

// Sysfs values end in a newline, hence the trimming; an attribute that cannot be read counts as
// empty.
std::string Attribute(const fs::path& dir, const char* name) {
    std::string text;
    if (!ReadWholeFile((dir / name).string(), text)) return {};
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// For example "hid", 0x1234, 0xabcd, interface 1 and instance "A#1" give
// \\?\hid#vid_1234&pid_abcd&mi_01#A_1# followed by the class GUID.
std::string BuildInterfacePath(const std::string& prefix, uint16_t vid, uint16_t pid,
                               int interfaceNumber, const std::string& instance,
                               const std::string& classGuid) {
    char ids[40];
    if (interfaceNumber >= 0)
        std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x&mi_%02x", vid, pid, interfaceNumber & 0xFF);
    else
        std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", vid, pid);
    std::string inst;
    for (char c : instance) {
        unsigned char u = static_cast<unsigned char>(c);
        // '#' separates the fields of the path, so one inside the instance would add a field.
        inst += (u < 0x21 || u > 0x7E || c == '#' || c == '\\' || c == '/') ? '_' : c;
    }
    if (inst.empty()) inst.push_back('0');
    std::string path = "\\\\?\\";
    path.append(prefix).append("#").append(ids).append("#").append(inst).append("#").append(classGuid);
    return path;
}

std::vector<HidrawInfo> ListHidraw(const std::string& sysRoot) {
    std::vector<HidrawInfo> list;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sysRoot, ec)) {
        std::error_code e2;
        // The link resolves to the HID device's folder; its parent is the USB interface, and the
        // parent of that is the USB device.
        fs::path hid = fs::canonical(entry.path() / "device", e2);
        if (e2) continue;
        fs::path usbInterface = hid.parent_path();
        fs::path usbDevice = usbInterface.parent_path();
        std::string vid = Attribute(usbDevice, "idVendor");
        std::string pid = Attribute(usbDevice, "idProduct");
        std::string ifNumber = Attribute(usbInterface, "bInterfaceNumber");
        if (vid.empty() || pid.empty() || ifNumber.empty()) continue;  // not on USB
        HidrawInfo info;
        info.node = "/dev/" + entry.path().filename().string();
        info.vid = static_cast<uint16_t>(std::strtoul(vid.c_str(), nullptr, 16));
        info.pid = static_cast<uint16_t>(std::strtoul(pid.c_str(), nullptr, 16));
        int interfaces = std::atoi(Attribute(usbDevice, "bNumInterfaces").c_str());
        // With a single interface the number stays -1 and the path gets no "&mi_" part.
        if (interfaces > 1) info.interfaceNumber = static_cast<int>(std::strtoul(ifNumber.c_str(), nullptr, 16));
        info.instance = Attribute(usbDevice, "serial");
        // The bus position still tells apart two devices of one model that carry no serial number.
        if (info.instance.empty()) info.instance = usbDevice.filename().string();
        info.interfacePath = BuildInterfacePath("hid", info.vid, info.pid, info.interfaceNumber,
                                                info.instance, kHidInterfaceClass);
        list.push_back(info);
    }
    return list;
}

CHidDevice::~CHidDevice() { Close(); }

int CHidDevice::Open(const std::string& interfacePath) {
    Close();
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        auto it = Registry().find(Lower(interfacePath));
        if (it != Registry().end()) {
            // A duplicate, so that Close on this object leaves the registry's descriptor open for
            // later opens.
            int fd = ::fcntl(it->second.fd, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) return errno;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            fd_ = fd;
            testFeature_ = it->second.onFeature;
            return 0;
        }
    }
    // Interface paths compare without case, as the system's do.
    std::string wanted = Lower(interfacePath);
    // The nodes are listed afresh at each open, so a device whose node number changed is still
    // found by its path.
    for (const auto& info : ListHidraw()) {
        if (Lower(info.interfacePath) != wanted) continue;
        int fd = ::open(info.node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return errno;
        fd_ = fd;
        return 0;
    }
    return ENOENT;
}

void CHidDevice::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // A handler left behind would catch the feature reports of a real device opened next.
    testFeature_ = nullptr;
}

bool CHidDevice::SetFeature(const uint8_t* report, size_t length) {
    if (fd_ < 0) return false;
    if (testFeature_) return testFeature_(report, length);
    // The ioctl is declared as reading and writing its buffer, so the const report is copied
    // first.
    std::vector<uint8_t> buffer(report, report + length);
    return ::ioctl(fd_, HIDIOCSFEATURE(length), buffer.data()) >= 0;
}

void RegisterTestHidDevice(const std::string& interfacePath, int hostEnd,
                           HidFeatureHandler onFeature) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    // Registering a path again reuses its slot, so the old descriptor is closed before the new one
    // is stored.
    auto& slot = Registry()[Lower(interfacePath)];
    if (slot.fd >= 0) ::close(slot.fd);
    slot.fd = ::fcntl(hostEnd, F_DUPFD_CLOEXEC, 0);
    slot.onFeature = std::move(onFeature);
}

void UnregisterTestHidDevice(const std::string& interfacePath) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    auto it = Registry().find(Lower(interfacePath));
    if (it == Registry().end()) return;
    if (it->second.fd >= 0) ::close(it->second.fd);
    Registry().erase(it);
}

}  // namespace platform
