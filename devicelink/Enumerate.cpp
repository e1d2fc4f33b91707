#include "devicelink/Enumerate.h"

#include <cstring>
#include <vector>

#include "devicelink/Log.h"
#include "devicelink/OpenPaths.h"
#include "platform/PortTable.h"

#ifndef QXDS_MAKER_VID
#define QXDS_MAKER_VID 0xF0F0
#endif

namespace devicelink {

namespace {

// The maker's own devices: the product id's low byte tells the interface.
const qxds_vidpid_entry kMakerTable[] = {
    {QXDS_MAKER_VID, 0x00FF, 0x01, 1, 0, 0, 0, 0},
    {QXDS_MAKER_VID, 0x00FF, 0x02, 6, 0, 0, 0, 0},
    {QXDS_MAKER_VID, 0x00FF, 0x03, 5, 0, 0, 0, 0},
    {QXDS_MAKER_VID, 0x00FF, 0x06, 7, 0, 0, 0, 0},
    {QXDS_MAKER_VID, 0x00FF, 0x10, 2, 0, 0, 0, 0},
    {QXDS_MAKER_VID, 0x00FF, 0x22, 3, 0, 0, 1, 1},
};

// Devices the maker builds for other vendors (tables 2 to 5) are configuration data
// that this build carries none of; the tables keep their places in the search order.
constexpr uint32_t kOtherTables = 4;

bool HexDigits(const std::string& s, size_t at, size_t count, uint32_t& value) {
    if (at + count > s.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        char c = s[i];
        uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
        else return false;
        value = value * 16 + d;
    }
    return true;
}

bool RowMatches(const qxds_vidpid_entry& row, uint32_t admitted, uint16_t vid, uint16_t pid, int mi) {
    if (row.vid != vid || row.kind >= 32 || !(admitted & (1u << row.kind))) return false;
    if (row.has_interface != (mi >= 0 ? 1 : 0)) return false;
    if (mi >= 0 && row.interface != mi) return false;
    uint16_t masked = static_cast<uint16_t>(pid & row.pid_mask);
    if (row.pid_max > row.pid_min) return masked >= row.pid_min && masked <= row.pid_max;
    return masked == row.pid_min;
}

// "COM" and a decimal 1..65535 with nothing after it.
uint32_t ComNumber(const std::string& data) { return platform::ParseComName(data); }

bool EndsWithDigits(const std::string& s, const std::string& prefix, bool prefixOnly) {
    if (s.compare(0, prefix.size(), prefix) != 0) return false;
    if (prefixOnly) return true;
    if (s.size() == prefix.size()) return false;
    for (size_t i = prefix.size(); i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

uint8_t ClassifyPort(const SerialSourceEntry& entry) {
    // The null-modem emulator's counterpart here is a pseudo-terminal named in the
    // settings file; USB serial converters and CDC ports are USB virtual ports.
    if (entry.driver == "pty") return QXDS_PORT_NULL_MODEM;
    if (entry.bus == "usb" || entry.bus == "usb-serial") return QXDS_PORT_USB_SERIAL;
    std::string name = LowerAscii(entry.name);
    if (entry.driver == "serial8250" || entry.driver == "serial" || EndsWithDigits(name, "ttys", false))
        return QXDS_PORT_ONBOARD;
    return QXDS_PORT_PLAIN;
}

bool ParseInterfacePath(const std::string& s, const std::string& prefix, uint16_t& vid, uint16_t& pid,
                        int& interfaceNumber) {
    if (s.compare(0, prefix.size(), prefix) != 0) return false;
    size_t at = prefix.size();
    uint32_t v = 0, p = 0, m = 0;
    if (s.compare(at, 4, "vid_") != 0 || !HexDigits(s, at + 4, 4, v)) return false;
    at += 8;
    if (s.compare(at, 5, "&pid_") != 0 || !HexDigits(s, at + 5, 4, p)) return false;
    at += 9;
    interfaceNumber = -1;
    if (s.compare(at, 4, "&mi_") == 0) {
        if (!HexDigits(s, at + 4, 2, m)) return false;
        interfaceNumber = static_cast<int>(m);
        at += 6;
    }
    if (at >= s.size() || (s[at] != '#' && s[at] != '&')) return false;
    vid = static_cast<uint16_t>(v);
    pid = static_cast<uint16_t>(p);
    return true;
}

uint32_t EnumerateUsb(qxds_usb_device* devices, uint32_t capacity, const VidPidTable* tables, uint32_t tableCount) {
    if (!devices || capacity == 0 || !tables || tableCount == 0) return 0;
    struct Pass {
        InterfaceClass cls;
        const char* prefix;
        uint32_t mask;
    } passes[] = {
        {InterfaceClass::MakerUsb, "\\\\?\\usb#", 0x42},
        {InterfaceClass::Hid, "\\\\?\\hid#", 0x3C},
    };
    uint32_t count = 0;
    for (const auto& pass : passes) {
        if (count >= capacity) break;
        for (const auto& entry : DeviceSource().Interfaces(pass.cls)) {
            if (count >= capacity) break;
            std::string lower = LowerAscii(entry.path);
            if (lower.size() < 64 || lower.size() > 253) continue;
            if (lower.compare(0, std::strlen(pass.prefix), pass.prefix) != 0) continue;
            QXLOG(5, "Find=%s", entry.path.c_str());
            uint16_t vid = 0, pid = 0;
            int mi = -1;
            if (!ParseInterfacePath(lower, pass.prefix, vid, pid, mi)) {
                QXLOG(5, "get_info fail.");
                continue;
            }
            std::u16string wide = Widen(entry.path);
            if (wide.size() > 253) continue;
            if (IsPathOpen(wide)) {
                QXLOG(5, "cmpShareMemory find repeat.");
                continue;
            }
            const qxds_vidpid_entry* match = nullptr;
            for (uint32_t t = 0; t < tableCount && !match; ++t) {
                uint32_t admitted = tables[t].kindMask & pass.mask;
                if (!tables[t].entries || tables[t].rows == 0 || admitted == 0) continue;
                for (uint32_t r = 0; r < tables[t].rows && !match; ++r)
                    if (RowMatches(tables[t].entries[r], admitted, vid, pid, mi)) match = &tables[t].entries[r];
            }
            if (!match) continue;
            qxds_usb_device& d = devices[count++];
            std::memset(&d, 0, sizeof d);
            std::memcpy(d.path, wide.data(), wide.size() * sizeof(char16_t));
            d.kind = match->kind;
        }
    }
    return count;
}

}  // namespace devicelink

using namespace devicelink;

extern "C" QXDS_API uint32_t qxds_enum_serial_ports(qxds_serial_port* ports, uint32_t capacity) {
    if (!ports || capacity == 0) return 0;
    uint32_t count = 0;
    for (const auto& entry : DeviceSource().SerialPorts()) {
        if (entry.data.size() < 3 || LowerAscii(entry.data.substr(0, 3)) != "com") continue;
        if (count >= capacity) break;
        uint32_t number = ComNumber(entry.data);
        if (number == 0) continue;
        uint32_t at = 0;
        while (at < count && ports[at].port < number) ++at;
        if (at < count && ports[at].port == number) continue;
        std::memmove(ports + at + 1, ports + at, (count - at) * sizeof(qxds_serial_port));
        std::memset(&ports[at], 0, sizeof(qxds_serial_port));
        ports[at].port = static_cast<uint16_t>(number);
        ports[at].kind = ClassifyPort(entry);
        ++count;
    }
    return count;
}

extern "C" QXDS_API uint32_t qxds_enum_usb_device(qxds_usb_device* devices, uint32_t capacity) {
    VidPidTable tables[1 + kOtherTables] = {
        {kMakerTable, sizeof kMakerTable / sizeof kMakerTable[0], 0x0E},
        {nullptr, 0, 0x0E}, {nullptr, 0, 0x0E}, {nullptr, 0, 0x0E}, {nullptr, 0, 0x02},
    };
    return EnumerateUsb(devices, capacity, tables, 1 + kOtherTables);
}

extern "C" QXDS_API uint32_t qxds_enum_usb_device_ex(qxds_usb_device* devices, uint32_t capacity,
                                                     uint32_t kinds_table1, uint32_t kinds_table2,
                                                     uint32_t kinds_table5, const qxds_vidpid_entry* extra,
                                                     uint32_t extra_rows, uint32_t kinds_others) {
    std::vector<VidPidTable> tables = {
        {kMakerTable, sizeof kMakerTable / sizeof kMakerTable[0], kinds_table1},
        {nullptr, 0, kinds_table2},
        {nullptr, 0, kinds_others},
        {nullptr, 0, kinds_others},
        {nullptr, 0, kinds_table5},
    };
    if (extra && extra_rows) tables.push_back({extra, extra_rows, kinds_others});
    return EnumerateUsb(devices, capacity, tables.data(), static_cast<uint32_t>(tables.size()));
}

extern "C" QXDS_API int qxds_get_usbser_path(uint32_t port, char16_t* path) {
    if (port == 0 || !path) return 0;
    for (const auto& entry : DeviceSource().SerialPorts()) {
        if (entry.usbDevicePath.empty() || ComNumber(entry.data) != port) continue;
        std::u16string wide = Widen(entry.usbDevicePath);
        if (wide.size() > 261) wide.resize(261);
        std::memcpy(path, wide.data(), wide.size() * sizeof(char16_t));
        path[wide.size()] = 0;
        return 1;
    }
    return 0;
}
