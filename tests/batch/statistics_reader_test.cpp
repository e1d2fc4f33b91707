// The reader thread of a read-statistics window against the scanner simulator over
// a pseudo-terminal ("serial") and TCP ("tcp"): counts that follow the device, the
// log written before a reset, a device that refuses the counter query, a device
// that goes away and one that is never there, and the stop.
#include "batch/DeviceStatisticsReader.h"
#include "common/ParamNames.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "platform/FileUtil.h"
#include "platform/Tick.h"
#include "sim/ScannerSim.h"
#include "tests/connection/SimLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {


// Each test gets its own simulator and reader. The hooks pass what the reader reports through Note
// into last_, polls_, steps_ and connected_, and the tests wait for these fields with WaitFor, on
// the same lock_ and cv_. SetUp does not start the reader, so a test can still change the
// simulator's answers or the log interval first.
class StatisticsReader : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        network_ = std::string(GetParam()) == "tcp";
        SetCounters("0M0N0D0T");
        sim_.Engine().SetCommand(sim::SimCommand{"DBGCNC", "", "", "", sim::SimCommand::ReadOnly});
        device_ = std::make_shared<DeviceRecord>();
        device_->serialNumber = wxT("SIM0001");
        if (network_) {
            ASSERT_TRUE(sim_.StartTcp());
            simlink::PointAtTcp(*device_, sim_);
        } else {
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 243, *device_, &error)) << error;
        }
        // The file name is the same for each test, so the exact line counts checked below hold
        // only if no log is there at the start.
        logPath_ = testenv::ProgramDir() + "/log/SIM0001.txt";
        reader_.SetDevice(device_);
        reader_.SetLogPath(logPath_);
        // The real tick plus offset_, so Advance moves the reader's clock forward without waiting
        // while real time still counts.
        reader_.SetTickSource([this] { return platform::GetTickMs() + offset_.load(); });
        CDeviceStatisticsReader::Hooks hooks;
        hooks.panelReady = [] { return true; };
        hooks.panelStep = [this] { Note([this] { ++steps_; }); };
        hooks.connected = [this] { Note([this] { ++connected_; }); };
        // polls_ rises with each report, even when the counts are unchanged, while last_ keeps
        // only the newest line. Capturing c by reference is fine because Note runs the change
        // before it returns.
        hooks.counts = [this](const DeviceCounters& c) {
            Note([&] { last_ = MakeStatisticsCountTexts(c.success, c.total, c.timeSum).Line(); ++polls_; });
        };
        reader_.SetHooks(hooks);
    }
    // The thread has to be joined before the fixture goes: the hooks use lock_, cv_ and the
    // counters, which are declared after reader_ and so are destroyed before it.
    void TearDown() override {
        reader_.RequestStop();
        reader_.Join();
        sim_.Stop();
    }
    void SetCounters(const std::string& value) {
        sim_.Engine().SetCommand(sim::SimCommand{"DBGCNT", value, "", "", sim::SimCommand::ReadOnly});
    }
    // The change is made under the lock and the notification sent after its release, so a woken
    // waiter can take the lock at once.
    void Note(const std::function<void()>& change) {
        {
            std::lock_guard<std::mutex> lock(lock_);
            change();
        }
        cv_.notify_all();
    }
    // The condition runs with lock_ held, so it must not call Note, which would lock the same
    // mutex again. Conditions on LinesWritten, Frames or linesAtReset have no signal of their own;
    // they are looked at again when some hook calls Note, or at the timeout.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
        std::unique_lock<std::mutex> lock(lock_);
        return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
    }
    // The clock jumps, as if that much time had passed.
    void Advance(uint32_t ms) { offset_ += ms; }
    // A missing file gives no lines, and a tail without its closing CR LF is left out, so a line
    // still being written is not counted.
    std::vector<wxString> LogLines() {
        std::string bytes;
        std::vector<wxString> lines;
        if (!platform::ReadWholeFile(logPath_, bytes)) return lines;
        wxString text = DecodeUtf16Le(bytes);
        while (!text.empty()) {
            const size_t end = text.find(wxT("\r\n"));
            if (end == wxString::npos) break;
            lines.push_back(text.Left(end));
            text = text.Mid(end + 2);
        }
        return lines;
    }
    // Searching backwards from position 0 can match only at the start, so this counts frames whose
    // body begins with the prefix.
    size_t Frames(const std::string& prefix) {
        size_t n = 0;
        for (const std::string& f : sim_.ReceivedFrames())
            if (sim::FrameBody(f).rfind(prefix, 0) == 0) ++n;
        return n;
    }

    bool network_ = false;
    sim::ScannerSim sim_;
    DeviceRecordPtr device_;
    std::string logPath_;
    CDeviceStatisticsReader reader_;
    std::atomic<uint32_t> offset_{0};
    std::mutex lock_;
    std::condition_variable cv_;
    wxString last_;
    int polls_ = 0, steps_ = 0, connected_ = 0;
};


