/*
 * Plays networked scanners over real UDP sockets on loopback. Serve, on its own thread, reads
 * frames from the segment socket, records them, keeps the reply port a query names and passes each
 * frame to Answer, which goes through the devices and replies from their own sockets. The helpers
 * in the unnamed namespace parse and check request payloads, and the two payload writers build the
 * replies. Callers work from other threads, so lock_ guards the devices and the records, while
 * answerPort_ belongs to the serve thread. Stop joins that thread before it closes the sockets and
 * forgets the devices.
 */
#include "sim/DiscoverySim.h"
#include "sim/GiveUp.h"

#include "sim/ScannerSim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>

namespace sim {

namespace {

// Decides whether JsonPayload writes a value bare or in quotes. Nine digits at most keep the
// number within a 32-bit int; an empty text or one with a sign counts as text, so "36520" goes out
// as a number and "-1" as a string.
bool IsInteger(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Puts a backslash before quotes and backslashes, the two characters that would otherwise end or
// distort a JSON string; other characters pass unchanged.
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
        // The search starts behind the colon, so it lands on the opening quote of the value; the
        // value is expected to be a quoted string. A missing colon gives npos, and a search from
        // npos finds nothing, so that case also ends as absent.
        at = payload.find('"', payload.find(':', at + tag.size()));
        if (at == std::string::npos) return {};
        const size_t end = payload.find('"', at + 1);
        return end == std::string::npos ? std::string() : payload.substr(at + 1, end - at - 1);
    }
    const std::string tag = key + "=";
    size_t at = 0;
    while ((at = payload.find(tag, at)) != std::string::npos) {
        // The tag counts only at the start of a pair, so asking for "Serial Number" does not stop
        // at "Base Serial Number=".
        if (at == 0 || payload[at - 1] == ';') {
            const size_t end = payload.find(';', at);
            // The length leaves out the tag: in "A=12;B=3;" key A has at 0, a tag of 2 and end 4,
            // so 2 characters, "12". Without a closing ';' the value runs to the end of the
            // payload.
            return payload.substr(at + tag.size(), end == std::string::npos ? std::string::npos : end - at - tag.size());
        }
        ++at;
    }
    return {};
}

// Overwrites the value in place, so the field keeps its position in the announcement; a new key
// goes to the end.
void SetField(std::vector<std::pair<std::string, std::string>>& fields, const std::string& key,
              const std::string& value) {
    for (auto& [k, v] : fields)
        if (k == key) {
            v = value;
            return;
        }
    fields.emplace_back(key, value);
}

// Tells a key with an empty value from an absent one, which RequestValue reports alike: "Gr Mst
// MAC=;" has the key, and AdoptGroupSettings must then store the empty value instead of keeping
// the old one.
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
    // Keys that the message leaves out keep the value reported before.
    for (const char* key : {"Gr ID", "Gr En", "Gr Role", "Gr Mst MAC", "Gr Mst SN", "Gr Mst IP", "Gr Name"})
        if (HasRequestKey(payload, key)) SetField(group, key, RequestValue(payload, false, key));
    for (const char* key : {"Gr mode", "Gr sync mode", "Gr sync min", "Gr sync max"}) {
        if (!HasRequestKey(payload, key)) continue;
        std::string range;
        // The range is the part from '<' on in the stored value, and it must be read before
        // SetField replaces that value. A stored "1<0-3>" and a new "2" give "2<0-3>"; with no
        // stored range the number stands alone.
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
        // Searching from npos yields npos again, so an entry without a first comma also has no
        // second one and is skipped below.
        const size_t a = entry.find(','), b = entry.find(',', a == std::string::npos ? a : a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        if (!reported.empty()) reported += ',';
        reported += "<" + entry.substr(b + 1) + "," + entry.substr(a + 1, b - a - 1) + "," + entry.substr(0, a) + ">";
    }
    // The old list goes even when the message names no members, so a group message without "Gr
    // slave" empties the reported list. A new list is appended as the last field.
    std::erase_if(group, [](const auto& field) { return field.first == "Gr slave"; });
    if (!reported.empty()) group.emplace_back("Gr slave", reported);
}

// ---- what a device checks in a settings, group or alias message before it takes it

bool IsDecimal(const std::string& text, long low, long high) {
    // Nine digits at most, checked before the conversion, keep atol within a 32-bit long. Signs
    // and blanks are refused, leading zeros are not.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long value = std::atol(text.c_str());
    return value >= low && value <= high;
}

// Four dotted decimal numbers of 0 to 255.
bool IsDottedAddress(const std::string& text) {
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part takes the whole rest of the text, so a fifth number leaves a '.' in it and
        // fails the digit check: "1.2.3.4.5" ends with the part "4.5".
        const size_t end = part < 3 ? text.find('.', start) : text.size();
        // The npos test has to come first because the other two compute with end. The length test
        // refuses padded parts such as "0001", which IsDecimal would take as 1.
        if (end == std::string::npos || !IsDecimal(text.substr(start, end - start), 0, 255) || end - start > 3)
            return false;
        start = end + 1;
    }
    return true;
}

