#include "devicelink/Stream.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "devicelink/Log.h"
#include "devicelink/OpenError.h"
#include "devicelink/OpenPaths.h"
#include "devicelink/Settings.h"
#include "platform/HidDevice.h"
#include "platform/SerialPort.h"
#include "platform/Tick.h"

// Flag bits of the serial settings (the control block's).
namespace {
constexpr uint32_t kBinary = 0x0001, kParityCheck = 0x0002, kCtsOut = 0x0004, kDsrOut = 0x0008,
                   kDtrEnable = 0x0010, kDtrHandshake = 0x0020, kXoffContinue = 0x0080,
                   kXonOut = 0x0100, kXonIn = 0x0200, kErrorChar = 0x0400, kRtsEnable = 0x1000,
                   kRtsHandshake = 0x2000;
constexpr uint32_t kKeep = 0xFFFFFFFFu;
constexpr uint8_t kPosEnable[2] = {0xFE, 0x01};
constexpr uint8_t kPosDisable[2] = {0xFE, 0x00};

bool IsReportKind(uint32_t kind) { return kind == 2 || kind == 3; }
}  // namespace

qxds_handle::qxds_handle() {
    stop_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

qxds_handle::~qxds_handle() {
    if (stop_fd >= 0) ::close(stop_fd);
}

namespace devicelink {

namespace {

// The hidraw node behind an interface path, for the failure report ("" when none).
std::string HidrawNodeOf(const std::string& interfacePath) {
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string wanted = lower(interfacePath);
    for (const auto& info : platform::ListHidraw())
        if (lower(info.interfacePath) == wanted) return info.node;
    return {};
}

platform::SerialLine LineOf(const CommState& s) {
    platform::SerialLine line;
    line.baud = s.baud;
    line.byteSize = s.byte_size;
    line.stopBits = s.stop_bits;
    line.parity = s.parity;
    line.parityCheck = (s.flags & kParityCheck) != 0;
    line.rtsCts = (s.flags & (kCtsOut | kRtsHandshake)) != 0;
    line.xonOut = (s.flags & kXonOut) != 0;
    line.xonIn = (s.flags & kXonIn) != 0;
    line.dtr = (s.flags & (kDtrEnable | kDtrHandshake)) != 0;
    line.rts = (s.flags & (kRtsEnable | kRtsHandshake)) != 0;
    return line;
}

CommState StateOf(const platform::SerialLine& line) {
    CommState s;
    s.baud = line.baud;
    s.byte_size = line.byteSize;
    s.stop_bits = line.stopBits;
    s.parity = line.parity;
    s.flags = kBinary | kDtrEnable | kRtsEnable;
    if (line.parityCheck) s.flags |= kParityCheck;
    if (line.rtsCts) s.flags = (s.flags & ~kRtsEnable) | kCtsOut | kRtsHandshake;
    if (line.xonOut) s.flags |= kXonOut;
    if (line.xonIn) s.flags |= kXonIn;
    return s;
}

// Applies a control block to the open port and keeps it when the port takes it.
bool ApplyCommState(qxds_handle* h, const CommState& s) {
    if (!h->serial || !h->serial->IsOpen()) return false;
    if (!h->serial->Apply(LineOf(s))) return false;
    h->comm_state = s;
    return true;
}

// Closes the device; the caller holds io_lock (or no reader loop runs).
void CloseDeviceLocked(qxds_handle* h) {
    if (h->device.load() < 0) return;
    if (h->pos_enabled.load() && h->hid) {
        h->hid->SetFeature(kPosDisable, sizeof kPosDisable);
        h->pos_enabled = 0;
        platform::SleepMs(50);
    }
    if (h->serial) h->serial->Close();
    if (h->hid) h->hid->Close();
    h->device = -1;
}

void ReaderLoop(qxds_handle* h) {
    const uint32_t kind = h->kind.load();
    const bool reports = IsReportKind(kind);
    const int fd = h->device.load();
    QXLOG(5, "Running read thread");
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[65536]);
    while (buffer) {
        struct pollfd p[2] = {{fd, POLLIN, 0}, {h->stop_fd, POLLIN, 0}};
        QXLOG(6, "Begin to wait readfile to finish");
        int r = ::poll(p, 2, -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            QXLOG(2, "Error WaitForMultipleObjects result:%u", static_cast<unsigned>(errno));
            break;
        }
        if (p[1].revents) {
            QXLOG(5, "ExitThreadEvent: Prepare to stop read_thread. CancelIo.");
            break;
        }
        if (!p[0].revents) continue;
        // A report device hands over one whole report per read.
        ssize_t n = ::read(fd, buffer.get(), 65536);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            QXLOG(2, "ReadFile Error:%u", static_cast<unsigned>(errno));
            break;
        }
        if (n == 0) {
            // End of file: the device or its peer is gone; reading on would only spin.
            QXLOG(2, "ReadError: mode:%u get zero bytes.", kind);
            break;
        }
        if (!reports) {
            QXLOG(6, "recv:%u", static_cast<unsigned>(n));
            h->ring.Put(buffer.get(), static_cast<uint32_t>(n));
            continue;
        }
        const uint8_t* report = buffer.get();
        if (n != 64 || report[0] != 2 || report[1] > 62) {
            QXLOG(2, "ReadError: hid-pos: read:%u/%u, report: id:%u len:%u extra:%u", static_cast<unsigned>(n), 64u,
                  report[0], n > 1 ? report[1] : 0u, report[n - 1]);
            break;
        }
        if (report[1] > 0) h->ring.Put(report + 2, report[1]);
        else QXLOG(2, "ReadError: hid-pos: read:%u/%u, report: id:%u  get zero bytes.", 64u, 64u, report[0]);
    }
    QXLOG(5, "Ensure hfile is not used by others");
    std::lock_guard<std::mutex> lock(h->io_lock);
    if (kind == 10 && h->use_comm_event.load()) QXLOG(4, "%s=0x%08x", "Close COM", static_cast<unsigned>(fd));
    else QXLOG(5, "%s=0x%08x", "Close", static_cast<unsigned>(fd));
    CloseDeviceLocked(h);
    QXLOG(5, "Read_thread stoped. ");
}

void DrainStopFd(qxds_handle* h) {
    uint64_t v;
    while (::read(h->stop_fd, &v, sizeof v) > 0) {}
}

void StartReader(qxds_handle* h) {
    h->start_event.Set();
    h->ready_event.Wait();
}

}  // namespace

