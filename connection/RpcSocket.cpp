#include "connection/RpcSocket.h"
#include "connection/TraceMasks.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <wx/log.h>

#include "connection/FirmwareDownloader.h"
#include "connection/NetFrame.h"
#include "platform/Tick.h"

namespace {

constexpr size_t kReceiveStep = 16384;
constexpr size_t kInitialReceive = 0x100000;

void SetKeepAlive(int fd, int idleSeconds) {
    int on = 1, interval = 3, count = 3;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

}  // namespace

CRpcSocket::~CRpcSocket() {
    m_alive = 0;
    m_stop = 1;
    if (m_thread.joinable()) m_thread.join();
    CloseSocket();
}

std::string CRpcSocket::HostText() const {
    std::string host;
    if (!m_record) return host;
    for (const wchar_t* p = m_record->netInfo.ipAddress; *p && p < std::end(m_record->netInfo.ipAddress); ++p) {
        host += static_cast<char>(*p < 0x80 ? *p : '?');
    }
    return host;
}

int CRpcSocket::ConnectSocket(uint32_t port, int keepIdleSeconds) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (port == 0 || port > 0xFFFF || ::inet_pton(AF_INET, HostText().c_str(), &to.sin_addr) != 1) return -1;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    const uint32_t start = platform::GetTickMs();
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, 50);
        if (r > 0) {
            int error = 0;
            socklen_t len = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
            if (error != 0) break;
            SetKeepAlive(fd, keepIdleSeconds);
            return fd;
        }
        if (m_stop || platform::GetTickMs() - start >= kConnectWaitMs) break;
    }
    ::close(fd);
    return -1;
}

uintptr_t CRpcSocket::Connect(bool logPort) {
    if (!m_record) return 0;
    m_stop = 0;
    if (m_socket >= 0) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&peer), &len) == 0) {
            StartReceiveThread();
            return reinterpret_cast<uintptr_t>(this);
        }
        // A socket left from a failed reconnect: start over.
        if (m_thread.joinable()) {
            m_stop = 1;
            m_thread.join();
            m_stop = 0;
        }
        CloseSocket();
    }
    m_logConnection = logPort;
    const int32_t port = logPort ? m_record->netInfo.logPort : m_record->netInfo.controlPort;
    m_portInUse = static_cast<uint32_t>(port);
    if (!logPort) m_downloadFrameSize = static_cast<uint32_t>(m_record->netInfo.dllValue);
    const int fd = ConnectSocket(m_portInUse, logPort ? 30 : 10);
    if (fd < 0) return 0;
    {
        std::lock_guard<std::mutex> lock(m_socketLock);
        m_socket = fd;
    }
    m_alive = 1;
    StartReceiveThread();
    return reinterpret_cast<uintptr_t>(this);
}

uintptr_t CRpcSocket::Open() { return Connect(false); }

int CRpcSocket::ConnectLogPort() {
    if (!m_record || m_record->netInfo.logPort == 0) return 0;
    return Connect(true) ? 1 : 0;
}

int CRpcSocket::IsOpen() { return m_socket >= 0 ? 1 : 0; }

void CRpcSocket::StartReceiveThread() {
    m_stop = 0;
    if (m_threadRunning) return;
    if (m_thread.joinable()) m_thread.join();
    m_threadRunning = true;
    m_thread = std::thread([this] { ReceiveLoop(); });
}

void CRpcSocket::CloseSocket() {
    std::lock_guard<std::mutex> lock(m_socketLock);
    const int fd = m_socket.exchange(-1);
    if (fd >= 0) ::close(fd);
}

void CRpcSocket::Close() {
    m_stop = 1;
    if (m_thread.joinable()) m_thread.join();
    if (m_socket >= 0) {
        CloseSocket();
        wxLogTrace(kConnectionTrace, wxT("++++++++++++++++++++++++++++CRpcSocket::Close()"));
    }
    m_alive = 0;
    if (m_record) m_record->linkHandle = 0;
}