// Six pairs of hexadecimal digits joined by ':'.
bool IsMacAddress(const std::string& text) {
    if (text.size() != 17) return false;
    // In 17 characters the separators sit at 2, 5, 8, 11 and 14, where i % 3 is 2. Digits of
    // either case pass, and the cast is needed because isxdigit is undefined for negative char
    // values.
    for (size_t i = 0; i < text.size(); ++i)
        if (i % 3 == 2 ? text[i] != ':' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// The pairs of a key=value message, in order; false (and why) when it is not one.
bool KeyValues(const std::string& payload, std::vector<std::pair<std::string, std::string>>& pairs, std::string& why) {
    // With a ';' known to be last, the search in the loop below finds an end for each pair, so
    // neither the substr nor the step to the next pair has to handle npos.
    if (payload.empty() || payload.back() != ';') {
        why = "the message does not end with ';'";
        return false;
    }
    for (size_t start = 0; start < payload.size();) {
        const size_t end = payload.find(';', start);
        const std::string pair = payload.substr(start, end - start);
        // Splits at the first '=', so a value may be empty or hold further '=' characters, but the
        // key may not be empty. A doubled ';' gives an empty pair and is refused here too.
        const size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            why = "\"" + pair + "\" is no key=value pair";
            return false;
        }
        // Repeats are refused because RequestValue would read just the first of them. On any
        // failure pairs keeps what was parsed up to that point.
        for (const auto& [key, value] : pairs)
            if (key == pair.substr(0, eq)) {
                why = "the key \"" + key + "\" comes twice";
                return false;
            }
        pairs.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        start = end + 1;
    }
    return true;
}

// The member list "<ip,mac,serial>,<ip,mac,serial>..." of a group message ("" for none).
bool IsMemberList(const std::string& text) {
    for (size_t start = 0; start < text.size();) {
        if (text[start] != '<') return false;
        const size_t close = text.find('>', start);
        if (close == std::string::npos) return false;
        const std::string entry = text.substr(start + 1, close - start - 1);
        const size_t a = entry.find(','), b = a == std::string::npos ? a : entry.find(',', a + 1);
        // Exactly two commas and a serial number that is not empty are required. The b test stands
        // first so that the substr calls after it work with real positions.
        if (b == std::string::npos || entry.find(',', b + 1) != std::string::npos ||
            !IsDottedAddress(entry.substr(0, a)) || !IsMacAddress(entry.substr(a + 1, b - a - 1)) || b + 1 == entry.size())
            return false;
        start = close + 1;
        // After '>' comes either the end of the text or a comma with something behind it, so both
        // "<...><...>" and a trailing comma are refused.
        if (start < text.size() && (text[start] != ',' || start + 1 == text.size())) return false;
        if (start < text.size()) ++start;
    }
    return true;
}

// One key a message type may carry: whether it must be there, and the test its value has to pass.
// A key without a rule makes the whole message refused.
struct KeyRule {
    const char* key;
    bool required;
    std::function<bool(const std::string&)> admits;
};

// Why the device of that serial number and MAC address refuses a text message of
// this type; empty when it takes it. Each type has its keys, each key its form.
std::string TextMessageFault(uint8_t type, const std::string& payload, const SimNetDevice& device) {
    auto number = [](long low, long high) { return [=](const std::string& v) { return IsDecimal(v, low, high); }; };
    auto anything = [](const std::string&) { return true; };
    // Takes one leading minus off before the digit check, so "-5" passes and "-" alone fails on
    // the empty rest.
    auto integer = [](const std::string& v) {
        return !v.empty() && IsDecimal(v[0] == '-' ? v.substr(1) : v, 0, 999999999);
    };
    // These compare exactly, case included. They hold the device by reference, which works because
    // the rules live no longer than this call.
    const auto own = [&device](const std::string& v) { return v == device.serial; };
    const auto ownMac = [&device](const std::string& v) { return v == device.mac; };
    std::vector<KeyRule> rules;
    switch (type) {
    case 0x10:  // network settings
        rules = {{"Serial Number", true, own},       {"MAC Address", true, ownMac},
                 {"Device Use DHCP", true, number(0, 1)}, {"Device IP Address", true, IsDottedAddress},
                 {"Device SubNetmask", true, IsDottedAddress}, {"Device Gateway Address", true, IsDottedAddress},
                 {"Answer Port", true, number(1, 65535)}};
        break;
    case 0x40:  // group settings
        rules = {{"Gr ID", true, number(0, 255)},
                 {"Serial Number", true, own},
                 {"MAC Address", true, ownMac},
                 {"Gr En", true, number(0, 1)},
                 {"Gr Role", true, number(1, 2)},
                 {"Gr Mst MAC", true, [](const std::string& v) { return v.empty() || IsMacAddress(v); }},
                 {"Gr Mst SN", true, anything},
                 {"Gr Mst IP", true, IsDottedAddress},
                 {"Gr Name", false, anything},
                 {"Gr mode", false, integer},
                 {"Gr sync mode", false, integer},
                 {"Gr sync min", false, integer},
                 {"Gr sync max", false, integer},
                 {"Gr slave", false, IsMemberList},
                 {"Answer Port", true, number(1, 65535)}};
        break;
    case 0x60:  // alias
        rules = {{"Serial Number", true, own},
                 {"MAC Address", true, ownMac},
                 {"P Alias", true, anything},
                 {"Answer Port", true, number(1, 65535)}};
        break;
    // Other types have no rules here and count as accepted; Answer then sends no reply to them.
    default: return {};
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string why;
    if (!KeyValues(payload, pairs, why)) return why;
    // Pairs are checked in message order and the first fault is returned. Missing keys are looked
    // for only afterwards, so a wrong value is reported ahead of a missing key.
    for (const auto& pair : pairs) {
        const std::string& key = pair.first;
        const std::string& value = pair.second;
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const KeyRule& r) { return key == r.key; });
        if (rule == rules.end()) return "the key \"" + key + "\" does not belong in this message";
        if (!rule->admits(value)) return "\"" + key + "=" + value + "\" is not taken";
    }
    for (const KeyRule& rule : rules)
        if (rule.required && std::none_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == rule.key; }))
            return std::string("the key \"") + rule.key + "\" is missing";
    return {};
}

