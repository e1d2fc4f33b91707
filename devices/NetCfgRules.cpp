#include "devices/NetCfgRules.h"

#include "devices/MessageFields.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool FileHasLine(const std::filesystem::path& path, const std::string& wanted) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line == wanted) return true;
    return false;
}

}  // namespace

std::vector<InterfaceAddress> ListInterfaceAddresses() {
    std::vector<InterfaceAddress> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return result;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_name) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text))
            continue;
        result.push_back({a->ifa_name, text});
    }
    freeifaddrs(list);
    return result;
}

bool IsEthernetAdapter(const std::string& sysClassNet, const std::string& name) {
    namespace fs = std::filesystem;
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
    const fs::path entry = fs::path(sysClassNet) / name;
    std::error_code error;
    // The hardware type (ARPHRD_ETHER) and the length of the hardware address.
    if (ReadFirstLine(entry / "type") != "1" || ReadFirstLine(entry / "addr_len") != "6") return false;
    // Software devices (bridges, tunnels, the loopback, container links) live
    // under devices/virtual; an adapter of this computer has a device of its own.
    const fs::path device = fs::canonical(entry, error);
    if (error) return false;
    for (auto part = device.begin(); part != device.end(); ++part) {
        if (*part != "devices") continue;
        auto next = std::next(part);
        if (next != device.end() && *next == "virtual") return false;
    }
    for (const fs::path& part : device)
        if (part == "bluetooth") return false;
    return !FileHasLine(entry / "uevent", "DEVTYPE=bluetooth");
}

void ListLocalAddressesFrom(const std::vector<InterfaceAddress>& addresses, const std::string& sysClassNet,
                            const std::function<void(wxArrayString&)>& fallback, wxArrayString& out) {
    out.clear();
    std::vector<std::string> checked, adapters;
    for (const InterfaceAddress& a : addresses) {
        if (std::find(checked.begin(), checked.end(), a.name) == checked.end()) {
            checked.push_back(a.name);
            if (IsEthernetAdapter(sysClassNet, a.name)) adapters.push_back(a.name);
        }
        if (a.address == "0.0.0.0") continue;
        if (std::find(adapters.begin(), adapters.end(), a.name) == adapters.end()) continue;
        out.push_back(wxString::FromUTF8(a.address));
    }
    if (out.empty() && fallback) fallback(out);
}

void ListLocalAddresses(wxArrayString& out) {
    ListLocalAddressesFrom(ListInterfaceAddresses(), "/sys/class/net", ListHostAddresses, out);
}

void ListHostAddresses(wxArrayString& out) {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) return;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0) return;
    for (addrinfo* a = found; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text))
            out.push_back(wxString::FromUTF8(text));
    }
    freeaddrinfo(found);
}

bool IsNetCfgUnchanged(const NetDeviceInfo& device, const NetCfgChoice& choice) {
    return choice.ip.IsSameAs(wxString(device.ipAddress), false) &&
           choice.mask.IsSameAs(wxString(device.subnetMask), false) &&
           choice.gateway.IsSameAs(wxString(device.gateway), false) && choice.dhcp == (device.dhcp == 1);
}

bool IsLocalAddress(uint32_t address, const std::vector<uint32_t>& local) {
    return std::find(local.begin(), local.end(), address) != local.end();
}

std::optional<wxString> BuildNetCfgMessage(const wxString& serialNumber, const NetDeviceInfo& device,
                                           const NetCfgChoice& choice, int answerPort) {
    if (!FitsMessageFields({serialNumber, wxString(device.macAddress), choice.ip, choice.mask, choice.gateway}))
        return std::nullopt;
    return wxString::Format(wxT("Serial Number=%s;MAC Address=%s;Device Use DHCP=%d;Device IP Address=%s;"
                                "Device SubNetmask=%s;Device Gateway Address=%s;Answer Port=%d;"),
                            serialNumber, wxString(device.macAddress), choice.dhcp ? 1 : 0, choice.ip, choice.mask,
                            choice.gateway, answerPort);
}

std::optional<uint32_t> AddressFromParts(const AddressParts& parts) {
    uint32_t address = 0;
    for (const wxString& part : parts) {
        if (part.empty() || part.length() > 3) return std::nullopt;
        unsigned long n = 0;
        for (wxUniChar c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c.GetValue() - '0');
        }
        if (n > 255) return std::nullopt;
        address = address << 8 | static_cast<uint32_t>(n);
    }
    return address;
}

int FirstEmptyPart(const AddressParts& parts) {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].empty()) return static_cast<int>(i);
    return 0;
}

bool IsUnusableDeviceAddress(uint32_t address) {
    const uint32_t first = address >> 24;
    return address == 0 || address == 0xFFFFFFFFu || (first >= 224 && first <= 239);
}

bool IsUsableSubnetMask(uint32_t mask) {
    // Contiguous ones from the left: the inverted mask plus one is a power of two.
    const uint32_t hostBits = ~mask;
    return mask != 0 && mask != 0xFFFFFFFFu && (hostBits & (hostBits + 1)) == 0;
}