void WorkerMain(qxds_handle* h) {
    for (;;) {
        h->ready_event.Reset();
        h->idle_event.Set();
        h->start_event.Wait();
        if (h->quit_event.IsSet()) return;
        h->ring.Reset();
        h->start_event.Reset();
        h->stop_event.Reset();
        DrainStopFd(h);
        h->idle_event.Reset();
        h->ready_event.Set();
        ReaderLoop(h);
        h->ring.DataEvent().Set();
    }
}

bool IsOpen(const qxds_handle* h) { return h && h->device.load() >= 0; }

uint32_t SerialPortOf(const qxds_handle* h) { return h && h->kind.load() == 10 ? h->com_port : 0; }

void StopReader(qxds_handle* h) {
    h->stop_event.Set();
    uint64_t one = 1;
    [[maybe_unused]] ssize_t w = ::write(h->stop_fd, &one, sizeof one);
    if (h->worker_running) h->idle_event.Wait();
}

bool SetupCom(qxds_handle* h, uint32_t baud, uint32_t byteSize, uint32_t stopBits, uint32_t parity,
              uint32_t flow) {
    std::lock_guard<std::mutex> lock(h->io_lock);
    if (!IsOpen(h) || h->kind.load() != 10 || baud == 0) return false;
    if (byteSize != kKeep && (byteSize < 4 || byteSize > 8)) return false;
    if (parity != kKeep && parity > 4) return false;
    if (flow != kKeep && flow > 2) return false;
    CommState s = h->comm_state;
    s.flags &= ~0x4840u;
    s.flags |= kBinary | kXoffContinue;
    if (baud != kKeep) s.baud = baud;
    if (byteSize != kKeep) s.byte_size = static_cast<uint8_t>(byteSize);
    if (stopBits != kKeep) s.stop_bits = static_cast<uint8_t>(stopBits);
    if (parity != kKeep) {
        s.flags |= kParityCheck;
        s.parity = static_cast<uint8_t>(parity);
    }
    if (s.parity != 0) s.flags &= ~kErrorChar;
    if (flow != kKeep) {
        s.flags &= ~0x333Cu;
        if (flow == 0) s.flags |= kRtsEnable | kDtrEnable;
        else if (flow == 1) s.flags |= kRtsHandshake | kDtrHandshake | kDsrOut | kCtsOut;
        else s.flags |= kRtsEnable | kDtrEnable | kXonIn | kXonOut;
    }
    if (!ApplyCommState(h, s)) return false;
    if (baud != kKeep) h->inter_byte_ms = 154000 / baud + 20;
    return true;
}