// The same for the JSON settings message: its members and their forms.
std::string JsonSettingsFault(const std::string& payload, const SimNetDevice& device) {
    // Presence is checked first so that an absent member is reported as missing and not as a wrong
    // value, since RequestValue returns an empty text for both.
    for (const char* key : {"ver", "sn", "mac", "ip", "mask", "gateway"})
        if (payload.find(std::string("\"") + key + "\"") == std::string::npos)
            return std::string("the member \"") + key + "\" is missing";
    if (RequestValue(payload, true, "sn") != device.serial) return "the serial number is not the device's";
    if (RequestValue(payload, true, "mac") != device.mac) return "the MAC address is not the device's";
    for (const char* key : {"ip", "mask", "gateway"})
        if (!IsDottedAddress(RequestValue(payload, true, key)))
            return std::string("\"") + key + "\" is no address: " + RequestValue(payload, true, key);
    return {};
}

// The result of inet_pton is not looked at, so ip must be a valid IPv4 text. Callers either check
// it with IsLoopback first or pass a literal.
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

// Each pair ends with ';', the last one too, which is the form KeyValues demands: {A,1},{B,}
// becomes "A=1;B=;". Nothing is escaped, so a ';' in a value would split it.
std::string KeyValuePayload(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text;
    for (const auto& [key, value] : fields) text += key + "=" + value + ";";
    return text;
}

// Keeps the order of the fields: {ver,2},{name,X} becomes {"ver":2,"name":"X"}. The opening brace
// is the one character present before the first member, so a size above 1 means a comma is due.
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

