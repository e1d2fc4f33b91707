#include "batch/BatchJobQueue.h"

#include <chrono>

class CBatchJobQueue::Wrapper final : public CJob {
public:
    Wrapper(CBatchJobQueue* queue, std::unique_ptr<CJob> job) : m_queue(queue), m_job(std::move(job)) {}
    void Run(void* argument) override {
        m_job->Run(argument);
        m_job.reset();
        CBatchJobQueue* queue = m_queue;
        // The worker does not touch a job once Run has returned.
        delete this;
        queue->Finished();
    }

private:
    CBatchJobQueue* m_queue;
    std::unique_ptr<CJob> m_job;
};

CBatchJobQueue::CBatchJobQueue(int workers) : m_manage(workers) {
    m_dispatcher = std::thread([this] { Dispatch(); });
}

CBatchJobQueue::~CBatchJobQueue() {
    WaitIdle({});
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_dispatcher.join();
}

void CBatchJobQueue::Submit(std::unique_ptr<CJob> job, void* argument) {
    if (!job) return;
    auto* wrapper = new Wrapper(this, std::move(job));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_waiting.emplace_back(wrapper, argument);
        ++m_outstanding;
    }
    m_changed.notify_all();
}

size_t CBatchJobQueue::Outstanding() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_outstanding;
}

void CBatchJobQueue::WaitIdle(const std::function<void()>& pump) {
    std::unique_lock<std::mutex> lock(m_lock);
    while (m_outstanding != 0) {
        if (!pump) {
            m_changed.wait(lock);
            continue;
        }
        m_changed.wait_for(lock, std::chrono::milliseconds(50));
        if (m_outstanding == 0) break;
        lock.unlock();
        pump();
        lock.lock();
    }
}

void CBatchJobQueue::WaitOutstandingAtMost(size_t count) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [&] { return m_outstanding <= count; });
}

void CBatchJobQueue::Dispatch() {
    for (;;) {
        std::pair<CJob*, void*> next;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_changed.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            if (m_waiting.empty()) return;
            next = m_waiting.front();
            m_waiting.pop_front();
        }
        m_manage.Run(next.first, next.second);
    }
}

void CBatchJobQueue::Finished() {
    std::lock_guard<std::mutex> lock(m_lock);
    --m_outstanding;
    m_changed.notify_all();
}
