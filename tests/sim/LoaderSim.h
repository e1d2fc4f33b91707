#pragma once
// The loader simulator: plays a device's firmware and its loader over a
// pseudo-terminal that the device link library opens as "COM n" (section "ports"
// of its settings file). Running firmware, it answers '?' with '!' and the
// identity queries it is given; asked to switch ("~upGrade~", "~upDate~",
// "~upBlock~"), it enters its loader, which answers '?' with '<', takes the
// download commands and data frames (checking every CRC) and reports '^' when an
// image is programmed. It can erase fast ('.' ... ';') or slow, wait for the reset
// button, fall silent in the middle of an image, and restart like a device that
// reboots into its loader: the pseudo-terminal hangs up and a new one takes the
// same port number. Every image it received is kept for comparison.
//
// It can also hold back its answers to all but the first '?' of a probe, or to every
// '?', until its next command reply, so they arrive after the host has emptied its
// input or given up waiting for them.
//
// For the give-up paths it can also misbehave: answer every '?' at once with a
// byte of the test's choosing whatever its mode, send bytes without ever falling
// quiet, or erase for ever.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/CommandEngine.h"

namespace sim {

struct LoaderSimOptions {
    bool startInLoader = false;
    // Identity queries ("PRNQRY", "INTERF*", ...) and their answers; others get none.
    std::map<std::string, std::string> queries;
    // Commands the running firmware answers item by item, as the scanner
    // simulator answers from its table ("QRYSYS;BASQSY;IFPCHK;", "BUFQRY*",
    // settings such as "IFPCFG..."), for requests that `queries` does not hold
    // whole; unknown items get ENQ. Empty: such requests get no answer.
    std::vector<SimCommand> commands;
    char startStatus = '0';       // answer to ">Start": '0' go, '2' reset button, '3' slow, '4' fast erase
    int eraseDots = 3;            // '.' signals of a fast erase; below 0 the dots never end
    int retryRefusals = 2;        // ">Retry" answered '2' this many times first
    bool answerSwitch = true;     // mode switch frames get 0x06
    // false: firmware that switches to its loader on "~upDate~" only and lets
    // "~upGrade~" pass without a word (the host then sends "~upDate~").
    bool takesUpGrade = true;
    bool restartOnUpDate = false; // "~upDate~" makes the device restart into its loader on a new terminal
    int restartMs = 150;          // how long it is gone
    // Called on the simulator's thread once a restarted device's new terminal is in
    // place, where the system would announce the device's arrival.
    std::function<void()> back;
    char completion = '^';        // after the last frame's extra '*'; 0 stays silent
    int silentAfterFrames = -1;   // the loader stops answering after this many data frames
    bool acceptRateChange = true; // "#COMM" accepted
    bool stayGoneAfterExit = false;  // after "@Exit" the device goes away for good
    bool firmwareAfterImage = false; // the device restarts its firmware once an image is programmed
    char probeAnswer = 0;         // every '?' is answered at once with this byte, in firmware and loader alike
    std::string flood;            // sent again every millisecond from the start, whatever comes in
    // In its loader, answers the first '?' at once and holds back the answers to the
    // next ones until just before its next command reply, as a slow link delivers them.
    bool lateProbeAnswers = false;
    // In its loader, holds back the answer to every '?' until just before its next
    // command reply: a '?' alone gets no answer in time.
    bool probeAnswersWithReplies = false;
};

struct ReceivedImage {
    std::string fileType;  // the "!FileType:" text
    uint32_t frameSize = 0;
    uint32_t framesAnnounced = 0;
    uint32_t framesReceived = 0;
    std::string bytes;     // the image, cut to its "!DataLens"
    uint64_t firstFrameTick = 0;  // when its first and last data frames came (GetTickMs64)
    uint64_t lastFrameTick = 0;
};

class LoaderSim {
public:
    LoaderSim() = default;
    ~LoaderSim();
    LoaderSim(const LoaderSim&) = delete;
    LoaderSim& operator=(const LoaderSim&) = delete;

    // Creates the terminal and maps COM port to it in the settings file iniPath.
    bool Start(int port, const std::string& iniPath, LoaderSimOptions options, std::string* error = nullptr);
    void Stop();

    std::vector<ReceivedImage> Images() const;
    // Loader command texts and switch frame texts, in order of arrival.
    std::vector<std::string> Commands() const;
    // Request frames to the running firmware that it would misread (MisreadReason),
    // each with its reason, in order of arrival.
    struct MisreadFrame {
        std::string frame;
        std::string reason;
    };
    std::vector<MisreadFrame> MisreadFrames() const;
    uint32_t RateRequested() const { return rate_.load(); }
    int Restarts() const { return restarts_.load(); }
    // When each '?' came (GetTickMs64), in order.
    std::vector<uint64_t> ProbeTicks() const;
    bool InLoader() const { return inLoader_.load(); }
    // The running firmware's command table (null without `commands`): what the
    // device holds after settings were written to it.
    CommandEngine* Engine() { return engine_.get(); }
    // While held, a fast erase goes on sending its '.' signals past `eraseDots`:
    // a download then stays in its erase step until the hold is released.
    void SetEraseHeld(bool held) { eraseHeld_ = held; }

private:
    enum class Phase { Idle, Erasing, Retry, Data, Silent };
    bool OpenTerminal(std::string* error);
    void CloseTerminal();
    std::string LinkPath() const;
    void Serve();
    // Handles the front of input_; false when more bytes are needed.
    bool Consume();
    void Reply(const std::string& bytes);
    void ReplyStatus(char status);
    void HandleCommand(const std::string& text);
    void HandleQuery(const std::string& request);
    void HandleSwitch(const std::string& text);
    bool HandleDataFrame();
    void Restart(bool intoLoader);
    void Note(const std::string& text);
    void Flood();

    LoaderSimOptions options_;
    int port_ = 0;
    std::string iniPath_;
    int master_ = -1, slave_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::string input_;

    std::atomic<bool> inLoader_{false};
    std::atomic<bool> eraseHeld_{false};
    std::unique_ptr<CommandEngine> engine_;
    Phase phase_ = Phase::Idle;
    bool rateCheckPending_ = false;
    int retries_ = 0;
    int framesTotal_ = 0;
    bool probeAnswered_ = false;
    int heldProbeAnswers_ = 0;
    ReceivedImage current_;
    uint32_t dataLength_ = 0;
    std::atomic<uint32_t> rate_{0};
    std::atomic<int> restarts_{0};

    mutable std::mutex lock_;
    std::vector<ReceivedImage> images_;
    std::vector<std::string> commands_;
    std::vector<MisreadFrame> misread_;
    std::vector<uint64_t> probeTicks_;
};

}  // namespace sim
