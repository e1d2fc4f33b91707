#include "batch/BatchPageModel.h"

#include "connection/QXDataStreamMnt.h"
#include "shell/LanguageXmlInfo.h"
#include "platform/Tick.h"

void CBatchRows::SetText(int row, int column, const wxString& text) {
    if (row < 0 || row >= kRows || column < 0 || column > 1) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_texts[row][column] = text;
    m_changed.insert(row);
}

wxString CBatchRows::Text(int row, int column) const {
    if (row < 0 || row >= kRows || column < 0 || column > 1) return wxString();
    std::lock_guard<std::mutex> lock(m_lock);
    return m_texts[row][column];
}

void CBatchRows::ClearAll() {
    std::lock_guard<std::mutex> lock(m_lock);
    for (int row = 0; row < kRows; ++row) {
        m_texts[row] = {};
        m_changed.insert(row);
    }
}

std::vector<std::pair<int, std::array<wxString, 2>>> CBatchRows::TakeChanged() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::pair<int, std::array<wxString, 2>>> out;
    for (int row : m_changed) out.emplace_back(row, m_texts[row]);
    m_changed.clear();
    return out;
}

wxString BatchDeviceLabel(const DeviceRecord& record) {
    return wxString::Format(wxT("%s(%s:%s)"), record.productName,
                            TranslateText(wxT("Serial Number"), wxString(L"序列号")), record.serialNumber);
}

int CBatchPageModel::GetDeviceSeenState(const wxString& serial, const wxString& identity, uint32_t now) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_seen.find(identity);
    if (it == m_seen.end()) it = m_seen.find(serial);
    if (it == m_seen.end()) return 0;
    const uint32_t elapsed = now - it->second;
    return elapsed < kSeenDebounceMs ? 2 : 1;
}

int CBatchPageModel::GetDeviceSeenState(const wxString& serial, const wxString& identity) const {
    return GetDeviceSeenState(serial, identity, Now());
}

void CBatchPageModel::MarkDeviceSeen(const wxString& serial, const wxString& identity, uint32_t tick) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_seen[identity] = tick;
    if (!serial.empty()) m_seen[serial] = tick;
}

void CBatchPageModel::MarkDeviceSeen(const wxString& serial, const wxString& identity) {
    MarkDeviceSeen(serial, identity, Now());
}

uint32_t CBatchPageModel::Now() const { return m_tickSource ? m_tickSource() : platform::GetTickMs(); }

void CBatchPageModel::ForgetDevice(const wxString& serial, const wxString& identity) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_seen.erase(identity);
    m_seen.erase(serial);
}

void CBatchPageModel::InitRowSlots() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_freeRows.clear();
    m_rowsInUse.clear();
    for (int row = 0; row < CBatchRows::kRows; ++row) m_freeRows.push_back(row);
}

int CBatchPageModel::TakeRowSlot() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_freeRows.empty()) return -1;
    const int row = m_freeRows.front();
    m_freeRows.pop_front();
    m_rowsInUse.insert(row);
    return row;
}

void CBatchPageModel::ReleaseRowSlot(int row) {
    if (row == -1) return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_rowsInUse.erase(row) != 0) m_freeRows.push_back(row);
}

bool CBatchPageModel::StartJobsForConnectedDevices(const wxString& excluded) {
    DeviceRecordList list;
    CQXDataStreamMnt::Instance()->WaitForLocalDevices();
    CQXDataStreamMnt::Instance()->AppendLocalDevices(list);
    for (const DeviceRecordPtr& known : list) {
        if (!known) continue;
        if (!excluded.empty() && excluded == known->serialNumber) continue;
        auto copy = std::make_unique<DeviceRecord>();
        copy->CopyFrom(*known);
        StartDeviceJob(std::move(copy));
    }
    CQXDataStreamMnt::FreeDeviceRecordList(list);
    return true;
}

int CBatchPageModel::OnDeviceArrived(const DeviceNotice& notice) {
    if (!IsRunning() || ConnectedMode()) return 0;
    auto record = std::make_unique<DeviceRecord>();
    if (notice.deviceType == kNoticePort) {
        FillSerialDeviceRecord(notice, *record);
    } else if (notice.deviceType == kNoticeInterface) {
        FillUsbDeviceRecord(notice, *record);
    } else {
        return 0;
    }
    StartDeviceJob(std::move(record));
    return 0;
}

int CBatchPageModel::StartDeviceJob(std::unique_ptr<DeviceRecord>) { return 0; }

void CBatchPageModel::BeginRun(bool connectedMode, const wxString& excluded) {
    SetRunning(true);
    SetConnectedMode(connectedMode);
    if (connectedMode) StartJobsForConnectedDevices(excluded);
}

void CBatchPageModel::StopRun(const std::function<void()>& pump) {
    SetRunning(false);
    if (m_queue) m_queue->WaitIdle(pump);
}

void CBatchPageModel::Submit(std::unique_ptr<CJob> job, std::unique_ptr<DeviceRecord> record) {
    if (!m_queue) return;
    m_queue->Submit(std::move(job), record.release());
}

CBatchDeviceSession::CBatchDeviceSession(CBatchPageModel& page, int row, DeviceRecord* record)
    : m_page(page), m_row(row), m_record(record), m_cfg(record) {}

CBatchDeviceSession::~CBatchDeviceSession() {
    Close();
    m_page.ReleaseRowSlot(m_row);
}

bool CBatchDeviceSession::Open() {
    if (!m_record || m_cfg.OpenDevice(m_record.get(), 0) == 0) return false;
    m_cfg.SetReadTimeout(CBatchPageModel::kJobReadTimeoutMs);
    return true;
}

void CBatchDeviceSession::Close() { m_cfg.CloseDevice(0); }

wxString CBatchDeviceSession::Identity() const {
    return m_record->productName + m_record->serialNumber + m_record->firmwareVersion;
}
