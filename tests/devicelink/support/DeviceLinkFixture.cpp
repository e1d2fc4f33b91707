#include "DeviceLinkFixture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include "common/TestEnvironment.h"
#include "platform/IniFile.h"
#include "platform/Tick.h"

namespace dltest {

namespace {

// Each test program run gets its own cross-process table, so parallel runs do not meet.
class TableEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        name_ = "/qxds_test_" + std::to_string(getpid());
        setenv("QXDS_SHM_NAME", name_.c_str(), 1);
    }
    void TearDown() override { shm_unlink(name_.c_str()); }

private:
    std::string name_;
};

[[maybe_unused]] ::testing::Environment* const g_table = ::testing::AddGlobalTestEnvironment(new TableEnvironment);

}  // namespace

Pty::Pty() {
    int slave = -1;
    char name[128] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed: " << errno;
        return;
    }
    slave_ = name;
    // The library opens the slave by its path; the test needs no descriptor of its own.
    close(slave);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() { CloseMaster(); }

void Pty::CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

void Pty::Write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            struct pollfd p {master_, POLLOUT, 0};
            if (poll(&p, 1, 2000) <= 0) break;
        }
    }
}

std::string Pty::Read(size_t want, uint32_t timeoutMs) {
    std::string got;
    uint64_t end = platform::GetTickMs64() + timeoutMs;
    while (got.size() < want) {
        uint64_t now = platform::GetTickMs64();
        if (now >= end) break;
        struct pollfd p {master_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(end - now)) <= 0) break;
        char buffer[4096];
        ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, want - got.size()));
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
        else if (n < 0 && errno != EAGAIN) break;
    }
    return got;
}

uint32_t Pty::Baud() const {
    // On the master side the line settings read are the slave's.
    struct termios t {};
    tcgetattr(master_, &t);
    switch (cfgetospeed(&t)) {
        case B1200: return 1200;
        case B2400: return 2400;
        case B4800: return 4800;
        case B9600: return 9600;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        default: return 0;
    }
}

Chatter::Chatter(Pty& pty, char byte, uint32_t everyMs) {
    const int fd = pty.Master();
    thread_ = std::thread([this, fd, byte, everyMs] {
        const std::string block(everyMs == 0 ? 4096 : 1, byte);
        while (!stop_) {
            struct pollfd p {fd, POLLOUT, 0};
            if (poll(&p, 1, 10) == 1 && (p.revents & POLLOUT)) {
                [[maybe_unused]] ssize_t n = ::write(fd, block.data(), block.size());
            }
            if (everyMs) platform::SleepMs(everyMs);
        }
    });
}

Chatter::~Chatter() { Stop(); }

void Chatter::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void DeviceLinkTest::SetUp() {
    iniPath_ = testenv::MakeTempDir("devicelink") + "/QxDataStream.ini";
    platform::WriteProfileString(iniPath_, "main", "UseCommEvent", "0");
    setenv("QXDS_INI", iniPath_.c_str(), 1);
}

void DeviceLinkTest::TearDown() {
    unsetenv("QXDS_INI");
    QXSetLogLevel(0);
}

void DeviceLinkTest::MapPort(uint32_t number, const std::string& path) {
    platform::WriteProfileString(iniPath_, "ports", "COM" + std::to_string(number), path);
}

void DeviceLinkTest::SetMain(const std::string& key, int value) {
    platform::WriteProfileString(iniPath_, "main", key, std::to_string(value));
}

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

qxds_usb_device UsbRecord(const std::string& path, uint8_t kind) {
    qxds_usb_device d{};
    for (size_t i = 0; i < path.size() && i < 253; ++i) d.path[i] = static_cast<char16_t>(path[i]);
    d.kind = kind;
    return d;
}

qxds_com_settings ComSettings(uint16_t port, uint32_t baud, uint8_t stopBits, uint8_t parity) {
    qxds_com_settings s{};
    s.port = port;
    s.baud = baud;
    s.byte_size = 8;
    s.stop_bits = stopBits;
    s.parity = parity;
    s.flow = 0;
    return s;
}

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* f = popen(command.c_str(), "r");
    if (!f) return out;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    pclose(f);
    return out;
}

}  // namespace dltest
