#include "sim/DiscoverySim.h"
#include "sim/GiveUp.h"

#include "sim/ScannerSim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace sim {

namespace {

bool IsInteger(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string JsonEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The value of `key` in a key=value request or a JSON request; empty when absent.
std::string RequestValue(const std::string& payload, bool json, const std::string& key) {
    if (json) {
        const std::string tag = "\"" + key + "\"";
        size_t at = payload.find(tag);
        if (at == std::string::npos) return {};
        at = payload.find('"', payload.find(':', at + tag.size()));
        if (at == std::string::npos) return {};
        const size_t end = payload.find('"', at + 1);
        return end == std::string::npos ? std::string() : payload.substr(at + 1, end - at - 1);
    }
    const std::string tag = key + "=";
    size_t at = 0;
    while ((at = payload.find(tag, at)) != std::string::npos) {
        if (at == 0 || payload[at - 1] == ';') {
            const size_t end = payload.find(';', at);
            return payload.substr(at + tag.size(), end == std::string::npos ? std::string::npos : end - at - tag.size());
        }
        ++at;
    }
    return {};
}

void SetField(std::vector<std::pair<std::string, std::string>>& fields, const std::string& key,
              const std::string& value) {
    for (auto& [k, v] : fields)
        if (k == key) {
            v = value;
            return;
        }
    fields.emplace_back(key, value);
}

bool HasRequestKey(const std::string& payload, const std::string& key) {
    const std::string tag = key + "=";
    for (size_t at = payload.find(tag); at != std::string::npos; at = payload.find(tag, at + 1))
        if (at == 0 || payload[at - 1] == ';') return true;
    return false;
}

// A reader takes the group settings of an accepted group message and reports
// them from then on: the plain pairs as they came, the numbers with the ranges
// it reported before, and the member list in the order it reports one (serial
// number, MAC address, IP address) where the message has IP address, MAC address,
// serial number.
void AdoptGroupSettings(std::vector<std::pair<std::string, std::string>>& group, const std::string& payload) {
    for (const char* key : {"Gr ID", "Gr En", "Gr Role", "Gr Mst MAC", "Gr Mst SN", "Gr Mst IP", "Gr Name"})
        if (HasRequestKey(payload, key)) SetField(group, key, RequestValue(payload, false, key));
    for (const char* key : {"Gr mode", "Gr sync mode", "Gr sync min", "Gr sync max"}) {
        if (!HasRequestKey(payload, key)) continue;
        std::string range;
        for (const auto& [k, v] : group)
            if (k == key && v.find('<') != std::string::npos) range = v.substr(v.find('<'));
        SetField(group, key, RequestValue(payload, false, key) + range);
    }
    std::string reported;
    const std::string list = RequestValue(payload, false, "Gr slave");
    for (size_t open = list.find('<'); open != std::string::npos; open = list.find('<', open + 1)) {
        const size_t close = list.find('>', open);
        if (close == std::string::npos) break;
        const std::string entry = list.substr(open + 1, close - open - 1);
        const size_t a = entry.find(','), b = entry.find(',', a == std::string::npos ? a : a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        if (!reported.empty()) reported += ',';
        reported += "<" + entry.substr(b + 1) + "," + entry.substr(a + 1, b - a - 1) + "," + entry.substr(0, a) + ">";
    }
    std::erase_if(group, [](const auto& field) { return field.first == "Gr slave"; });
    if (!reported.empty()) group.emplace_back("Gr slave", reported);
}

sockaddr_in Address(const std::string& ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    return a;
}

bool IsLoopback(const std::string& ip) {
    in_addr a{};
    return inet_pton(AF_INET, ip.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

}  // namespace

std::string KeyValuePayload(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text;
    for (const auto& [key, value] : fields) text += key + "=" + value + ";";
    return text;
}

std::string JsonPayload(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text = "{";
    for (const auto& [key, value] : fields) {
        if (text.size() > 1) text += ",";
        text.append(1, '"').append(JsonEscape(key)).append("\":");
        if (IsInteger(value))
            text.append(value);
        else
            text.append(1, '"').append(JsonEscape(value)).append(1, '"');
    }
    return text + "}";
}

SimNetDevice MakeTextDevice(const std::string& product, const std::string& serial, const std::string& mac,
                            const std::string& address, int controlPort, int logPort) {
    SimNetDevice d;
    d.kind = AnnounceKind::Text;
    d.address = address;
    d.mac = mac;
    d.serial = serial;
    d.fields = {{"Product Name", product},     {"Firmware Version", "V1.2.0"}, {"Hardware Version", "H2"},
                {"Serial Number", serial},     {"MAC Address", mac},           {"Ip Address", address},
                {"Tcp Port Number", std::to_string(controlPort)},              {"Log Port", std::to_string(logPort)},
                {"DLL", "4"},                  {"Is Connected To Configtool", "0"},
                {"SubNetmask", "255.0.0.0"},   {"Gateway Address", "127.0.0.1"}, {"Use DHCP", "0"},
                {"Supp Gr", "1"}};
    return d;
}

SimNetDevice MakeJsonDevice(const std::string& product, const std::string& serial, const std::string& mac,
                            const std::string& address, int controlPort) {
    SimNetDevice d;
    d.kind = AnnounceKind::Json;
    d.address = address;
    d.mac = mac;
    d.serial = serial;
    d.fields = {{"ver", "2"},      {"name", product},   {"sn", serial},
                {"mac", mac},      {"ip", address},     {"ctrl_port", std::to_string(controlPort)},
                {"log_port", "36521"}, {"dll", "8"},    {"mask", "255.0.0.0"},
                {"gateway", "127.0.0.1"}, {"cfg_state", "0"}, {"al_v", "D3.1"}};
    return d;
}

SimNetDevice MakeCordlessDevice(const std::string& gunProduct, const std::string& gunSerial,
                                const std::string& baseProduct, const std::string& baseSerial,
                                const std::string& mac, const std::string& address) {
    SimNetDevice d;
    d.kind = AnnounceKind::Cordless;
    d.address = address;
    d.mac = mac;
    d.serial = gunSerial.empty() ? baseSerial : gunSerial;
    if (!gunProduct.empty()) d.fields.emplace_back("Gun Product Name", gunProduct);
    if (!gunSerial.empty()) d.fields.emplace_back("Gun Serial Number", gunSerial);
    d.fields.insert(d.fields.end(), {{"Base Product Name", baseProduct},
                                     {"Base Serial Number", baseSerial},
                                     {"Base Firmware Version", "B1.0"},
                                     {"Base MAC Address", mac},
                                     {"Base Ip Address", address},
                                     {"Base Tcp Port Number", "36520"},
                                     {"Base Som", "0"}});
    return d;
}

DiscoverySim::~DiscoverySim() { Stop(); }

bool DiscoverySim::Start(const std::string& address, uint16_t port, std::string* error) {
    if (!IsLoopback(address)) {
        if (error) *error = "the segment stays on loopback";
        return false;
    }
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local = Address(address, port);
    socklen_t size = sizeof local;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        if (error) *error = std::string("segment socket: ") + std::strerror(errno);
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        return false;
    }
    port_ = ntohs(local.sin_port);
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void DiscoverySim::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    std::lock_guard<std::mutex> hold(lock_);
    for (Device& d : devices_)
        if (d.fd >= 0) close(d.fd);
    devices_.clear();
}

bool DiscoverySim::OpenDeviceSocket(Device& device, std::string* error) {
    if (!IsLoopback(device.spec.address)) {
        if (error) *error = "devices stay on loopback";
        return false;
    }
    device.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local = Address(device.spec.address, 0);
    if (device.fd < 0 || bind(device.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        if (error) *error = "device socket on " + device.spec.address + ": " + std::strerror(errno);
        if (device.fd >= 0) close(device.fd);
        device.fd = -1;
        return false;
    }
    return true;
}

int DiscoverySim::AddDevice(SimNetDevice spec, std::string* error) {
    Device device;
    device.spec = std::move(spec);
    if (!OpenDeviceSocket(device, error)) return -1;
    std::lock_guard<std::mutex> hold(lock_);
    devices_.push_back(std::move(device));
    return static_cast<int>(devices_.size()) - 1;
}

size_t DiscoverySim::DeviceCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return devices_.size();
}

bool DiscoverySim::ChangeDevice(int index, const std::function<void(SimNetDevice&)>& change) {
    std::lock_guard<std::mutex> hold(lock_);
    if (index < 0 || static_cast<size_t>(index) >= devices_.size()) return false;
    change(devices_[index].spec);
    return true;
}

bool DiscoverySim::MoveDevice(int index, const std::string& address) {
    std::lock_guard<std::mutex> hold(lock_);
    if (index < 0 || static_cast<size_t>(index) >= devices_.size()) return false;
    return MoveLocked(devices_[index], address);
}

bool DiscoverySim::MoveLocked(Device& d, const std::string& address) {
    Device moved;
    moved.spec = d.spec;
    moved.spec.address = address;
    for (auto& [key, value] : moved.spec.fields)
        if (key == "Ip Address" || key == "ip" || key == "Base Ip Address") value = address;
    if (!OpenDeviceSocket(moved, nullptr)) return false;
    close(d.fd);
    d = std::move(moved);
    return true;
}

bool DiscoverySim::SendFrom(int index, uint8_t kind, uint8_t type, const std::string& payload, uint16_t toPort) {
    std::lock_guard<std::mutex> hold(lock_);
    if (index < 0 || static_cast<size_t>(index) >= devices_.size()) return false;
    const std::string frame = NetFrame(kind, type, payload);
    const sockaddr_in to = Address("127.0.0.1", toPort);
    return sendto(devices_[index].fd, frame.data(), frame.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(frame.size());
}

std::vector<SimDatagram> DiscoverySim::Received() const {
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
}

bool DiscoverySim::WaitForQueries(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, GiveUpAfter(timeoutMs), [&] { return queries_.load() >= count; });
}

void DiscoverySim::Serve() {
    char buffer[4096];
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 12 || std::memcmp(buffer, "KORVEX", 6) != 0) continue;
        SimDatagram d;
        d.kind = static_cast<uint8_t>(buffer[6]);
        d.type = static_cast<uint8_t>(buffer[7]);
        d.payload.assign(buffer + 12, static_cast<size_t>(n - 12));
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        d.from = text;
        {
            std::lock_guard<std::mutex> hold(lock_);
            received_.push_back(d);
            if (d.type == 0x30) ++queries_;
        }
        changed_.notify_all();
        // Devices answer to the port that the last query named; before any query
        // they answer to the request's own port.
        if (d.type == 0x30) {
            const std::string port = RequestValue(d.payload, false, "Answer Port");
            answerPort_ = static_cast<uint16_t>(std::atoi(port.c_str()));
        }
        const uint16_t replyPort = answerPort_ ? answerPort_ : ntohs(from.sin_port);
        Answer(d, replyPort, d.from);
    }
}

void DiscoverySim::Answer(const SimDatagram& request, uint16_t replyPort, const std::string& replyAddress) {
    if (replyPort == 0 || !IsLoopback(replyAddress)) return;
    const sockaddr_in to = Address(replyAddress, replyPort);
    auto send = [&](int fd, const std::string& frame) {
        sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    };
    const bool json = request.kind == 0x20;
    std::lock_guard<std::mutex> hold(lock_);
    for (Device& device : devices_) {
        SimNetDevice& s = device.spec;
        if (request.type == 0x30) {
            std::vector<std::pair<std::string, std::string>> fields = s.fields;
            if (s.configToolConnected) {
                const std::string flag = s.configToolConnected() ? "1" : "0";
                for (auto& [key, value] : fields)
                    if (key == "Is Connected To Configtool" || key == "cfg_state" ||
                        key == "Base Is Connected To Configtool")
                        value = flag;
            }
            switch (s.kind) {
                case AnnounceKind::Text: send(device.fd, NetFrame(0x10, 0x31, KeyValuePayload(fields))); break;
                case AnnounceKind::Json: send(device.fd, NetFrame(0x20, 0x01, JsonPayload(fields))); break;
                case AnnounceKind::Cordless: send(device.fd, NetFrame(0x10, 0x32, KeyValuePayload(fields))); break;
            }
            if (!s.groupFields.empty()) send(device.fd, NetFrame(0x10, 0x3A, KeyValuePayload(s.groupFields)));
            continue;
        }
        if (s.silent) continue;
        const std::string mac = RequestValue(request.payload, json, json ? "mac" : "MAC Address");
        if (!mac.empty() && mac != s.mac && !s.answersEveryRequest) continue;
        const std::string result = std::to_string(s.settingResult);
        uint8_t type = 0;
        const char* resultKey = "Setting Result";
        switch (request.type) {
            case 0x10: type = 0x11; break;
            case 0x40: type = 0x41; resultKey = "Ret"; break;
            case 0x60: type = 0x61; break;
            default: continue;
        }
        if (request.type == 0x40 && !json && s.settingResult == 1 && mac == s.mac &&
            HasRequestKey(request.payload, "Gr En")) {
            if (s.groupFields.empty()) s.groupFields = {{"Serial Number", s.serial}, {"MAC Address", s.mac}};
            AdoptGroupSettings(s.groupFields, request.payload);
            // Its announcement carries its member ID.
            SetField(s.fields, "Gr ID", RequestValue(request.payload, false, "Gr ID"));
        }
        if (request.type == 0x10 && s.takesNewAddressFirst && s.settingResult == 1 && mac == s.mac) {
            const std::string next = RequestValue(request.payload, json, json ? "ip" : "Device IP Address");
            if (!next.empty() && next != s.address && !MoveLocked(device, next)) continue;
        }
        if (request.type == 0x60 && !json && s.settingResult == 1 && mac == s.mac &&
            request.payload.find("P Alias=") != std::string::npos)
            SetField(s.fields, "P Alias", RequestValue(request.payload, false, "P Alias"));
        if (json)
            send(device.fd, NetFrame(0x20, type, JsonPayload({{"sn", s.serial}, {"mac", s.mac}, {"result", result}})));
        else
            send(device.fd, NetFrame(0x10, type,
                                     KeyValuePayload({{"Serial Number", s.serial}, {"MAC Address", s.mac},
                                                      {resultKey, result}})));
    }
}

}  // namespace sim
