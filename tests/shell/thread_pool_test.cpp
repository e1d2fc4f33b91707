#include "shell/ThreadPool.h"

#include "platform/Tick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits until the condition holds, at most `timeoutMs`.
template <class Pred>
bool WaitUntil(Pred pred, uint32_t timeoutMs = 10000) {
    const uint64_t end = platform::GetTickMs64() + timeoutMs;
    while (!pred()) {
        if (platform::GetTickMs64() > end) return false;
        std::this_thread::yield();
        platform::SleepMs(1);
    }
    return true;
}

size_t ThreadCount() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

struct Counters {
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
};

// A job that runs until it is released (each job on its own event).
class BlockingJob : public CJob {
public:
    explicit BlockingJob(Counters& counters) : m_counters(counters) {}
    void Run(void*) override {
        ++m_counters.started;
        release.Wait(30000);
        ++m_counters.finished;
    }
    platform::CEvent release{true, false};

private:
    Counters& m_counters;
};

std::vector<std::unique_ptr<BlockingJob>> MakeJobs(size_t count, Counters& counters) {
    std::vector<std::unique_ptr<BlockingJob>> jobs;
    for (size_t i = 0; i < count; ++i) jobs.push_back(std::make_unique<BlockingJob>(counters));
    return jobs;
}

void ReleaseAll(std::vector<std::unique_ptr<BlockingJob>>& jobs) {
    for (auto& job : jobs) job->release.Set();
}

}  // namespace

TEST(ThreadPool, WaterMarksFollowTheWorkerCount) {
    struct Case { int n, initial, low, high; } cases[] = {
        {5, 5, 3, 15}, {20, 20, 10, 30}, {11, 11, 1, 21}, {1, 1, 3, 11},
        {0, 1, 3, 11},     // a pool without workers would never run a job
        {50, 30, 20, 40},  // never more than 30
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        CThreadPool pool(c.n);
        EXPECT_EQ(pool.InitialCount(), c.initial);
        EXPECT_EQ(pool.LowWaterMark(), c.low);
        EXPECT_EQ(pool.HighWaterMark(), c.high);
        EXPECT_EQ(pool.WorkerCount(), size_t(c.initial));
        EXPECT_EQ(pool.IdleCount(), size_t(c.initial));
    }
}

TEST(ThreadPool, GrowthRule) {
    struct Case { int all, idle, n, low, add; } cases[] = {
        {5, 0, 5, 3, 5},     // a sixth job to 5 busy workers starts 5 more
        {5, 2, 5, 3, 3},
        {5, 3, 5, 3, 0},     // enough idle workers
        {28, 0, 5, 3, 2},    // capped at 30 in all
        {30, 0, 5, 3, 0},
        {33, 1, 5, 3, 0},    // trimmed workers count too; never negative
        {20, 9, 20, 10, 10},   // 20 - 9 + 20 reaches 30: only up to 30 in all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.all << "/" << c.idle << "/" << c.n);
        EXPECT_EQ(CThreadPool::WorkersToAdd(c.all, c.idle, c.n, c.low), c.add);
    }
}

TEST(ThreadPool, GrowsWhenIdleWorkersRunLowAndRunsEveryJob) {
    Counters counters;
    auto jobs = MakeJobs(7, counters);
    {
        CThreadPool pool(5);
        const size_t workersAfter[] = {5, 5, 5, 8, 8, 8, 11};
        for (size_t i = 0; i < jobs.size(); ++i) {
            pool.Run(jobs[i].get(), nullptr);
            EXPECT_EQ(pool.WorkerCount(), workersAfter[i]) << "job " << i + 1;
            EXPECT_EQ(pool.BusyCount(), i + 1);
        }
        ASSERT_TRUE(WaitUntil([&] { return counters.started == 7; }));
        ReleaseAll(jobs);
        ASSERT_TRUE(WaitUntil([&] { return pool.BusyCount() == 0; }));
        EXPECT_EQ(counters.finished, 7);
        EXPECT_EQ(pool.IdleCount(), 11u);
    }
}

