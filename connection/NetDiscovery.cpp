#include "connection/NetDiscovery.h"
#include "connection/TraceMasks.h"

#include "connection/NetFrame.h"
#include "platform/CodePage.h"
#include "shell/Globals.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <set>
#include <thread>

std::atomic<uint8_t> g_discoverySendNow{0};
std::atomic<uint8_t> g_discoveryRefreshNow{0};

namespace {

constexpr size_t kMaxMessageBytes = 1024;
constexpr size_t kMaxDatagram = 2048;
constexpr int kPortSteps = 29;  // +2 ... +58 after the first port
constexpr int kReceiveBufferBytes = 8 << 20;
constexpr size_t kRecentResults = 64;

using Clock = std::chrono::steady_clock;

struct ReceivedDatagram {
    std::vector<uint8_t> bytes;
    uint32_t sender = 0;  // IPv4, host order
};

}  // namespace

// The received datagrams in arrival order and the thread that dispatches them.
class CUPnPMessageMnt {
public:
    using Dispatch = std::function<void(const ReceivedDatagram&)>;

    CUPnPMessageMnt(Dispatch dispatch, size_t limit) : m_dispatch(std::move(dispatch)), m_limit(limit) {
        m_thread = std::thread([this] { Run(); });
    }
    virtual ~CUPnPMessageMnt() { Stop(); }

    void Push(const uint8_t* bytes, size_t length, uint32_t sender) {
        if (length < 11) return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_list.size() >= m_limit) {
                // The queue thread is behind (a handler that blocks, a flood): what
                // is already queued is kept, a device that was dropped answers the
                // next query.
                if (m_dropped++ == 0)
                    wxLogTrace(kDiscoveryTrace, wxT("discovery queue full (%zu): datagrams dropped"), m_limit);
                return;
            }
            m_list.push_back(ReceivedDatagram{std::vector<uint8_t>(bytes, bytes + length), sender});
        }
        m_wake.notify_one();
    }
    uint64_t Dropped() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_dropped;
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
        m_list.clear();
    }

private:
    void Run() {
        for (;;) {
            ReceivedDatagram datagram;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_wake.wait(hold, [this] { return m_stop || !m_list.empty(); });
                if (m_stop) return;
                datagram = std::move(m_list.front());
                m_list.pop_front();
            }
            m_dispatch(datagram);
        }
    }

    Dispatch m_dispatch;
    const size_t m_limit;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<ReceivedDatagram> m_list;
    uint64_t m_dropped = 0;
    bool m_stop = false;
    std::thread m_thread;
};

namespace {

struct BroadcastSocket {
    int fd = -1;
    std::string localAddress;
    sockaddr_in destination{};
    bool seen = false;
};

// The IPv4 addresses of the adapters that have a 6-byte hardware address; the
// host name's addresses when there are none.
std::vector<std::string> AdapterAddresses() {
    std::vector<std::string> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return result;
    std::set<std::string> ethernet;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (reinterpret_cast<const sockaddr_ll*>(a->ifa_addr)->sll_halen == 6) ethernet.insert(a->ifa_name);
    }
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !ethernet.count(a->ifa_name)) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        result.push_back(text);
    }
    freeifaddrs(list);
    if (!result.empty()) return result;
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return result;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0) return result;
    for (addrinfo* a = found; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
        result.push_back(text);
    }
    freeaddrinfo(found);
    return result;
}

struct ResultState {
    uint64_t generation = 0;
    int result = 1;
    std::wstring serial, mac;          // of the last result that named them
    std::wstring datagramSerial, datagramMac;  // of the last result datagram itself
    uint32_t sender = 0;
};

