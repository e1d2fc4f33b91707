#include "sim/Pty.h"

#include <pty.h>
#include <termios.h>

#include <cerrno>
#include <cstring>

namespace sim {

bool OpenRawPty(int& master, int& slave, std::string& name, std::string* error) {
    char path[256] = {};
    if (::openpty(&master, &slave, path, nullptr, nullptr) != 0) {
        if (error) *error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    name = path;
    return true;
}

}  // namespace sim
