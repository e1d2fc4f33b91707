#include "ThreadPool.h"

#include <algorithm>

namespace {

// Takes a CLockObject for the life of a scope.
class ScopedLock {
public:
    explicit ScopedLock(CLockObject& lock) : m_lock(lock) { m_lock.Lock(); }
    ~ScopedLock() { m_lock.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CLockObject& m_lock;
};

void Remove(std::vector<CWorkerThread*>& list, CWorkerThread* worker) {
    auto it = std::find(list.begin(), list.end(), worker);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// ---------------------------------------------------------------------------
// CWorkerThread

CWorkerThread::CWorkerThread(CThreadPool* pool) {
    ScopedLock lock(m_jobLock);
    m_pool = pool;
}

CWorkerThread::~CWorkerThread() { Join(); }

void CWorkerThread::Start() {
    m_thread = std::thread([this] { Run(); });
    m_threadId = m_thread.get_id();
}

void CWorkerThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void CWorkerThread::Run() {
    for (;;) {
        CJob* job = nullptr;
        void* argument = nullptr;
        for (;;) {
            {
                ScopedLock lock(m_jobLock);
                job = m_job;
                argument = m_argument;
            }
            if (job || m_stop) break;
            m_wake.Wait();
            m_wake.Reset();
        }
        // A job handed over before the stop still runs: the submitter counts on it.
        if (!job) return;

        ScopedLock run(m_runLock);
        // The job is not touched once Run has returned: its owner may delete it as
        // soon as the job reports that it is done.
        job->Run(argument);
        CThreadPool* pool = nullptr;
        {
            ScopedLock lock(m_jobLock);
            m_job = nullptr;
            m_argument = nullptr;
            pool = m_pool;
        }
        pool->MoveToIdle(this);
        pool->TrimIdle();
    }
}

// ---------------------------------------------------------------------------
// CThreadPool

CThreadPool::CThreadPool(int workers) {
    m_initial = std::clamp(workers, 1, kMaxBusy);
    m_lowWater = LowWaterFor(m_initial);
    m_highWater = HighWaterFor(m_initial);
    AddWorkers(m_initial);
}

CThreadPool::~CThreadPool() {
    StopAll();
    ScopedLock lock(m_idleLock);
    for (CWorkerThread* worker : m_all) delete worker;
    m_all.clear();
    m_idle.clear();
    ScopedLock busy(m_busyLock);
    m_busy.clear();
}

int CThreadPool::WorkersToAdd(int all, int idle, int initial, int lowWater) {
    if (idle >= lowWater) return 0;
    int count = (all - idle + initial < kMaxBusy) ? initial - idle : kMaxBusy - all;
    return std::max(count, 0);
}

size_t CThreadPool::IdleCount() {
    ScopedLock lock(m_idleLock);
    return m_idle.size();
}

size_t CThreadPool::BusyCount() {
    ScopedLock lock(m_busyLock);
    return m_busy.size();
}

size_t CThreadPool::WorkerCount() {
    ScopedLock lock(m_idleLock);
    return m_all.size();
}

void CThreadPool::AddWorkers(int count) {
    for (int i = 0; i < count; ++i) {
        auto* worker = new CWorkerThread(this);
        {
            ScopedLock lock(m_idleLock);
            m_idle.push_back(worker);
            m_all.push_back(worker);
        }
        worker->Start();
    }
}

void CThreadPool::Run(CJob* job, void* argument) {
    if (!job) return;
    // Submissions from several threads are taken one after the other, so that no
    // two of them pick the same idle worker.
    std::lock_guard<std::mutex> submit(m_submitMutex);

    while (BusyCount() >= size_t(m_maxBusy)) {
        m_workerFreed.Wait();
        m_workerFreed.Reset();
    }

    int all, idle;
    {
        ScopedLock lock(m_idleLock);
        all = int(m_all.size());
        idle = int(m_idle.size());
    }
    AddWorkers(WorkersToAdd(all, idle, m_initial, m_lowWater));

    // Both events are manual reset and reset only here, after the list was looked
    // at again, so a worker that parks itself between the look and the wait is seen.
    CWorkerThread* worker = nullptr;
    for (;;) {
        {
            ScopedLock lock(m_idleLock);
            if (!m_idle.empty()) worker = m_idle.front();
        }
        if (worker) break;
        m_idleAvailable.Wait();
        m_idleAvailable.Reset();
    }

    worker->m_runLock.Lock();
    {
        ScopedLock lock(m_busyLock);
        m_busy.push_back(worker);
    }
    {
        ScopedLock lock(m_idleLock);
        Remove(m_idle, worker);
    }
    {
        ScopedLock lock(worker->m_jobLock);
        worker->m_pool = this;
        job->m_worker = worker;
        worker->m_argument = argument;
        worker->m_job = job;
    }
    worker->m_wake.Set();
    worker->m_runLock.Unlock();
}

void CThreadPool::MoveToIdle(CWorkerThread* worker) {
    {
        ScopedLock lock(m_idleLock);
        m_idle.push_back(worker);
    }
    {
        ScopedLock lock(m_busyLock);
        Remove(m_busy, worker);
    }
    m_idleAvailable.Set();
    m_workerFreed.Set();
}

void CThreadPool::TrimIdle() {
    ScopedLock lock(m_idleLock);
    if (m_idle.size() <= size_t(m_highWater)) return;
    // Trimmed workers stay parked, get no further job and are joined by StopAll.
    size_t excess = m_idle.size() - size_t(m_initial);
    m_idle.erase(m_idle.begin(), m_idle.begin() + std::min(excess, m_idle.size()));
}

void CThreadPool::StopAll() {
    std::vector<CWorkerThread*> all;
    {
        ScopedLock lock(m_idleLock);
        all = m_all;
    }
    for (CWorkerThread* worker : all) {
        worker->m_runLock.Lock();  // waits for a running job to return
        worker->m_stop = true;
        worker->m_wake.Set();
        worker->m_runLock.Unlock();
        worker->Join();
    }
}

// ---------------------------------------------------------------------------
// CThreadManage

CThreadManage::CThreadManage(int workers) : m_workers(workers), m_pool(new CThreadPool(workers)) {}

CThreadManage::~CThreadManage() { delete m_pool; }
