#include "batch/BatchNotice.h"

#include "shell/ToolSettings.h"

#include <algorithm>

int FillSerialDeviceRecord(const DeviceNotice& notice, DeviceRecord& record) {
    // The leading digits after the three letters count; none give 0.
    unsigned long port = 0;
    const wxString name = notice.name;
    for (size_t i = 3; i < name.length() && name[i] >= '0' && name[i] <= '9'; ++i) {
        port = port * 10 + static_cast<unsigned long>(name[i] - '0');
        if (port > 0xFFFF) return 0;  // no such port: the record stays as it is
    }
    if (port == 0) return 0;
    record.serialSettings.port = static_cast<uint16_t>(port);
    record.serialSettings.baud = 9600;
    record.serialSettings.byte_size = 8;
    record.serialSettings.stop_bits = 0;
    record.serialSettings.parity = 0;
    record.connectionType = kConnectionSerial;
    return 1;
}

int FillUsbDeviceRecord(const DeviceNotice& notice, DeviceRecord& record) {
    record.connectionType = kConnectionUsb;
    qxds_usb_device& entry = record.usbEntry;
    std::fill(std::begin(entry.path), std::end(entry.path), u'\0');
    const size_t length = std::min(notice.name.length(), std::size(entry.path) - 1);
    for (size_t i = 0; i < length; ++i) entry.path[i] = static_cast<char16_t>(notice.name[i].GetValue());

    const wxString& text = notice.name;
    if (text.Find(wxT("HID#")) == wxNOT_FOUND) {
        // Not a HID path, yet the kind of the "22" products: odd, but records
        // made from such notices are read with this kind.
        entry.kind = 3;
        return 1;
    }
    entry.kind = 2;
    const int pid = text.Find(wxT("PID_"));
    if (pid != wxNOT_FOUND && static_cast<size_t>(pid) + 8 <= text.length() &&
        text.Mid(static_cast<size_t>(pid) + 6, 2) == wxT("22"))
        entry.kind = 3;
    return 1;
}

bool MakeDeviceNotice(const std::string& devnode, const std::vector<platform::PortEntry>& ports,
                      const std::vector<platform::HidrawInfo>& hidraws, DeviceNotice& notice) {
    for (const platform::PortEntry& port : ports) {
        if (port.path != devnode) continue;
        notice.deviceType = kNoticePort;
        notice.name = wxString::Format(wxT("COM%u"), port.number);
        return true;
    }
    for (const platform::HidrawInfo& hid : hidraws) {
        if (hid.node != devnode) continue;
        notice.deviceType = kNoticeInterface;
        notice.name = wxString::FromUTF8(hid.interfacePath).Upper();
        return true;
    }
    return false;
}

int BatchPoolSize(const ToolSettings& settings) { return settings.burn != 0 ? settings.threadCount : 5; }
