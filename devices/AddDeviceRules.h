#pragma once
// Adding a networked reader by its address, without windows: the record made for
// the address, the connection and identity query (on a worker thread), the hand-
// over to the device manager and the texts of the failures.
#include "connection/QXDataStreamMnt.h"
#include "devices/HomeRules.h"

#include <cstdint>

enum class AddDeviceStep {
    Identified,      // the device answered its identity; not handed over yet
    Added,           // the manager keeps the new record
    ConnectFailed,   // nothing accepted the connection in time
    IdentityFailed,  // connected, but the identity query got no answer
    AlreadyKnown,    // the manager knows the device already (or has no model for it)
};

// A network record for address (host order) and control port, without a log port.
DeviceRecordPtr MakeAddedRecord(uint32_t address, int port);
// Connects to the record's address, asks its identity and closes the connection
// again; on success the announcement block takes the product name and serial
// number. The record must not be shared with another thread while this runs.
AddDeviceStep ConnectAndIdentify(DeviceRecord& record);
// Gives an identified record to the manager: Added or AlreadyKnown.
AddDeviceStep HandOverAddedDevice(CQXDataStreamMnt& manager, const DeviceRecordPtr& record);
// The message of a failure; empty for the two good steps.
wxString AddDeviceFailureText(AddDeviceStep step, const TranslateFn& translate);
