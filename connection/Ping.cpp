/*
 * Sends one ICMP echo request and, when a result record is given, polls the same socket until the
 * matching reply, the stop flag or the timeout ends the wait. The constructor picks the socket
 * type, which later decides whether a reply starts with an IP header and which identifier it
 * carries. The send time travels inside the packet, so the round trip is computed from the reply
 * itself.
 */
#include "connection/Ping.h"

#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Tick.h"

namespace {
std::atomic<uint16_t> g_sequence{0};
}

CPing::CPing() {
    m_processId = static_cast<uint32_t>(::getpid());
    m_socket = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    m_raw = m_socket >= 0;
    if (m_socket < 0) m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_socket < 0) {
        std::fprintf(stderr, "ICMP socket() failed: %s\n", std::strerror(errno));
        return;
    }
    m_ready = true;
}

CPing::~CPing() {
    if (m_socket >= 0) ::close(m_socket);
}

uint16_t CPing::Checksum(const uint8_t* bytes, int length) {
    uint32_t sum = 0;
    for (int i = 0; i + 1 < length; i += 2) {
        uint16_t word;
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (length & 1) sum += bytes[length - 1];
    // Two folds are needed, since the first can carry again: 0x1FFFF gives 0x10000, then 0x10001,
    // whose low 16 bits invert to 0xFFFE.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

int CPing::Ping(uint32_t address, Result* result, const std::atomic<uint8_t>* stop) {
    if (!m_ready) return 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;

    const uint32_t sentAt = platform::GetTickMs();
    // The counter is shared by all CPing objects, so requests with the same process identifier
    // still differ by sequence.
    const uint16_t sequence = ++g_sequence;
    const uint16_t identifier = static_cast<uint16_t>(m_processId & 0xFFFF);
    std::memset(m_packet, 0, sizeof m_packet);
    m_packet[0] = 8;  // echo request
    std::memcpy(m_packet + 4, &identifier, 2);
    std::memcpy(m_packet + 6, &sequence, 2);
    std::memcpy(m_packet + 8, &sentAt, 4);
    // The checksum field must still be zero here, as the memset left it.
    const uint16_t sum = Checksum(m_packet, kPacketSize);
    std::memcpy(m_packet + 2, &sum, 2);
    if (::sendto(m_socket, m_packet, kPacketSize, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) != kPacketSize) {
        return 0;
    }
    if (!result) return 1;

    // A datagram socket gets its identifier from the system: the bound "port",
    // compared as the bytes stand on the wire.
    uint16_t expectedId = identifier;
    if (!m_raw) {
        sockaddr_in local{};
        socklen_t len = sizeof local;
        // Asked only after sendto, which binds an unbound datagram socket and so gives it this
        // identifier.
        if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &len) == 0) expectedId = local.sin_port;
    }
    uint8_t in[256];
    while (!(stop && *stop)) {
        pollfd p{m_socket, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
            const uint32_t receivedAt = platform::GetTickMs();
            ssize_t n = ::recv(m_socket, in, sizeof in, MSG_DONTWAIT);
            if (n > 0) {
                int ipHeader = 0;
                uint32_t ttl = 0;
                if (m_raw) {
                    ipHeader = (in[0] & 0x0F) * 4;
                    ttl = in[8];
                }
                if (n >= ipHeader + 12) {
                    const uint8_t* icmp = in + ipHeader;
                    uint16_t id, seq;
                    std::memcpy(&id, icmp + 4, 2);
                    std::memcpy(&seq, icmp + 6, 2);
                    // A raw socket also receives ICMP traffic meant for others, so type 0 (echo
                    // reply), identifier and sequence must all match.
                    if (icmp[0] == 0 && id == expectedId && seq == sequence) {
                        uint32_t stamp;
                        std::memcpy(&stamp, icmp + 8, 4);
                        result->sequence = seq;
                        result->roundTripMs = receivedAt - stamp;
                        // A 64-byte raw reply with a 20-byte IP header gives 64 - 20 - 12 = 32.
                        result->dataSize = static_cast<uint32_t>(n - ipHeader - 12);
                        result->ttl = ttl;
                        return 1;
                    }
                }
            }
        }
        // Checked on every pass, so a stream of unrelated packets cannot extend the wait.
        if (platform::GetTickMs() - sentAt >= kReplyTimeoutMs) break;
    }
    return 0;
}
