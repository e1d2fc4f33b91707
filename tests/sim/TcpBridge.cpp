/*
 * Runs socat as a child process that joins one TCP port to a terminal. Start ends any earlier
 * child, spawns a new one and polls the kernel's socket table until the port listens; on a timeout
 * it stops the child again. pid_ is 0 while there is no child, which lets Stop be called
 * repeatedly.
 */
#include "sim/TcpBridge.h"

#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "platform/Tick.h"

#include <arpa/inet.h>

#include <cstdio>

namespace sim {

bool TcpBridge::Start(uint16_t port, const std::string& terminal, std::string* error, const std::string& address) {
    Stop();
    port_ = port;
    address_ = address;
    platform::SpawnOptions quiet;
    quiet.quiet = true;
    auto pid = platform::SpawnProcess(
        "socat", {"TCP-LISTEN:" + std::to_string(port) + ",bind=" + address + ",reuseaddr", "FILE:" + terminal + ",rawer"},
        quiet);
    if (!pid) {
        if (error) *error = "socat did not start";
        return false;
    }
    pid_ = *pid;
    if (WaitUntilListening()) return true;
    if (error) *error = "nothing listens on port " + std::to_string(port);
    Stop();
    return false;
}

void TcpBridge::Stop() {
    if (pid_ > 0) platform::TerminateProcess(pid_, 1000);
    pid_ = 0;
}

bool TcpBridge::WaitUntilListening() const {
    // Listening shows in /proc/net/tcp; read it instead of connecting, which
    // would use up socat's one connection.
    // /proc/net/tcp shows the address as the hexadecimal of its bytes in memory order.
    in_addr bound{};
    // Only a numeric IPv4 address passes; a host name fails at once instead of using up the 5 s.
    if (inet_pton(AF_INET, address_.c_str(), &bound) != 1) return false;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X:%04X", static_cast<unsigned>(bound.s_addr), port_);
    const std::string entry = std::string(hex) + " 00000000:0000 0A";
    const uint64_t start = platform::GetTickMs64();
    while (platform::GetTickMs64() - start < 5000) {
        std::string table;
        platform::ReadWholeFile("/proc/net/tcp", table);
        if (table.find(entry) != std::string::npos) return true;
        platform::SleepMs(10);
    }
    return false;
}

}  // namespace sim
