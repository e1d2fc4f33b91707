#pragma once
// Shared pieces of the device link tests: a pseudo-terminal that plays the device,
// a per-test library settings file (QXDS_INI) whose section "ports" names the
// pseudo-terminals, and a HID report socket pair registered as a device.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "devicelink/include/QxDataStream.h"

namespace dltest {

// A pseudo-terminal; the test holds the master side and plays the device.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    const std::string& SlavePath() const { return slave_; }
    int Master() const { return master_; }
    void Write(const std::string& bytes);
    // Reads until want bytes came or timeoutMs passed.
    std::string Read(size_t want, uint32_t timeoutMs);
    void CloseMaster();
    // The rate and stop bits of the line as the port set them.
    uint32_t Baud() const;

private:
    int master_ = -1;
    std::string slave_;
};

// A device that never falls quiet: from construction to destruction it writes into
// the pty's master side, either as fast as the line takes bytes (everyMs 0) or one
// byte every everyMs. It never blocks, so it stops whatever the other side does.
class Chatter {
public:
    Chatter(Pty& pty, char byte, uint32_t everyMs);
    ~Chatter();
    Chatter(const Chatter&) = delete;
    Chatter& operator=(const Chatter&) = delete;
    void Stop();

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class DeviceLinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the tty reachable as COM n through the section "ports".
    void MapPort(uint32_t number, const std::string& path);
    void SetMain(const std::string& key, int value);
    std::string iniPath_;
};

std::u16string U16(const std::string& ascii);
qxds_usb_device UsbRecord(const std::string& path, uint8_t kind);
qxds_com_settings ComSettings(uint16_t port, uint32_t baud, uint8_t stopBits = 0, uint8_t parity = 0);
// Runs a command line and returns what it wrote to its standard output.
std::string RunCommand(const std::string& command);

}  // namespace dltest
