#pragma once
// Serial port numbers: "COM n" is a number that this table maps to a tty.
//
// The system's own ports get numbers from their kernel names, so a port keeps its
// number for as long as the kernel keeps its name:
//   ttyS<k> -> k+1 (only ports whose UART is present), ttyUSB<k> -> 33+k, ttyACM<k> -> 65+k.
// A settings file's section "ports" (COM7=/dev/pts/3) adds entries or overrides them.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct PortEntry {
    uint32_t number = 0;
    std::string path;     // /dev/ttyUSB0, /dev/pts/3, ...
    std::string name;     // kernel name (ttyUSB0) or the settings key (COM7)
    std::string driver;   // kernel driver (cdc_acm, ftdi_sio, serial8250, ...), "pty" or "settings"
    std::string bus;      // usb, usb-serial, platform, pnp, pci; empty for entries from settings
    bool fromSettings = false;
};

// The system's ttys under sysRoot (normally /sys/class/tty), sorted by number.
std::vector<PortEntry> SystemPorts(const std::string& sysRoot = "/sys/class/tty");
// SystemPorts with the section "ports" of settingsPath applied (empty path: none).
std::vector<PortEntry> PortTable(const std::string& settingsPath);
// The tty path of port n, empty when the table has none.
std::string PortPath(uint32_t number, const std::string& settingsPath);
// "COM12" (letter case ignored) -> 12; 0 for anything else or a number out of 1..65535.
uint32_t ParseComName(const std::string& text);

}  // namespace platform