bool SetBaudOnly(qxds_handle* h, uint32_t baud) {
    std::lock_guard<std::mutex> lock(h->io_lock);
    if (!IsOpen(h) || h->kind.load() != 10 || baud == 0 || h->comm_state.baud == baud) return false;
    CommState s = h->comm_state;
    s.baud = baud;
    return ApplyCommState(h, s);
}

bool SetLineSettings(qxds_handle* h, uint32_t baud, uint32_t byteSize, uint32_t stopBits, uint32_t parity) {
    std::lock_guard<std::mutex> lock(h->io_lock);
    if (!IsOpen(h) || h->kind.load() != 10) return false;
    CommState s = h->comm_state;
    if (s.baud == baud && s.byte_size == byteSize && s.stop_bits == stopBits && s.parity == parity) return true;
    s.baud = baud;
    s.byte_size = static_cast<uint8_t>(byteSize);
    s.stop_bits = static_cast<uint8_t>(stopBits);
    s.parity = static_cast<uint8_t>(parity);
    return ApplyCommState(h, s);
}

bool RestoreCommState(qxds_handle* h, const CommState& saved) {
    std::lock_guard<std::mutex> lock(h->io_lock);
    if (!IsOpen(h) || h->kind.load() != 10) return false;
    if (saved == h->comm_state) return true;
    return ApplyCommState(h, saved);
}

CommState GetCommState(const qxds_handle* h) { return h->comm_state; }

bool OpenSerial(qxds_handle* h, uint32_t port, uint32_t baud, uint32_t byteSize, uint32_t stopBits,
                uint32_t parity, uint32_t flow, uint32_t* err) {
    if (!h->worker_running) {
        ReportOpenFailure(err, 6, 0, "");
        return false;
    }
    if (IsOpen(h)) {
        ReportOpenFailure(err, 4, 0, "");
        return false;
    }
    h->com_port = port;
    if (port == 0 || port > 65535 || baud == 0) {
        ReportOpenFailure(err, 8, 0, "");
        return false;
    }
    h->kind = 0;
    std::string path = PortDevicePath(port);
    if (!h->serial) h->serial = std::make_unique<platform::CSerialPort>();
    int e = path.empty() ? ENOENT : h->serial->Open(path);
    if (e != 0) {
        ReportOpenFailure(err, MapOpenError(e), e, path);
        QXLOG(2, "%s=%i", "error", static_cast<int>(MapOpenError(e)));
        return false;
    }
    h->device = h->serial->Fd();
    h->kind = 10;
    h->com_port = port;

    const char* failedStep = nullptr;
    uint32_t code = 1;
    platform::SerialLine current;
    if (!h->serial->Current(current)) {
        failedStep = "GetCommState";
    } else {
        h->comm_state = StateOf(current);
        if (!SetupCom(h, baud, byteSize, stopBits, parity, flow)) {
            failedStep = "setup_com";
            // Settings refused before the port saw them are the caller's arguments.
            bool argsBad = (byteSize != kKeep && (byteSize < 4 || byteSize > 8)) ||
                           (parity != kKeep && parity > 4) || (flow != kKeep && flow > 2);
            code = argsBad ? 8 : 1;
        }
    }
    if (failedStep) {
        QXLOG(5, "%s %s", failedStep, "error");
        ReportOpenFailure(err, code, 0, path);
        QXLOG(2, "%s=%i", "error", static_cast<int>(code));
        h->kind = 0;
        QXLOG(4, "%s=0x%08x", "close_file", static_cast<unsigned>(h->device.load()));
        CloseDeviceLocked(h);
        return false;
    }
    // On Linux one poll-driven reader serves both reader forms; the switch is kept for
    // its log lines and for callers that read it back.
    h->use_comm_event = ReadLibrarySetting("UseCommEvent", 0) != 0;
    h->serial->Purge();
    StartReader(h);
    ReportOpenSuccess(err);
    QXLOG(4, "COM%i %s=0x%08x", static_cast<int>(port), "open succ", static_cast<unsigned>(h->device.load()));
    return true;
}