// Address, MAC address and serial number are stored twice: the members decide which requests
// match, the fields are what gets announced. A caller that changes one has to change the other.
// settingResult stays 0, so the device accepts no settings until the caller sets it to 1.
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

// Values go in as text and JsonPayload picks their form, so "ver" is sent as the number 2 and
// "al_v" as a string. A serial number of up to nine digits is sent as a number as well.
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

// With an empty gun name or serial number that field is left out of the announcement. Without a
// gun serial number the device goes by the base's, and that is the one settings requests must
// name.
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

// Destroying a std::thread that is still joinable ends the program, so the thread is joined here
// at the latest.
DiscoverySim::~DiscoverySim() { Stop(); }

// Stop has to come between two calls, because assigning to thread_ while it is still joinable ends
// the program.
bool DiscoverySim::Start(const std::string& address, uint16_t port, std::string* error) {
    if (!IsLoopback(address)) {
        if (error) *error = "the segment stays on loopback";
        return false;
    }
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local = Address(address, port);
    socklen_t size = sizeof local;
    // getsockname fills in the port the system picked when port is 0; Port() reports that one.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        // The error text is built before close, which may change errno.
        if (error) *error = std::string("segment socket: ") + std::strerror(errno);
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        return false;
    }
    // Set before the thread starts, so Serve does not meet a stop_ left true by an earlier Stop.
    port_ = ntohs(local.sin_port);
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

// Can be called without a Start or twice. Received datagrams, refusals and the query count stay
// readable afterwards, while device indices lose their meaning.
void DiscoverySim::Stop() {
    stop_ = true;
    // The join comes before fd_ is closed, because Serve still polls it, and before lock_ is
    // taken, because Serve needs that lock to finish its round.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    std::lock_guard<std::mutex> hold(lock_);
    for (Device& d : devices_)
        if (d.fd >= 0) close(d.fd);
    devices_.clear();
}

// Touches only the device it is given and takes no lock, so AddDevice can call it unlocked and
// MoveLocked with lock_ held. On failure fd is -1.
bool DiscoverySim::OpenDeviceSocket(Device& device, std::string* error) {
    if (!IsLoopback(device.spec.address)) {
        if (error) *error = "devices stay on loopback";
        return false;
    }
    device.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose, so devices may share an address and still have sockets of
    // their own.
    sockaddr_in local = Address(device.spec.address, 0);
    if (device.fd < 0 || bind(device.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        if (error) *error = "device socket on " + device.spec.address + ": " + std::strerror(errno);
        if (device.fd >= 0) close(device.fd);
        device.fd = -1;
        return false;
    }
    return true;
}

// The index is the position in devices_. Devices are only appended until Stop clears them, so it
// stays valid that long.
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

// The callback runs with lock_ held, so it must not call methods of this object that take the
// lock, or it would deadlock. Changing the address in here does not rebind the socket; MoveDevice
// does that.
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

// The caller holds lock_. The new socket is opened before the old one is closed, so a failed move
// leaves the device as it was, at its old address.
bool DiscoverySim::MoveLocked(Device& d, const std::string& address) {
    Device moved;
    moved.spec = d.spec;
    moved.spec.address = address;
    // The announced address is a separate copy, under a different key for each kind of device.
    for (auto& [key, value] : moved.spec.fields)
        if (key == "Ip Address" || key == "ip" || key == "Base Ip Address") value = address;
    if (!OpenDeviceSocket(moved, nullptr)) return false;
    close(d.fd);
    d = std::move(moved);
    return true;
}

// True means the system took the whole frame for sending; UDP does not tell whether anything
// received it.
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

std::vector<std::string> DiscoverySim::Refusals() const {
    std::lock_guard<std::mutex> hold(lock_);
    return refusals_;
}

// Returns true once count queries have arrived since construction, false on timeout. Serve counts
// a query before the devices answer it, so the announcements may still be on their way.
bool DiscoverySim::WaitForQueries(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, GiveUpAfter(timeoutMs), [&] { return queries_.load() >= count; });
}

