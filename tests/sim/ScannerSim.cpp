#include "sim/ScannerSim.h"
#include "sim/GiveUp.h"
#include "sim/Pty.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/IniFile.h"

namespace sim {

struct ScannerSim::Link {
    int fd = -1;
    bool network = false;
    bool log = false;
    std::mutex writeLock;
    std::string input;
    std::string answering;  // the request being answered (serving thread only)
    std::atomic<bool> closed{false};
    std::atomic<bool> unread{false};   // the device reads nothing more from it
    std::atomic<bool> idle{false};     // its serving thread has stopped reading
};

namespace {

void ScannerSleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void AppendKey(std::string& text, const std::string& key, const std::string& value) {
    text += key;
    text += ':';
    text += value;
    text += ';';
}

}  // namespace

std::string NetFrame(uint8_t kind, uint8_t type, std::string_view payload) {
    std::string frame = "KORVEX";
    frame += static_cast<char>(kind);
    frame += static_cast<char>(type);
    const uint32_t n = static_cast<uint32_t>(payload.size());
    frame += static_cast<char>(n >> 24);
    frame += static_cast<char>(n >> 16);
    frame += static_cast<char>(n >> 8);
    frame += static_cast<char>(n);
    frame.append(payload);
    return frame;
}

std::string BarcodeItemText(const SimBarcode& code) {
    std::string text;
    auto grade = [&](const std::string& key, int value) {
        for (const auto& out : code.leftOutKeys)
            if (out == key) return;
        AppendKey(text, key, std::to_string(value));
    };
    if (code.grades) {
        static const char* const k29158[] = {"cALL", "cDEC", "cCC", "cCM", "cRM", "cFPD", "cFID",
                                             "cVID", "cAN",  "cGN",  "cUEC", "cPGH", "cPGV", "cMR"};
        for (int i = 0; i < 14; ++i) grade(std::string("BQ29158_") + k29158[i], i);
        static const char* const k15415[] = {"cALL", "cDEC", "cSC", "cMOD", "cRM", "cFPD", "cFID",
                                             "cVID", "cAN",  "cGN", "cUEC", "cPGH", "cPGV"};
        for (int i = 0; i < 13; ++i) grade(std::string("BQ15415_") + k15415[i], 10 + i);
        static const char* const k15416[] = {"cALL", "cDEC", "cEDGE", "cSC", "cMINR",
                                             "cMINE", "cMOD", "cQZ",  "cDCE", "cDEF"};
        for (int i = 0; i < 10; ++i) grade(std::string("BQ15416_") + k15416[i], 20 + i);
    }
    AppendKey(text, "Barcode Symbology ID", std::to_string(code.symbology));
    AppendKey(text, "Barcode PPM", std::to_string(code.ppm));
    AppendKey(text, "Barcode AI", std::to_string(code.ai));
    AppendKey(text, "Barcode Quality", std::to_string(code.quality));
    AppendKey(text, "Barcode Time", code.time);
    if (code.libraryId) AppendKey(text, "CfgLibId", std::to_string(code.libraryId));
    AppendKey(text, "Barcode Length", std::to_string(code.data.size()));
    // The data runs from 13 bytes after the key to the item's last byte.
    text += "Barcode Data:" + code.data + ";";
    return text;
}

namespace {
void AppendItemHeader(std::string& out, uint8_t type, size_t length) {
    out += static_cast<char>(0x10);
    out += static_cast<char>(type);
    out += static_cast<char>(0x00);
    out += static_cast<char>((length >> 8) & 0xFF);
    out += static_cast<char>(length & 0xFF);
}
}  // namespace

std::string OwnResultsPayload(const std::vector<SimBarcode>& codes) {
    std::string total;
    for (const auto& c : codes) total += c.data;
    std::string payload = "Total Barcode Length:" + std::to_string(total.size()) + ";";
    // "Total Barcode Data", a separator, the total data and one more byte: the
    // items start 20 + T bytes after the key.
    payload += "Total Barcode Data:" + total + ";";
    for (const auto& c : codes) {
        std::string item = BarcodeItemText(c);
        AppendItemHeader(payload, 0x21, item.size());
        payload += item;
        payload += '\0';
    }
    return payload;
}

std::string GroupResultsPayload(const std::vector<SimBarcode>& codes, const std::string& ownerSerial) {
    std::string payload;
    for (const auto& c : codes) {
        std::string item;
        AppendKey(item, "Owner SN", ownerSerial);
        AppendKey(item, "Owner MAC", "00:11:22:33:44:55");
        AppendKey(item, "Owner IP", "127.0.0.1");
        AppendKey(item, "Gr Role", "2");
        item += BarcodeItemText(c);
        AppendItemHeader(payload, 0x25, item.size());
        payload += item;
    }
    return payload;
}

std::string LogPayload(int level, const std::string& text) {
    std::string payload;
    AppendKey(payload, "Log Lvl", std::to_string(level));
    AppendKey(payload, "Log Length", std::to_string(text.size()));
    // The text starts 9 bytes after "Log Data" and ends before the payload's last byte.
    return payload + "Log Data:" + text + ";";
}

std::string RfidPacket(const std::vector<std::pair<uint8_t, std::string>>& items) {
    std::string body;
    for (const auto& [id, value] : items) {
        body += static_cast<char>(id);
        body += static_cast<char>(value.size());
        body += value;
    }
    std::string packet = "\xAA\x55\xBB\xCC";
    packet += static_cast<char>((body.size() >> 8) & 0xFF);
    packet += static_cast<char>(body.size() & 0xFF);
    packet += body;
    uint8_t x = 0;
    for (char c : packet) x ^= static_cast<uint8_t>(c);
    packet += static_cast<char>(x);
    return packet;
}

std::string BinaryResultPacket(char kind, std::string_view body, ResultLength length) {
    std::string packet;
    packet += kSTX;
    packet += '\0';
    const bool kindCounted = length == ResultLength::KindAndBody;
    const size_t counted = body.size() + (kindCounted ? 1 : 0);
    packet += static_cast<char>((counted >> 8) & 0xFF);
    packet += static_cast<char>(counted & 0xFF);
    packet += kind;
    packet.append(body);
    // The ';' packet is one byte longer: a 0x00 when the length counts the kind.
    if (kind == ';' && kindCounted) packet += '\0';
    uint8_t check = 0xFF;
    for (size_t i = 2; i < packet.size(); ++i) check ^= static_cast<uint8_t>(packet[i]);
    packet += static_cast<char>(check);
    return packet;
}

ScannerSim::ScannerSim(CommandTable table) : engine_(std::move(table)) {}

ScannerSim::ScannerSim() : engine_([] {
    CommandTable t;
    t.LoadDefault();
    return t;
}()) {}

ScannerSim::~ScannerSim() { Stop(); }

void ScannerSim::Stop() {
    EndTcpOutage();
    StopPushingResults();
    StopExtendedReads();
    StopSelfTriggering();
    UnplugSerial();
    StopTcp();
    StopExtendedReads();  // reads a closing link started
}

// ---------------------------------------------------------------- serial

bool ScannerSim::OpenPty(std::string* error) {
    int master = -1, slave = -1;
    std::string name;
    if (!OpenRawPty(master, slave, name, error)) return false;
    auto link = std::make_shared<Link>();
    link->fd = master;
    {
        std::lock_guard<std::mutex> lock(lock_);
        serial_ = link;
        // Holding the terminal side open keeps the line up between the
        // library's opens; the library reads its own descriptor.
        slaveKeeper_ = slave;
        serialPath_ = name;
    }
    if (!platform::WriteProfileString(iniPath_, "ports", "COM" + std::to_string(serialPort_), name)) {
        if (error) *error = "cannot write " + iniPath_;
        return false;
    }
    serialThread_ = std::thread([this] { ServeSerial(); });
    return true;
}

bool ScannerSim::StartSerial(int port, const std::string& iniPath, std::string* error) {
    serialPort_ = port;
    iniPath_ = iniPath;
    return OpenPty(error);
}

std::string ScannerSim::SerialPath() const {
    std::lock_guard<std::mutex> lock(lock_);
    return serialPath_;
}

void ScannerSim::UnplugSerial() {
    std::shared_ptr<Link> link;
    {
        std::lock_guard<std::mutex> lock(lock_);
        link = serial_;
    }
    if (!link) return;
    link->closed = true;
    if (serialThread_.joinable()) serialThread_.join();
    std::lock_guard<std::mutex> lock(lock_);
    ::close(link->fd);
    if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
    slaveKeeper_ = -1;
    serial_.reset();
    // The freed terminal number goes to the next pty anyone opens, often another test
    // program running beside this one: the port must not lead there any more.
    const std::string gone = iniPath_.substr(0, iniPath_.rfind('/') + 1) + "unplugged-COM" + std::to_string(serialPort_);
    platform::WriteProfileString(iniPath_, "ports", "COM" + std::to_string(serialPort_), gone);
}

bool ScannerSim::PlugSerial(std::string* error) { return OpenPty(error); }

void ScannerSim::ServeSerial() {
    std::shared_ptr<Link> link;
    {
        std::lock_guard<std::mutex> lock(lock_);
        link = serial_;
    }
    char buffer[4096];
    while (!link->closed) {
        pollfd p{link->fd, POLLIN, 0};
        int r = ::poll(&p, 1, 20);
        if (r <= 0) continue;
        ssize_t n = ::read(link->fd, buffer, sizeof buffer);
        if (n <= 0) {
            ScannerSleepMs(5);
            continue;
        }
        link->input.append(buffer, static_cast<size_t>(n));
        Consume(*link, false);
    }
}

// ---------------------------------------------------------------- tcp

bool ScannerSim::Listen(uint16_t* port, int* fd, std::string* error) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(*port);
    in_addr address{};
    if (::inet_pton(AF_INET, tcpAddress_.c_str(), &address) != 1 || (ntohl(address.s_addr) >> 24) != 127) {
        if (error) *error = "the simulator listens on loopback only: " + tcpAddress_;
        ::close(s);
        return false;
    }
    a.sin_addr = address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 8) != 0) {
        if (error) *error = std::string("listen: ") + std::strerror(errno);
        ::close(s);
        return false;
    }
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    *fd = s;
    return true;
}