bool OpenUsb(qxds_handle* h, const qxds_usb_device* device, uint32_t openFlag, uint32_t* err, bool recordPath) {
    if (!device) {
        ReportOpenFailure(err, 8, 0, "");
        return false;
    }
    std::u16string path = PathOf(device->path, 254);
    bool recorded = recordPath && RecordOpenPath(path);
    auto fail = [&](uint32_t code, int sysError = 0) {
        ReportOpenFailure(err, code, sysError, sysError != 0 ? HidrawNodeOf(Narrow(path)) : std::string());
        QXLOG(2, "%s=%i", "error", static_cast<int>(code));
        if (recorded) RemoveOpenPath(path);
        return false;
    };
    if (!h->worker_running) return fail(6);
    if (IsOpen(h)) return fail(4);
    if (h->path_recorded) {
        // The stream was lost without a close (a device that restarted): its old path
        // leaves the table now that the handle opens another.
        RemoveOpenPath(PathOf(h->device_record.path, 254));
        h->path_recorded = false;
    }
    h->com_port = 0;
    h->open_flag = openFlag;
    h->kind = 0;
    h->pos_enabled = 0;
    if (!h->hid) h->hid = std::make_unique<platform::CHidDevice>();
    int e = path.empty() ? ENOENT : h->hid->Open(Narrow(path));
    if (e != 0) return fail(MapOpenError(e), e);
    h->device = h->hid->Fd();
    h->device_record = *device;
    h->kind = device->kind;
    if (device->kind == 3) {
        if (!h->hid->SetFeature(kPosEnable, sizeof kPosEnable)) {
            h->kind = 0;
            QXLOG(5, "%s=0x%08x", "close_file", static_cast<unsigned>(h->device.load()));
            CloseDeviceLocked(h);
            return fail(7);
        }
        h->pos_enabled = 1;
        platform::SleepMs(50);
    }
    StartReader(h);
    h->inter_byte_ms = 20;
    // Only a recorded path is ours to clear at close: a full table must not make
    // this close clear another holder's slot.
    h->path_recorded = recorded;
    ReportOpenSuccess(err);
    QXLOG(5, "%s=%x", "open succ", static_cast<unsigned>(h->device.load()));
    return true;
}

