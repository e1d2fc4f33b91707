// The configuration window's worker: requests taken once and in order, nothing
// before the window is initialised, a wait instead of a spin while nothing polls.
#include "pages/devicemain/DeviceWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Guards against a worker that never comes round; not a measure of speed.
constexpr auto kDeadlock = 60s;

// Records what the worker did; every poll reports that it exchanged nothing.
class RecordingSteps : public IDeviceWorkerSteps {
public:
    bool Reconnect() override { return Note("reconnect", true); }
    bool RunPendingWait() override { return pendingTask.exchange(false) && Note("task", true); }
    void RunRequest(DeviceRequest request) override {
        static const char* const kNames[] = {"factory", "save", "user", "save-user", "learn"};
        Note(kNames[static_cast<int>(request)], true);
    }
    bool PollReadTest() override { return Poll("read-test"); }
    bool PollRfid() override { return Poll("rfid"); }
    bool PollAttached(bool& consoleAttached) override {
        consoleAttached = console.load();
        return false;
    }
    bool PollImagePanel() override { return Poll("image"); }

    // Waits until `done` holds for what was recorded.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kDeadlock, [&] { return done(m_events); });
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }
    int Polls(const std::string& what) {
        std::lock_guard<std::mutex> guard(m_lock);
        return CountPolls(what);
    }
    bool WaitForPoll(const std::string& what) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kDeadlock, [&] { return CountPolls(what) > 0; });
    }

    std::atomic<bool> pendingTask{false};
    std::atomic<bool> console{false};

private:
    int CountPolls(const std::string& what) const {
        int n = 0;
        for (const std::string& p : m_polls) n += p == what;
        return n;
    }
    bool Note(const char* what, bool result) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_events.push_back(what);
        }
        m_changed.notify_all();
        return result;
    }
    bool Poll(const char* what) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_polls.push_back(what);
        }
        m_changed.notify_all();
        return false;
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    std::vector<std::string> m_polls;
};

bool Has(const std::vector<std::string>& events, size_t count) { return events.size() >= count; }

TEST(DeviceWorker, RequestsWaitForInitialisationAndRunOnceInTheirOrder) {
    RecordingSteps steps;
    // A bound no test reaches: the worker moves only when woken.
    CDeviceWorker worker(std::chrono::hours(1));
    worker.Start(steps);
    worker.Request(DeviceRequest::Save);
    worker.Request(DeviceRequest::UserDefaults);
    worker.Request(DeviceRequest::FactoryDefaults);
    worker.Request(DeviceRequest::SaveUserDefaults);
    worker.RequestReconnect();
    EXPECT_TRUE(steps.Events().empty());
    EXPECT_EQ(steps.Polls("read-test"), 0);

    worker.SetInitialised();
    ASSERT_TRUE(steps.WaitFor([](const auto& e) { return Has(e, 5); }));
    EXPECT_EQ(steps.Events(), (std::vector<std::string>{"reconnect", "save-user", "factory", "user", "save"}));
    for (DeviceRequest r : {DeviceRequest::Save, DeviceRequest::UserDefaults, DeviceRequest::FactoryDefaults,
                            DeviceRequest::SaveUserDefaults})
        EXPECT_FALSE(worker.IsRequested(r));

    // A request made after the first was taken runs in a later pass.
    worker.Request(DeviceRequest::Save);
    ASSERT_TRUE(steps.WaitFor([](const auto& e) { return Has(e, 6); }));
    EXPECT_EQ(steps.Events().back(), "save");
    worker.Join();
    EXPECT_EQ(steps.Events().size(), 6u);
}

// A window hidden for another page stops its worker; shown again it restarts it,
// and requests made meanwhile run then.
TEST(DeviceWorker, StoppedWorkerRestartsAndTakesWhatWaited) {
    RecordingSteps steps;
    CDeviceWorker worker(std::chrono::hours(1));
    worker.Restart(steps);  // never stopped: nothing happens
    EXPECT_TRUE(worker.Finished());
    worker.SetInitialised();
    worker.Start(steps);
    worker.Request(DeviceRequest::Save);
    ASSERT_TRUE(steps.WaitFor([](const auto& e) { return Has(e, 1); }));
    worker.Stop();
    ASSERT_TRUE(worker.WaitFinished(kDeadlock));
    worker.Request(DeviceRequest::UserDefaults);
    EXPECT_EQ(steps.Events().size(), 1u);

    worker.Restart(steps);
    EXPECT_FALSE(worker.Stopped());
    ASSERT_TRUE(steps.WaitFor([](const auto& e) { return Has(e, 2); }));
    EXPECT_EQ(steps.Events(), (std::vector<std::string>{"save", "user"}));
    worker.Join();
    EXPECT_TRUE(worker.Finished());
}

TEST(DeviceWorker, IdleWorkerWaitsForAWakeInsteadOfSpinning) {
    RecordingSteps steps;
    CDeviceWorker worker(std::chrono::hours(1));
    worker.Start(steps);
    worker.SetInitialised();
    ASSERT_TRUE(steps.WaitForPoll("image"));
    worker.Request(DeviceRequest::SelfLearning);
    ASSERT_TRUE(steps.WaitFor([](const auto& e) { return Has(e, 1); }));
    // Start, initialisation, the request and the pass after it: a loop that went
    // round without waiting would have made many thousands.
    EXPECT_LE(worker.Passes(), 5u);
    EXPECT_EQ(steps.Events(), std::vector<std::string>{"learn"});
    worker.Join();  // the stop wakes it
    EXPECT_TRUE(worker.Stopped());
}

TEST(DeviceWorker, TaskHandedOverWithoutAWakeIsTakenWithinTheBound) {
    RecordingSteps steps;
    CDeviceWorker worker;  // the real bound
    worker.Start(steps);
    worker.SetInitialised();
    steps.pendingTask = true;
    ASSERT_TRUE(steps.WaitFor([](const auto& e) { return Has(e, 1); }));
    EXPECT_EQ(steps.Events(), std::vector<std::string>{"task"});
}

TEST(DeviceWorker, RfidReaderAndConsoleChangeWhatAPassPolls) {
    RecordingSteps steps;
    CDeviceWorker worker(std::chrono::hours(1));
    worker.SetRfid(true);
    steps.console = true;
    worker.Start(steps);
    worker.SetInitialised();
    ASSERT_TRUE(steps.WaitForPoll("rfid"));
    worker.Request(DeviceRequest::SelfLearning);  // not for RFID readers
    worker.Request(DeviceRequest::Save);
    ASSERT_TRUE(steps.WaitFor([](const auto& e) { return Has(e, 1); }));
    worker.Join();
    EXPECT_EQ(steps.Events(), std::vector<std::string>{"save"});
    EXPECT_EQ(steps.Polls("read-test"), 0);
    EXPECT_EQ(steps.Polls("image"), 0);  // the console ends each pass
}

}  // namespace