bool ScannerSim::StartTcp(uint16_t controlPort, uint16_t logPort, std::string* error) {
    controlPort_ = controlPort;
    logPort_ = logPort;
    if (!Listen(&controlPort_, &controlListener_, error)) return false;
    if (!Listen(&logPort_, &logListener_, error)) return false;
    tcpStop_ = false;
    // The first accept thread may add connection threads to the list at once.
    std::lock_guard<std::mutex> lock(lock_);
    tcpThreads_.emplace_back([this, fd = controlListener_] { Accept(fd, false); });
    tcpThreads_.emplace_back([this, fd = logListener_] { Accept(fd, true); });
    return true;
}

bool ScannerSim::RestartTcp(std::string* error) { return StartTcp(controlPort_, logPort_, error); }

void ScannerSim::DropTcpFor(int ms) {
    EndTcpOutage();
    StopTcp();
    tcpOutageOver_ = false;
    std::lock_guard<std::mutex> hold(outageLock_);
    outageStop_ = false;
    outageThread_ = std::thread([this, ms] {
        {
            std::unique_lock<std::mutex> wait(outageLock_);
            if (outageWake_.wait_for(wait, std::chrono::milliseconds(ms), [this] { return outageStop_; })) return;
        }
        tcpOutageOver_ = RestartTcp();
    });
}