class CDiscovery {
public:
    // A program that ends without stopping discovery still ends its threads.
    ~CDiscovery() { Stop(); }
    int Start(IFoundDeviceHandler* handler, uint32_t argument, const DiscoveryOptions& options);
    int Stop();
    bool Running() const { return m_handler.load() != nullptr; }
    uint16_t ListeningPort() const { return m_listenPort.load(); }
    uint64_t Dropped() {
        std::lock_guard<std::mutex> hold(m_startLock);
        return m_queue ? m_queue->Dropped() : m_dropped;
    }
    int Queue(uint8_t kind, uint8_t type, const wchar_t* text, int count);
    int SettingAndWait(const wchar_t* text, int count, bool json, const DiscoveryTarget& target);
    int CommandAndWait(uint8_t kind, uint8_t type, const wchar_t* mac, const wchar_t* text, int count,
                       uint32_t address);

private:
    void Sender();
    void Receiver(std::promise<void> bound);
    void Dispatch(const ReceivedDatagram& datagram);
    void Rebuild(std::vector<BroadcastSocket>& sockets);
    void SendOnAll(std::vector<BroadcastSocket>& sockets, const std::string& frame);
    int RefreshInterval() const {
        return m_options.refreshIntervalMs ? m_options.refreshIntervalMs() : g_netRefreshIntervalMs.load();
    }
    // Waits for a result that `accept` takes until `deadline`; false on time-out.
    bool WaitResult(uint64_t since, Clock::time_point deadline, int stepMs,
                    const std::function<bool(const ResultState&)>& accept, int* result);

    std::mutex m_startLock;
    std::atomic<IFoundDeviceHandler*> m_handler{nullptr};
    uint32_t m_argument = 0;
    DiscoveryOptions m_options;
    std::atomic<bool> m_stop{false};
    std::thread m_sender, m_receiver;
    std::atomic<uint16_t> m_listenPort{36511};
    std::unique_ptr<CUPnPMessageMnt> m_queue;
    uint64_t m_dropped = 0;  // of the last run, once its queue is gone (under m_startLock)

    std::mutex m_outLock;
    std::string m_outgoing;
    bool m_pending = false;

    std::mutex m_resultLock;
    std::condition_variable m_resultSignal;
    ResultState m_last;
    // The latest results, oldest first: several devices may answer at once, and a
    // waiter that wakes after two of them must still see the first.
    std::deque<ResultState> m_recent;
};

CDiscovery g_discovery;

int CDiscovery::Start(IFoundDeviceHandler* handler, uint32_t argument, const DiscoveryOptions& options) {
    std::lock_guard<std::mutex> hold(m_startLock);
    if (!handler || m_handler.load()) return 0;
    m_options = options;
    m_argument = argument;
    m_listenPort = options.listenPort;
    m_stop = false;
    m_handler = handler;
    m_dropped = 0;
    m_queue = std::make_unique<CUPnPMessageMnt>([this](const ReceivedDatagram& d) { Dispatch(d); },
                                                std::max<size_t>(options.queueLimit, 1));
    try {
        std::promise<void> bound;
        std::future<void> ready = bound.get_future();
        m_receiver = std::thread([this, b = std::move(bound)]() mutable { Receiver(std::move(b)); });
        // The query names the listening port, so the sender starts once the receiver has bound.
        ready.wait();
        m_sender = std::thread([this] { Sender(); });
    } catch (const std::system_error&) {
        m_stop = true;
        if (m_receiver.joinable()) m_receiver.join();
        m_queue.reset();
        m_handler = nullptr;
        m_argument = 0;
        return 0;
    }
    return 1;
}

int CDiscovery::Stop() {
    std::lock_guard<std::mutex> hold(m_startLock);
    if (!m_handler.load()) return 0;
    m_stop = true;
    if (m_sender.joinable()) m_sender.join();
    if (m_receiver.joinable()) m_receiver.join();
    if (m_queue) {
        m_queue->Stop();
        m_dropped = m_queue->Dropped();
    }
    m_queue.reset();
    {
        std::lock_guard<std::mutex> out(m_outLock);
        m_outgoing.clear();
        m_outgoing.shrink_to_fit();
        m_pending = false;
    }
    m_handler = nullptr;
    m_argument = 0;
    return 1;
}

