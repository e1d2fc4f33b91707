#pragma once
// Where the enumeration, the arrival watch and the reconnect read the machine's
// ports and USB interfaces from: the system (the port table and libudev) or a
// made-up tree that tests install.
#include <cstdint>
#include <string>
#include <vector>

namespace devicelink {

constexpr const char* kMakerInterfaceClass = "{8ab48139-d682-4403-8c64-4058a407ff0a}";
constexpr const char* kUsbDeviceClass = "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
constexpr const char* kComPortClass = "{86e0d1e0-8089-11d0-9ce4-08003e301f73}";

// One serial port, as the system's port map names it.
struct SerialSourceEntry {
    std::string name;          // the port's device object (kernel name, or the settings key)
    std::string data;          // "COM7"
    std::string driver;        // kernel driver, "pty" for a pseudo-terminal from the settings file
    std::string bus;           // usb, usb-serial, platform, pnp, pci; empty when unknown
    std::string instanceId;    // USB\VID_F0F0&PID_1302\SN1, or ROOT\PORTS\<tty path>
    std::string usbDevicePath; // \\?\usb#vid_f0f0&pid_1302#sn1#{a5dcbf10-...} for a port on USB
};

enum class InterfaceClass { MakerUsb = 1, Hid = 2, UsbDevice = 3, ComPort = 4 };

// One present device interface.
struct UsbInterfaceEntry {
    InterfaceClass cls = InterfaceClass::Hid;
    std::string path;          // interface path as the system gives it
};

class IDeviceSource {
public:
    virtual ~IDeviceSource() = default;
    virtual std::vector<SerialSourceEntry> SerialPorts() = 0;
    virtual std::vector<UsbInterfaceEntry> Interfaces(InterfaceClass cls) = 0;
};

// The source in force: the system's, unless a test installed another (null restores it).
IDeviceSource& DeviceSource();
void SetDeviceSource(IDeviceSource* source);

// The COM port interface name of a port: \\?\ + instance id with '\' as '#' + # + class.
std::string ComInterfaceName(const SerialSourceEntry& entry);
std::string LowerAscii(std::string text);

}  // namespace devicelink
