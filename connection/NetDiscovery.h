#pragma once
// Discovery of networked devices over UDP. A sender thread sends the query
// "Answer Port=<port>;" from every local IPv4 address once per refresh interval
// (or at once on request); a receiver thread takes every answer off the listening
// port (36511, or the next free one of 36513 to 36569); a queue thread parses each
// datagram and hands announcements to the home page's found-device handler.
// The same channel carries requests that change a device's network settings,
// alias or group, whose result datagrams the send-and-wait operations await.
#include "connection/HomePageServices.h"
#include "connection/NetAnnouncement.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Ask the sender for a query now (the home page after its device-list refresh).
extern std::atomic<uint8_t> g_discoverySendNow;
// Re-read the local addresses and send a query now (refresh button, page switch).
extern std::atomic<uint8_t> g_discoveryRefreshNow;

struct DiscoveryOptions {
    uint16_t devicePort = 36510;     // where queries and requests go
    uint16_t listenPort = 36511;     // first listening port tried (then +2 ... +58)
    std::string target = "255.255.255.255";
    std::string listenAddress;       // empty: any address
    // The local IPv4 addresses to send from; empty: the adapters' addresses.
    std::function<std::vector<std::string>()> localAddresses;
    // The query period; empty: g_netRefreshIntervalMs.
    std::function<int()> refreshIntervalMs;
    // Called on the sender's thread each time a query has left (a test asks for
    // the next one right then).
    std::function<void()> querySent;
    int settingWaitMs = 20000;
    int commandWaitMs = 11000;
    int commandStepMs = 2000;
    // Received datagrams waiting for the queue thread; further ones are dropped
    // and counted until it has taken some (a flood must not fill the memory).
    size_t queueLimit = 4096;
};

// Whom a setting's send-and-wait expects its result from. With a MAC address or
// serial number, a result that names a device is taken when it names the target,
// whichever address it comes from (a device that took a new address answers from
// there), and a result that names no device only when it comes from one of
// `addresses`. Without either, a result is taken from one of `addresses`, or from
// any sender when the list is empty.
struct DiscoveryTarget {
    std::wstring macAddress;
    std::wstring serialNumber;
    std::vector<uint32_t> addresses;  // IPv4, host order
};

// The result of a setting whose device stayed silent: no answer came, which is
// not the device's own result; whether silence counts as the setting taken is
// the caller's choice (the network settings dialog takes it so).
constexpr int kDiscoverySettingTimedOut = -1;
// The result of a command or text whose device stayed silent.
constexpr int kDiscoveryCommandTimedOut = 2;
// The result of a send-and-wait whose message was never sent (empty, or longer
// than a datagram takes): returned at once, a failure, never silence.
constexpr int kDiscoveryNotSent = -2;

// 1 when started; 0 when discovery already runs or a thread could not start.
int StartNetworkDiscovery(IFoundDeviceHandler* handler, uint32_t argument,
                          const DiscoveryOptions& options = DiscoveryOptions());
// 0 when discovery does not run. Must not be called from the handler.
int StopNetworkDiscovery();
bool IsNetworkDiscoveryRunning();
// The port the receiver bound (the first one tried until it has bound).
uint16_t DiscoveryListeningPort();
// Datagrams dropped because the receive queue was full, since discovery started.
uint64_t DiscoveryDroppedDatagrams();

// Frames text for the sender (a newer message replaces an unsent one): 1. Text
// that needs more than 1024 bytes in the OEM code page, or converts to nothing, is
// not sent: 0.
int QueueDiscoveryMessage(uint8_t kind, uint8_t type, const wchar_t* text, int count);
// Type 0x10 (kind 0x20 with `json`); the result of the first result datagram of
// the target, kDiscoverySettingTimedOut when none came within the setting wait
// (the caller decides what silence means), kDiscoveryNotSent when the message
// could not be sent. The two operations below give kDiscoveryNotSent so too.
int SendDiscoverySettingAndWait(const wchar_t* text, int count, bool json, const DiscoveryTarget& target = {});
// Type 0x40 kind 0x20 (JSON) or type 0x60 kind 0x10: the result of the device with
// exactly this MAC address, kDiscoveryCommandTimedOut when it did not answer.
int SendDiscoveryCommandToDevice(const wchar_t* mac, const wchar_t* text, int count, bool json,
                                 uint32_t address = 0);
// Type 0x40 kind 0x10, awaited like a command.
int SendDiscoveryTextToDevice(const wchar_t* mac, const wchar_t* text, int count, uint32_t address = 0);

// One received datagram: header checks, payload text, key map.
struct DiscoveryDatagram {
    uint8_t kind = 0;
    uint8_t type = 0;
    uint16_t DispatchKey() const { return static_cast<uint16_t>(type * 256 + kind); }
    DiscoveryKeyMap keys;
};
// False unless the bytes hold a frame ("KORVEX" in any letter case, length of at
// least 12). A payload shorter than announced is read as far as it goes.
bool ReadDiscoveryDatagram(const uint8_t* bytes, size_t length, DiscoveryDatagram& out);
// The announcement a datagram carries (null for other keys); *isGroup for 0x3A.
std::unique_ptr<NetDeviceInfo> AnnouncementOf(const DiscoveryDatagram& datagram, bool* isGroup);