void CDiscovery::Rebuild(std::vector<BroadcastSocket>& sockets) {
    for (BroadcastSocket& s : sockets) s.seen = false;
    const std::vector<std::string> addresses = m_options.localAddresses ? m_options.localAddresses() : AdapterAddresses();
    for (const std::string& address : addresses) {
        bool known = false;
        for (BroadcastSocket& s : sockets) {
            if (s.localAddress == address) known = s.seen = true;
        }
        if (known) continue;
        BroadcastSocket s;
        s.localAddress = address;
        s.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        const int on = 1;
        if (s.fd < 0 || inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
            bind(s.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            setsockopt(s.fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
            if (s.fd >= 0) close(s.fd);
            continue;
        }
        s.destination.sin_family = AF_INET;
        s.destination.sin_port = htons(m_options.devicePort);
        inet_pton(AF_INET, m_options.target.c_str(), &s.destination.sin_addr);
        s.seen = true;
        sockets.push_back(s);
    }
    std::erase_if(sockets, [](BroadcastSocket& s) {
        if (s.seen) return false;
        if (s.fd >= 0) close(s.fd);
        return true;
    });
}

void CDiscovery::SendOnAll(std::vector<BroadcastSocket>& sockets, const std::string& frame) {
    for (BroadcastSocket& s : sockets) {
        if (s.fd < 0) {
            wxLogTrace(kDiscoveryTrace, wxT("++++++++++++ sock <= 0+++++++"));
            continue;
        }
        sendto(s.fd, frame.data(), frame.size(), 0, reinterpret_cast<const sockaddr*>(&s.destination),
               sizeof s.destination);
    }
}

void CDiscovery::Sender() {
    std::vector<BroadcastSocket> sockets;
    Rebuild(sockets);
    if (sockets.empty()) return;
    const std::string payload = "Answer Port=" + std::to_string(m_listenPort.load()) + ";";
    const std::string query = BuildNetFrame(netframe::kKindText, netframe::kTypeQuery, payload);
    auto lastSend = Clock::now();
    while (!m_stop) {
        std::string message;
        {
            std::lock_guard<std::mutex> hold(m_outLock);
            if (m_pending) {
                message = m_outgoing;
                m_pending = false;
            }
        }
        if (!message.empty()) {
            SendOnAll(sockets, message);
            lastSend = Clock::now();
        } else {
            const bool due = Clock::now() - lastSend >= std::chrono::milliseconds(RefreshInterval());
            const bool rebuild = g_discoveryRefreshNow.exchange(0) != 0;
            // The request is taken before the query leaves, so that one made while
            // it is being sent (a refresh that ends just then, a page that has its
            // answers and asks again) gets a query of its own, not wiped with this one.
            const bool asked = g_discoverySendNow.exchange(0) != 0;
            if (due || rebuild || asked) {
                if (rebuild) Rebuild(sockets);
                lastSend = Clock::now();
                SendOnAll(sockets, query);
                if (m_options.querySent) m_options.querySent();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (BroadcastSocket& s : sockets)
        if (s.fd >= 0) close(s.fd);
}

void CDiscovery::Receiver(std::promise<void> bound) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Many devices answer one query at once: room for their answers until the
    // receiver drains them (the forced size needs privileges; the plain one is capped).
    if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBufferBytes, sizeof kReceiveBufferBytes) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
    bool ok = false;
    const uint16_t first = m_options.listenPort;
    for (int step = 0; fd >= 0 && step <= kPortSteps && !ok; ++step) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(static_cast<uint16_t>(first + 2 * step));
        if (m_options.listenAddress.empty())
            local.sin_addr.s_addr = htonl(INADDR_ANY);
        else
            inet_pton(AF_INET, m_options.listenAddress.c_str(), &local.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
            ok = true;
            m_listenPort = static_cast<uint16_t>(first + 2 * step);
        }
    }
    bound.set_value();
    if (!ok) {
        wxLogTrace(kDiscoveryTrace, wxT("++++++++++++ bind <= 0++++++ error %ld ++++++"), static_cast<long>(errno));
        if (fd >= 0) close(fd);
        return;
    }
    uint8_t buffer[kMaxDatagram];
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        // Drain everything that waits before polling again.
        for (;;) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t n =
                recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &size);
            if (n <= 0) break;
            m_queue->Push(buffer, static_cast<size_t>(n), ntohl(from.sin_addr.s_addr));
        }
    }
    close(fd);
}