void ScannerSim::EndTcpOutage() {
    std::thread outage;
    {
        std::lock_guard<std::mutex> hold(outageLock_);
        outageStop_ = true;
        outage.swap(outageThread_);
    }
    outageWake_.notify_all();
    if (outage.joinable()) outage.join();
}

int ScannerSim::TcpConnectionCount() const {
    std::lock_guard<std::mutex> lock(lock_);
    int n = 0;
    for (const auto& l : tcpLinks_) n += l->closed ? 0 : 1;
    return n;
}

int ScannerSim::ControlConnectionCount() const {
    std::lock_guard<std::mutex> lock(lock_);
    int n = 0;
    for (const auto& l : tcpLinks_) n += l->closed || l->log ? 0 : 1;
    return n;
}

void ScannerSim::Accept(int listener, bool logPort) {
    while (!tcpStop_) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        auto link = std::make_shared<Link>();
        link->fd = fd;
        link->network = true;
        link->log = logPort;
        std::lock_guard<std::mutex> lock(lock_);
        tcpLinks_.push_back(link);
        tcpThreads_.emplace_back([this, link, logPort] { ServeConnection(link, logPort); });
    }
}

void ScannerSim::ServeConnection(std::shared_ptr<Link> link, bool logPort) {
    char buffer[16384];
    while (!tcpStop_ && !link->closed) {
        if (link->unread) {
            link->idle = true;
            ScannerSleepMs(5);
            continue;
        }
        pollfd p{link->fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(link->fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        link->input.append(buffer, static_cast<size_t>(n));
        Consume(*link, logPort);
    }
    link->closed = true;
}

void ScannerSim::StopReadingTcp() {
    std::vector<std::shared_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> lock(lock_);
        for (auto& l : tcpLinks_)
            if (!l->closed) links.push_back(l);
    }
    for (auto& l : links) l->unread = true;
    // Returns once no serving thread reads any more, so that nothing the tool
    // sends from now on reaches the device through these connections.
    const auto until = std::chrono::steady_clock::now() + GiveUpAfter(0);
    for (auto& l : links)
        while (!l->idle && !l->closed && std::chrono::steady_clock::now() < until) ScannerSleepMs(1);
}

void ScannerSim::EndTcpSending() {
    StopReadingTcp();
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& l : tcpLinks_)
        if (!l->closed) ::shutdown(l->fd, SHUT_WR);
}