void CRpcSocket::ReceiveLoop() {
    m_alive = 1;
    m_connectTime = 0;
    uint32_t windowStart = 0;
    uint8_t buffer[kReceiveStep];
    while (!m_stop) {
        const int fd = m_socket;
        {
            std::lock_guard<std::mutex> lock(m_sendLock);
            if (!m_sendQueue.empty() && fd >= 0) {
                const ssize_t sent = ::send(fd, m_sendQueue.data(), m_sendQueue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent > 0) {
                    // What the socket did not take waits for the next pass.
                    m_sendQueue.erase(m_sendQueue.begin(), m_sendQueue.begin() + sent);
                } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    m_sendQueue.clear();  // the link is broken: the commands are lost with it
                }
            }
        }
        if (m_logConnection && fd >= 0) {
            // A log must arrive whole: past the flood limit the log connection
            // leaves the bytes with the socket (the device waits) instead of
            // dropping what the reader has not taken yet.
            size_t unread;
            {
                std::lock_guard<std::mutex> lock(m_receiveLock);
                unread = m_tail - m_head;
            }
            if (unread > kFloodLimit) {
                platform::SleepMs(1);
                continue;
            }
        }
        ssize_t n = fd >= 0 ? ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) : -1;
        const int error = fd >= 0 ? errno : ENOTCONN;
        if (n <= 0 && !m_pollingMode) {
            const uint32_t now = platform::GetTickMs();
            if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) {
                windowStart = now;
            } else if (windowStart == 0) {
                // A closed peer (n == 0) or a socket error.
                windowStart = now;
            } else if (now - windowStart >= kErrorWindowMs) {
                windowStart = now;
                in_addr address{};
                CPing::Result result;
                if (::inet_pton(AF_INET, HostText().c_str(), &address) == 1 &&
                    m_ping.Ping(address.s_addr, &result, &m_stop)) {
                    if (m_stop) break;
                    Reconnect();
                    platform::SleepMs(1);
                    continue;
                }
            }
        }
        if (n > 0) {
            m_alive = 1;
            std::lock_guard<std::mutex> lock(m_receiveLock);
            size_t count = m_tail - m_head;
            if (count > kFloodLimit) {
                m_head = m_tail = 0;
                count = 0;
            }
            if (m_receive.size() - m_tail < static_cast<size_t>(n)) {
                if (m_head > 0) {
                    std::memmove(m_receive.data(), m_receive.data() + m_head, count);
                    m_head = 0;
                    m_tail = count;
                }
                if (m_receive.size() < count + static_cast<size_t>(n)) {
                    size_t capacity = std::max(m_receive.size(), kInitialReceive);
                    while (capacity < count + static_cast<size_t>(n)) capacity *= 2;
                    try {
                        m_receive.resize(capacity);
                    } catch (const std::bad_alloc&) {
                        continue;  // the bytes are lost; the next pass tries again
                    }
                }
            }
            std::memcpy(m_receive.data() + m_tail, buffer, static_cast<size_t>(n));
            m_tail += static_cast<size_t>(n);
        } else if (!m_pollingMode) {
            platform::SleepMs(1);
        }
    }
    m_alive = 0;
    m_threadRunning = false;
}

void CRpcSocket::Reconnect() {
    {
        // What waits to be sent was meant for the old link; its readers are told
        // by the new generation that no answer will come.
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_sendQueue.clear();
        ++m_linkGeneration;
    }
    m_alive = 0;
    CloseSocket();
    wxLogTrace(kConnectionTrace, wxT("++++++++++++++++++++io err reconnect Close ++++++++++++"));
    const int fd = ConnectSocket(m_portInUse, 10);
    Clean(0);
    if (fd >= 0) {
        {
            std::lock_guard<std::mutex> lock(m_socketLock);
            m_socket = fd;
        }
        m_connectTime = platform::GetTickMs();
        m_alive = 1;
        ++m_reconnects;
        wxLogTrace(kConnectionTrace, wxT("++++++++++++++++++++ reconnect ok ++++++++++++"));
    } else {
        wxLogTrace(kConnectionTrace, wxT("++++++++++++++++++++reconnect error ++++++++++++"));
    }
}

uint32_t CRpcSocket::TakeReceived(uint8_t* buffer, uint32_t length) {
    if (!buffer || length < 1) return 0;
    std::lock_guard<std::mutex> lock(m_receiveLock);
    const size_t n = std::min<size_t>(m_tail - m_head, length);
    if (n == 0) return 0;
    std::memcpy(buffer, m_receive.data() + m_head, n);
    m_head += n;
    if (m_head == m_tail) m_head = m_tail = 0;
    return static_cast<uint32_t>(n);
}

uint32_t CRpcSocket::Read(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) {
    if (m_stop) return 0;
    const uint32_t start = platform::GetTickMs();
    const uint32_t link = m_linkGeneration;
    uint32_t got = 0;
    while (IsAlive() && m_linkGeneration == link && platform::GetTickMs() - start < timeoutMs && got < size) {
        const uint32_t n = TakeReceived(buffer + got, size - got);
        got += n;
        if (n == 0 && !m_pollingMode) platform::SleepMs(1);
        if (m_stop) break;
    }
    return got;
}

uint32_t CRpcSocket::ReadEx(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t) {
    return Read(buffer, size, firstTimeoutMs);
}

