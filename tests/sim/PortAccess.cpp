#include "sim/PortAccess.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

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

}  // namespace sim