void ScannerSim::StopTcp() {
    tcpStop_ = true;
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(lock_);
        threads.swap(tcpThreads_);
    }
    for (auto& t : threads) {
        if (t.joinable()) t.join();
    }
    // Accept threads may have added threads while they were being joined.
    {
        std::lock_guard<std::mutex> lock(lock_);
        threads.swap(tcpThreads_);
    }
    for (auto& t : threads) {
        if (t.joinable()) t.join();
    }
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& l : tcpLinks_) {
        l->closed = true;
        ::shutdown(l->fd, SHUT_RDWR);
        ::close(l->fd);
    }
    tcpLinks_.clear();
    if (controlListener_ >= 0) ::close(controlListener_);
    if (logListener_ >= 0) ::close(logListener_);
    controlListener_ = logListener_ = -1;
}

// ---------------------------------------------------------------- requests

void ScannerSim::Record(const std::string& frame) {
    std::string misread = MisreadReason(frame);
    std::lock_guard<std::mutex> lock(lock_);
    if (!misread.empty()) misread_.push_back({frame, std::move(misread)});
    frames_.push_back(frame);
    frameTimes_.push_back(std::chrono::steady_clock::now());
    received_.notify_all();
}

std::vector<std::chrono::steady_clock::time_point> ScannerSim::ReceivedFrameTimes() const {
    std::lock_guard<std::mutex> lock(lock_);
    return frameTimes_;
}

std::vector<std::string> ScannerSim::ReceivedFrames() const {
    std::lock_guard<std::mutex> lock(lock_);
    return frames_;
}

std::vector<std::string> ScannerSim::DroppedFrames() const {
    std::lock_guard<std::mutex> lock(lock_);
    return dropped_;
}

std::vector<ScannerSim::MisreadFrame> ScannerSim::MisreadFrames() const {
    std::lock_guard<std::mutex> lock(lock_);
    return misread_;
}

bool ScannerSim::WaitForConnections(int count, int timeoutMs) const {
    const auto until = std::chrono::steady_clock::now() + GiveUpAfter(timeoutMs);
    while (TcpConnectionCount() < count) {
        if (std::chrono::steady_clock::now() > until) return false;
        ScannerSleepMs(2);
    }
    return true;
}

bool ScannerSim::WaitForFrames(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(lock_);
    return received_.wait_for(lock, GiveUpAfter(timeoutMs), [&] { return frames_.size() >= count; });
}

void ScannerSim::ClearReceived() {
    std::lock_guard<std::mutex> lock(lock_);
    frames_.clear();
    frameTimes_.clear();
    dropped_.clear();
    misread_.clear();
}

void ScannerSim::PushBeforeNextReply(std::string bytes) {
    std::lock_guard<std::mutex> lock(lock_);
    pushBeforeReply_ += bytes;
}

void ScannerSim::PushAfterReplyTo(const std::string& command, std::string bytes) {
    std::lock_guard<std::mutex> lock(lock_);
    pushAfterReply_.emplace_back(command, std::move(bytes));
}

void ScannerSim::SetRawHandler(RawHandler handler) {
    std::lock_guard<std::mutex> lock(lock_);
    rawHandler_ = std::move(handler);
}

bool ScannerSim::Push(const std::string& bytes) {
    std::vector<std::shared_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (serial_) links.push_back(serial_);
        for (auto& l : tcpLinks_) {
            if (!l->closed) links.push_back(l);
        }
    }
    bool any = false;
    for (auto& l : links) {
        std::lock_guard<std::mutex> w(l->writeLock);
        any = WriteAll(l->fd, bytes.data(), bytes.size()) || any;
    }
    return any;
}

void ScannerSim::StartPushingResults(std::vector<SimBarcode> codes, int intervalMs) {
    StopPushingResults();
    std::lock_guard<std::mutex> lock(lock_);
    pushCodes_ = std::move(codes);
    pushIntervalMs_ = intervalMs;
    pushing_ = true;
    if (intervalMs <= 0) return;
    pushThread_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(lock_);
        while (pushing_) {
            if (pushWake_.wait_for(lock, std::chrono::milliseconds(pushIntervalMs_), [this] { return !pushing_; }))
                break;
            lock.unlock();
            PushResultsOnce();
            lock.lock();
        }
    });
}

void ScannerSim::StopPushingResults() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        pushing_ = false;
    }
    pushWake_.notify_all();
    if (pushThread_.joinable()) pushThread_.join();
}

namespace {

// One sending of `codes` on a serial link in `form`.
std::string ResultBytes(const std::vector<SimBarcode>& codes, const SerialResultForm& form) {
    std::string bytes;
    for (const SimBarcode& c : codes) bytes += form.binary ? BinaryResultPacket(form.kind, c.data, form.length) : c.data;
    return bytes;
}

}  // namespace

bool ScannerSim::ReadNow() {
    const size_t before = pushedResults_;
    PushResultsOnce();
    return pushedResults_ != before;
}

