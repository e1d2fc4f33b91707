#include "sim/RfidReaderSim.h"

#include <chrono>

#include "sim/CommandEngine.h"

namespace sim {

namespace {

std::string Byte(int value) { return std::string(1, static_cast<char>(value & 0xFF)); }

// The request's one command ("URFISY500") or empty when it holds several.
std::string SingleCommand(const std::string& frame) {
    if (frame.size() < 9 || frame[6] != '@') return {};
    std::string body = frame.substr(7, frame.size() - 8);
    if (!body.empty() && body.back() == ';') body.pop_back();
    if (body.find(';') != std::string::npos || body.find(',') != std::string::npos) return {};
    return body;
}

std::string Reply(const std::string& item, char status) {
    return ReplyFrame('@', item + status + ";");
}

}  // namespace

RfidReaderSim::RfidReaderSim(ScannerSim& sim) : sim_(sim) {
    tags_ = {{std::string("\xE2\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 12), "", -52, 1, 915250, 2},
             {std::string("\xE2\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x0A", 12), "", -61, 2, 920750, 1},
             {std::string("\x30\x00\xAB\xCD", 4), std::string("\xE2\x80\x11\x05", 4), -45, 1, 902750, 0}};
    actionReplies_["URFAED"] = {"0R902750150915250120927250000D"};
    actionReplies_["URFAEQ"] = {"1AA0AB1AC9AD"};
    actionReplies_["URFAUP"] = {""};
    actionReplies_["URFQAP"] = {"1A", "0A27B"};
    actionReplies_["URFQPR"] = {"200308025061202812099"};
    actionReplies_["URFTRD"] = {"0RE2003412"};
    sim_.SetFrameHook(this);
}

RfidReaderSim::~RfidReaderSim() {
    sim_.SetFrameHook(nullptr);
    StopStream();
}

bool RfidReaderSim::LoadTable(CommandTable& table, std::string* error) {
    return table.LoadDevice("rfid/rfid.tbl", error);
}

void RfidReaderSim::SetTags(std::vector<SimTag> tags) {
    std::lock_guard<std::mutex> lock(lock_);
    tags_ = std::move(tags);
}

void RfidReaderSim::SetPaceMs(int ms) {
    std::lock_guard<std::mutex> lock(lock_);
    paceMs_ = ms;
}

void RfidReaderSim::SetStartDelayMs(int ms) {
    std::lock_guard<std::mutex> lock(lock_);
    startDelayMs_ = ms;
}

void RfidReaderSim::SetKnobs(const Knobs& knobs) {
    std::lock_guard<std::mutex> lock(lock_);
    knobs_ = knobs;
}

void RfidReaderSim::SetActionReply(const std::string& command, const std::string& value) {
    std::lock_guard<std::mutex> lock(lock_);
    actionReplies_[command] = {value};
}

void RfidReaderSim::SetActionReplies(const std::string& command, std::vector<std::string> values) {
    std::lock_guard<std::mutex> lock(lock_);
    actionReplies_[command] = std::move(values);
}

int RfidReaderSim::ActionRequests(const std::string& command) const {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = actionRequests_.find(command);
    return it == actionRequests_.end() ? 0 : it->second;
}

std::string RfidReaderSim::TagPacket(const SimTag& tag) {
    std::vector<std::pair<uint8_t, std::string>> items = {{0x04, tag.epc}};
    if (!tag.tid.empty()) items.push_back({0x05, tag.tid});
    items.push_back({0x09, Byte(tag.rssi)});
    items.push_back({0x0A, Byte(tag.antenna)});
    items.push_back({0x0B, Byte(tag.frequencyKhz >> 16) + Byte(tag.frequencyKhz >> 8) + Byte(tag.frequencyKhz)});
    if (tag.reads > 0) items.push_back({0x0E, Byte(tag.reads)});
    return RfidPacket(items);
}

std::string RfidReaderSim::StopPacket(int code) { return RfidPacket({{0xEE, Byte(code >> 8) + Byte(code)}}); }

int RfidReaderSim::InventoriesStarted() const {
    std::lock_guard<std::mutex> lock(lock_);
    return started_;
}

bool RfidReaderSim::WaitIdle(int timeoutMs) const {
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !streaming_; });
}

bool RfidReaderSim::Answer(const std::string& frame, std::string& reply) {
    const std::string command = SingleCommand(frame);
    if (command.size() < 6) return false;
    const std::string name = command.substr(0, 6), parameter = command.substr(6);
    std::lock_guard<std::mutex> lock(lock_);
    if (name == "URFISY" && !parameter.empty() && parameter != "*" && parameter != "&" && parameter != "^") {
        if (knobs_.nakStarts > 0) {
            --knobs_.nakStarts;
            reply = Reply(command, kNAK);
            return true;
        }
        pending_ = Pending::Sync;
        reply = Reply(command, kACK);
        return true;
    }
    if (name == "URFIST" && (parameter == "1" || parameter == "0")) {
        pending_ = parameter == "1" ? Pending::Async : Pending::Stop;
        reply = Reply(command, kACK);
        return true;
    }
    auto scripted = actionReplies_.find(name);
    if (scripted == actionReplies_.end() || scripted->second.empty()) return false;
    if (parameter == "^" || parameter == "*" || parameter == "&") return false;
    std::vector<std::string>& values = scripted->second;
    reply = Reply(name + values.front(), kACK);
    if (values.size() > 1) values.erase(values.begin());
    ++actionRequests_[name];
    return true;
}

void RfidReaderSim::Answered(const std::string&) {
    Pending pending;
    {
        std::lock_guard<std::mutex> lock(lock_);
        pending = pending_;
        pending_ = Pending::None;
    }
    switch (pending) {
    case Pending::Sync:
        StartStream(true);
        break;
    case Pending::Async:
        StartStream(false);
        break;
    case Pending::Stop: {
        // Ends a running inventory, which then sends its stop packet; without one
        // there is nothing to report.
        std::lock_guard<std::mutex> lock(lock_);
        if (streaming_) {
            stopRequested_ = true;
            changed_.notify_all();
        }
        break;
    }
    case Pending::None:
        break;
    }
}

void RfidReaderSim::StartStream(bool once) {
    std::lock_guard<std::mutex> control(streamControl_);
    JoinStream();
    std::lock_guard<std::mutex> lock(lock_);
    ++started_;
    streaming_ = true;
    stopRequested_ = false;
    stream_ = std::thread([this, once] { Stream(once); });
}

void RfidReaderSim::StopStream() {
    std::lock_guard<std::mutex> control(streamControl_);
    JoinStream();
}

void RfidReaderSim::JoinStream() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        stopRequested_ = true;
        changed_.notify_all();
    }
    if (stream_.joinable()) stream_.join();
}