namespace {

// Whether the address is neither the network nor the broadcast address of its
// subnet. A subnet of two addresses (a 31-bit mask) has neither.
bool IsHostOfSubnet(uint32_t address, uint32_t mask) {
    const uint32_t host = address & ~mask;
    if (~mask < 3) return true;
    return host != 0 && host != ~mask;
}

wxString PartsText(const AddressParts& parts) {
    return parts[0] + wxT(".") + parts[1] + wxT(".") + parts[2] + wxT(".") + parts[3];
}

}  // namespace

NetAddressFault CheckDeviceAddress(const AddressParts& ip) {
    const std::optional<uint32_t> address = AddressFromParts(ip);
    if (!address) return NetAddressFault::IpIncomplete;
    if (IsUnusableDeviceAddress(*address)) return NetAddressFault::IpUnusable;
    return NetAddressFault::None;
}

NetAddressFault CheckStaticAddresses(const AddressParts& ip, const AddressParts& mask, const AddressParts& gateway) {
    if (const NetAddressFault fault = CheckDeviceAddress(ip); fault != NetAddressFault::None) return fault;
    const std::optional<uint32_t> m = AddressFromParts(mask);
    if (!m) return NetAddressFault::MaskIncomplete;
    if (!IsUsableSubnetMask(*m)) return NetAddressFault::MaskUnusable;
    const uint32_t address = *AddressFromParts(ip);
    if (!IsHostOfSubnet(address, *m)) return NetAddressFault::IpNotHost;
    const std::optional<uint32_t> g = AddressFromParts(gateway);
    if (!g) return NetAddressFault::GatewayIncomplete;
    // 0.0.0.0 is no gateway: a reader on a direct cable or on a network without a
    // router has none, and discovery reports it so when a reader announces none.
    if (*g == 0) return NetAddressFault::None;
    if (IsUnusableDeviceAddress(*g)) return NetAddressFault::GatewayUnusable;
    // The reader reaches its gateway directly, so it must stand in the reader's own subnet.
    if ((*g & *m) != (address & *m) || !IsHostOfSubnet(*g, *m)) return NetAddressFault::GatewayNotInSubnet;
    return NetAddressFault::None;
}

int NetAddressFaultField(NetAddressFault fault) {
    switch (fault) {
        case NetAddressFault::None: return -1;
        case NetAddressFault::IpIncomplete:
        case NetAddressFault::IpUnusable:
        case NetAddressFault::IpNotHost: return 0;
        case NetAddressFault::MaskIncomplete:
        case NetAddressFault::MaskUnusable: return 1;
        case NetAddressFault::GatewayIncomplete:
        case NetAddressFault::GatewayUnusable:
        case NetAddressFault::GatewayNotInSubnet: return 2;
    }
    return -1;
}

wxString NetAddressFaultText(NetAddressFault fault, const AddressParts& ip, const AddressParts& mask,
                             const AddressParts& gateway,
                             const std::function<wxString(const wxString&, const wxString&)>& translate) {
    const wxString ipText = PartsText(ip), maskText = PartsText(mask), gatewayText = PartsText(gateway);
    switch (fault) {
        case NetAddressFault::None: break;
        case NetAddressFault::IpIncomplete:
            return translate(wxT("ID_TEXT_NET_IP_INCOMPLETE"), wxString(L"IP地址不完整, 请填写全部四个部分!"));
        case NetAddressFault::IpUnusable:
            return wxString::Format(
                translate(wxT("ID_TEXT_NET_IP_UNUSABLE"),
                          wxString(L"IP地址 %s 不能用作设备的地址: 0.0.0.0, 255.255.255.255 和组播地址(224至239开头)都不可用!")),
                ipText);
        case NetAddressFault::IpNotHost:
            return wxString::Format(
                translate(wxT("ID_TEXT_NET_IP_NOT_HOST"),
                          wxString(L"IP地址 %s 是其子网(子网掩码 %s)的网络地址或广播地址, 不能用作设备的地址!")),
                ipText, maskText);
        case NetAddressFault::MaskIncomplete:
            return translate(wxT("ID_TEXT_NET_MASK_INCOMPLETE"), wxString(L"子网掩码不完整, 请填写全部四个部分!"));
        case NetAddressFault::MaskUnusable:
            return wxString::Format(
                translate(wxT("ID_TEXT_NET_MASK_UNUSABLE"),
                          wxString(L"子网掩码 %s 不可用: 掩码的1须从左起连续(如 255.255.255.0), 且不能是 0.0.0.0 或 255.255.255.255!")),
                maskText);
        case NetAddressFault::GatewayIncomplete:
            return translate(wxT("ID_TEXT_NET_GATEWAY_INCOMPLETE"), wxString(L"网关不完整, 请填写全部四个部分!"));
        case NetAddressFault::GatewayUnusable:
            return wxString::Format(
                translate(wxT("ID_TEXT_NET_GATEWAY_UNUSABLE"),
                          wxString(L"网关 %s 不可用: 255.255.255.255 和组播地址(224至239开头)都不能用作网关; 没有网关时请填 0.0.0.0!")),
                gatewayText);
        case NetAddressFault::GatewayNotInSubnet:
            return wxString::Format(
                translate(wxT("ID_TEXT_NET_GATEWAY_NOT_IN_SUBNET"),
                          wxString(L"网关 %s 不是IP地址 %s 所在子网(子网掩码 %s)中的可用地址!")),
                gatewayText, ipText, maskText);
    }
    return wxString();
}
