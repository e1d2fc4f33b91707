#pragma once
// The batch host's job pool with a hand-over queue in front of it: handing a job
// over never blocks the caller (the pool itself waits while 30 workers are busy,
// so a thread of the queue does that waiting), every job is deleted once it ran,
// and the queue knows how many jobs are still waiting or running.
#include "shell/ThreadPool.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CBatchJobQueue {
public:
    explicit CBatchJobQueue(int workers);
    // Waits for every job handed over, then stops the pool.
    ~CBatchJobQueue();
    CBatchJobQueue(const CBatchJobQueue&) = delete;
    CBatchJobQueue& operator=(const CBatchJobQueue&) = delete;

    // The job runs once on a pool worker with `argument` and is deleted afterwards.
    void Submit(std::unique_ptr<CJob> job, void* argument);
    // Jobs handed over and not yet ended.
    size_t Outstanding() const;
    // Waits until no job is waiting or running. `pump` (may be empty) runs every
    // 50 ms meanwhile: the user-interface thread dispatches its events there.
    void WaitIdle(const std::function<void()>& pump);
    // Waits until at most `count` jobs are waiting or running (a job that hands
    // out others waits here for room, counting itself).
    void WaitOutstandingAtMost(size_t count);
    int Workers() const { return m_manage.Workers(); }
    CThreadManage& Manage() { return m_manage; }

private:
    class Wrapper;
    void Dispatch();
    void Finished();

    CThreadManage m_manage;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::pair<CJob*, void*>> m_waiting;
    size_t m_outstanding = 0;
    bool m_stop = false;
    std::thread m_dispatcher;
};
