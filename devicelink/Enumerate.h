#pragma once
// Serial port and USB device enumeration.
#include <cstdint>
#include <string>

#include "devicelink/DeviceSource.h"
#include "devicelink/include/QxDataStream.h"

namespace devicelink {

// The driver kind of a serial port (QXDS_PORT_*).
uint8_t ClassifyPort(const SerialSourceEntry& entry);

struct VidPidTable {
    const qxds_vidpid_entry* entries = nullptr;
    uint32_t rows = 0;
    uint32_t kindMask = 0;
};

// Lists the devices of both passes against the tables in order.
uint32_t EnumerateUsb(qxds_usb_device* devices, uint32_t capacity, const VidPidTable* tables, uint32_t tableCount);

// Parses "\\?\<prefix>#vid_XXXX&pid_XXXX[&mi_XX](#|&)..." (lower-cased input).
bool ParseInterfacePath(const std::string& lower, const std::string& prefix, uint16_t& vid, uint16_t& pid,
                        int& interfaceNumber);

}  // namespace devicelink
