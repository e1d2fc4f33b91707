#include "rfid/TagInventory.h"

#include "platform/Tick.h"

namespace inventory {
const uint8_t kStartFrame[16] = {0x7E, 0x01, '0', '0', '0', '0', '@', 'U', 'R', 'F', 'I', 'S', 'T', '1', ';', 0x03};
const uint8_t kStopFrame[16] = {0x7E, 0x01, '0', '0', '0', '0', '@', 'U', 'R', 'F', 'I', 'S', 'T', '0', ';', 0x03};
}  // namespace inventory

uint64_t CSystemInventoryClock::NowMs() { return platform::GetTickMs64(); }
void CSystemInventoryClock::SleepMs(uint32_t ms) { platform::SleepMs(ms); }

CTagInventory::CTagInventory(IRfidReader& reader, IInventoryClock& clock, IInventoryView& view)
    : m_reader(reader), m_clock(clock), m_view(view) {}

void CTagInventory::QueueCommand(const wxString& text) {
    std::lock_guard<std::mutex> hold(m_queueLock);
    m_queue.push_back(text);
}

size_t CTagInventory::QueuedCount() const {
    std::lock_guard<std::mutex> hold(m_queueLock);
    return m_queue.size();
}

bool CTagInventory::TakeCommand(wxString* text) {
    std::lock_guard<std::mutex> hold(m_queueLock);
    if (m_queue.empty()) return false;
    *text = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

int CTagInventory::SecondsSince(uint64_t start) { return static_cast<int>((m_clock.NowMs() - start) / 1000); }

void CTagInventory::RefreshList() {
    TagListBatch batch = m_table.Refresh();
    if (!batch.Empty()) m_view.PostRows(std::move(batch));
}

void CTagInventory::RefreshWhenDue() {
    const uint64_t now = m_clock.NowMs();
    if (now - m_lastRefreshTick > static_cast<uint64_t>(inventory::kRefreshIntervalMs)) {
        RefreshList();
        m_lastRefreshTick = now;
    }
}

void CTagInventory::ClearTags() {
    m_table.Clear();
    TagListBatch batch;
    batch.clearRows = true;
    m_view.PostRows(std::move(batch));
}

void CTagInventory::ClearWhenRequested() {
    if (m_clearRequested.exchange(false)) ClearTags();
}

void CTagInventory::ResetTotals() {
    m_table.ResetTotals();
    m_view.PostTotals(0);
}

void CTagInventory::PrepareRun() {
    m_clearRequested = true;
    m_liveRunActive = false;
    m_highTemperatureStop = false;
}

bool CTagInventory::PollDevice() {
    ClearWhenRequested();
    wxString command;
    if (TakeCommand(&command)) {
        m_reader.SendQueuedCommand(command);  // a failed send is not retried
        return true;
    }
    if (!m_reader.IsConnected()) return false;
    if (m_liveRunActive) {
        const int seconds = SecondsSince(m_runStartTick);
        if (seconds > m_lastPostedSeconds) {
            m_lastPostedSeconds = seconds;
            m_view.PostTotals(seconds);
        }
    }
    RfidTagReport report;
    if (!m_reader.ReadTagReport(&report)) return false;
    if (report.stopSeen) {
        m_liveRunActive = false;
        RefreshList();
        return false;
    }
    if (!m_liveRunActive) {
        // The reader started an inventory by itself: follow it as a live run.
        ClearWhenRequested();
        ResetTotals();
        m_lastPostedSeconds = 0;
        m_liveRunActive = true;
        m_runStartTick = m_clock.NowMs();
    }
    m_table.AddTag(report);
    m_view.PostTotals(m_lastPostedSeconds);
    RefreshWhenDue();
    return true;
}

bool CTagInventory::RunInventorySync(int durationMs) {
    ClearWhenRequested();
    ResetTotals();
    const wxString query = wxString::Format(wxT("URFISY%d"), durationMs);
    if (!m_reader.QueryValue(query)) {
        m_reader.WriteChunked(inventory::kStopFrame, sizeof(inventory::kStopFrame), false);
        if (!m_reader.QueryValue(query)) return false;
    }
    const uint64_t start = m_clock.NowMs();
    const uint64_t noTagLimit = static_cast<uint64_t>(durationMs) + inventory::kSyncGraceMs;
    bool tagSeen = false;
    uint64_t lastReport = start;
    int postedSeconds = 0;
    for (;;) {
        const uint64_t elapsed = m_clock.NowMs() - start;
        if (!tagSeen && elapsed > noTagLimit) break;
        // A reader that sent tags and then falls silent (a lost link, a lost stop
        // report) would otherwise hold the run forever: past the duration, 10 s of
        // silence end it too.
        if (tagSeen && elapsed > static_cast<uint64_t>(durationMs) &&
            m_clock.NowMs() - lastReport > static_cast<uint64_t>(inventory::kSilenceAfterStopMs))
            break;
        const RfidTagReport report = ReadStep(start, postedSeconds, tagSeen, lastReport);
        if (report.stopSeen) break;
    }
    RefreshList();
    return true;
}

RfidTagReport CTagInventory::ReadStep(uint64_t start, int& postedSeconds, bool& tagSeen, uint64_t& lastTagMs) {
    RfidTagReport report;
    const bool accepted = m_reader.ReadTagReport(&report);
    if (accepted) {
        m_table.AddTag(report);
        tagSeen = true;
        lastTagMs = m_clock.NowMs();
    } else {
        m_clock.SleepMs(1);
    }
    const int seconds = SecondsSince(start);
    if (seconds > postedSeconds) {
        postedSeconds = seconds;
        m_view.PostTotals(seconds);
    } else if (accepted) {
        m_view.PostTotals(postedSeconds);
    }
    RefreshWhenDue();
    return report;
}

bool CTagInventory::RunInventoryAsync(int durationMs, const WaitCancelFlag* cancel) {
    using inventory::kStopFrame;
    ClearWhenRequested();
    ResetTotals();
    m_reader.WriteChunked(inventory::kStartFrame, sizeof(inventory::kStartFrame), true);
    const uint64_t start = m_clock.NowMs();
    uint64_t lastTag = start;
    bool tagSeen = false;
    bool stopSent = false;
    int postedSeconds = 0;
    auto cancelled = [cancel] { return cancel && cancel->load() != 0; };
    for (;;) {
        if (cancelled() && !tagSeen) break;
        if (durationMs > 0 && !stopSent && m_clock.NowMs() - start > static_cast<uint64_t>(durationMs)) {
            stopSent = true;
            if (!tagSeen) break;
            m_reader.WriteChunked(kStopFrame, sizeof(kStopFrame), false);
        }
        const RfidTagReport report = ReadStep(start, postedSeconds, tagSeen, lastTag);
        if (cancelled() && !stopSent) {
            stopSent = true;
            if (!tagSeen) break;
            m_reader.WriteChunked(kStopFrame, sizeof(kStopFrame), false);
        }
        if (report.stopSeen) {
            if (report.stopCode == rfidpacket::kStopHighTemperature) m_highTemperatureStop = true;
            RefreshList();
            return true;
        }
        if (stopSent && m_clock.NowMs() - lastTag > static_cast<uint64_t>(inventory::kSilenceAfterStopMs)) {
            RefreshList();
            return true;
        }
    }
    // No tag came at all: stop the reader with an ordinary request, which waits
    // for its reply.
    m_reader.QueryValue(wxT("URFIST0"));
    RefreshList();
    return true;
}

bool CTagInventory::RunPageInventory(const WaitCancelFlag* cancel) {
    m_reader.QueryValue(wxT("URFIST1"));  // the reader's answer is not examined
    while (!(cancel && cancel->load() != 0)) {
        RfidTagReport report;
        if (m_reader.ReadTagReport(&report)) m_table.AddTag(report);
        else m_clock.SleepMs(1);
    }
    m_reader.QueryValue(wxT("URFIST0"));
    // Without this the rows would wait for a later refresh that may never come.
    RefreshList();
    return true;
}