void CDiscovery::Dispatch(const ReceivedDatagram& received) {
    DiscoveryDatagram datagram;
    if (!ReadDiscoveryDatagram(received.bytes.data(), received.bytes.size(), datagram)) return;
    const wchar_t* resultKey = nullptr;
    switch (datagram.DispatchKey()) {
        case 0x1110: resultKey = L"Setting Result"; break;
        case 0x4110: resultKey = L"Ret"; break;
        case 0x6110: resultKey = L"Setting Result"; break;
        case 0x1120:
        case 0x2120:
        case 0x4120: resultKey = L"result"; break;
        default: break;
    }
    if (resultKey) {
        const bool json = datagram.kind == netframe::kKindJson;
        auto value = [&](const wchar_t* key) {
            auto it = datagram.keys.find(key);
            return it == datagram.keys.end() ? std::wstring() : it->second;
        };
        {
            std::lock_guard<std::mutex> hold(m_resultLock);
            m_last.result = 1;
            auto it = datagram.keys.find(resultKey);
            if (it != datagram.keys.end()) m_last.result = static_cast<int>(std::wcstol(it->second.c_str(), nullptr, 10));
            m_last.datagramSerial = value(json ? L"sn" : L"Serial Number");
            m_last.datagramMac = value(json ? L"mac" : L"MAC Address");
            if (!m_last.datagramSerial.empty()) m_last.serial = m_last.datagramSerial;
            if (!m_last.datagramMac.empty()) m_last.mac = m_last.datagramMac;
            m_last.sender = received.sender;
            ++m_last.generation;
            m_recent.push_back(m_last);
            if (m_recent.size() > kRecentResults) m_recent.pop_front();
        }
        m_resultSignal.notify_all();
        return;
    }
    bool isGroup = false;
    std::unique_ptr<NetDeviceInfo> info = AnnouncementOf(datagram, &isGroup);
    if (!info) return;
    if (IFoundDeviceHandler* handler = m_handler.load()) handler->OnDeviceDiscovered(*info, isGroup, m_argument);
}

int CDiscovery::Queue(uint8_t kind, uint8_t type, const wchar_t* text, int count) {
    if (!text || count <= 0) return 0;
    const std::string bytes = platform::WideToCodePage(std::wstring_view(text, static_cast<size_t>(count)),
                                                       platform::OemCodePage());
    if (bytes.empty() || bytes.size() > kMaxMessageBytes) return 0;
    std::lock_guard<std::mutex> hold(m_outLock);
    m_outgoing = BuildNetFrame(kind, type, bytes);
    m_pending = true;
    return 1;
}

bool CDiscovery::WaitResult(uint64_t since, Clock::time_point deadline, int stepMs,
                            const std::function<bool(const ResultState&)>& accept, int* result) {
    std::unique_lock<std::mutex> hold(m_resultLock);
    uint64_t seen = since;
    while (Clock::now() < deadline) {
        const auto step = std::min(deadline, Clock::now() + std::chrono::milliseconds(stepMs));
        if (!m_resultSignal.wait_until(hold, step, [&] { return m_last.generation != seen; })) continue;
        for (const ResultState& r : m_recent) {
            if (r.generation <= seen || !accept(r)) continue;
            *result = r.result;
            return true;
        }
        seen = m_last.generation;
    }
    return false;
}

int CDiscovery::SettingAndWait(const wchar_t* text, int count, bool json, const DiscoveryTarget& target) {
    uint64_t since;
    {
        std::lock_guard<std::mutex> hold(m_resultLock);
        since = m_last.generation;
    }
    // Nothing was sent: no silence to wait for, and nothing that could be taken.
    if (!Queue(json ? netframe::kKindJson : netframe::kKindText, netframe::kTypeSetting, text, count))
        return kDiscoveryNotSent;
    const bool named = !target.macAddress.empty() || !target.serialNumber.empty();
    auto fromTarget = [&](const ResultState& r) {
        return std::find(target.addresses.begin(), target.addresses.end(), r.sender) != target.addresses.end();
    };
    auto accept = [&](const ResultState& r) {
        if (!named) return target.addresses.empty() || fromTarget(r);
        // A result that names a device must name the target; one that names none
        // is taken only from an address the target is known to use.
        if (r.datagramMac.empty() && r.datagramSerial.empty()) return fromTarget(r);
        return (!target.macAddress.empty() && r.datagramMac == target.macAddress) ||
               (!target.serialNumber.empty() && r.datagramSerial == target.serialNumber);
    };
    int result = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_options.settingWaitMs);
    if (!WaitResult(since, deadline, m_options.settingWaitMs, accept, &result)) return kDiscoverySettingTimedOut;
    return result;
}

