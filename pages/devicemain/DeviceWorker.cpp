#include "pages/devicemain/DeviceWorker.h"

namespace {

constexpr size_t Index(DeviceRequest request) { return static_cast<size_t>(request); }

}  // namespace

CDeviceWorker::~CDeviceWorker() { Join(); }

void CDeviceWorker::Wake() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_wakes;
    }
    m_wake.notify_all();
}

void CDeviceWorker::Request(DeviceRequest request) {
    m_requests[Index(request)].store(1);
    Wake();
}

void CDeviceWorker::SetInitialised() {
    m_initialised.store(true);
    Wake();
}

void CDeviceWorker::RequestReconnect() {
    m_reconnect.store(true);
    Wake();
}

void CDeviceWorker::Stop() {
    m_stop.store(true);
    Wake();
}

bool CDeviceWorker::Take(DeviceRequest request) { return m_requests[Index(request)].exchange(0) != 0; }

bool CDeviceWorker::IsRequested(DeviceRequest request) const { return m_requests[Index(request)].load() != 0; }

uint64_t CDeviceWorker::WakeCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_wakes;
}

void CDeviceWorker::WaitForWork(uint64_t seen, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_wake.wait_for(lock, bound, [&] { return m_wakes != seen; });
}

bool CDeviceWorker::RunPass(IDeviceWorkerSteps& steps) {
    bool worked = false;
    if (m_reconnect.exchange(false)) worked |= steps.Reconnect();
    worked |= steps.RunPendingWait();
    for (DeviceRequest request : {DeviceRequest::SaveUserDefaults, DeviceRequest::FactoryDefaults,
                                  DeviceRequest::UserDefaults, DeviceRequest::Save})
        if (Take(request)) {
            steps.RunRequest(request);
            worked = true;
        }
    if (m_rfid.load()) {
        worked |= steps.PollRfid();
    } else {
        if (Take(DeviceRequest::SelfLearning)) {
            steps.RunRequest(DeviceRequest::SelfLearning);
            worked = true;
        }
        worked |= steps.PollReadTest();
    }
    bool console = false;
    worked |= steps.PollAttached(console);
    if (console) return worked;
    worked |= steps.PollImagePanel();
    return worked;
}

void CDeviceWorker::Run(IDeviceWorkerSteps& steps) {
    while (!m_stop.load()) {
        ++m_passes;
        // A wake that comes while the pass runs ends the wait after it at once.
        const uint64_t seen = WakeCount();
        // Before the window is initialised, and whenever nothing polls, the
        // worker sleeps until it is woken or the bound passes.
        if (!m_initialised.load() || !RunPass(steps)) WaitForWork(seen, m_idleBound);
    }
}

void CDeviceWorker::Start(IDeviceWorkerSteps& steps) {
    if (m_thread.joinable()) return;
    m_finished.store(false);
    m_thread = std::thread([this, &steps] {
        Run(steps);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_finished.store(true);
        }
        m_wake.notify_all();
    });
}

void CDeviceWorker::Restart(IDeviceWorkerSteps& steps) {
    if (!m_stop.load()) return;
    if (m_thread.joinable()) m_thread.join();
    m_stop.store(false);
    Start(steps);
}

bool CDeviceWorker::WaitFinished(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_wake.wait_for(lock, bound, [&] { return m_finished.load(); });
    return m_finished.load();
}

void CDeviceWorker::Join() {
    Stop();
    if (m_thread.joinable()) m_thread.join();
}
