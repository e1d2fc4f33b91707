#include "app/DebugLogFile.h"

#include <cstdio>
#include <ctime>

namespace {
// A few lines at most come before the log folder exists; more are not kept.
const size_t kEarlyLines = 200;

std::string FormatLine(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) {
    const time_t seconds = time_t(info.timestampMS / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", int(info.timestampMS % 1000));
    return std::string(stamp) + millis + (level == wxLOG_Trace ? " Trace: " : " Debug: ") + msg.utf8_string() +
           "\n";
}
}  // namespace

CDebugLogFile::CDebugLogFile(wxLog* next) : m_next(next) {}

CDebugLogFile::~CDebugLogFile() {
    if (m_file) std::fclose(m_file);
}

void CDebugLogFile::SetFile(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_file) std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "w");
    m_fileNamed = true;
    if (m_file) {
        for (const std::string& line : m_early) std::fputs(line.c_str(), m_file);
        std::fflush(m_file);
    }
    m_early.clear();
}

void CDebugLogFile::Flush() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_file) std::fflush(m_file);
    }
    if (m_next) m_next->Flush();
    wxLog::Flush();
}

void CDebugLogFile::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) {
    if (level != wxLOG_Debug && level != wxLOG_Trace) {
        if (m_next) m_next->LogRecord(level, msg, info);
        return;
    }
    const std::string line = FormatLine(level, msg, info);
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_file) {
        std::fputs(line.c_str(), m_file);
        std::fflush(m_file);
    } else if (!m_fileNamed && m_early.size() < kEarlyLines) {
        m_early.push_back(line);
    }
}
