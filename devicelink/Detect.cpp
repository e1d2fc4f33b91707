#include "devicelink/Detect.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "devicelink/Log.h"
#include "devicelink/OpenError.h"
#include "devicelink/Settings.h"
#include "platform/SerialPort.h"
#include "platform/Tick.h"

namespace devicelink {

namespace {

constexpr uint32_t kRates[] = {115200, 9600, 57600, 38400, 19200, 14400, 4800, 2400, 1200};
constexpr uint8_t kShortProbe = 0x3F, kShortAnswer = 0x21;
constexpr uint8_t kFramedQuery[] = {0x7E, 0x01, 0x30, 0x30, 0x30, 0x30, 0x40, 0x5F, 0x5F, 0x5F, 0x3F, 0x3B, 0x03};
constexpr uint8_t kFramedAnswer[] = {0x02, 0x01, 0x30, 0x30, 0x30, 0x30, 0x40, 0x5F, 0x5F, 0x5F, 0x3F, 0x05, 0x3B, 0x03};
constexpr uint8_t kOldQuery[] = {0x7E, 0x00, 0x00, 0x05, 0x33, 0x48, 0x30, 0x34, 0x30, 0xB5};

// A port whose device sends faster than it is read never runs dry: dropping "what is
// queued" takes no more than a tty's input buffer holds, so that such a device
// cannot hold its detection thread.
constexpr uint32_t kQueuedMax = 4096;

template <class ReadNow>
void DropQueued(ReadNow readNow) {
    uint8_t scratch[512];
    for (uint32_t dropped = 0; dropped < kQueuedMax;) {
        const uint32_t n = readNow(scratch, sizeof scratch);
        if (n == 0) break;
        dropped += n;
    }
}

class SystemLine : public IDetectLine {
public:
    explicit SystemLine(bool polling) : polling_(polling) {}

    uint32_t Open(uint32_t port) override {
        std::string path = PortDevicePath(port);
        int e = path.empty() ? ENOENT : port_.Open(path);
        if (e != 0) {
            QXLOG(2, "CreateFile %s Error. ErrorCode:%u", path.c_str(), static_cast<unsigned>(e));
            return MapOpenError(e);
        }
        platform::SerialErrors errors;
        if (port_.ErrorCounts(errors)) last_ = errors;
        DropQueued([this](uint8_t* b, uint32_t n) { return ReadNow(b, n); });
        return 0;
    }
    void Close() override { port_.Close(); }
    bool IsOpen() const override { return port_.IsOpen(); }

    bool SetLine(uint32_t baud, uint8_t stopBits, uint8_t parity) override {
        platform::SerialLine line;
        line.baud = baud;
        line.byteSize = 8;
        line.stopBits = stopBits;
        line.parity = parity;
        line.parityCheck = parity != 0;
        return port_.Apply(line);
    }

    bool QueueStatus(uint32_t& queued, bool& lineError) override {
        lineError = false;
        if (!port_.QueuedIn(queued)) return false;
        platform::SerialErrors errors;
        if (port_.ErrorCounts(errors)) {
            lineError = errors.parity != last_.parity || errors.frame != last_.frame;
            last_ = errors;
        }
        return true;
    }

    uint32_t ReadNow(uint8_t* buffer, uint32_t size) override {
        if (!port_.IsOpen() || size == 0) return 0;
        ssize_t n = ::read(port_.Fd(), buffer, size);
        return n > 0 ? static_cast<uint32_t>(n) : 0;
    }

    uint32_t ReadTimed(uint8_t* buffer, uint32_t size, uint32_t timeMs) override {
        uint32_t got = 0;
        const uint64_t start = platform::GetTickMs64();
        if (polling_) {
            // Looks at the queue every 10 ms for the whole time, as a probe is timed.
            do {
                platform::SleepMs(10);
                if (got < size) got += ReadNow(buffer + got, size - got);
            } while (platform::GetTickMs64() - start <= timeMs);
            return got;
        }
        while (got < size) {
            uint64_t elapsed = platform::GetTickMs64() - start;
            if (elapsed >= timeMs || !port_.IsOpen()) break;
            struct pollfd p {port_.Fd(), POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(timeMs - elapsed)) <= 0) break;
            uint32_t n = ReadNow(buffer + got, size - got);
            if (n == 0 && (p.revents & (POLLHUP | POLLERR))) break;
            got += n;
        }
        return got;
    }

