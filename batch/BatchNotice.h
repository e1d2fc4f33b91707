#pragma once
// Device-arrival notices as the batch pages read them, and the device records
// made from them. The main window turns a device node that the udev monitor
// reports into a notice: a port notice names "COM n" (the port table's number of
// the tty), an interface notice carries the interface path spelt as the arrival
// notices always spelt it: "\\?\HID#VID_xxxx&PID_xxxx..." in capitals.
#include "connection/DeviceRecord.h"
#include "platform/HidDevice.h"
#include "platform/PortTable.h"

#include <wx/string.h>

#include <string>
#include <vector>

struct ToolSettings;

enum : int { kNoticePort = 3, kNoticeInterface = 5 };

struct DeviceNotice {
    int deviceType = 0;  // kNoticePort, kNoticeInterface or anything else (not handled)
    wxString name;       // "COM12", or the interface path
};

// A port notice "COM" + digits: port n at 9600 8N1, serial record; 1. A name
// whose number is 0 leaves the record unchanged and answers 0.
int FillSerialDeviceRecord(const DeviceNotice& notice, DeviceRecord& record);
// An interface notice: USB record with the notice's path; kind 3 without "HID#",
// else 2, or 3 when the product id (after "PID_") ends in "22". Always 1.
int FillUsbDeviceRecord(const DeviceNotice& notice, DeviceRecord& record);

// The notice for a device node: a tty of the port table gives a port notice, a
// hidraw node an interface notice. False for nodes that are neither.
bool MakeDeviceNotice(const std::string& devnode, const std::vector<platform::PortEntry>& ports,
                      const std::vector<platform::HidrawInfo>& hidraws, DeviceNotice& notice);

// Workers of the batch pool: [cfg] thread when [cfg] burn is not 0, else 5.
int BatchPoolSize(const ToolSettings& settings);
