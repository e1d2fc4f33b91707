#pragma once
// One ICMP echo request to an IPv4 address, and optionally the wait for its reply.
// Raw ICMP sockets when the process may open them, else ICMP datagram sockets
// (where the system sets the echo identifier itself).
#include <atomic>
#include <cstdint>

class CPing {
public:
    struct Result {
        uint16_t sequence = 0;
        uint32_t roundTripMs = 0;
        uint32_t dataSize = 0;
        uint32_t ttl = 0;  // 0 where the datagram socket does not report it
    };
    static constexpr int kPacketSize = 44;
    static constexpr uint32_t kReplyTimeoutMs = 2000;

    CPing();
    ~CPing();
    CPing(const CPing&) = delete;
    CPing& operator=(const CPing&) = delete;

    bool IsReady() const { return m_ready; }
    bool IsRaw() const { return m_raw; }
    // address: IPv4 in network order. Without a result record: 1 as soon as the
    // request left. Otherwise 1 when the matching echo reply came within 2000 ms;
    // a set stop flag ends the wait within one 50 ms slice.
    int Ping(uint32_t address, Result* result, const std::atomic<uint8_t>* stop);

    // RFC 1071 checksum over bytes in memory order.
    static uint16_t Checksum(const uint8_t* bytes, int length);

private:
    int m_socket = -1;
    bool m_raw = false;
    uint32_t m_processId = 0;
    uint8_t m_packet[kPacketSize] = {};
    bool m_ready = false;
};
