#pragma once
// A small worker-thread base: one thread at a time runs the object's Run, and a
// manual-reset event tells whether one is running.
#include "platform/Event.h"

#include <atomic>
#include <thread>

class COrvelThread {
public:
    COrvelThread() = default;
    virtual ~COrvelThread();
    COrvelThread(const COrvelThread&) = delete;
    COrvelThread& operator=(const COrvelThread&) = delete;

    // The thread's work, supplied by the derived class.
    virtual void Run() = 0;

    // Starts a thread when none exists; false when none exists afterwards (it could
    // not be created).
    bool StartThread();
    // Waits until no thread runs, then joins and forgets the thread.
    void WaitForEnd();
    bool IsIdle() const { return m_done.IsSet(); }

private:
    static void ThreadProc(COrvelThread* self);

    std::atomic<std::thread*> m_thread{nullptr};
    // Signalled while no thread is running.
    platform::CEvent m_done{true, true};
};
