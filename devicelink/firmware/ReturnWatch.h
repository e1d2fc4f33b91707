#pragma once
// Finding a device again after it restarted into its loader: the port is reopened
// (a serial port by its number at 9600 8N1, a USB device by its recorded path)
// as soon as it can be, within the reconnect window.
#include "devicelink/include/QxDataStream.h"

#include <cstdint>

namespace qxfw {

constexpr uint32_t kReconnectWindowMs = 20000;

class ReturnWatch {
public:
    // Notes what identifies the handle's device; Enabled() tells whether it can be
    // found again.
    void Prepare(qxds_handle* h);
    bool Enabled() const { return enabled_; }
    // Waits for the device to come back and opens it on the handle.
    bool WaitAndReconnect(qxds_handle* h) const;

private:
    bool enabled_ = false;
    uint32_t kind_ = 0;
    uint32_t port_ = 0;
    qxds_usb_device device_{};
};

}  // namespace qxfw
