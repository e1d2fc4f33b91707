#pragma once
// The network parameters of a networked reader, without windows: this computer's
// own IPv4 addresses (a device must not be given one of them), whether the user
// changed anything, and the message that carries the new settings.
#include "connection/DeviceRecord.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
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

// The four parts of an address as the fields show them.
using AddressParts = std::array<wxString, 4>;
// The address the parts give; nothing when a part is empty or not a number of at most 255.
std::optional<uint32_t> AddressFromParts(const AddressParts& parts);
// The first empty part (where a user fills in an incomplete address), else 0.
int FirstEmptyPart(const AddressParts& parts);
// 0.0.0.0, 255.255.255.255 and the multicast addresses (224 to 239 first) are no
// address a reader can be reached at or send to.
bool IsUnusableDeviceAddress(uint32_t address);
// A mask a reader can use: its ones run on from the left and it leaves at least one
// address beside the reader's own (so neither 0.0.0.0 nor 255.255.255.255).
bool IsUsableSubnetMask(uint32_t mask);

// Why static addresses cannot be given to a reader: it would drop off the network.
enum class NetAddressFault {
    None,
    IpIncomplete,
    IpUnusable,        // 0.0.0.0, 255.255.255.255 or multicast
    IpNotHost,         // the network or broadcast address of its own subnet
    MaskIncomplete,
    MaskUnusable,      // ones not contiguous from the left, 0.0.0.0 or 255.255.255.255
    GatewayIncomplete,
    GatewayUnusable,   // 255.255.255.255 or multicast (0.0.0.0 stands for no gateway)
    GatewayNotInSubnet,  // outside the IP address's subnet, or its network or broadcast address
};
// The first fault of the address, mask and gateway fields, in that order. A
// gateway of 0.0.0.0 (none) is taken as it is.
NetAddressFault CheckStaticAddresses(const AddressParts& ip, const AddressParts& mask, const AddressParts& gateway);
// The address a reader is to be reached at (the add-device dialog): IpIncomplete,
// IpUnusable or None.
NetAddressFault CheckDeviceAddress(const AddressParts& ip);
// Which field a fault is in: 0 the IP address, 1 the mask, 2 the gateway (-1 for None).
int NetAddressFaultField(NetAddressFault fault);
// The message that tells the user what is wrong, naming the typed addresses.
wxString NetAddressFaultText(NetAddressFault fault, const AddressParts& ip, const AddressParts& mask,
                             const AddressParts& gateway,
                             const std::function<wxString(const wxString&, const wxString&)>& translate);

// The same addresses (letter case aside) and the same DHCP state as the device has.
bool IsNetCfgUnchanged(const NetDeviceInfo& device, const NetCfgChoice& choice);
// `address` is one of this computer's.
bool IsLocalAddress(uint32_t address, const std::vector<uint32_t>& local);
// The text form of the settings message; nothing when the device's serial number or
// MAC address would break it (';' or '=').
std::optional<wxString> BuildNetCfgMessage(const wxString& serialNumber, const NetDeviceInfo& device, const NetCfgChoice& choice,
                            int answerPort);
