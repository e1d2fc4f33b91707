#pragma once
// Networked scanners as discovery sees them: a segment socket on a loopback
// address stands in for the broadcast domain (queries and requests sent to it
// reach every simulated device), and each device answers from its own socket
// bound to its own 127.0.0.x address, so the tool sees a different sender per
// device. Many devices can run at once. Loopback only.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sim {

enum class AnnounceKind {
    Text,      // kind 0x10 type 0x31, key=value pairs
    Json,      // kind 0x20 type 0x01
    Cordless,  // kind 0x10 type 0x32
};

struct SimNetDevice {
    AnnounceKind kind = AnnounceKind::Text;
    std::string address = "127.0.0.2";  // the device's own address (127.0.0.0/8)
    // Announced fields in order (text keys or JSON members; JSON values that
    // parse as integers are sent as numbers).
    std::vector<std::pair<std::string, std::string>> fields;
    // Sent after every announcement when not empty (kind 0x10 type 0x3A).
    std::vector<std::pair<std::string, std::string>> groupFields;
    bool silent = false;      // ignores settings and commands
    // A settings (0x10), group (0x40) or alias (0x60) message in text form meant for
    // it (naming its MAC address, or none) is taken only when every key belongs to
    // that message, the required ones are there, the serial number and MAC address
    // are its own and every address, number and member list has its form (the JSON
    // settings message likewise); else it answers result 0, and Refusals() says why.
    // A group settings message it accepts (text, kind 0x10 type 0x40) becomes
    // its reported group block (groupFields).
    int settingResult = 0;    // the value it answers settings and commands with
    std::string mac;          // requests that name another MAC address are not for it
    // Answers settings and commands meant for other devices too (naming itself).
    bool answersEveryRequest = false;
    // A network settings request for it (type 0x10) that it accepts moves it to the
    // address the request names before it answers, so the result (and every
    // announcement after it) comes from the new address.
    bool takesNewAddressFirst = false;
    std::string serial;
    // When set, each announcement's configuration-tool flag ("Is Connected To
    // Configtool", JSON "cfg_state", a base's "Base Is Connected To Configtool") is
    // 1 while this says a tool is connected, else 0: a networked scanner raises it
    // while a tool holds its control port (ScannerSim::ControlConnectionCount).
    std::function<bool()> configToolConnected;
};

// A text device with the usual announcement fields. An alias command ("P Alias",
// kind 0x10 type 0x60) that it accepts (result 1) becomes its announced alias.
SimNetDevice MakeTextDevice(const std::string& product, const std::string& serial, const std::string& mac,
                            const std::string& address, int controlPort = 36520, int logPort = 36521);
SimNetDevice MakeJsonDevice(const std::string& product, const std::string& serial, const std::string& mac,
                            const std::string& address, int controlPort = 36520);
SimNetDevice MakeCordlessDevice(const std::string& gunProduct, const std::string& gunSerial,
                                const std::string& baseProduct, const std::string& baseSerial,
                                const std::string& mac, const std::string& address);

std::string KeyValuePayload(const std::vector<std::pair<std::string, std::string>>& fields);
std::string JsonPayload(const std::vector<std::pair<std::string, std::string>>& fields);

struct SimDatagram {
    uint8_t kind = 0, type = 0;
    std::string payload;
    std::string from;  // sender address
};

class DiscoverySim {
public:
    DiscoverySim() = default;
    ~DiscoverySim();
    DiscoverySim(const DiscoverySim&) = delete;
    DiscoverySim& operator=(const DiscoverySim&) = delete;

    // The segment socket on address:port (0 picks a free port).
    bool Start(const std::string& address = "127.0.0.1", uint16_t port = 0, std::string* error = nullptr);
    void Stop();
    uint16_t Port() const { return port_; }

    // Index of the device, -1 when its socket could not be opened.
    int AddDevice(SimNetDevice device, std::string* error = nullptr);
    size_t DeviceCount() const;
    // Changes what a device announces and how it answers, from its next datagram on.
    bool ChangeDevice(int index, const std::function<void(SimNetDevice&)>& change);
    // The device moves to another address (and announces it from there).
    bool MoveDevice(int index, const std::string& address);
    // Any frame from a device's socket to the tool's port `toPort` on 127.0.0.1.
    bool SendFrom(int index, uint8_t kind, uint8_t type, const std::string& payload, uint16_t toPort);

    // Datagrams that reached the segment, oldest first.
    std::vector<SimDatagram> Received() const;
    // Why devices refused the settings, group and alias messages meant for them
    // ("serial: what was wrong in \"message\""), oldest first.
    std::vector<std::string> Refusals() const;
    size_t QueryCount() const { return queries_.load(); }
    bool WaitForQueries(size_t count, int timeoutMs) const;

private:
    struct Device {
        SimNetDevice spec;
        int fd = -1;
    };
    void Serve();
    void Answer(const SimDatagram& datagram, uint16_t replyPort, const std::string& replyAddress);
    bool OpenDeviceSocket(Device& device, std::string* error);
    bool MoveLocked(Device& device, const std::string& address);

    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<Device> devices_;
    std::vector<SimDatagram> received_;
    std::vector<std::string> refusals_;
    std::atomic<size_t> queries_{0};
    uint16_t answerPort_ = 0;  // serve thread only
};

}  // namespace sim
