// The stream over a real pseudo-terminal opened as a numbered port.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>

#include "devicelink/Stream.h"
#include "platform/Tick.h"
#include "support/BusyCores.h"
#include "support/DeviceLinkFixture.h"

using namespace dltest;

namespace {

class SerialStream : public DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        MapPort(7, pty_.SlavePath());
        h_ = qxds_create();
        ASSERT_NE(h_, nullptr);
    }
    void TearDown() override {
        qxds_destory(h_);
        DeviceLinkTest::TearDown();
    }
    void Open(uint32_t baud = 115200, uint8_t stopBits = 0, uint8_t parity = 0) {
        qxds_com_settings s = ComSettings(7, baud, stopBits, parity);
        uint32_t err = 99;
        ASSERT_EQ(qxds_open_com(h_, &s, &err), 1) << "err " << err;
        EXPECT_EQ(err, 0u);
    }
    // Waits until the worker has put n bytes into the ring.
    void WaitRing(uint32_t n) {
        uint64_t end = platform::GetTickMs64() + 3000;
        while (h_->ring.Count() < n && platform::GetTickMs64() < end) h_->ring.DataEvent().Wait(10), platform::SleepMs(1);
        ASSERT_GE(h_->ring.Count(), n);
    }
    std::string Stty() { return RunCommand("stty -F " + pty_.SlavePath() + " -a 2>&1"); }

    Pty pty_;
    qxds_handle* h_ = nullptr;
};

}  // namespace

TEST_F(SerialStream, WritesFrameAndReadsReplyUntilEndMark) {
    Open();
    const std::string frame = "\x7e\x01" "0000@QRYPDN;\x03";
    ASSERT_EQ(qxds_write(h_, frame.data(), static_cast<uint32_t>(frame.size())), 1);
    EXPECT_EQ(pty_.Read(frame.size(), 2000), frame);

    // The reply arrives in two pieces; the read ends at the end mark, not at the time-out.
    pty_.Write("\x02" "0000@QRYPDN");
    platform::SleepMs(30);
    pty_.Write("Tamble;\x03");
    char buffer[256];
    uint32_t err = 99;
    uint64_t start = platform::GetTickMs64();
    uint32_t n = qxds_read_until(h_, buffer, sizeof buffer, 2000, 500, ";\x03", 2, &err);
    EXPECT_LT(platform::GetTickMs64() - start, 450u);
    EXPECT_EQ(std::string(buffer, n), "\x02" "0000@QRYPDNTamble;\x03");
    EXPECT_EQ(err, 0u);
}

TEST_F(SerialStream, ReadEdgeCases) {
    Open(9600);
    char buffer[64];
    uint32_t err = 99;

    // Size 0, and first time-out 0 on an empty ring, return at once.
    uint64_t start = platform::GetTickMs64();
    EXPECT_EQ(qxds_read_ex(h_, buffer, 0, 5000, 5000, &err), 0u);
    EXPECT_EQ(qxds_read_ex(h_, buffer, sizeof buffer, 0, 5000, &err), 0u);
    EXPECT_LT(platform::GetTickMs64() - start, 1000u);

    // Four bytes of ten: the read waits out the first time-out and returns them.
    pty_.Write("abcd");
    WaitRing(4);
    start = platform::GetTickMs64();
    EXPECT_EQ(std::string(buffer, qxds_read_ex(h_, buffer, 10, 300, 300, &err)), "abcd");
    EXPECT_GE(platform::GetTickMs64() - start, 290u);

    // After the first piece, a gap longer than the next time-out ends the read. The
    // first time-out (1000) is shorter than the gap (1500), so the read ends before the
    // second piece also when the first was in the ring before the read began.
    pty_.Write("AB");
    std::thread late([&] { platform::SleepMs(1500); pty_.Write("CD"); });
    EXPECT_EQ(std::string(buffer, qxds_read_ex(h_, buffer, 10, 1000, 100, &err)), "AB");
    late.join();
    EXPECT_EQ(std::string(buffer, qxds_read_ex(h_, buffer, 10, 2000, 100, &err)), "CD");

    // 0xFFFFFFFE stands for the inter-byte time: 154000 / 9600 + 20 = 36 ms here.
    EXPECT_EQ(h_->inter_byte_ms.load(), 36u);
    pty_.Write("E");
    std::thread later([&] { platform::SleepMs(1500); pty_.Write("F"); });
    EXPECT_EQ(std::string(buffer, qxds_read_ex(h_, buffer, 10, 1000, QXDS_NEXT_TIMEOUT_DEFAULT, &err)), "E");
    later.join();
    EXPECT_EQ(std::string(buffer, qxds_read_ex(h_, buffer, 10, 2000, 100, &err)), "F");

    // A pattern already at the end of the ring's contents ends the read at once.
    pty_.Write("xx;\x03");
    WaitRing(4);
    start = platform::GetTickMs64();
    EXPECT_EQ(std::string(buffer, qxds_read_until(h_, buffer, sizeof buffer, 5000, 5000, ";\x03", 2, &err)),
              "xx;\x03");
    EXPECT_LT(platform::GetTickMs64() - start, 1000u);
    EXPECT_EQ(err, 0u);

    // Clean with time-out 0 gives what the ring held and empties it.
    pty_.Write("12345");
    WaitRing(5);
    EXPECT_EQ(qxds_clean(h_, 0), 5u);
    EXPECT_EQ(qxds_read_ex(h_, buffer, sizeof buffer, 50, 50, &err), 0u);
}

