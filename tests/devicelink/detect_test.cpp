// Serial settings detection: against a responder on a real pseudo-terminal for the
// rates, and through a made-up line for what a pseudo-terminal cannot carry
// (parity, framing errors, the framed and old-protocol stages).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "devicelink/Detect.h"
#include "platform/Tick.h"
#include "support/DeviceLinkFixture.h"

using namespace dltest;
using namespace devicelink;

namespace {

// A device on the master side of a pty: answers "?" with "!" and the framed query
// with the framed answer, but only while the line runs at its rate.
class Responder {
public:
    Responder(Pty& pty, uint32_t baud) : pty_(pty), baud_(baud), thread_([this] { Run(); }) {}
    ~Responder() {
        stop_ = true;
        thread_.join();
    }

private:
    void Run() {
        std::string pending;
        while (!stop_) {
            struct pollfd p {pty_.Master(), POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[256];
            ssize_t n = read(pty_.Master(), buffer, sizeof buffer);
            if (n <= 0) continue;
            pending.append(buffer, static_cast<size_t>(n));
            while (!pending.empty()) {
                if (pending[0] == '?') {
                    pending.erase(0, 1);
                    if (pty_.Baud() == baud_) pty_.Write("!");
                } else if (pending[0] == '\x7e') {
                    if (pending.size() < 13) break;
                    pending.erase(0, 13);
                    if (pty_.Baud() == baud_) pty_.Write(std::string("\x02\x01" "0000@___?\x05;\x03", 14));
                } else {
                    pending.erase(0, 1);
                }
            }
        }
    }
    Pty& pty_;
    uint32_t baud_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class DetectOnPty : public DeviceLinkTest {};

qxds_serial_port PlainPort(uint16_t number) {
    qxds_serial_port p{};
    p.port = number;
    p.kind = QXDS_PORT_PLAIN;
    return p;
}

}  // namespace

TEST_F(DetectOnPty, FindsDevicesAtTheirRatesAndReportsHeldPorts) {
    Pty at38400, at9600, silent, held;
    MapPort(11, at38400.SlavePath());
    MapPort(12, at9600.SlavePath());
    MapPort(13, silent.SlavePath());
    MapPort(14, held.SlavePath());
    Responder r1(at38400, 38400), r2(at9600, 9600);

    qxds_handle* holder = qxds_create();
    qxds_com_settings s = ComSettings(14, 9600);
    ASSERT_EQ(qxds_open_com(holder, &s, nullptr), 1);

    qxds_serial_port ports[] = {PlainPort(11), PlainPort(12), PlainPort(13), PlainPort(14), PlainPort(15)};
    EXPECT_EQ(qxds_detect_serial_settings(ports, 5, 50), 5u);
    qxds_destory(holder);

    struct Expect { uint32_t baud; uint8_t status; } expected[] = {{38400, 0}, {9600, 0}, {0, 0}, {0, 5}, {0, 2}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(ports[i].port);
        EXPECT_EQ(ports[i].baud, expected[i].baud);
        EXPECT_EQ(ports[i].status, expected[i].status);
        EXPECT_EQ(ports[i].byte_size, 8u);
        EXPECT_EQ(ports[i].stop_bits, 0u);
    }
    EXPECT_EQ(qxds_detect_serial_settings(nullptr, 3, 100), 0u);
}

namespace {

// A made-up device behind a made-up line.
struct FakeDevice {
    uint32_t baud = 9600;
    uint8_t probeParity = 2;       // the parity at which "?" is answered
    bool answersAnyParity = false; // answers "?" at the right rate whatever the parity
    bool lineErrorOnAnswer = false;
    int framedStop = -1, framedParity = -1;  // where the framed query gets the framed answer
    bool framedAnswersOld = false;           // answers the framed query with "!"
    int oldStop = -1, oldParity = -1;        // where the old-protocol query is answered
    uint32_t openError = 0;
    bool neverDry = false;                   // sends faster than the port is read: every read finds bytes
    const std::atomic<bool>* quiet = nullptr; // set: the never-dry device stops
};

class FakeLine : public IDetectLine {
public:
    FakeLine(FakeDevice& d, std::vector<std::pair<uint32_t, uint8_t>>& probes, std::vector<uint32_t>& times)
        : d_(d), probes_(probes), times_(times) {}
    uint32_t Open(uint32_t) override {
        open_ = d_.openError == 0;
        return d_.openError;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool SetLine(uint32_t baud, uint8_t stop, uint8_t parity) override {
        baud_ = baud;
        stop_ = stop;
        parity_ = parity;
        return true;
    }
    bool QueueStatus(uint32_t& queued, bool& lineError) override {
        queued = static_cast<uint32_t>(queue_.size());
        lineError = lineError_;
        lineError_ = false;
        return true;
    }
    uint32_t ReadNow(uint8_t* b, uint32_t size) override { return Take(b, size); }
    uint32_t ReadTimed(uint8_t* b, uint32_t size, uint32_t ms) override {
        times_.push_back(ms);
        return Take(b, size);
    }
    bool Write(const uint8_t* bytes, uint32_t n) override {
        std::string w(reinterpret_cast<const char*>(bytes), n);
        if (w == "?") {
            probes_.emplace_back(baud_, parity_);
            if (baud_ == d_.baud && (d_.answersAnyParity || parity_ == d_.probeParity)) {
                Put("!");
                lineError_ = d_.lineErrorOnAnswer;
            }
        } else if (n == 13 && bytes[0] == 0x7E) {
            if (baud_ != d_.baud) return true;
            if (d_.framedAnswersOld) Put("!");
            else if (stop_ == d_.framedStop && parity_ == d_.framedParity)
                Put(std::string("\x02\x01" "0000@___?\x05;\x03", 14));
        } else if (n == 10 && bytes[0] == 0x7E) {
            if (baud_ == d_.baud && stop_ == d_.oldStop && parity_ == d_.oldParity)
                Put(std::string("\x02\x00\x00\x03" "abcd", 8));
        }
        return true;
    }

private:
    void Put(const std::string& s) { queue_.insert(queue_.end(), s.begin(), s.end()); }
    uint32_t Take(uint8_t* b, uint32_t size) {
        if (d_.neverDry && !(d_.quiet && *d_.quiet)) {
            std::fill(b, b + size, 'z');
            return size;
        }
        uint32_t n = 0;
        while (n < size && !queue_.empty()) {
            b[n++] = static_cast<uint8_t>(queue_.front());
            queue_.pop_front();
        }
        return n;
    }
    FakeDevice& d_;
    std::vector<std::pair<uint32_t, uint8_t>>& probes_;
    std::vector<uint32_t>& times_;
    bool open_ = false;
    uint32_t baud_ = 0;
    uint8_t stop_ = 0, parity_ = 0;
    bool lineError_ = false;
    std::deque<char> queue_;
};

struct Outcome {
    qxds_serial_port record;
    std::vector<std::pair<uint32_t, uint8_t>> probes;
    std::vector<uint32_t> times;
};

Outcome Detect(FakeDevice device, DetectContext context = {}, uint8_t kind = QXDS_PORT_PLAIN) {
    Outcome o{};
    o.record.port = 3;
    o.record.kind = kind;
    FakeLine line(device, o.probes, o.times);
    DetectPort(line, o.record, context);
    return o;
}

}  // namespace

TEST(DetectLine, SweepOrder) {
    struct Case { uint32_t baud; uint8_t parity; uint32_t seq; size_t attempts; } cases[] = {
        {9600, 2, 0, 4},   {9600, 2, 1, 4},  {57600, 2, 0, 12}, {57600, 2, 1, 6},
        {115200, 0, 0, 1}, {1200, 0, 0, 11}, {1200, 2, 0, 18},  {1200, 2, 1, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baud << " parity " << int(c.parity) << " seq " << c.seq);
        FakeDevice d;
        d.baud = c.baud;
        d.probeParity = c.parity;
        DetectContext ctx;
        ctx.seq_detect = c.seq;
        Outcome o = Detect(d, ctx);
        EXPECT_EQ(o.probes.size(), c.attempts);
        EXPECT_EQ(o.record.baud, c.baud);
    }
}

TEST(DetectLine, FramedAndOldProtocolStages) {
    // The framed answer at two stop bits and odd parity is stored.
    FakeDevice framed;
    framed.baud = 115200;
    framed.probeParity = 0;
    framed.framedStop = 2;
    framed.framedParity = 1;
    Outcome o = Detect(framed);
    EXPECT_EQ(o.record.baud, 115200u);
    EXPECT_EQ(o.record.stop_bits, 2u);
    EXPECT_EQ(o.record.parity, 1u);

    // "!" to the framed query with DetectOld 0: the rate stays, the framing is not refined.
    FakeDevice old;
    old.baud = 19200;
    old.probeParity = 0;
    old.framedAnswersOld = true;
    old.oldStop = 2;
    old.oldParity = 2;
    o = Detect(old);
    EXPECT_EQ(o.record.baud, 19200u);
    EXPECT_EQ(o.record.stop_bits, 0u);
    EXPECT_EQ(o.record.parity, 0u);

    // With DetectOld 1 the old-protocol stage finds two stop bits and even parity.
    DetectContext ctx;
    ctx.detect_old = 1;
    o = Detect(old, ctx);
    EXPECT_EQ(o.record.baud, 19200u);
    EXPECT_EQ(o.record.stop_bits, 2u);
    EXPECT_EQ(o.record.parity, 2u);

    // A parity or framing error after a no-parity answer makes the parity even.
    FakeDevice noisy;
    noisy.baud = 115200;
    noisy.answersAnyParity = true;
    noisy.lineErrorOnAnswer = true;
    noisy.framedStop = 0;
    noisy.framedParity = 0;  // never reached: the framed stage starts at even parity
    o = Detect(noisy);
    EXPECT_EQ(o.record.baud, 115200u);
    EXPECT_EQ(o.record.parity, 0u);
    noisy.framedParity = 2;
    o = Detect(noisy);
    EXPECT_EQ(o.record.parity, 2u);
}

TEST(DetectLine, ProbeTimesAndVirtualPorts) {
    EXPECT_EQ(ClampProbeTimeout(0), 50u);
    EXPECT_EQ(ClampProbeTimeout(10), 50u);
    EXPECT_EQ(ClampProbeTimeout(5000), 2000u);
    EXPECT_EQ(ClampProbeTimeout(100), 100u);

    FakeDevice silent;
    silent.baud = 1;
    DetectContext ctx;
    ctx.probe_timeout_ms = 10;
    Outcome o = Detect(silent, ctx);
    EXPECT_EQ(o.probes.size(), 18u);
    EXPECT_EQ(o.record.baud, 0u);
    // The first probe at 115200: T + 4 + 4 * (10000 / 115200) = 54; at 1200: 50 + 4 + 32 = 86.
    EXPECT_NE(std::find(o.times.begin(), o.times.end(), 54u), o.times.end());
    EXPECT_NE(std::find(o.times.begin(), o.times.end(), 86u), o.times.end());

    // A null-modem or USB virtual port is tried at 115200 only, for at least 300 ms.
    FakeDevice v;
    v.baud = 115200;
    v.probeParity = 0;
    for (uint8_t kind : {uint8_t(QXDS_PORT_NULL_MODEM), uint8_t(QXDS_PORT_USB_SERIAL)}) {
        o = Detect(v, ctx, kind);
        EXPECT_EQ(o.probes, (std::vector<std::pair<uint32_t, uint8_t>>{{115200, 0}}));
        EXPECT_EQ(o.record.baud, 115200u);
        EXPECT_NE(std::find(o.times.begin(), o.times.end(), 300u), o.times.end());
    }

    FakeDevice busy;
    busy.openError = 5;
    o = Detect(busy);
    EXPECT_EQ(o.record.status, 5u);
    EXPECT_TRUE(o.probes.empty());
}

TEST(DetectLine, PortThatNeverRunsDryIsLeft) {
    // Dropping what is queued ends although more is always there; the noise answers
    // no probe, and the drains that are limited by time take their limit (3 s).
    std::atomic<bool> quiet{false};
    FakeDevice noisy;
    noisy.neverDry = true;
    noisy.quiet = &quiet;
    auto detection = std::async(std::launch::async, [&] { return Detect(noisy); });
    if (detection.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the detection is still running";
        quiet = true;
    }
    const Outcome o = detection.get();
    EXPECT_EQ(o.record.baud, 0u);
    EXPECT_EQ(o.record.status, 0u);
    EXPECT_EQ(o.probes.size(), 18u);
}

TEST(DetectLine, SixteenThreadsShareTwentyPorts) {
    std::mutex lock;
    int lines = 0;
    FakeDevice silent;
    silent.baud = 1;
    std::vector<std::pair<uint32_t, uint8_t>> probes;
    std::vector<uint32_t> times;
    std::mutex probeLock;
    struct Locked : IDetectLine {
        FakeLine inner;
        std::mutex& m;
        Locked(FakeDevice& d, std::vector<std::pair<uint32_t, uint8_t>>& p, std::vector<uint32_t>& t, std::mutex& m)
            : inner(d, p, t), m(m) {}
        uint32_t Open(uint32_t port) override { std::lock_guard<std::mutex> g(m); return inner.Open(port); }
        void Close() override { inner.Close(); }
        bool IsOpen() const override { return inner.IsOpen(); }
        bool SetLine(uint32_t b, uint8_t s, uint8_t p) override { return inner.SetLine(b, s, p); }
        bool QueueStatus(uint32_t& q, bool& e) override { return inner.QueueStatus(q, e); }
        uint32_t ReadNow(uint8_t* b, uint32_t n) override { return inner.ReadNow(b, n); }
        uint32_t ReadTimed(uint8_t* b, uint32_t n, uint32_t ms) override {
            std::lock_guard<std::mutex> g(m);
            return inner.ReadTimed(b, n, ms);
        }
        bool Write(const uint8_t* b, uint32_t n) override { std::lock_guard<std::mutex> g(m); return inner.Write(b, n); }
    };
    SetDetectLineFactory([&](bool) -> std::unique_ptr<IDetectLine> {
        std::lock_guard<std::mutex> g(lock);
        ++lines;
        return std::make_unique<Locked>(silent, probes, times, probeLock);
    });
    std::vector<qxds_serial_port> ports(20);
    for (uint16_t i = 0; i < 20; ++i) ports[i].port = static_cast<uint16_t>(i + 1);
    EXPECT_EQ(qxds_detect_serial_settings(ports.data(), 20, 100), 20u);
    SetDetectLineFactory(nullptr);
    EXPECT_EQ(lines, 16);
    EXPECT_EQ(probes.size(), 20u * 18u);
}