bool ScannerSim::ReadNow(SerialResultForm form) {
    const size_t before = pushedResults_;
    PushResultsOnce(&form);
    return pushedResults_ != before;
}

void ScannerSim::PushResultsOnce(const SerialResultForm* form) {
    std::vector<std::shared_ptr<Link>> links;
    std::vector<SimBarcode> codes;
    SerialResultForm now;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (!pushing_) return;
        codes = pushCodes_;
        if (serial_) links.push_back(serial_);
        for (auto& l : tcpLinks_)
            if (!l->closed && !l->log) links.push_back(l);
        // A form given leaves the turn; otherwise the next sending takes the next form.
        now = form ? *form : serialForms_[serialFormTurn_++ % serialForms_.size()];
    }
    const std::string raw = ResultBytes(codes, now);
    const std::string frame = NetFrame(0x10, 0x21, OwnResultsPayload(codes));
    bool any = false;
    for (auto& l : links) {
        const std::string& bytes = l->network ? frame : raw;
        std::lock_guard<std::mutex> w(l->writeLock);
        any = WriteAll(l->fd, bytes.data(), bytes.size()) || any;
    }
    if (any) ++pushedResults_;
}

void ScannerSim::SetSerialResultForm(SerialResultForm form) { SetSerialResultForms({form}); }

void ScannerSim::SetSerialResultForms(std::vector<SerialResultForm> forms) {
    if (forms.empty()) forms.push_back(SerialResultForm{});
    std::lock_guard<std::mutex> lock(lock_);
    serialForms_ = std::move(forms);
    serialFormTurn_ = 0;
}

std::string ScannerSim::SerialResultBytes(const std::vector<SimBarcode>& codes) const {
    SerialResultForm form;
    {
        std::lock_guard<std::mutex> lock(lock_);
        form = serialForms_[serialFormTurn_ % serialForms_.size()];
    }
    return ResultBytes(codes, form);
}

void ScannerSim::SetScanMonitorReads(std::vector<SimBarcode> codes, int intervalMs) {
    std::lock_guard<std::mutex> lock(lock_);
    monitorCodes_ = std::move(codes);
    monitorIntervalMs_ = intervalMs;
    monitorPlayed_ = true;
}

void ScannerSim::AfterScanMonitorCommand(const std::string& frame, const std::string& reply) {
    const bool on = frame.find("SCNMTR1") != std::string::npos;
    const bool off = frame.find("SCNMTR0") != std::string::npos;
    // Only a device that knows the monitor and took the switch.
    if ((!on && !off) || reply.find(kNAK) != std::string::npos || reply.find(kENQ) != std::string::npos) return;
    std::vector<SimBarcode> codes;
    int interval = 0;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (!monitorPlayed_) return;
        codes = monitorCodes_;
        interval = monitorIntervalMs_;
    }
    engine_.SetCommand(SimCommand{"SCNMTG", on ? "1" : "0", "", "", SimCommand::ReadOnly});
    scanMonitorOn_ = on;
    if (on && !codes.empty() && interval > 0) StartPushingResults(std::move(codes), interval);
    else if (off) StopPushingResults();
}

// Read-test packets and noise go where decode results go: the serial line and
// the control connections.
void ScannerSim::PushReadTestBytes(const std::string& bytes) {
    std::vector<std::shared_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (serial_) links.push_back(serial_);
        for (auto& l : tcpLinks_)
            if (!l->closed && !l->log) links.push_back(l);
    }
    for (auto& l : links) {
        std::lock_guard<std::mutex> w(l->writeLock);
        WriteAll(l->fd, bytes.data(), bytes.size());
    }
}

std::vector<std::string> ScannerSim::LogActValues() const {
    std::lock_guard<std::mutex> lock(lock_);
    return logActs_;
}

bool ScannerSim::WaitForLogActs(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(lock_);
    return received_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return logActs_.size() >= count; });
}

bool ScannerSim::PushLog(int level, const std::string& text) {
    const std::string frame = NetFrame(0x10, 0x35, LogPayload(level, text));
    std::vector<std::shared_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> lock(lock_);
        for (auto& l : tcpLinks_) {
            if (l->log && !l->closed) links.push_back(l);
        }
    }
    bool any = false;
    for (auto& l : links) {
        std::lock_guard<std::mutex> w(l->writeLock);
        any = WriteAll(l->fd, frame.data(), frame.size()) || any;
    }
    return any;
}

void ScannerSim::SetFrameHook(FrameHook* hook) {
    std::lock_guard<std::mutex> lock(lock_);
    frameHook_ = hook;
}

void ScannerSim::SetImageResponder(FrameResponder responder) {
    std::lock_guard<std::mutex> lock(lock_);
    imageResponder_ = std::move(responder);
}

