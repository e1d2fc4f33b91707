#pragma once
// The hand-over of a console to the device worker that serves a command object.
// The worker calls Poll on each pass; a console that leaves waits until the
// worker is no longer inside it, so that it is never used after it is gone. The
// slot knows nothing of windows or devices and may live with the command object.
#include <condition_variable>
#include <functional>
#include <mutex>

class IDeviceConsole {
public:
    virtual ~IDeviceConsole() = default;
    // One step of device traffic on the worker's thread.
    virtual int PollDevice() = 0;
};

class CConsoleSlot {
public:
    void Attach(IDeviceConsole* console) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_console = console;
    }
    // Worker thread: one step of the attached console; false when none is attached
    // (the worker then does its own step).
    bool Poll() {
        IDeviceConsole* console = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            console = m_console;
            if (!console) return false;
            m_inside = true;
        }
        console->PollDevice();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_inside = false;
        }
        m_left.notify_all();
        return true;
    }
    bool HasConsole() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_console != nullptr;
    }
    // Removes the console when it is the attached one and returns once the worker
    // has left it. `interrupt` runs (without the lock) when the worker is inside,
    // to end a device read that would otherwise keep it there.
    void Detach(IDeviceConsole* console, const std::function<void()>& interrupt = {}) {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_console != console) return;
        m_console = nullptr;
        if (m_inside && interrupt) {
            lock.unlock();
            interrupt();
            lock.lock();
        }
        m_left.wait(lock, [this] { return !m_inside; });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_left;
    IDeviceConsole* m_console = nullptr;
    bool m_inside = false;
};