TEST(ThreadPool, ThirtyBusyWorkersMakeTheNextSubmissionWait) {
    Counters counters;
    auto jobs = MakeJobs(31, counters);
    CThreadPool pool(30);
    for (int i = 0; i < 30; ++i) pool.Run(jobs[i].get(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return counters.started == 30; }));
    EXPECT_EQ(pool.WorkerCount(), 30u);

    auto submit = std::async(std::launch::async, [&] { pool.Run(jobs[30].get(), nullptr); });
    EXPECT_EQ(submit.wait_for(200ms), std::future_status::timeout);
    EXPECT_EQ(counters.started, 30);

    jobs[0]->release.Set();
    ASSERT_EQ(submit.wait_for(10s), std::future_status::ready);
    ASSERT_TRUE(WaitUntil([&] { return counters.started == 31; }));
    EXPECT_EQ(pool.WorkerCount(), 30u);
    ReleaseAll(jobs);
    ASSERT_TRUE(WaitUntil([&] { return counters.finished == 31; }));
}

TEST(ThreadPool, TrimsIdleWorkersAboveTheHighWaterMark) {
    Counters counters;
    auto jobs = MakeJobs(16, counters);
    CThreadPool pool(1);  // low 3, high 11
    for (auto& job : jobs) pool.Run(job.get(), nullptr);
    const size_t all = pool.WorkerCount();
    ASSERT_GT(all, 12u);
    ASSERT_TRUE(WaitUntil([&] { return counters.started == 16; }));
    ReleaseAll(jobs);
    ASSERT_TRUE(WaitUntil([&] { return pool.BusyCount() == 0; }));
    // Trimmed workers stay parked and counted, but are no longer idle.
    EXPECT_LE(pool.IdleCount(), 11u);
    EXPECT_LT(pool.IdleCount(), all);
    EXPECT_EQ(pool.WorkerCount(), all);

    Counters more;
    auto again = MakeJobs(1, more);
    again[0]->release.Set();
    pool.Run(again[0].get(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return more.finished == 1; }));
}

TEST(ThreadPool, SeveralSubmittersNeverLoseAJob) {
    struct CountingJob : CJob {
        std::atomic<int>* ran = nullptr;
        void Run(void* argument) override { *static_cast<std::atomic<int>*>(argument) += 1; }
    };
    std::atomic<int> ran{0};
    std::vector<CountingJob> jobs(200);
    {
        CThreadManage manage(2);
        auto submitAll = [&](size_t from) {
            for (size_t i = from; i < jobs.size(); i += 2) manage.Run(&jobs[i], &ran);
        };
        auto a = std::async(std::launch::async, submitAll, 0);
        auto b = std::async(std::launch::async, submitAll, 1);
        a.get();
        b.get();
    }  // destruction waits for every handed-over job
    EXPECT_EQ(ran, 200);
}

TEST(ThreadPool, DestroyingTheOwnerWaitsForRunningJobsAndEndsEveryThread) {
    // A sanitizer's runtime starts a helper thread of its own with the first
    // thread of the process: let that happen before counting.
    std::thread([] {}).join();
    const size_t before = ThreadCount();
    Counters counters;
    auto jobs = MakeJobs(3, counters);
    auto* manage = new CThreadManage(3);
    for (auto& job : jobs) manage->Run(job.get(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return counters.started == 3; }));
    EXPECT_GT(ThreadCount(), before);

    auto destroy = std::async(std::launch::async, [&] { delete manage; });
    EXPECT_EQ(destroy.wait_for(200ms), std::future_status::timeout);
    EXPECT_EQ(counters.finished, 0);
    ReleaseAll(jobs);
    ASSERT_EQ(destroy.wait_for(10s), std::future_status::ready);
    destroy.get();
    EXPECT_EQ(counters.finished, 3);
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == before; })) << ThreadCount() << " vs " << before;
}

TEST(ThreadPool, AJobHandedOverJustBeforeDestructionStillRuns) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ran{0};
        struct Job : CJob {
            void Run(void* argument) override { *static_cast<std::atomic<int>*>(argument) += 1; }
        } job;
        {
            CThreadManage manage(1);
            manage.Run(&job, &ran);
        }
        EXPECT_EQ(ran, 1) << "round " << round;
    }
}

TEST(ThreadPool, AJobMayDeleteItselfWhenItIsDone) {
    struct SelfDeleting : CJob {
        std::atomic<int>* done = nullptr;
        void Run(void*) override {
            m_data = std::malloc(64);  // freed with the job
            std::atomic<int>* counter = done;
            delete this;
            *counter += 1;
        }
    };
    std::atomic<int> done{0};
    {
        CThreadManage manage(4);
        for (int i = 0; i < 50; ++i) {
            auto* job = new SelfDeleting;
            job->done = &done;
            manage.Run(job, nullptr);
        }
    }
    EXPECT_EQ(done, 50);
}