    bool Write(const uint8_t* bytes, uint32_t length) override {
        if (!port_.IsOpen()) return false;
        // The port's write time-outs: 2000 ms and 20 ms a byte.
        size_t n = platform::WriteWithStallLimit(port_.Fd(), bytes, length, 2000 + 20 * length);
        if (n != length) {
            QXLOG(2, "Write Failed. Close hfile.");
            port_.Close();
            return false;
        }
        return true;
    }

private:
    bool polling_;
    platform::CSerialPort port_;
    platform::SerialErrors last_;
};

std::mutex g_factoryLock;
DetectLineFactory g_factory;

std::unique_ptr<IDetectLine> MakeLine(bool polling) {
    std::lock_guard<std::mutex> lock(g_factoryLock);
    if (g_factory) return g_factory(polling);
    return std::make_unique<SystemLine>(polling);
}

void ResetRecord(qxds_serial_port& r) {
    r.baud = 0;
    r.byte_size = 8;
    r.stop_bits = 0;
    r.parity = 0;
    r.flow = 0;
    r.status = 0;
}

// Reads windows of up to 512 bytes until one brings nothing or maxMs passed.
void Drain(IDetectLine& line, uint32_t firstMs, uint32_t nextMs, uint32_t maxMs) {
    uint8_t scratch[512];
    const uint64_t start = platform::GetTickMs64();
    uint32_t window = firstMs;
    while (line.ReadTimed(scratch, sizeof scratch, window) > 0 && platform::GetTickMs64() - start < maxMs)
        window = nextMs;
}

void DiscardQueued(IDetectLine& line) {
    DropQueued([&line](uint8_t* b, uint32_t n) { return line.ReadNow(b, n); });
}

bool ShortProbe(IDetectLine& line, uint32_t timeMs) {
    DiscardQueued(line);
    if (!line.Write(&kShortProbe, 1)) return false;
    uint8_t answer = 0;
    return line.ReadTimed(&answer, 1, timeMs) == 1 && answer == kShortAnswer;
}

}  // namespace

void SetDetectLineFactory(DetectLineFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryLock);
    g_factory = std::move(factory);
}

uint32_t ClampProbeTimeout(uint32_t ms) { return std::clamp<uint32_t>(ms, 50, 2000); }

void SweepAttempt(uint32_t i, bool sequential, uint32_t& baud, uint8_t& parity) {
    if (sequential) {
        baud = kRates[i / 2];
        parity = (i % 2) ? 2 : 0;
    } else if (i < 4) {
        baud = kRates[i / 2];
        parity = (i % 2) ? 2 : 0;
    } else if (i <= 10) {
        baud = kRates[i - 2];
        parity = 0;
    } else {
        baud = kRates[i - 9];
        parity = 2;
    }
}

