#pragma once
// Stand-ins for the ways a user meets a port that will not open: another process
// that holds it, and a user without the rights to it. The holder is a child
// process; work as the unprivileged user runs in a fresh process of the test
// program (testenv::RunAsUnprivileged), since a test cannot give up root for
// itself and keep running.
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

// The user "nobody" with its own group and no others.
struct Unprivileged {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Whether this process can drop to an unprivileged user; otherwise false and why.
bool CanDropPrivileges(Unprivileged& user, std::string& whyNot);

}  // namespace sim