bool ScannerSim::AnswerImage(Link& link, const std::string& frame) {
    FrameResponder responder;
    {
        std::lock_guard<std::mutex> lock(lock_);
        responder = imageResponder_;
    }
    std::string reply;
    if (!responder || !responder(frame, reply)) return false;
    if (!reply.empty()) SendReply(link, reply);
    return true;
}

bool ScannerSim::AnswerByHook(Link& link, const std::string& frame) {
    FrameHook* hook;
    {
        std::lock_guard<std::mutex> lock(lock_);
        hook = frameHook_;
    }
    std::string reply;
    if (!hook || !hook->Answer(frame, reply)) return false;
    if (!reply.empty()) SendReply(link, reply);
    hook->Answered(frame);
    return true;
}

void ScannerSim::SendReply(Link& link, const std::string& reply) {
    ScannerSleepMs(replyDelayMs_);
    if (dropReplies_ > 0) {
        --dropReplies_;
        return;
    }
    // The next request is here already (read or waiting on the link): it was sent
    // before this reply existed.
    pollfd next{link.fd, POLLIN, 0};
    if (!link.input.empty() || (::poll(&next, 1, 0) > 0 && (next.revents & POLLIN))) ++interleaved_;
    std::string before;
    std::string written = reply;
    {
        std::lock_guard<std::mutex> lock(lock_);
        before.swap(pushBeforeReply_);
        for (auto it = pushAfterReply_.begin(); it != pushAfterReply_.end(); ++it) {
            if (!it->first.empty() && link.answering.find(it->first) == std::string::npos) continue;
            written += it->second;
            pushAfterReply_.erase(it);
            break;
        }
    }
    std::lock_guard<std::mutex> w(link.writeLock);
    if (!before.empty()) WriteAll(link.fd, before.data(), before.size());
    const size_t chunk = chunkBytes_;
    if (chunk == 0) {
        WriteAll(link.fd, written.data(), written.size());
        return;
    }
    for (size_t at = 0; at < written.size(); at += chunk) {
        if (at > 0) ScannerSleepMs(chunkGapMs_);
        WriteAll(link.fd, written.data() + at, std::min(chunk, written.size() - at));
    }
}

void ScannerSim::SendLog(Link& link, const std::string& frame) {
    // STX SOH "0000" mode, six bytes of the command's name, 8 hex digits V, the
    // log bytes, ACK ';' ETX; V counts the log bytes plus 8.
    const uint64_t size = logSize_;
    std::string head{kSTX, kSOH, '0', '0', '0', '0', frame.size() > 6 ? frame[6] : '@'};
    std::string name = frame.size() >= 13 ? frame.substr(7, 6) : std::string("LOGGET");
    name.resize(6, ' ');
    head += name;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08llX", static_cast<unsigned long long>(size + 8) & 0xFFFFFFFFull);
    head += hex;
    std::lock_guard<std::mutex> w(link.writeLock);
    if (!WriteAll(link.fd, head.data(), head.size())) return;
    const uint64_t missing = std::min<uint64_t>(logShortBy_, size);
    const uint64_t sent = size - missing;
    std::string block(1 << 16, '\0');
    for (uint64_t at = 0; at < sent && !link.closed && !tcpStop_; at += block.size()) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), sent - at));
        for (size_t i = 0; i < n; ++i) block[i] = static_cast<char>(LogByte(at + i));
        if (!WriteAll(link.fd, block.data(), n)) return;
    }
    if (missing > 0) {
        ::shutdown(link.fd, SHUT_RDWR);
        return;
    }
    const char tail[] = {kACK, ';', kETX};
    WriteAll(link.fd, tail, sizeof tail);
}

void ScannerSim::SetStoredStream(std::vector<std::string> pieces, int startDelayMs, int gapMs) {
    std::lock_guard<std::mutex> lock(lock_);
    storedPieces_ = std::move(pieces);
    storedStartDelayMs_ = startDelayMs;
    storedGapMs_ = gapMs;
}

void ScannerSim::QueueImageReplies(std::vector<std::string> replies) {
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& r : replies) imageReplies_.push_back(std::move(r));
}

void ScannerSim::HoldStoredImages(int count) {
    SimCommand quantity;
    quantity.name = "UIMQTS";
    quantity.current = std::to_string(count);
    quantity.defaultValue = "0";
    quantity.mode = SimCommand::ReadOnly;
    engine_.SetCommand(quantity);
    const int w = kStoredImageWidth, h = kStoredImageHeight;
    std::string pixels(static_cast<size_t>(w * h), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool frame = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            pixels[static_cast<size_t>(y * w + x)] = static_cast<char>(frame ? 0 : 64 + (x + y) * 2);
        }
    std::vector<std::string> replies;
    for (int i = 0; i < count; ++i) {
        const std::string info = "{\"type\":" + std::to_string(i % 3) + ",\"w\":" + std::to_string(w) +
                                 ",\"h\":" + std::to_string(h) + "}";
        replies.push_back(ImageReply({ImageItem(0, info), ImageItem(1, pixels)}));
    }
    QueueImageReplies(std::move(replies));
}

