#include "sim/LoaderSim.h"
#include "sim/Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/IniFile.h"
#include "platform/Tick.h"

namespace sim {
namespace {

// The simulator sums its own CRC rather than borrowing the library's.
uint32_t SimCrc32(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

uint32_t BigEndian(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint32_t NumberAfter(const std::string& text, const char* prefix) {
    return static_cast<uint32_t>(std::strtoul(text.c_str() + std::strlen(prefix), nullptr, 10));
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

LoaderSim::~LoaderSim() { Stop(); }

bool LoaderSim::Start(int port, const std::string& iniPath, LoaderSimOptions options, std::string* error) {
    port_ = port;
    iniPath_ = iniPath;
    options_ = std::move(options);
    engine_.reset();
    if (!options_.commands.empty()) {
        CommandTable table;
        for (const SimCommand& c : options_.commands) table.Add(c);
        engine_ = std::make_unique<CommandEngine>(std::move(table));
    }
    inLoader_ = options_.startInLoader;
    phase_ = Phase::Idle;
    rateCheckPending_ = false;
    framesTotal_ = 0;
    probeAnswered_ = false;
    heldProbeAnswers_ = 0;
    rate_ = 0;
    restarts_ = 0;
    input_.clear();
    {
        std::lock_guard<std::mutex> lock(lock_);
        images_.clear();
        commands_.clear();
        misread_.clear();
        probeTicks_.clear();
    }
    if (!OpenTerminal(error)) return false;
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void LoaderSim::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    CloseTerminal();
}

bool LoaderSim::OpenTerminal(std::string* error) {
    std::string terminal;
    if (!OpenRawPty(master_, slave_, terminal, error)) return false;
    const char* name = terminal.c_str();
    // The port is named through a link that follows the device to each new
    // terminal, as a restarting device comes back behind the same port.
    const std::string link = LinkPath();
    const std::string fresh = link + ".new";
    ::unlink(fresh.c_str());
    if (::symlink(name, fresh.c_str()) != 0 || ::rename(fresh.c_str(), link.c_str()) != 0) {
        if (error) *error = "cannot link " + link;
        return false;
    }
    if (!platform::WriteProfileString(iniPath_, "ports", "COM" + std::to_string(port_), link)) {
        if (error) *error = "cannot write " + iniPath_;
        return false;
    }
    return true;
}

std::string LoaderSim::LinkPath() const {
    return iniPath_.substr(0, iniPath_.rfind('/') + 1) + "loader-COM" + std::to_string(port_);
}

void LoaderSim::CloseTerminal() {
    // The terminal's number is free for the next pty anyone opens, often another
    // test program's: while the device is gone its port leads nowhere.
    if (master_ >= 0 || slave_ >= 0) ::unlink(LinkPath().c_str());
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
}

std::vector<ReceivedImage> LoaderSim::Images() const {
    std::lock_guard<std::mutex> lock(lock_);
    return images_;
}

std::vector<std::string> LoaderSim::Commands() const {
    std::lock_guard<std::mutex> lock(lock_);
    return commands_;
}

std::vector<LoaderSim::MisreadFrame> LoaderSim::MisreadFrames() const {
    std::lock_guard<std::mutex> lock(lock_);
    return misread_;
}

std::vector<uint64_t> LoaderSim::ProbeTicks() const {
    std::lock_guard<std::mutex> lock(lock_);
    return probeTicks_;
}

void LoaderSim::Note(const std::string& text) {
    std::lock_guard<std::mutex> lock(lock_);
    commands_.push_back(text);
}

void LoaderSim::Serve() {
    char buffer[8192];
    while (!stop_) {
        if (master_ < 0) {
            SleepMs(10);
            continue;
        }
        const bool flooding = !options_.flood.empty();
        if (flooding) Flood();
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, flooding ? 1 : 10) <= 0) continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            SleepMs(5);
            continue;
        }
        input_.append(buffer, static_cast<size_t>(n));
        while (!input_.empty() && master_ >= 0 && Consume()) {
        }
    }
}

void LoaderSim::Reply(const std::string& bytes) {
    size_t done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Never blocks: a flood that the other side does not read must not stop the
// simulator from serving, or from stopping.
void LoaderSim::Flood() {
    pollfd p{master_, POLLOUT, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT)) {
        [[maybe_unused]] const ssize_t n = ::write(master_, options_.flood.data(), options_.flood.size());
    }
}

void LoaderSim::ReplyStatus(char status) {
    std::string f = {'\x02', '\x05', '\x00', '\x01', status};
    const uint32_t crc = SimCrc32(f);
    for (int i = 3; i >= 0; --i) f.push_back(static_cast<char>(crc >> (8 * i)));
    Reply(f);
}

void LoaderSim::Restart(bool intoLoader) {
    CloseTerminal();
    SleepMs(options_.restartMs);
    input_.clear();
    phase_ = Phase::Idle;
    inLoader_ = intoLoader;
    ++restarts_;
    if (OpenTerminal(nullptr) && options_.back) options_.back();
}

bool LoaderSim::Consume() {
    if (phase_ == Phase::Silent) {
        input_.clear();
        return false;
    }
    if (phase_ == Phase::Data) return HandleDataFrame();
    const unsigned char first = static_cast<unsigned char>(input_[0]);
    if (first == '?') {
        input_.erase(0, 1);
        {
            std::lock_guard<std::mutex> lock(lock_);
            probeTicks_.push_back(platform::GetTickMs64());
        }
        if (options_.probeAnswer != 0) {
            Reply(std::string(1, options_.probeAnswer));
        } else if (inLoader_ && ((options_.lateProbeAnswers && probeAnswered_) || options_.probeAnswersWithReplies)) {
            ++heldProbeAnswers_;
        } else {
            probeAnswered_ = true;
            Reply(inLoader_ ? "<" : "!");
        }
        return true;
    }
    if (first == '*' && rateCheckPending_) {
        input_.erase(0, 1);
        rateCheckPending_ = false;
        Reply("*");
        return true;
    }
    if (first == 0x7E) {
        if (input_.size() < 2) return false;
        if (input_[1] == '\x01') {
            const size_t end = input_.find(";\x03");
            if (end == std::string::npos) return false;
            const std::string request = input_.substr(0, end + 2);
            input_.erase(0, end + 2);
            HandleQuery(request);
            return true;
        }
        if (input_.size() < 4) return false;
        const size_t length = (size_t{static_cast<unsigned char>(input_[2])} << 8) | static_cast<unsigned char>(input_[3]);
        if (input_.size() < 5 + length) return false;
        const std::string text = input_.substr(4, length);
        input_.erase(0, 5 + length);
        HandleSwitch(text);
        return true;
    }
    if (first == 0x02 && input_.size() >= 2 && input_[1] == '\x05') {
        if (input_.size() < 4) return false;
        const size_t length = (size_t{static_cast<unsigned char>(input_[2])} << 8) | static_cast<unsigned char>(input_[3]);
        if (input_.size() < 8 + length) return false;
        const std::string frame = input_.substr(0, 4 + length);
        const uint32_t crc = BigEndian(input_.data() + 4 + length);
        input_.erase(0, 8 + length);
        if (crc == SimCrc32(frame) && inLoader_) HandleCommand(frame.substr(4));
        return true;
    }
    input_.erase(0, 1);  // noise
    return true;
}

void LoaderSim::HandleQuery(const std::string& request) {
    if (inLoader_ || request.size() < 9) return;
    if (std::string reason = MisreadReason(request); !reason.empty()) {
        std::lock_guard<std::mutex> lock(lock_);
        misread_.push_back({request, std::move(reason)});
    }
    if (request.size() < 15) {
        // Short requests ("@*", "@&", "@^") only the command table answers.
        Note(request.substr(7, request.size() - 9));
        if (engine_) Reply(engine_->Answer(request));
        return;
    }
    const std::string command = request.substr(7, request.size() - 9);
    Note(command);
    const auto it = options_.queries.find(command);
    if (it == options_.queries.end()) {
        if (engine_) Reply(engine_->Answer(request));
        return;
    }
    std::string reply(1, '\x02');
    reply.append(request, 1, 12);
    if (command.size() == 7) reply.push_back(command[6]);
    reply += it->second;
    reply += "\x06;\x03";
    Reply(reply);
}

void LoaderSim::HandleSwitch(const std::string& text) {
    Note(text);
    if (text == "~upDate~" && options_.restartOnUpDate && !inLoader_) {
        if (options_.answerSwitch) Reply("\x06");
        SleepMs(20);
        Restart(true);
        return;
    }
    if (!options_.answerSwitch || (text == "~upGrade~" && !options_.takesUpGrade)) return;
    Reply("\x06");
    inLoader_ = true;
}

void LoaderSim::HandleCommand(const std::string& text) {
    Note(text);
    if (heldProbeAnswers_ > 0) Reply(std::string(static_cast<size_t>(heldProbeAnswers_), '<'));
    heldProbeAnswers_ = 0;
    probeAnswered_ = false;
    if (StartsWith(text, "!DataLens:")) {
        dataLength_ = NumberAfter(text, "!DataLens:");
        current_ = ReceivedImage{};
    } else if (StartsWith(text, "!FileType:")) {
        current_.fileType = text.substr(10);
    } else if (StartsWith(text, "!FrameSize:")) {
        current_.frameSize = NumberAfter(text, "!FrameSize:");
    } else if (StartsWith(text, "!Frames:")) {
        current_.framesAnnounced = NumberAfter(text, "!Frames:");
    } else if (text == ">Start") {
        if (options_.startStatus == '2') retries_ = options_.retryRefusals;
        if (options_.startStatus == '0') {
            current_.framesReceived = 0;
            current_.bytes.clear();
            phase_ = Phase::Data;
        } else {
            phase_ = options_.startStatus == '2' ? Phase::Retry : Phase::Erasing;
        }
        ReplyStatus(options_.startStatus);
        return;
    } else if (text == ">Erase" && phase_ == Phase::Erasing) {
        ReplyStatus('0');
        if (options_.startStatus == '4') {
            const bool endless = options_.eraseDots < 0;
            for (int i = 0; !stop_ && (endless || i < options_.eraseDots || eraseHeld_); ++i) {
                SleepMs(5);
                if (endless || eraseHeld_) {
                    // Nobody may read the dots once the download has given up.
                    pollfd p{master_, POLLOUT, 0};
                    if (::poll(&p, 1, 0) != 1) continue;
                }
                Reply(".");
            }
            if (endless) return;
            Reply(";");
        }
        current_.framesReceived = 0;
        current_.bytes.clear();
        phase_ = Phase::Data;
        return;
    } else if (text == ">Retry" && phase_ == Phase::Retry) {
        if (retries_ > 0) {
            --retries_;
            ReplyStatus('2');
            return;
        }
        ReplyStatus('0');
        current_.framesReceived = 0;
        current_.bytes.clear();
        phase_ = Phase::Data;
        return;
    } else if (StartsWith(text, "#COMM:")) {
        if (!options_.acceptRateChange) {
            ReplyStatus('1');
            return;
        }
        rate_ = NumberAfter(text, "#COMM:");
        rateCheckPending_ = true;
    } else if (text == "@Exit") {
        // A device that leaves for good is gone from its port before its reply goes
        // out: however late the host looks for it again, it finds nothing there.
        if (options_.stayGoneAfterExit) ::unlink(LinkPath().c_str());
        ReplyStatus('0');
        inLoader_ = false;
        phase_ = Phase::Idle;
        if (options_.stayGoneAfterExit) CloseTerminal();
        return;
    }
    ReplyStatus('0');
}

bool LoaderSim::HandleDataFrame() {
    const size_t frameSize = current_.frameSize;
    if (input_.size() < frameSize + 5) return false;
    const std::string frame = input_.substr(0, frameSize + 1);
    const uint32_t crc = BigEndian(input_.data() + frameSize + 1);
    input_.erase(0, frameSize + 5);
    if (frame[0] != '\x02' || crc != SimCrc32(frame)) return true;  // a bad frame gets no '*'
    if (options_.silentAfterFrames >= 0 && framesTotal_ >= options_.silentAfterFrames) {
        phase_ = Phase::Silent;
        return false;
    }
    ++framesTotal_;
    current_.lastFrameTick = platform::GetTickMs64();
    if (current_.framesReceived == 0) current_.firstFrameTick = current_.lastFrameTick;
    current_.bytes.append(frame, 1, frameSize);
    ++current_.framesReceived;
    Reply("*");
    if (current_.framesReceived < current_.framesAnnounced) return true;
    current_.bytes.resize(dataLength_);
    {
        std::lock_guard<std::mutex> lock(lock_);
        images_.push_back(current_);
    }
    phase_ = Phase::Idle;
    Reply("*");
    SleepMs(5);
    if (options_.completion != 0) Reply(std::string(1, options_.completion));
    if (options_.firmwareAfterImage) inLoader_ = false;
    return true;
}

}  // namespace sim
