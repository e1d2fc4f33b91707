#pragma once
// A second process that holds the table of open USB paths, as a process stopped
// inside a table operation does, until it is let go; then it can be asked whether
// it finds a path in the table.
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "devicelink/OpenPaths.h"
#include "platform/SharedTable.h"

namespace dltest {

class TableHolder {
public:
    // Forks the process; true once it holds the table. `lookFor` is the path that
    // Finds asks about.
    bool Hold(const std::u16string& lookFor = {}) {
        if (pipe(down_) != 0 || pipe(up_) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            ::close(down_[1]);  // a parent that ends lets the table go
            ::close(up_[0]);
            char c = 'h';
            platform::SharedTableHold([&] {
                Tell(c);
                c = Wait();
            });
            Tell('l');
            Wait();
            Tell(!lookFor.empty() && devicelink::IsPathOpen(lookFor) ? 's' : 'n');
            _exit(0);
        }
        ::close(down_[0]);
        ::close(up_[1]);
        down_[0] = up_[1] = -1;
        return pid_ > 0 && Wait() == 'h';
    }
    // Lets the table go; true once the process did.
    bool LetGo() { return Tell('g') && Wait() == 'l'; }
    // Whether the process finds the path given to Hold (after LetGo).
    bool Finds() { return Tell('g') && Wait() == 's'; }

    ~TableHolder() {
        for (int fd : {down_[0], down_[1], up_[0], up_[1]})
            if (fd >= 0) ::close(fd);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

private:
    bool Tell(char c) { return write(pid_ == 0 ? up_[1] : down_[1], &c, 1) == 1; }
    char Wait() {
        char c = 0;
        return read(pid_ == 0 ? down_[0] : up_[0], &c, 1) == 1 ? c : '?';
    }

    pid_t pid_ = -1;
    int down_[2] = {-1, -1}, up_[2] = {-1, -1};
};

}  // namespace dltest
