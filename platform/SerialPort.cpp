#include "SerialPort.h"

// termios2 (any rate) comes from the kernel headers, which clash with <termios.h>;
// this file therefore speaks to the tty through ioctl only.
#include <asm/termbits.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

struct SpeedCode {
    uint32_t baud;
    uint32_t code;
};

constexpr SpeedCode kSpeeds[] = {
    {50, B50},         {75, B75},           {110, B110},         {134, B134},
    {150, B150},       {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},     {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

}  // namespace

uint32_t StandardSpeedCode(uint32_t baud) {
    for (const auto& s : kSpeeds)
        if (s.baud == baud) return s.code;
    return 0;
}

CSerialPort::~CSerialPort() { Close(); }

int CSerialPort::Open(const std::string& path) {
    Close();
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    // A port has one holder at a time, across processes too: the advisory lock
    // holds for every user of this layer (root included), TIOCEXCL for the rest.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return e;
    }
    struct termios2 t {};
    if (::ioctl(fd, TCGETS2, &t) != 0) {
        int e = errno;
        ::close(fd);
        return e == ENOTTY ? ENODEV : e;
    }
    ::ioctl(fd, TIOCEXCL);
    fd_ = fd;
    return 0;
}

void CSerialPort::Close() {
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
}

bool CSerialPort::Apply(const SerialLine& line) {
    if (fd_ < 0 || line.baud == 0) return false;
    struct termios2 t {};
    if (::ioctl(fd_, TCGETS2, &t) != 0) return false;
    // Raw bytes both ways.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;

    t.c_cflag &= ~CSIZE;
    switch (line.byteSize) {
        case 5: t.c_cflag |= CS5; break;
        case 6: t.c_cflag |= CS6; break;
        case 7: t.c_cflag |= CS7; break;
        case 8: t.c_cflag |= CS8; break;
        default: return false;  // the line cannot carry 4-bit characters
    }
    if (line.stopBits == 0) t.c_cflag &= ~CSTOPB;
    else t.c_cflag |= CSTOPB;

    t.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (line.parity) {
        case 0: break;
        case 1: t.c_cflag |= PARENB | PARODD; break;
        case 2: t.c_cflag |= PARENB; break;
        case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
        case 4: t.c_cflag |= PARENB | CMSPAR; break;
        default: return false;
    }
    if (line.parityCheck && line.parity != 0) t.c_iflag |= INPCK;
    if (line.rtsCts) t.c_cflag |= CRTSCTS;
    else t.c_cflag &= ~CRTSCTS;
    if (line.xonOut) t.c_iflag |= IXON;
    if (line.xonIn) t.c_iflag |= IXOFF;

    t.c_cflag &= ~CBAUD;
    t.c_cflag &= ~(CBAUD << IBSHIFT);
    uint32_t code = StandardSpeedCode(line.baud);
    t.c_cflag |= code ? code : BOTHER;
    t.c_ispeed = line.baud;
    t.c_ospeed = line.baud;
    if (::ioctl(fd_, TCSETS2, &t) != 0) return false;

    // Modem lines; a pseudo-terminal has none, which is fine.
    int bits = 0;
    if (line.dtr) bits |= TIOCM_DTR;
    if (line.rts && !line.rtsCts) bits |= TIOCM_RTS;
    if (bits) ::ioctl(fd_, TIOCMBIS, &bits);
    return true;
}

bool CSerialPort::Current(SerialLine& line) const {
    if (fd_ < 0) return false;
    struct termios2 t {};
    if (::ioctl(fd_, TCGETS2, &t) != 0) return false;
    line.baud = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
        case CS5: line.byteSize = 5; break;
        case CS6: line.byteSize = 6; break;
        case CS7: line.byteSize = 7; break;
        default: line.byteSize = 8; break;
    }
    line.stopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
    if (!(t.c_cflag & PARENB)) line.parity = 0;
    else if (t.c_cflag & CMSPAR) line.parity = (t.c_cflag & PARODD) ? 3 : 4;
    else line.parity = (t.c_cflag & PARODD) ? 1 : 2;
    line.parityCheck = (t.c_iflag & INPCK) != 0;
    line.rtsCts = (t.c_cflag & CRTSCTS) != 0;
    line.xonOut = (t.c_iflag & IXON) != 0;
    line.xonIn = (t.c_iflag & IXOFF) != 0;
    return true;
}

bool CSerialPort::Purge() {
    return fd_ >= 0 && ::ioctl(fd_, TCFLSH, TCIOFLUSH) == 0;
}

bool CSerialPort::QueuedIn(uint32_t& bytes) const {
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0) return false;
    bytes = n < 0 ? 0 : static_cast<uint32_t>(n);
    return true;
}

bool CSerialPort::ErrorCounts(SerialErrors& errors) const {
    struct serial_icounter_struct c {};
    if (fd_ < 0 || ::ioctl(fd_, TIOCGICOUNT, &c) != 0) return false;
    errors.parity = static_cast<uint32_t>(c.parity);
    errors.frame = static_cast<uint32_t>(c.frame);
    return true;
}

size_t WriteWithStallLimit(int fd, const uint8_t* bytes, size_t length, uint32_t stallMs) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(fd, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        struct pollfd p {fd, POLLOUT, 0};
        int timeout = stallMs == 0xFFFFFFFFu ? -1 : static_cast<int>(stallMs);
        int r = ::poll(&p, 1, timeout);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;  // stalled for the whole limit
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
    }
    return done;
}

}  // namespace platform
