#include "batch/DeviceLog.h"

#include "connection/PushedData.h"
#include "connection/ReplyFrames.h"
#include "connection/SaveCfg.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "shell/LanguageXmlInfo.h"

#include <chrono>

wxString LogLevelText(int level) {
    switch (level) {
        case 0: return TranslateText(wxT("ID_LOG_ASSERT"), wxT("异常"));
        case 1: return TranslateText(wxT("ID_LOG_ERROR"), wxT("错误"));
        case 2: return TranslateText(wxT("ID_LOG_WARN"), wxT("警告"));
        case 3: return TranslateText(wxT("ID_LOG_INFO"), wxT("信息"));
        case 4: return TranslateText(wxT("ID_LOG_DEBUG"), wxT("调试"));
        case 5: return TranslateText(wxT("ID_LOG_VERBOSE"), wxT("详细"));
        default: return TranslateText(wxT("ID_CMP_ALL"), wxT("全部"));
    }
}

wxString FormatLogTime(const std::tm& t) {
    return wxString::Format(wxT("%04d-%02d-%02d_%02d:%02d:%02d"), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                            t.tm_min, t.tm_sec);
}

// ------------------------------------------------------------------ store

void CDeviceLogStore::Add(const wxString& line) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_lines.push_back(line);
    if (m_lines.size() > kMaxLines) m_lines.pop_front();
}

void CDeviceLogStore::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_lines.clear();
}

size_t CDeviceLogStore::Size() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines.size();
}

std::vector<wxString> CDeviceLogStore::Lines() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return {m_lines.begin(), m_lines.end()};
}

wxString CDeviceLogStore::Front() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines.empty() ? wxString() : m_lines.front();
}

bool CDeviceLogStore::SaveOem(const wxString& path) const {
    std::wstring all;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const wxString& line : m_lines) all += line.ToStdWstring();
    }
    return platform::WriteFileAtomically(path.ToStdString(wxConvFile),
                                         platform::WideToCodePage(all, platform::OemCodePage()));
}

// ------------------------------------------------------------------ reader

CDeviceLogReader::~CDeviceLogReader() { Stop(); }

void CDeviceLogReader::Start() {
    if (m_thread.joinable()) return;
    m_stop = 0;
    m_thread = std::thread([this] { Run(); });
}

void CDeviceLogReader::Stop() {
    if (!m_thread.joinable()) return;
    m_stopLog = 1;
    m_stop = 1;
    m_thread.join();
}

void CDeviceLogReader::SendLogAct(const wchar_t* command) {
    // Written without waiting for the answer: the device's log frames may follow
    // the answer at once, and a reply read would swallow them with it. The
    // answer itself is skipped by the frame reader, which looks for frame starts.
    CQXDeviceDataStream* stream = m_command->Connection();
    std::wstring frame;
    BuildSingleCommandFrame(command, frame);
    if (stream) stream->WriteCommand(frame.c_str(), static_cast<int>(frame.size()), false);
}

void CDeviceLogReader::Run() {
    for (;;) {
        CQXDeviceDataStream* stream = m_command ? m_command->Connection() : nullptr;
        const bool open = stream && stream->Transport() && stream->Transport()->IsOpen();
        if (m_stop) {
            if (open && m_stopLog.exchange(0)) {
                // The last word to the device: its answer is awaited, so that the
                // request has left before the connection may be closed.
                int count = 0;
                bool gotReply = false;
                m_command->SendCommand(L"LOGACT0", L"", &count, &gotReply, false);
            }
            return;
        }
        if (!open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (m_clear.exchange(0)) {
            m_store.Clear();
            {
                std::lock_guard<std::mutex> lock(m_rowLock);
                m_rows.clear();
                m_resetList = true;
                if (m_notify) m_notify();
            }
        }
        if (m_startLog.exchange(0)) SendLogAct(L"LOGACT1");
        if (m_stopLog.exchange(0)) SendLogAct(L"LOGACT0");
        if (stream->ReadIncoming() == 0) continue;
        if (!stream->Transport() || stream->LastFrameKind() != 0x10 || stream->LastFrameType() != 0x35) continue;
        int32_t level = 0;
        wxString text;
        if (ParseLogFrame(stream->ReceivedBytes(), stream->ReceivedLength(), &level, &text)) AddLogEntry(level, text);
    }
}

void CDeviceLogReader::AddLogEntry(int level, const wxString& text) {
    std::tm local{};
    if (m_clock) {
        local = m_clock();
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local);
    }
    LogRow row{FormatLogTime(local), LogLevelText(level), text};
    m_store.Add(row.time + wxT("\t") + row.level + wxT("\t") + text + wxT("\r\n"));
    if (!LogFilterShows(m_filter, level)) return;
    row.text.Replace(wxT("\r"), wxEmptyString);
    row.text.Replace(wxT("\n"), wxEmptyString);
    {
        std::lock_guard<std::mutex> lock(m_rowLock);
        m_rows.push_back(std::move(row));
        if (m_notify) m_notify();
    }
}

bool CDeviceLogReader::TakeRows(std::vector<LogRow>& rows) {
    std::lock_guard<std::mutex> lock(m_rowLock);
    rows.swap(m_rows);
    m_rows.clear();
    const bool reset = m_resetList;
    m_resetList = false;
    return reset;
}
