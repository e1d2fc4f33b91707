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
