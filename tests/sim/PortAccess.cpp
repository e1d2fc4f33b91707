#include "sim/PortAccess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace sim {

namespace {

std::string ReadAll(int fd) {
    std::string out;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) out.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    return out;
}

}  // namespace

PortHolder::PortHolder(const std::string& path) {
    int ready[2], release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        const char state = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        if (fd >= 0) ::ioctl(fd, TIOCEXCL);
        [[maybe_unused]] ssize_t w = ::write(ready[1], &state, 1);
        char c;
        while (::read(release[0], &c, 1) > 0) {}
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char state = 'n';
    if (pid_ > 0 && ::read(ready[0], &state, 1) == 1) holding_ = state == 'y';
    ::close(ready[0]);
}

PortHolder::~PortHolder() { Release(); }

void PortHolder::Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    holding_ = false;
}

bool CanDropPrivileges(Unprivileged& user, std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "not root: the test cannot hand a port to another owner nor drop to an unprivileged user";
        return false;
    }
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        whyNot = "the system has no user \"nobody\" to drop to";
        return false;
    }
    user.uid = nobody->pw_uid;
    user.gid = nobody->pw_gid;
    return true;
}

bool RunAsUnprivileged(const Unprivileged& user, const std::function<std::string()>& work, std::string& result) {
    int out[2];
    if (::pipe(out) != 0) {
        result = "pipe failed";
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // A child left behind by a test that ended (its hang report, a crash) would
        // hold the pipe to the test runner open: it ends with its parent.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1) ::_exit(1);
        ::close(out[0]);
        // The first byte says whether the rights were dropped; the work's result follows.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0 &&
                             ::geteuid() == user.uid && ::getegid() == user.gid;
        std::string report(1, dropped ? 'Y' : 'N');
        if (dropped) report.append(work());
        const char* p = report.data();
        size_t left = report.size();
        while (left > 0) {
            const ssize_t n = ::write(out[1], p, left);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) p += n, left -= static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    const std::string report = child > 0 ? ReadAll(out[0]) : std::string();
    ::close(out[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    if (report.empty() || report[0] != 'Y') {
        result = child > 0 ? "the child could not become the unprivileged user" : "fork failed";
        return false;
    }
    result = report.substr(1);
    return true;
}

}  // namespace sim