namespace {

bool WriteImpl(qxds_handle* h, const uint8_t* bytes, uint32_t length) {
    if (!IsOpen(h)) {
        QXLOG(2, "%s %s", "is_open", "error");
        return false;
    }
    if (length == 0) return true;
    const int fd = h->device.load();
    const uint32_t kind = h->kind.load();
    if (IsReportKind(kind)) {
        for (uint32_t done = 0; done < length;) {
            uint32_t n = std::min<uint32_t>(56, length - done);
            uint8_t report[64] = {};
            report[0] = 4;
            report[1] = static_cast<uint8_t>(n);
            std::memcpy(report + 2, bytes + done, n);
            done += n;
            report[63] = done < length ? 1 : 0;
            if (platform::WriteWithStallLimit(fd, report, sizeof report, 1000) != sizeof report) {
                QXLOG(2, "%s %s", "raw_write", "error");
                return false;
            }
        }
        return true;
    }
    // A serial port that stops taking bytes (flow control held, a wedged driver)
    // must not hold io_lock for ever: the write gives up after serial_stall_ms
    // without progress.
    const uint32_t limit = kind == 10 ? h->serial_stall_ms : 1000;
    for (uint32_t done = 0; done < length;) {
        uint32_t n = std::min<uint32_t>(65536, length - done);
        size_t written = platform::WriteWithStallLimit(fd, bytes + done, n, limit);
        if (written != n) {
            QXLOG(2, "WriteFileError: succ:%u writebytes:%u/%u", 0u, static_cast<unsigned>(written), n);
            QXLOG(2, "%s %s", "raw_write", "error");
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

bool LockedWrite(qxds_handle* h, const uint8_t* bytes, uint32_t length) {
    if (!IsOpen(h)) {
        QXLOG(2, "%s %s", "is_open", "error");
        return false;
    }
    bool ok;
    {
        std::lock_guard<std::mutex> lock(h->io_lock);
        if (!IsOpen(h)) {
            QXLOG(2, "%s %s", "is_open", "error");
            return false;
        }
        ok = WriteImpl(h, bytes, length);
    }
    if (ok) return true;
    StopReader(h);
    QXLOG(2, "%s %s", "write_impl", "error");
    return false;
}

uint32_t ReadCore(qxds_handle* h, uint8_t* buffer, uint32_t size, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs,
                  const uint8_t* pattern, uint32_t patternLength, uint64_t deadline) {
    if (size == 0 || !buffer) return 0;
    uint32_t got = h->ring.Take(buffer, size);
    if (firstTimeoutMs == 0 || got == size) return got;
    uint32_t timeout = firstTimeoutMs;
    const bool usePattern = pattern && patternLength;
    while (got < size) {
        if (!IsOpen(h)) break;
        if (usePattern && got >= patternLength &&
            std::memcmp(buffer + got - patternLength, pattern, patternLength) == 0)
            break;
        uint32_t wait = timeout;
        if (deadline != 0) {
            const uint64_t now = platform::GetTickMs64();
            if (now >= deadline) break;
            wait = static_cast<uint32_t>(std::min<uint64_t>(wait, deadline - now));
        }
        h->ring.DataEvent().Wait(wait);
        uint32_t n = h->ring.Take(buffer + got, size - got);
        if (n == 0) break;
        got += n;
        timeout = nextTimeoutMs == QXDS_NEXT_TIMEOUT_DEFAULT ? h->inter_byte_ms.load() : nextTimeoutMs;
    }
    got += h->ring.Take(buffer + got, size - got);
    return got;
}

uint32_t DrainFor(qxds_handle* h, uint32_t firstTimeoutMs, uint32_t nextTimeoutMs, uint32_t limitMs) {
    // Every read is checked against the limit, not only a short one: a device that
    // keeps sending would otherwise keep the loop going for ever.
    const uint64_t deadline = platform::GetTickMs64() + limitMs;
    uint8_t scratch[4096];
    uint32_t sum = 0;
    for (;;) {
        const uint32_t n = ReadCore(h, scratch, sizeof scratch, firstTimeoutMs, nextTimeoutMs, nullptr, 0, deadline);
        sum += n;
        if (n < sizeof scratch || platform::GetTickMs64() >= deadline) break;
    }
    return sum;
}

namespace {

uint32_t CleanWithin(qxds_handle* h, uint32_t timeoutMs, uint32_t limitMs) {
    const uint32_t held = h->ring.Reset();
    if (timeoutMs == 0) return held;
    return held + DrainFor(h, timeoutMs, h->inter_byte_ms.load(), limitMs);
}

}  // namespace

uint32_t Clean(qxds_handle* h, uint32_t timeoutMs) {
    const uint64_t limit = uint64_t{timeoutMs} + h->clean_limit_ms;
    return CleanWithin(h, timeoutMs, static_cast<uint32_t>(std::min<uint64_t>(limit, 0xFFFFFFFEu)));
}

void DiscardUnwantedData(qxds_handle* h, uint32_t timeoutMs, std::optional<uint32_t> limitMs) {
    const uint32_t n = limitMs ? CleanWithin(h, timeoutMs, *limitMs) : Clean(h, timeoutMs);
    if (n) QXLOG(3, "******** Warning:  Get Unwanted Data, recv:%u  !!!!!!!!!!!!!!!!", n);
}

}  // namespace devicelink