bool DetectPort(IDetectLine& line, qxds_serial_port& record, const DetectContext& context) {
    const uint32_t T = ClampProbeTimeout(context.probe_timeout_ms);
    char tag[48];
    std::snprintf(tag, sizeof tag, "[%04X COM%u]", static_cast<unsigned>(gettid()) & 0xFFFF, record.port);
    ResetRecord(record);
    if (line.IsOpen()) line.Close();
    QXLOG(5, "%s Try to open", tag);
    uint32_t code = line.Open(record.port);
    if (code != 0) {
        QXLOG(2, "%s Failed to open, Error:%u", tag, code);
        record.status = static_cast<uint8_t>(code);
        return false;
    }
    QXLOG(5, "%s clean data beg", tag);
    Drain(line, 50, 20, 3000);

    if (record.kind == QXDS_PORT_NULL_MODEM || record.kind == QXDS_PORT_USB_SERIAL) {
        QXLOG(5, "%s Virtual Serial Port", tag);
        if (!line.SetLine(115200, 0, 0)) {
            record.status = 1;
            return false;
        }
        if (ShortProbe(line, std::max<uint32_t>(300, T))) {
            QXLOG(5, "%s baudrate = 115200", tag);
            record.baud = 115200;
        }
        QXLOG(5, "%s Virtual Serial Port End", tag);
        return record.baud != 0;
    }

    uint32_t B = 0;
    uint8_t P = 0;
    for (uint32_t i = 0; i < 18; ++i) {
        uint32_t rate;
        uint8_t parity;
        SweepAttempt(i, context.seq_detect == 1, rate, parity);
        if (!line.SetLine(rate, 0, parity)) {
            record.status = 1;
            QXLOG(2, "%s Error: failed to change BaudRate:%u parity:%u", tag, rate, parity);
            return false;
        }
        if (ShortProbe(line, T + 4 + 4 * (10000 / rate))) {
            B = rate;
            P = parity;
            break;
        }
    }
    if (B == 0) return false;

    uint32_t queued = 0;
    bool lineError = false;
    if (P == 0 && line.QueueStatus(queued, lineError) && lineError) P = 2;

    QXLOG(5, "%s Extra detect", tag);
    {
        uint8_t scratch[512];
        const uint64_t start = platform::GetTickMs64();
        while (line.ReadTimed(scratch, sizeof scratch, 20) == sizeof scratch &&
               platform::GetTickMs64() - start < 20) {}
    }
    record.baud = B;
    QXLOG(5, "detect stopbits and paritys. Current BaudRate:%u parity:%u\n", B, P);

    auto bitTime = [&](uint8_t S) { return ((10 + (P != 0 ? 1 : 0) + (S == 2 ? 1 : 0)) * 1000 / B + 1); };
    bool answeredOld = false;
    std::vector<uint8_t> reply(4096);
    for (uint8_t S : {uint8_t(0), uint8_t(2)}) {
        for (uint8_t p = P; p <= 2; ++p) {
            QXLOG(5, "Change to parity:%u  stopbits:%u\n", p, S);
            if (!line.SetLine(B, S, p)) return false;
            Drain(line, 2, 2, 2);
            if (!line.Write(kFramedQuery, sizeof kFramedQuery)) return false;
            uint32_t n = line.ReadTimed(reply.data(), 4096, bitTime(S) * 32 + T);
            if (n == 0) continue;
            if ((n == 1 && reply[0] == kShortAnswer) || (n == 2 && reply[0] == 0x15 && reply[1] == kShortAnswer)) {
                answeredOld = true;
                if (context.detect_old == 1 || context.detect_old == 3) break;  // next S
                return true;
            }
            if (n == sizeof kFramedAnswer && std::memcmp(reply.data(), kFramedAnswer, n) == 0) {
                record.stop_bits = S;
                record.parity = p;
                return true;
            }
            break;  // anything else: next S
        }
    }
    if (!answeredOld) return true;

    for (uint8_t S : {uint8_t(0), uint8_t(2)}) {
        for (uint8_t p = P; p <= 2; ++p) {
            QXLOG(5, "--- Change to parity:%u  stopbits:%u\n", p, S);
            if (!line.SetLine(B, S, p)) return true;
            if (!line.Write(kOldQuery, sizeof kOldQuery)) return true;
            const uint32_t time = T + 24 * bitTime(S);
            uint8_t head[4] = {};
            if (line.ReadTimed(head, 4, time) == 4 && head[0] == 0x02 && head[1] == 0x00) {
                uint32_t L = (static_cast<uint32_t>(head[2]) << 8) | head[3];
                if (L + 1 <= 4096) line.ReadTimed(reply.data(), L + 1, time);
                else Drain(line, time, time, time);
                record.stop_bits = S;
                record.parity = p;
                return true;
            }
        }
    }
    return true;
}

}  // namespace devicelink

using namespace devicelink;

extern "C" QXDS_API uint32_t qxds_detect_serial_settings(qxds_serial_port* ports, uint32_t count,
                                                         uint32_t probe_timeout_ms) {
    if (!ports || count == 0) return 0;
    for (uint32_t i = 0; i < count; ++i) ResetRecord(ports[i]);
    DetectContext context;
    context.probe_timeout_ms = probe_timeout_ms;
    context.detect_old = static_cast<uint32_t>(ReadLibrarySetting("DetectOld", 0));
    context.seq_detect = static_cast<uint32_t>(ReadLibrarySetting("SeqDetect", 0));
    context.polling = ReadLibrarySetting("NoPollingRead", 0) == 0;
    QXLOG(5, "PollingRead:%u", context.polling ? 1u : 0u);

    std::mutex lock;
    uint32_t cursor = 0;
    auto worker = [&] {
        std::unique_ptr<IDetectLine> line = MakeLine(context.polling);
        for (;;) {
            qxds_serial_port* record;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (cursor >= count) break;
                record = &ports[cursor++];
            }
            QXLOG(5, "Detect COM%u ---{{{", record->port);
            DetectPort(*line, *record, context);
            QXLOG(5, "Detect COM%u ---}}}", record->port);
        }
        if (line->IsOpen()) line->Close();
    };
    std::vector<std::thread> threads;
    for (uint32_t i = 0; i < std::min<uint32_t>(count, 16); ++i) {
        try {
            threads.emplace_back(worker);
        } catch (...) {
            break;
        }
    }
    if (threads.empty()) return 0;
    for (auto& t : threads) t.join();
    QXLOG(5, "detect ports:%u end", count);
    return count;
}