int CDiscovery::CommandAndWait(uint8_t kind, uint8_t type, const wchar_t* mac, const wchar_t* text, int count,
                               uint32_t address) {
    uint64_t since;
    {
        std::lock_guard<std::mutex> hold(m_resultLock);
        since = m_last.generation;
    }
    if (!Queue(kind, type, text, count)) return kDiscoveryNotSent;
    const std::wstring target = mac ? mac : L"";
    auto accept = [&](const ResultState& r) {
        return r.datagramMac == target && (address == 0 || r.sender == address);
    };
    int result = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_options.commandWaitMs);
    if (!WaitResult(since, deadline, m_options.commandStepMs, accept, &result)) return kDiscoveryCommandTimedOut;
    return result;
}

}  // namespace

int StartNetworkDiscovery(IFoundDeviceHandler* handler, uint32_t argument, const DiscoveryOptions& options) {
    return g_discovery.Start(handler, argument, options);
}
int StopNetworkDiscovery() { return g_discovery.Stop(); }
bool IsNetworkDiscoveryRunning() { return g_discovery.Running(); }
uint16_t DiscoveryListeningPort() { return g_discovery.ListeningPort(); }
uint64_t DiscoveryDroppedDatagrams() { return g_discovery.Dropped(); }

int QueueDiscoveryMessage(uint8_t kind, uint8_t type, const wchar_t* text, int count) {
    return g_discovery.Queue(kind, type, text, count);
}

int SendDiscoverySettingAndWait(const wchar_t* text, int count, bool json, const DiscoveryTarget& target) {
    return g_discovery.SettingAndWait(text, count, json, target);
}

int SendDiscoveryCommandToDevice(const wchar_t* mac, const wchar_t* text, int count, bool json, uint32_t address) {
    return json ? g_discovery.CommandAndWait(netframe::kKindJson, netframe::kTypeCommand, mac, text, count, address)
                : g_discovery.CommandAndWait(netframe::kKindText, netframe::kTypeTextCommand, mac, text, count,
                                             address);
}

int SendDiscoveryTextToDevice(const wchar_t* mac, const wchar_t* text, int count, uint32_t address) {
    return g_discovery.CommandAndWait(netframe::kKindText, netframe::kTypeCommand, mac, text, count, address);
}

bool ReadDiscoveryDatagram(const uint8_t* bytes, size_t length, DiscoveryDatagram& out) {
    if (!bytes || length < netframe::kHeaderSize || !IsFrameMagic(bytes)) return false;
    out.kind = bytes[6];
    out.type = bytes[7];
    const uint32_t announced = ReadBigEndian32(bytes + 8);
    if (announced < 12) return false;
    const size_t available = std::min<size_t>(announced, length - netframe::kHeaderSize);
    const std::wstring text = DiscoveryPayloadText(bytes + netframe::kHeaderSize, available);
    out.keys = out.kind == netframe::kKindJson ? ParseJsonText(text) : ParseKeyValueText(text);
    return true;
}

std::unique_ptr<NetDeviceInfo> AnnouncementOf(const DiscoveryDatagram& datagram, bool* isGroup) {
    if (isGroup) *isGroup = false;
    switch (datagram.DispatchKey()) {
        case 0x3110: return ParseAnnouncement(AnnouncementKind::Device, datagram.keys);
        case 0x3210: return ParseAnnouncement(AnnouncementKind::CordlessBase, datagram.keys);
        case 0x0120: return ParseAnnouncement(AnnouncementKind::Json, datagram.keys);
        case 0x3A10:
            if (isGroup) *isGroup = true;
            return ParseAnnouncement(AnnouncementKind::Group, datagram.keys);
        default: return nullptr;
    }
}
