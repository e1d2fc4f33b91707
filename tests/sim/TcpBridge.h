#pragma once
// Carries one TCP connection on 127.0.0.1 to a simulator's terminal, so that a
// networked device can be played by a simulator that speaks over a
// pseudo-terminal. socat does the carrying; it gets its arguments as a vector,
// never through a shell, and exits when the connection closes.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace sim {

class TcpBridge {
public:
    TcpBridge() = default;
    ~TcpBridge() { Stop(); }
    TcpBridge(const TcpBridge&) = delete;
    TcpBridge& operator=(const TcpBridge&) = delete;

    // Listens on address:port (a loopback address) for one connection to the
    // terminal; true once the port listens (at most 5 s).
    bool Start(uint16_t port, const std::string& terminal, std::string* error = nullptr,
               const std::string& address = "127.0.0.1");
    void Stop();
    uint16_t Port() const { return port_; }

private:
    bool WaitUntilListening() const;
    pid_t pid_ = 0;
    uint16_t port_ = 0;
    std::string address_ = "127.0.0.1";
};

}  // namespace sim