std::string ScannerSim::RawImageItem(int32_t length, uint8_t type, std::string_view data) {
    std::string item(4, '\0');
    const auto v = static_cast<uint32_t>(length);
    for (int i = 0; i < 4; ++i) item[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    item += static_cast<char>(type);
    item.append(data);
    return item;
}

std::string ScannerSim::ImageItem(uint8_t type, std::string_view data) {
    return RawImageItem(static_cast<int32_t>(data.size() + 1), type, data);
}

std::string ScannerSim::ImageReply(const std::vector<std::string>& items) {
    std::string reply{kSTX, kSOH, '0', '0', '0', '0', '@'};
    reply += "UIMTAN";
    std::string body;
    for (const auto& i : items) body += i;
    const auto total = static_cast<uint32_t>(reply.size() + 4 + body.size());
    for (int i = 0; i < 4; ++i) reply += static_cast<char>((total >> (8 * i)) & 0xFF);
    reply += body;
    reply += kACK;
    reply += ';';
    reply += kETX;
    return reply;
}

bool ScannerSim::AnswerStoredData(Link& link, const std::string& frame) {
    if (frame.find("UIMTAN") != std::string::npos) {
        std::string reply;
        {
            std::lock_guard<std::mutex> lock(lock_);
            if (imageReplies_.empty()) return false;
            reply = std::move(imageReplies_.front());
            imageReplies_.erase(imageReplies_.begin());
        }
        SendReply(link, reply);
        return true;
    }
    if (frame.find("WLSSBT") == std::string::npos) return false;
    std::string reply = engine_.Answer(frame);
    if (!reply.empty()) SendReply(link, reply);
    std::vector<std::string> pieces;
    int startDelay = 0, gap = 0;
    {
        std::lock_guard<std::mutex> lock(lock_);
        pieces.swap(storedPieces_);
        startDelay = storedStartDelayMs_;
        gap = storedGapMs_;
    }
    ScannerSleepMs(startDelay);
    for (size_t i = 0; i < pieces.size() && !link.closed; ++i) {
        if (i > 0) ScannerSleepMs(gap);
        std::lock_guard<std::mutex> w(link.writeLock);
        WriteAll(link.fd, pieces[i].data(), pieces[i].size());
    }
    return true;
}

void ScannerSim::Consume(Link& link, bool logPort) {
    std::string& in = link.input;
    for (;;) {
        RawHandler handler;
        {
            std::lock_guard<std::mutex> lock(lock_);
            handler = rawHandler_;
        }
        if (handler && !in.empty()) {
            std::string reply;
            if (handler(in, reply)) {
                if (!reply.empty()) SendReply(link, reply);
                continue;
            }
        }
        if (in.empty()) return;
        if (in[0] == '?') {  // the short probe of serial detection
            in.erase(0, 1);
            std::lock_guard<std::mutex> w(link.writeLock);
            WriteAll(link.fd, "!", 1);
            continue;
        }
        const RequestCut cut = CutRequestFrame(in);
        if (cut.skip > 0) {
            in.erase(0, cut.skip);
            continue;
        }
        if (cut.kind == RequestCut::Incomplete) return;
        std::string frame = in.substr(0, cut.length);
        in.erase(0, cut.length);
        if (cut.kind == RequestCut::Dropped) {
            // A device answers no frame it cannot take: the tool's read waits in vain.
            std::lock_guard<std::mutex> lock(lock_);
            dropped_.push_back(frame);
            continue;
        }
        Record(frame);
        link.answering = frame;
        if (logPort && frame.compare(7, 6, "LOGACT") == 0) {
            std::string value = frame.substr(13, frame.size() - 14);
            if (!value.empty() && value.back() == ';') value.pop_back();
            std::string reply{kSTX, kSOH, '0', '0', '0', '0', frame[6]};
            reply += "LOGACT" + value + kACK + ";" + kETX;
            SendReply(link, reply);
            // Known only once answered: a log pushed after that follows the reply.
            {
                std::lock_guard<std::mutex> lock(lock_);
                logActs_.push_back(value);
            }
            received_.notify_all();
        } else if (logPort) {
            SendLog(link, frame);
        } else if (AnswerImage(link, frame)) {
        } else if (AnswerStoredData(link, frame)) {
        } else if (AnswerReadTest(link, frame)) {
        } else if (AnswerByHook(link, frame)) {
        } else {
            int delayMs = 0;
            std::string reply = engine_.Answer(frame, &delayMs);
            ScannerSleepMs(delayMs);
            if (!reply.empty()) SendReply(link, reply);
            // A trigger the device accepted reads a code, which follows the reply.
            if (frame.find("SCNTRG1") != std::string::npos && reply.find(kNAK) == std::string::npos)
                PushResultsOnce();
            AfterScanMonitorCommand(frame, reply);
            AfterLibraryTestCommand(frame, reply);
        }
    }
}

// ---------------------------------------------------------------- library read test

std::string ScannerSim::LibraryTestRecord(int timeMs, int symbology, int quality, const std::string& qualityJson,
                                          const std::string& data) {
    auto hex = [](const std::string& bytes) {
        static const char* digits = "0123456789ABCDEF";
        std::string out;
        for (unsigned char b : bytes) {
            out += digits[b >> 4];
            out += digits[b & 15];
        }
        return out;
    };
    std::string record = std::to_string(timeMs) + "M" + std::to_string(symbology) + "S" + std::to_string(quality) + "Q";
    if (!qualityJson.empty()) record += hex(qualityJson) + "J";
    return record + std::to_string(data.size()) + "L" + hex(data) + "G";
}

std::string ScannerSim::LibraryTestMessage(const std::string& body) {
    char length[9];
    std::snprintf(length, sizeof length, "%08X", static_cast<unsigned>(body.size() + 10));
    std::string message(2, kSTX);
    message += length;
    message += body;
    return message;
}

void ScannerSim::SetLibraryTest(LibraryTestProfile profile) {
    StopSelfTriggering();
    engine_.SetCommand({"TESLIB", "0A0B", "0A0B", "", profile.refuse ? SimCommand::Nak : SimCommand::Ok});
    engine_.SetCommand({"TESSEN", "0", "0", ""});
    std::lock_guard<std::mutex> lock(lock_);
    libraryTest_ = std::move(profile);
}

bool ScannerSim::WaitForLibraryTestReads(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(lock_);
    return received_.wait_for(lock, GiveUpAfter(timeoutMs), [&] { return libraryReads_.load() >= count; });
}

void ScannerSim::SendLibraryTestRead() {
    std::vector<std::shared_ptr<Link>> links;
    LibraryTestProfile profile;
    {
        std::lock_guard<std::mutex> lock(lock_);
        profile = libraryTest_;
        if (serial_) links.push_back(serial_);
        for (auto& l : tcpLinks_)
            if (!l->closed && !l->log) links.push_back(l);
    }
    if (profile.silent) return;
    const std::string message = LibraryTestMessage(profile.body);
    const std::string frame = NetFrame(0x10, 0x21, OwnResultsPayload(profile.codes));
    bool any = false;
    for (auto& l : links) {
        const std::string& bytes = l->network ? frame : message;
        std::lock_guard<std::mutex> w(l->writeLock);
        any = WriteAll(l->fd, bytes.data(), bytes.size()) || any;
    }
    if (!any) return;
    {
        std::lock_guard<std::mutex> lock(lock_);
        ++libraryReads_;
    }
    received_.notify_all();
}

void ScannerSim::StopSelfTriggering() {
    std::lock_guard<std::mutex> control(selfTriggerControl_);
    StopSelfTriggeringLocked();
}

void ScannerSim::StopSelfTriggeringLocked() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        selfTriggering_ = false;
    }
    selfTriggerWake_.notify_all();
    if (selfTriggerThread_.joinable()) selfTriggerThread_.join();
}

