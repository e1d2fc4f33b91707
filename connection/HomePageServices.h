#pragma once
// What the device connections need of the home page, which lives in a higher
// subsystem: the handler that discovery calls for every device it hears, and the
// aliases the user gave devices. The home page installs both when it is created.
#include <wx/string.h>

#include <cstdint>
#include <functional>

struct NetDeviceInfo;

class IFoundDeviceHandler {
public:
    virtual ~IFoundDeviceHandler() = default;
    // Called on discovery's queue thread. `info` is freed as soon as the call
    // returns: copy what is kept. With `isGroup` the record holds only a group
    // block (serial number, MAC address and the group fields).
    virtual void OnDeviceDiscovered(const NetDeviceInfo& info, bool isGroup, uint32_t argument) = 0;
};

// The alias the home page keeps for a serial number, empty when there is none or
// while no home page has installed its alias source.
wxString GetDeviceAlias(const wxString& serialNumber);
void SetDeviceAliasSource(std::function<wxString(const wxString& serialNumber)> source);