uint32_t CRpcSocket::ReadUntil(uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t,
                               const uint8_t* pattern, uint32_t patternLength) {
    if (m_stop) return 0;
    const uint32_t start = platform::GetTickMs();
    const uint32_t link = m_linkGeneration;
    uint32_t got = 0;
    for (;;) {
        if (!IsAlive() || m_linkGeneration != link || platform::GetTickMs() - start >= firstTimeoutMs) break;
        if (got >= size) {
            wxLogTrace(kConnectionTrace, wxT("++++++++++++ break "));
            break;
        }
        const uint32_t n = TakeReceived(buffer + got, size - got);
        if (n == 0) {
            // A pattern whose first part ended an earlier read: the rest of it
            // ends this one as soon as nothing follows.
            if (got > 0 && pattern && got < patternLength &&
                std::memcmp(buffer, pattern + patternLength - got, got) == 0) {
                wxLogTrace(kConnectionTrace, wxT("++++++++++++ pos < patlen memcmp %u"), got);
                break;
            }
            if (!m_pollingMode) platform::SleepMs(1);
        } else {
            const uint32_t before = got;
            got += n;
            if (pattern && patternLength > 0 && got >= patternLength) {
                if (std::memcmp(buffer + got - patternLength, pattern, patternLength) == 0) {
                    wxLogTrace(kConnectionTrace, wxT("++++++++++++ memcmp %u"), got);
                    break;
                }
                const uint32_t from = before >= patternLength ? before - patternLength : 0;
                bool found = false;
                for (uint32_t i = from; i + patternLength <= got; ++i) {
                    const void* next = std::memchr(buffer + i, pattern[0], got - patternLength + 1 - i);
                    if (!next) break;
                    i = static_cast<uint32_t>(static_cast<const uint8_t*>(next) - buffer);
                    if (std::memcmp(buffer + i, pattern, patternLength) == 0) {
                        wxLogTrace(kConnectionTrace, wxT("++++++++++++ memcmp 3b 03 index %u"), i);
                        found = true;
                        break;
                    }
                }
                if (found) break;
            }
        }
        if (m_stop) break;
    }
    if (got > 0) wxLogTrace(kConnectionTrace, wxT("++++++++++++ end sock read %u  ++++++++++++++++++"), got);
    return got;
}

int CRpcSocket::Write(const uint8_t* data, uint32_t length) {
    if (m_socket < 0) return 0;
    std::lock_guard<std::mutex> lock(m_sendLock);
    try {
        m_sendQueue.insert(m_sendQueue.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_writeGeneration = m_linkGeneration.load();
    return 1;
}

uint32_t CRpcSocket::Clean(uint32_t) {
    std::lock_guard<std::mutex> lock(m_receiveLock);
    m_head = m_tail = 0;
    return 0;
}

uint32_t CRpcSocket::ReadFull(uint8_t* buffer, uint32_t length, uint32_t timeoutMs, uint32_t link) {
    const uint32_t start = platform::GetTickMs();
    uint32_t got = 0;
    while (got < length && !m_stop && IsAlive() && m_linkGeneration == link &&
           platform::GetTickMs() - start < timeoutMs) {
        const uint32_t n = TakeReceived(buffer + got, length - got);
        got += n;
        if (n == 0 && !m_pollingMode) platform::SleepMs(1);
    }
    return got;
}

int32_t CRpcSocket::ReadFrame(uint32_t timeoutMs) {
    if (m_frame.empty()) m_frame.assign(128, 0);
    m_frameLength = 0;
    uint8_t window[6];
    uint32_t have = 0;
    const uint32_t start = platform::GetTickMs();
    const uint32_t link = m_linkGeneration;
    for (;;) {
        if (have < 6) {
            const uint32_t n = TakeReceived(window + have, 6 - have);
            have += n;
            if (n == 0) {
                if (m_stop || !IsAlive() || m_linkGeneration != link || platform::GetTickMs() - start >= timeoutMs)
                    return -1;
                if (!m_pollingMode) platform::SleepMs(1);
                continue;
            }
        }
        if (have < 6) continue;
        if (IsFrameMagic(window)) break;
        std::memmove(window, window + 1, 5);  // garbage: slide by one byte
        have = 5;
    }
    uint8_t head[6];
    if (ReadFull(head, 6, 500, link) < 6) return -1;
    m_lastFrameKind = head[0];
    m_lastFrameType = head[1];
    const uint32_t length = ReadBigEndian32(head + 2);
    // The length is the device's word: beyond the largest frame it is a broken
    // frame, not a reason to allocate.
    if (length > netframe::kMaxPayload) return -1;
    if (length >= m_frame.size()) {
        try {
            m_frame.assign(static_cast<size_t>(length) * 2, 0);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    m_frameLength = ReadFull(m_frame.data(), length, 2000, link);
    return static_cast<int32_t>(m_frameLength);
}

int CRpcSocket::UpdateFirmwareFile(const wchar_t* path, uint32_t, qxds_update_status* status,
                                   const qxds_update_options*, int) {
    // Only the path and the status record matter on a network link.
    if (!path || std::wcslen(path) < 4) return 0;
    return DownloadFirmwareFile(this, wxString(path), status, DownloadFrameSize());
}