void DiscoverySim::Serve() {
    char buffer[4096];
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // The 20 ms limit is what lets the loop look at stop_ again on a quiet segment, so Stop
        // waits about that long at most when nothing arrives.
        if (poll(&p, 1, 20) <= 0) continue;
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        // A frame starts with 12 bytes of header: the six-byte tag, kind, type and four bytes that
        // are not looked at here. Shorter or differently tagged datagrams are dropped without
        // being recorded.
        if (n < 12 || std::memcmp(buffer, "KORVEX", 6) != 0) continue;
        SimDatagram d;
        d.kind = static_cast<uint8_t>(buffer[6]);
        d.type = static_cast<uint8_t>(buffer[7]);
        d.payload.assign(buffer + 12, static_cast<size_t>(n - 12));
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        d.from = text;
        {
            // The count changes under the same lock that WaitForQueries holds while it checks, so
            // a wakeup cannot fall between its check and its sleep.
            std::lock_guard<std::mutex> hold(lock_);
            received_.push_back(d);
            if (d.type == 0x30) ++queries_;
        }
        changed_.notify_all();
        // Devices answer to the port that the last query named; before any query
        // they answer to the request's own port.
        if (d.type == 0x30) {
            const std::string port = RequestValue(d.payload, false, "Answer Port");
            // A query without "Answer Port" gives an empty text and so 0, which brings back the
            // fallback to the sender's port. "Answer Port=40000;" sends later settings replies to
            // 40000 as well.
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
    // Held for the whole round, so a ChangeDevice or MoveDevice from another thread takes effect
    // before or after a request, not between two devices' answers.
    std::lock_guard<std::mutex> hold(lock_);
    for (Device& device : devices_) {
        SimNetDevice& s = device.spec;
        if (request.type == 0x30) {
            // Works on a copy, so the connection flag set below is computed anew for each query
            // and the stored fields stay as configured. The callback runs under lock_ and must not
            // call locking methods of this object.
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
        // Stands after the query branch, so a silent device still announces itself.
        if (s.silent) continue;
        const std::string mac = RequestValue(request.payload, json, json ? "mac" : "MAC Address");
        // A request that names no MAC address goes on to each device. One for another device gets
        // past only with answersEveryRequest; its fault then stays empty, so the answer is
        // settingResult, and the state changes below are barred by their own MAC check.
        if (!mac.empty() && mac != s.mac && !s.answersEveryRequest) continue;
        // A message meant for this device is taken only when its keys and texts are
        // right; else the device refuses it (result 0).
        std::string fault;
        if (mac.empty() || mac == s.mac) {
            fault = json ? (request.type == 0x10 ? JsonSettingsFault(request.payload, s) : std::string())
                         : TextMessageFault(request.type, request.payload, s);
            if (!fault.empty()) refusals_.push_back(s.serial + ": " + fault + " in \"" + request.payload + "\"");
        }
        const std::string result = fault.empty() ? std::to_string(s.settingResult) : "0";
        uint8_t type = 0;
        const char* resultKey = "Setting Result";
        switch (request.type) {
            case 0x10: type = 0x11; break;
            case 0x40: type = 0x41; resultKey = "Ret"; break;
            case 0x60: type = 0x61; break;
            // Continues the loop over the devices, so a request of another type gets no reply.
            default: continue;
        }
        if (request.type == 0x40 && !json && fault.empty() && s.settingResult == 1 && mac == s.mac &&
            HasRequestKey(request.payload, "Gr En")) {
            // The first accepted group message starts the block with the device's identity. From
            // then on it is no longer empty, so a group frame follows each announcement.
            if (s.groupFields.empty()) s.groupFields = {{"Serial Number", s.serial}, {"MAC Address", s.mac}};
            AdoptGroupSettings(s.groupFields, request.payload);
            // Its announcement carries its member ID.
            SetField(s.fields, "Gr ID", RequestValue(request.payload, false, "Gr ID"));
        }
        if (request.type == 0x10 && fault.empty() && s.takesNewAddressFirst && s.settingResult == 1 && mac == s.mac) {
            const std::string next = RequestValue(request.payload, json, json ? "ip" : "Device IP Address");
            // Moving before the send below makes the reply leave from the new socket. s still
            // refers to the same device, because MoveLocked assigns into it. If the new address
            // cannot be opened, the device sends no reply to this request.
            if (!next.empty() && next != s.address && !MoveLocked(device, next)) continue;
        }
        if (request.type == 0x60 && !json && fault.empty() && s.settingResult == 1 && mac == s.mac &&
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