TEST_P(StatisticsReader, CountsFollowTheDeviceAndResetLogsBeforeClearing) {
    reader_.Start();
    ASSERT_TRUE(WaitFor([&] { return connected_ == 1 && last_ == wxT("0,0,0.00,0.00"); }));
    SetCounters("95M100N3D1234T");
    // From 95M100N3D1234T come total 100, success 95, rate 95 / 100 = 95.00 and mean time 1234 /
    // 95 = 12.99. The mean is taken over the successes, and the D value does not show.
    ASSERT_TRUE(WaitFor([&] { return last_ == wxT("100,95,95.00,12.99"); }));
    // The first counts are logged once more than a second has passed.
    Advance(1500);
    ASSERT_TRUE(WaitFor([&] { return reader_.LinesWritten() == 1; }));
    std::vector<wxString> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].EndsWith(wxT(",100,95,95.00,12.99"))) << lines[0];
    // The counts with their leading comma take 19 characters, which leaves exactly 19 for what
    // stands before them.
    EXPECT_EQ(lines[0].length(), 19u + 19u);

    // At the DBGCNC frame the counts before the reset are in the log already.
    constexpr size_t kNotSeen = ~size_t{0};
    // Starts at a value no line count reaches, so a reset that found an empty log (0) differs from
    // a reset not yet seen.
    std::atomic<size_t> linesAtReset{kNotSeen};
    sim_.SetImageResponder([&](const std::string& frame, std::string&) {
        if (sim::FrameBody(frame).rfind("DBGCNC", 0) == 0 || sim::FrameBody(frame).rfind("@DBGCNC", 0) == 0) linesAtReset = LogLines().size();
        return false;
    });
    SetCounters("97M110N3D1300T");
    // The new counts must have been polled before the reset is asked for, since the second log
    // line is expected to carry them.
    ASSERT_TRUE(WaitFor([&] { return last_ == wxT("110,97,88.18,13.40"); }));
    Advance(1500);
    reader_.RequestReset();
    ASSERT_TRUE(WaitFor([&] { return reader_.LinesWritten() == 2; }));
    ASSERT_TRUE(sim_.WaitForFrames(1, 5000));
    ASSERT_TRUE(WaitFor([&] { return Frames("@DBGCNC") + Frames("DBGCNC") == 1; }));
    // The simulator lists a frame before its responder has run.
    ASSERT_TRUE(WaitFor([&] { return linesAtReset.load() != kNotSeen; }));
    EXPECT_EQ(linesAtReset.load(), 2u);
    EXPECT_TRUE(LogLines().back().EndsWith(wxT(",110,97,88.18,13.40")));
    // The responder refers to linesAtReset, a local of this test, so it is taken out before that
    // variable ends.
    sim_.SetImageResponder(nullptr);
}

TEST_P(StatisticsReader, IntervalZeroLogsEveryPollButAtMostOnceASecond) {
    reader_.SetLogInterval(0);
    reader_.Start();
    ASSERT_TRUE(WaitFor([&] { return polls_ >= 1; }));
    for (size_t i = 1; i <= 3; ++i) {
        Advance(1001);
        ASSERT_TRUE(WaitFor([&] { return reader_.LinesWritten() == i; }));
        const int seen = polls_;
        // The offset stands still here and only real time passes, so the three polls have to fit
        // into the second that began with the last line.
        ASSERT_TRUE(WaitFor([&] { return polls_ >= seen + 3; }));  // more polls inside the same second
        EXPECT_EQ(reader_.LinesWritten(), i);
    }
}

TEST_P(StatisticsReader, RefusedCounterQueryStopsPollsButNotThePanelWork) {
    sim_.Engine().SetCommand(sim::SimCommand{"DBGCNT", "", "", "", sim::SimCommand::Nak});
    reader_.Start();
    ASSERT_TRUE(WaitFor([&] { return connected_ == 1 && !reader_.PollingEnabled(); }));
    const size_t asked = Frames("#DBGCNT");
    ASSERT_GE(asked, 1u);
    const int steps = steps_;
    // Twenty more panel steps show that the thread is still running, which gives the unchanged
    // query count below its meaning.
    ASSERT_TRUE(WaitFor([&] { return steps_ >= steps + 20; }));
    EXPECT_EQ(Frames("#DBGCNT"), asked);
    EXPECT_EQ(polls_, 0);
}

TEST_P(StatisticsReader, DeviceThatGoesAwayIsPolledAgainWhenItIsBack) {
    reader_.Start();
    ASSERT_TRUE(WaitFor([&] { return last_ == wxT("0,0,0.00,0.00"); }));
    // The link is cut before the counters change, so the new values can reach the reader only over
    // a link made again.
    if (network_) sim_.StopTcp();
    else sim_.UnplugSerial();
    Note([&] { last_.clear(); });
    SetCounters("5M6N0D50T");
    const size_t asked = Frames("#DBGCNT");
    std::string error;
    ASSERT_TRUE(network_ ? sim_.RestartTcp(&error) : sim_.PlugSerial(&error)) << error;
    ASSERT_TRUE(WaitFor([&] { return last_ == wxT("6,5,83.33,10.00"); }, 20000));
    EXPECT_GT(Frames("#DBGCNT"), asked);
}

TEST_P(StatisticsReader, UnreachableDeviceIsRetriedUntilTheStop) {
    sim_.Stop();
    reader_.Start();
    const auto start = std::chrono::steady_clock::now();
    // Retries keep the thread busy; the stop ends it.
    reader_.RequestStop();
    reader_.Join();
    // Read without the lock, as the joined thread can no longer change it. TearDown repeats the
    // stop and the join, so both must accept a thread that has already ended.
    EXPECT_EQ(connected_, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(platform::FileExists(logPath_));
}

INSTANTIATE_TEST_SUITE_P(Links, StatisticsReader, ::testing::Values("serial", "tcp"), testenv::LinkName);

}  // namespace
