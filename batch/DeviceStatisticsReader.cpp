#include "batch/DeviceStatisticsReader.h"

#include "platform/Tick.h"

namespace {

std::tm LocalNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

}  // namespace

CDeviceStatisticsReader::CDeviceStatisticsReader() : m_tick([] { return platform::GetTickMs(); }), m_localTime(LocalNow) {}

CDeviceStatisticsReader::~CDeviceStatisticsReader() {
    RequestStop();
    Join();
}

void CDeviceStatisticsReader::Start() {
    if (m_thread.joinable()) return;
    m_stop = 0;
    m_thread = std::thread([this] { Run(); });
}

void CDeviceStatisticsReader::RequestStop() {
    {
        std::lock_guard<std::mutex> guard(m_stopLock);
        m_stop = 1;
    }
    m_stopSignal.notify_all();
    std::lock_guard<std::mutex> guard(m_connectionLock);
    if (CQXDeviceDataStream* stream = m_cmd.Connection()) stream->SetAbort(true);
}

void CDeviceStatisticsReader::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void CDeviceStatisticsReader::Pause(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_stopLock);
    m_stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load() != 0; });
}

void CDeviceStatisticsReader::Run() {
    const uint32_t start = Now();
    m_gate.Start(start);
    uint32_t pollTime = start;
    while (!m_stop.load()) {
        if ((m_hooks.panelReady && !m_hooks.panelReady()) || !OpenDevice()) {
            Pause(kPollSpacingMs);
            continue;
        }
        if (Now() - pollTime > kPollSpacingMs) {
            if (!PollCounts() && m_counts != m_gate.LastLogged()) WriteLogLine();
            pollTime = Now();
        }
        if (m_resetRequest.load()) {
            ResetCounts();
            m_resetRequest = 0;
        }
        Pause(1);
        if (!m_stop.load() && Now() - pollTime > kPanelStepAfterMs && m_hooks.panelStep) m_hooks.panelStep();
    }
    if (m_hooks.sessionEnding) m_hooks.sessionEnding();
    CloseDevice();
    WriteLogLine();
}

bool CDeviceStatisticsReader::OpenDevice() {
    if (!m_device) return false;
    {
        CQXDeviceDataStream* stream = m_cmd.Connection();
        if (stream && stream->Transport() && stream->Transport()->IsOpen()) return true;
        // A link that closed (a serial device unplugged) is opened from scratch.
        if (stream) CloseDevice();
    }
    {
        std::lock_guard<std::mutex> guard(m_connectionLock);
        if (m_stop.load()) return false;
        if (!m_cmd.OpenDevice(m_device.get(), 0)) return false;
    }
    std::lock_guard<std::recursive_mutex> exchange(m_cmd.ExchangeLock());
    if (!m_cmd.QueryImageFormat()) {
        CloseDevice();
        return false;
    }
    if (!m_cmd.QueryStatisticsSupport() || !m_cmd.QuerySourceResolution() || !m_cmd.QueryTriggerImageRange()) {
        CloseDevice();
        return false;
    }
    if (m_hooks.connected) m_hooks.connected();
    m_cmd.SetDeviceRecord(m_device.get());
    if (m_hooks.sessionOpened) m_hooks.sessionOpened();
    return true;
}

void CDeviceStatisticsReader::CloseDevice() {
    std::lock_guard<std::mutex> guard(m_connectionLock);
    m_cmd.CloseDevice(0);
}

bool CDeviceStatisticsReader::PollCounts() {
    if (!m_pollingEnabled.load()) return true;
    PacketList before, after;
    int n = 0;
    bool got = false;
    DeviceCounters counters;
    {
        std::lock_guard<std::recursive_mutex> exchange(m_cmd.ExchangeLock());
        const ReplyItem* items = m_cmd.SendCommandWithData(L"#DBGCNT", L"", &before, &after, &n, &got, kCounterTimeoutMs);
        if (!items || n != 1) return false;
        if (!items[0].Acked()) {
            m_pollingEnabled = 0;
            return false;
        }
        if (!ParseDeviceCounters(wxString(items[0].ValueText()), counters)) return false;
    }
    m_pollingEnabled = 1;
    const StatisticsCountTexts texts = MakeStatisticsCountTexts(counters.success, counters.total, counters.timeSum);
    m_counts = texts.Line();
    if (m_hooks.counts) m_hooks.counts(counters);
    if (m_gate.PeriodicDue(Now())) WriteLogLine();
    return true;
}

void CDeviceStatisticsReader::ResetCounts() {
    WriteLogLine();
    PacketList before, after;
    int n = 0;
    bool got = false;
    std::lock_guard<std::recursive_mutex> exchange(m_cmd.ExchangeLock());
    m_cmd.SendCommandWithData(L"DBGCNC", L"", &before, &after, &n, &got, kCounterTimeoutMs);
}

bool CDeviceStatisticsReader::WriteLogLine() {
    const uint32_t now = Now();
    if (m_logPath.empty() || !m_gate.MayWrite(now, m_counts)) return false;
    if (!AppendStatisticsLogLine(m_logPath, StatisticsLogLine(m_localTime(), m_counts))) return false;
    m_gate.Written(now, m_counts);
    ++m_linesWritten;
    return true;
}
