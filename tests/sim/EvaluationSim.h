#pragma once
// The decoder evaluation side of a networked reader: "INCAAS<hex job>" starts a
// run and is answered; the reader's per-image results follow as JSON frames (kind
// 0x10, type 0x41) when the test lets the reader report (a real reader first walks
// its folders, so results never ride on the reply). "INCAAE0" ends a run. Every
// job and stop is recorded.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "sim/ScannerSim.h"

namespace sim {

class EvaluationSim : public ScannerSim::FrameHook {
public:
    // Hooks itself into `sim`; the destructor unhooks.
    explicit EvaluationSim(ScannerSim& sim);
    ~EvaluationSim() override;

    // The JSON bodies the reader reports, in order.
    void SetResults(std::vector<std::string> results);
    // Writes the result frames now (false without an open link).
    bool PushResults();
    // One result body: "pic_id"/"pic_total", "result", a path and `codes` codes.
    static std::string ResultJson(int id, int total, const std::string& result, int codes);

    std::vector<std::string> Jobs() const;  // the hexadecimal parameters of INCAAS
    int Stops() const;                      // "INCAAE0" requests
    bool WaitForJobs(size_t count, int timeoutMs) const;
    bool WaitForStops(int count, int timeoutMs) const;

    bool Answer(const std::string& frame, std::string& reply) override;
    void Answered(const std::string& frame) override;

private:
    ScannerSim& sim_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<std::string> results_;
    std::vector<std::string> jobs_;
    int stops_ = 0;
};

}  // namespace sim