void ScannerSim::AfterLibraryTestCommand(const std::string& frame, const std::string& reply) {
    const size_t at = frame.find("TESSEN");
    if (at == std::string::npos || at + 6 >= frame.size() || reply.find(kNAK) != std::string::npos) return;
    const char mode = frame[at + 6];
    if (mode == '0') {
        StopSelfTriggering();
    } else if (mode == '1') {
        int delay = 0;
        {
            std::lock_guard<std::mutex> lock(lock_);
            delay = libraryTest_.readDelayMs;
        }
        // The device decodes for a while; its message follows the reply.
        ScannerSleepMs(delay);
        SendLibraryTestRead();
    } else if (mode == '2') {
        // The test's Stop may end the timer at the same time: one of them joins it.
        std::lock_guard<std::mutex> control(selfTriggerControl_);
        StopSelfTriggeringLocked();
        std::lock_guard<std::mutex> lock(lock_);
        if (libraryTest_.intervalMs <= 0) return;
        selfTriggering_ = true;
        selfTriggerThread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(lock_);
            while (selfTriggering_) {
                const auto interval = std::chrono::milliseconds(libraryTest_.intervalMs);
                if (selfTriggerWake_.wait_for(lock, interval, [this] { return !selfTriggering_; })) break;
                lock.unlock();
                SendLibraryTestRead();
                lock.lock();
            }
        });
    }
}

}  // namespace sim
