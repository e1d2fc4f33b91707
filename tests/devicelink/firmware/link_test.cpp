// Query and loader command exchanges against a device played by the test over a
// pseudo-terminal.
#include "sim/Pty.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "devicelink/firmware/LoaderFrames.h"
#include "devicelink/firmware/LoaderLink.h"
#include "platform/IniFile.h"
#include "common/TestEnvironment.h"

namespace {

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string ini = testenv::MakeTempDir("link") + "/QxDataStream.ini";
        setenv("QXDS_INI", ini.c_str(), 1);
        std::string name;
        ASSERT_TRUE(sim::OpenRawPty(master_, slave_, name));
        platform::WriteProfileString(ini, "ports", "COM43", name);
        h_ = qxds_create();
        qxds_com_settings s{};
        s.port = 43;
        s.baud = 115200;
        s.byte_size = 8;
        uint32_t err = 0;
        ASSERT_EQ(qxds_open_com(h_, &s, &err), 1);
    }
    void TearDown() override {
        if (device_.joinable()) device_.join();
        qxds_destory(h_);
        ::close(master_);
        ::close(slave_);
        unsetenv("QXDS_INI");
    }
    // The device waits for `want` request bytes, then plays its answer.
    void Device(size_t want, std::function<void(const std::string& request)> answer) {
        device_ = std::thread([this, want, answer] {
            std::string request;
            char buffer[1024];
            while (request.size() < want) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 3000) <= 0) return;
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n <= 0) return;
                request.append(buffer, static_cast<size_t>(n));
            }
            answer(request);
        });
    }
    void Send(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    int master_ = -1, slave_ = -1;
    qxds_handle* h_ = nullptr;
    std::thread device_;
};

std::string Reply(const std::string& request, const std::string& payload) {
    std::string r(1, '\x02');
    r.append(request, 1, 12);
    r += payload;
    r += "\x06;\x03";
    return r;
}

}  // namespace

TEST_F(LinkTest, QueryReplyAfterALongPauseIsReadAgain) {
    Device(15, [this](const std::string& request) {
        Send("\x02\x01" "00");  // a fragment, then more than the next-byte time
        Pause(1100);
        Send(Reply(request, "VX-100"));
    });
    char out[1024] = {};
    EXPECT_EQ(qxfw::QueryCommand(h_, out, 1023, "PRNQRY", 0, false), 6u);
    EXPECT_STREQ(out, "VX-100");
}

TEST_F(LinkTest, QueryPayloadLongerThanTheCapacityGivesNothing) {
    Device(15, [this](const std::string& request) { Send(Reply(request, std::string(40, 'x'))); });
    char out[1024] = {};
    EXPECT_EQ(qxfw::QueryCommand(h_, out, 39, "CPNQRY", 0, false), 0u);
    EXPECT_STREQ(out, "");
}

TEST_F(LinkTest, CommandRepliesAreJudged) {
    struct Case { const char* what; std::string reply; bool ok; char status; } cases[] = {
        {"accepted", *qxfw::BuildCommandFrame("0"), true, '0'},
        {"fast erase asked", *qxfw::BuildCommandFrame("4"), false, '4'},
        {"wrong CRC", [] { auto f = *qxfw::BuildCommandFrame("0"); f.back() ^= 0x55; return f + "junk"; }(), false, 'n'},
        {"not a reply", std::string("\x02\x06\x00\x01" "0abcd", 9), false, 'n'},
        {"empty text", std::string("\x02\x05\x00\x00" "\x00\x00\x00\x00", 8), false, 'n'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (device_.joinable()) device_.join();
        const std::string reply = c.reply;
        Device(14, [this, reply](const std::string&) { Send(reply); });
        char status = 'n';
        EXPECT_EQ(qxfw::SendCommandStatus(h_, 1000, &status, ">Start"), c.ok);
        EXPECT_EQ(status, c.status);
        device_.join();
        // Whatever the reply left behind was discarded: the ring is empty.
        EXPECT_EQ(qxds_clean(h_, 0), 0u);
    }
}

TEST_F(LinkTest, ProbeWaitsForTheRunningFirmware) {
    Send("<");
    EXPECT_FALSE(qxfw::ProbeDevice(h_, 200, 0));
    qxds_clean(h_, 0);
    std::thread answers([this] {
        Send("<");
        Pause(100);
        Send("!");
    });
    EXPECT_TRUE(qxfw::ProbeDevice(h_, 500, 3));
    answers.join();
}
