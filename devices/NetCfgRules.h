#pragma once
// The network parameters of a networked reader, without windows: this computer's
// own IPv4 addresses (a device must not be given one of them), whether the user
// changed anything, and the message that carries the new settings.
#include "connection/DeviceRecord.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One IPv4 address of a network interface.
struct InterfaceAddress {
    std::string name;
    std::string address;
};

// The IPv4 addresses of this computer's interfaces (getifaddrs), in the system's order.
std::vector<InterfaceAddress> ListInterfaceAddresses();

// Whether the interface `name` in a tree laid out like /sys/class/net is a network
// adapter of this computer: Ethernet type, a 6-byte hardware address, a device of
// its own (not under devices/virtual) and not a Bluetooth network.
bool IsEthernetAdapter(const std::string& sysClassNet, const std::string& name);

// The addresses of the adapters that qualify, except "0.0.0.0"; when none
// qualifies, what `fallback` lists. `out` is emptied first.
void ListLocalAddressesFrom(const std::vector<InterfaceAddress>& addresses, const std::string& sysClassNet,
                            const std::function<void(wxArrayString&)>& fallback, wxArrayString& out);
// This computer's adapters (getifaddrs and /sys/class/net), else its host name's addresses.
void ListLocalAddresses(wxArrayString& out);
// The IPv4 addresses the host name resolves to; nothing when it does not resolve.
void ListHostAddresses(wxArrayString& out);

// What the user chose in the dialog.
struct NetCfgChoice {
    bool dhcp = false;
    wxString ip, mask, gateway;
};

// The same addresses (letter case aside) and the same DHCP state as the device has.
bool IsNetCfgUnchanged(const NetDeviceInfo& device, const NetCfgChoice& choice);
// `address` is one of this computer's.
bool IsLocalAddress(uint32_t address, const std::vector<uint32_t>& local);
// The text form of the settings message; nothing when the device's serial number or
// MAC address would break it (';' or '=').
std::optional<wxString> BuildNetCfgMessage(const wxString& serialNumber, const NetDeviceInfo& device, const NetCfgChoice& choice,
                            int answerPort);
