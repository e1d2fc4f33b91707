#include "updater/Update/OrvelThread.h"

#include <system_error>

COrvelThread::~COrvelThread() { WaitForEnd(); }

bool COrvelThread::StartThread() {
    if (m_thread.load()) return true;
    m_done.Reset();
    try {
        m_thread.store(new std::thread(ThreadProc, this));
    } catch (const std::system_error&) {
        m_done.Set();
        return false;
    }
    return true;
}

void COrvelThread::WaitForEnd() {
    m_done.Wait();
    if (std::thread* thread = m_thread.exchange(nullptr)) {
        if (thread->joinable()) thread->join();
        delete thread;
    }
}

void COrvelThread::ThreadProc(COrvelThread* self) {
    self->Run();
    self->m_done.Set();
}
