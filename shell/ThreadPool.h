#pragma once
// The job pool of the batch operations: one job per device runs on a parked
// worker thread; the pool grows when too few workers are idle, limits how many
// run at once, and stops and joins every worker when it is destroyed.
#include "platform/Event.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

class CLockObject {
public:
    virtual int Lock() = 0;
    virtual int Unlock() = 0;

protected:
    ~CLockObject() = default;
};

// A lock that the same thread may take again, as the pool's locks always were.
class CThreadMutex final : public CLockObject {
public:
    int Lock() override {
        m_mutex.lock();
        return 1;
    }
    int Unlock() override {
        m_mutex.unlock();
        return 1;
    }

private:
    std::recursive_mutex m_mutex;
};

class CThreadPool;
class CWorkerThread;

class CJob {
public:
    virtual ~CJob() { std::free(m_data); }
    virtual void Run(void* argument) = 0;

    // Optional data allocated with malloc; freed with the job.
    void* m_data = nullptr;
    // The worker running the job; null before and after.
    std::atomic<CWorkerThread*> m_worker{nullptr};
};

class CThread {
public:
    virtual ~CThread() = default;
    virtual void Run() = 0;
};

class CWorkerThread final : public CThread {
public:
    explicit CWorkerThread(CThreadPool* pool);
    ~CWorkerThread() override;
    void Run() override;

    void Start();
    void Join();
    std::thread::id ThreadId() const { return m_threadId; }

private:
    friend class CThreadPool;

    std::thread::id m_threadId;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    CThreadPool* m_pool = nullptr;
    CJob* m_job = nullptr;
    void* m_argument = nullptr;
    CThreadMutex m_jobLock;              // guards pool, job and argument while they are handed over
    platform::CEvent m_wake{true, false};
    CThreadMutex m_runLock;              // held while a job runs and while the worker parks itself
};

class CThreadPool {
public:
    static constexpr int kMaxBusy = 30;

    // `workers` is clamped to 1..30: a pool without workers would never run a job.
    explicit CThreadPool(int workers);
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    // Hands the job to an idle worker and returns; waits while 30 workers are busy
    // or until a worker is idle. The job stays the caller's.
    void Run(CJob* job, void* argument);
    // Stops and joins every worker; a job handed over still runs first.
    void StopAll();

    int LowWaterMark() const { return m_lowWater; }
    int HighWaterMark() const { return m_highWater; }
    int InitialCount() const { return m_initial; }
    size_t IdleCount();
    size_t BusyCount();
    size_t WorkerCount();

    // How many workers a submission starts, from the counts it sees.
    static int WorkersToAdd(int all, int idle, int initial, int lowWater);
    static int LowWaterFor(int workers) { return workers > 10 ? workers - 10 : 3; }
    static int HighWaterFor(int workers) { return workers + 10; }

private:
    friend class CWorkerThread;

    void AddWorkers(int count);
    void MoveToIdle(CWorkerThread* worker);
    void TrimIdle();

    const int m_maxBusy = kMaxBusy;
    int m_lowWater;
    int m_highWater;
    int m_initial;
    CThreadMutex m_busyLock;
    CThreadMutex m_idleLock;  // also guards the list of all workers
    platform::CEvent m_idleAvailable{true, false};
    platform::CEvent m_workerFreed{true, false};
    std::vector<CWorkerThread*> m_all;
    std::vector<CWorkerThread*> m_busy;
    std::vector<CWorkerThread*> m_idle;
    std::mutex m_submitMutex;
};

class CThreadManage {
public:
    explicit CThreadManage(int workers);
    virtual ~CThreadManage();

    CThreadPool* Pool() { return m_pool; }
    int Workers() const { return m_workers; }
    void Run(CJob* job, void* argument) { m_pool->Run(job, argument); }

private:
    int m_workers;
    CThreadPool* m_pool;
};
