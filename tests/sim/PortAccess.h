#pragma once
// A stand-in for one way a user meets a port that will not open: another process
// that holds it. (The other, a user without the rights to it, is
// testenv::RunAsUnprivileged.)
#include <sys/types.h>

#include <string>

namespace sim {

// Another process holding a tty as the device link library does (an exclusive
// advisory lock and exclusive mode) until Release or destruction.
class PortHolder {
public:
    explicit PortHolder(const std::string& path);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    bool Holding() const { return holding_; }
    void Release();

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

}  // namespace sim