TEST_F(SerialStream, OpenRefusals) {
    qxds_com_settings s = ComSettings(7, 115200);
    uint32_t err = 99;
    struct Case { const char* what; qxds_com_settings settings; bool null; uint32_t code; } cases[] = {
        {"null record", s, true, 8},
        {"port 0", ComSettings(0, 115200), false, 8},
        {"baud 0", ComSettings(7, 0), false, 8},
        {"port without a tty", ComSettings(250, 115200), false, 2},
        {"byte size 9", [] { auto c = ComSettings(7, 115200); c.byte_size = 9; return c; }(), false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        err = 99;
        EXPECT_EQ(qxds_open_com(h_, c.null ? nullptr : &c.settings, &err), 0);
        EXPECT_EQ(err, c.code);
        EXPECT_EQ(qxds_is_open(h_), 0);
    }

    // A second open of an open handle gives 4 and leaves the first device working.
    Open();
    err = 99;
    EXPECT_EQ(qxds_open_com(h_, &s, &err), 0);
    EXPECT_EQ(err, 4u);
    ASSERT_EQ(qxds_write(h_, "ok", 2), 1);
    EXPECT_EQ(pty_.Read(2, 2000), "ok");

    // Another handle finds the port held: 5.
    qxds_handle* other = qxds_create();
    err = 99;
    EXPECT_EQ(qxds_open_com(other, &s, &err), 0);
    EXPECT_EQ(err, 5u);
    qxds_destory(other);

    // After a close the handle opens again.
    qxds_close(h_);
    EXPECT_EQ(qxds_is_open(h_), 0);
    Open();
}

TEST_F(SerialStream, PeerClosingLeavesTheRingReadableThenReportsClosed) {
    Open();
    pty_.Write("ABCDEF");
    char buffer[16];
    uint32_t err = 99;
    EXPECT_EQ(std::string(buffer, qxds_read_ex(h_, buffer, 2, 2000, 100, &err)), "AB");
    WaitRing(4);
    pty_.CloseMaster();
    uint64_t end = platform::GetTickMs64() + 3000;
    while (qxds_is_open(h_) && platform::GetTickMs64() < end) platform::SleepMs(5);
    ASSERT_EQ(qxds_is_open(h_), 0);
    EXPECT_EQ(std::string(buffer, qxds_read_ex(h_, buffer, sizeof buffer, 1000, 100, &err)), "CDEF");
    EXPECT_EQ(err, 3u);
    EXPECT_EQ(qxds_read(h_, buffer, sizeof buffer, 1000, &err), 0u);
    EXPECT_EQ(err, 3u);
    EXPECT_EQ(qxds_write(h_, "x", 1), 0);
}

TEST_F(SerialStream, LineSettingsReachTheTty) {
    Open(38400, 2, 2);
    std::string stty = Stty();
    EXPECT_NE(stty.find("speed 38400 baud"), std::string::npos) << stty;
    EXPECT_NE(stty.find(" cstopb"), std::string::npos) << stty;
    // A pseudo-terminal keeps no parity of its own (it clears it), so parity is read
    // back from what the handle holds.
    EXPECT_EQ(devicelink::GetCommState(h_).parity, 2u);
    EXPECT_EQ(h_->inter_byte_ms.load(), 154000u / 38400 + 20);

    // Settings for another port number are refused; for this one they are applied.
    qxds_com_settings wrong = ComSettings(8, 9600);
    EXPECT_EQ(qxds_change_serial_settings(h_, &wrong), 0);
    qxds_com_settings s = ComSettings(7, 9600, 0, 1);
    ASSERT_EQ(qxds_change_serial_settings(h_, &s), 1);
    stty = Stty();
    EXPECT_NE(stty.find("speed 9600 baud"), std::string::npos) << stty;
    EXPECT_NE(stty.find(" -cstopb"), std::string::npos) << stty;
    EXPECT_EQ(devicelink::GetCommState(h_).parity, 1u);
    EXPECT_EQ(h_->inter_byte_ms.load(), 36u);

    // Refused values leave the port as it was.
    struct Case { uint8_t byteSize, parity, flow; } refused[] = {{9, 0, 0}, {8, 5, 0}, {8, 0, 3}};
    for (const auto& c : refused) {
        qxds_com_settings bad = ComSettings(7, 115200);
        bad.byte_size = c.byteSize;
        bad.parity = c.parity;
        bad.flow = c.flow;
        EXPECT_EQ(qxds_change_serial_settings(h_, &bad), 0);
        EXPECT_EQ(pty_.Baud(), 9600u);
    }

    // Parity 0 given explicitly still sets the parity-checking flag.
    qxds_com_settings none = ComSettings(7, 9600, 0, 0);
    ASSERT_EQ(qxds_change_serial_settings(h_, &none), 1);
    EXPECT_NE(devicelink::GetCommState(h_).flags & 0x0002u, 0u);
}

TEST_F(SerialStream, KeepBaudOpensAtTheCurrentRate) {
    Open(19200);
    qxds_close(h_);
    h_->inter_byte_ms = 77;
    Open(QXDS_KEEP_BAUD);
    EXPECT_EQ(pty_.Baud(), 19200u);
    EXPECT_EQ(h_->inter_byte_ms.load(), 77u);
}

TEST_F(SerialStream, WriteThatThePortNeverTakesIsBounded) {
    Open();
    h_->serial_stall_ms = 300;
    // Nobody reads the master side: the tty's buffer fills and the port stops taking bytes.
    std::vector<uint8_t> big(4 * 1024 * 1024, 'x');
    uint64_t start = platform::GetTickMs64();
    EXPECT_EQ(qxds_write(h_, big.data(), static_cast<uint32_t>(big.size())), 0);
    EXPECT_LT(platform::GetTickMs64() - start, 10000u);
    EXPECT_EQ(qxds_is_open(h_), 0);
    // Other callers are not held: the handle reopens at once.
    pty_.Read(1 << 20, 200);
    Open();
}

TEST_F(SerialStream, CleanOfALineThatNeverFallsQuietEnds) {
    // The quiet time is 20 ms; the line's inter-byte time at 9600 baud is 36 ms, so a
    // byte every 5 ms keeps every read of the clean going.
    struct Case { const char* what; uint32_t everyMs; } cases[] = {{"as fast as the line goes", 0},
                                                                  {"a byte every 5 ms", 5}};
    for (bool busy : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (busy ? ", all cores busy" : ", idle"));
            Open(9600);
            h_->clean_limit_ms = 300;
            Chatter device(pty_, 'z', c.everyMs);
            WaitRing(1);
            BusyCores load(busy);
            const uint64_t start = platform::GetTickMs64();
            auto clean = std::async(std::launch::async, [&] { return qxds_clean(h_, 20); });
            if (clean.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
                ADD_FAILURE() << "the clean is still running";
                device.Stop();
            }
            EXPECT_GT(clean.get(), 0u);
            const uint64_t took = platform::GetTickMs64() - start;
            std::printf("[ clean    ] %s%s: limit 20 + 300 ms, returned after %llu ms\n", c.what,
                        busy ? " (busy)" : " (idle)", static_cast<unsigned long long>(took));
            EXPECT_EQ(qxds_is_open(h_), 1);
            device.Stop();
            qxds_close(h_);
        }
    }
}

TEST_F(SerialStream, CloseOnAnIdleHandleReturnsAtOnce) {
    qxds_close(h_);
    EXPECT_EQ(qxds_is_open(h_), 0);
    qxds_destory(nullptr);
}
