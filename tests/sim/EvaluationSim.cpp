#include "sim/EvaluationSim.h"

#include <chrono>

namespace sim {

namespace {

// The one command of a request frame "...@NAME...;" without its trailing ';'.
std::string OneCommand(const std::string& frame) {
    if (frame.size() < 9 || frame[6] != '@') return {};
    std::string body = frame.substr(7, frame.size() - 8);
    if (!body.empty() && body.back() == ';') body.pop_back();
    return body;
}

}  // namespace

EvaluationSim::EvaluationSim(ScannerSim& sim) : sim_(sim) { sim_.SetFrameHook(this); }

EvaluationSim::~EvaluationSim() { sim_.SetFrameHook(nullptr); }

void EvaluationSim::SetResults(std::vector<std::string> results) {
    std::lock_guard<std::mutex> guard(lock_);
    results_ = std::move(results);
}

std::string EvaluationSim::ResultJson(int id, int total, const std::string& result, int codes) {
    std::string json = "{\"run_state\":1,\"result\":\"" + result + "\",\"pic_path\":\"/samples/" + std::to_string(id) +
                       ".bmp\",\"ip\":\"127.0.0.1\",\"serial\":\"SIM0001\",\"time\":" + std::to_string(10 + id % 7) +
                       ",\"pic_total\":" + std::to_string(total) + ",\"pic_id\":" + std::to_string(id) +
                       ",\"info_list\":[";
    for (int i = 0; i < codes; ++i) {
        if (i) json += ",";
        json += "{\"code\":\"313233\",\"len\":3,\"type\":8,\"ppm\":2.5,\"quality\":\"A\",\"local\":\"1,2,3,4\"}";
    }
    return json + "],\"dbnn_list\":[{\"local\":\"0,0,9,9\"}]}";
}

std::vector<std::string> EvaluationSim::Jobs() const {
    std::lock_guard<std::mutex> guard(lock_);
    return jobs_;
}

int EvaluationSim::Stops() const {
    std::lock_guard<std::mutex> guard(lock_);
    return stops_;
}

bool EvaluationSim::WaitForJobs(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return jobs_.size() >= count; });
}

bool EvaluationSim::WaitForStops(int count, int timeoutMs) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return stops_ >= count; });
}

bool EvaluationSim::Answer(const std::string& frame, std::string& reply) {
    const std::string command = OneCommand(frame);
    if (command.rfind("INCAAS", 0) != 0 && command != "INCAAE0") return false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (command == "INCAAE0") {
            ++stops_;
        } else {
            jobs_.push_back(command.substr(6));
        }
    }
    changed_.notify_all();
    reply = ReplyFrame('@', command.substr(0, 6) + '\x06' + ";");
    return true;
}

void EvaluationSim::Answered(const std::string&) {}

bool EvaluationSim::PushResults() {
    std::vector<std::string> results;
    {
        std::lock_guard<std::mutex> guard(lock_);
        results = results_;
    }
    std::string bytes;
    for (const std::string& body : results) bytes += NetFrame(0x10, 0x41, body);
    return sim_.Push(bytes);
}

}  // namespace sim