std::string RfidReaderSim::Dress(const std::string& packet, bool tag) const {
    std::string out;
    if (knobs_.noise) out += std::string("\x17\xAA\x00", 3);
    if (tag && knobs_.zeroLength) out += std::string("\xAA\x55\xBB\xCC\x00\x00\x00", 7);
    std::string body = packet;
    if (tag && knobs_.badCheck) body.back() = static_cast<char>(body.back() ^ 0x5A);
    return out + body;
}

void RfidReaderSim::Stream(bool once) {
    std::unique_lock<std::mutex> lock(lock_);
    size_t next = 0;
    // The pace: a stop request ends the wait at once.
    auto pace = [&] {
        const int ms = next == 0 ? startDelayMs_ : paceMs_;
        return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopRequested_; });
    };
    while (!knobs_.silence && !tags_.empty() && pace()) {
        const std::string packet = Dress(TagPacket(tags_[next % tags_.size()]), true);
        ++next;
        lock.unlock();
        sim_.Push(packet);
        lock.lock();
        if (once && next >= tags_.size()) break;
    }
    // An asynchronous inventory runs until it is stopped.
    if (!once && !knobs_.silence) changed_.wait(lock, [&] { return stopRequested_; });
    if (!knobs_.noStop && !knobs_.silence) {
        const std::string stop = Dress(StopPacket(knobs_.stopCode), false);
        lock.unlock();
        sim_.Push(stop);
        lock.lock();
    }
    streaming_ = false;
    changed_.notify_all();
}

}  // namespace sim
