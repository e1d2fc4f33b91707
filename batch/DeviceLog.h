#pragma once
// The live log of a networked device without a window: level names, the line
// format, the store of received lines, and the reader thread that switches the
// device's log output with LOGACT and turns log frames into entries. The list
// rows wait under a lock for the user-interface thread, which alone touches the
// list.
#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CSaveCfg;

// The level's name; every level not named (also 255) is "全部".
wxString LogLevelText(int level);
// "%04d-%02d-%02d_%02d:%02d:%02d" of the local time.
wxString FormatLogTime(const std::tm& local);
// Whether an entry of the level is listed under the filter (255 = all).
inline bool LogFilterShows(int filter, int level) { return filter == 255 || filter == level; }
// The list restarts empty before a row is added to more than this many rows.
constexpr size_t kLogListRestartRows = 10000;

// Every received line, at most kMaxLines of them: the oldest go first, so that a
// save after a long session still holds the newest lines.
class CDeviceLogStore {
public:
    static constexpr size_t kMaxLines = 600000;

    void Add(const wxString& line);
    void Clear();
    size_t Size() const;
    std::vector<wxString> Lines() const;
    wxString Front() const;
    // All lines in the OEM code page, written so that a crash leaves an older file whole.
    bool SaveOem(const wxString& path) const;

private:
    mutable std::mutex m_lock;
    std::deque<wxString> m_lines;
};

struct LogRow {
    wxString time, level, text;
};

class CDeviceLogReader {
public:
    CDeviceLogReader() = default;
    ~CDeviceLogReader();
    CDeviceLogReader(const CDeviceLogReader&) = delete;
    CDeviceLogReader& operator=(const CDeviceLogReader&) = delete;

    // The log-port command object (not owned); set before Start.
    void SetCommandObject(CSaveCfg* commandObject) { m_command = commandObject; }
    // Called (from the reader thread) when rows or a list reset wait.
    // Set under the row lock, so that once it is cleared no call is under way.
    void SetNotifier(std::function<void()> notify) {
        std::lock_guard<std::mutex> lock(m_rowLock);
        m_notify = std::move(notify);
    }
    // The clock of the entries' time text (tests fix it).
    void SetClock(std::function<std::tm()> clock) { m_clock = std::move(clock); }

    void Start();
    // The stop-log request and the stop flag; returns once the reader has sent a
    // pending stop-log and ended.
    void Stop();
    bool Running() const { return m_thread.joinable(); }

    // Requests, taken by the reader thread.
    void RequestStartLog() { m_startLog = 1; }
    void RequestStopLog() { m_stopLog = 1; }
    void RequestClear() { m_clear = 1; }

    void SetFilter(int filter) { m_filter = filter; }
    int Filter() const { return m_filter; }

    // User-interface thread: whether the list must be emptied first, and the rows
    // to add after that.
    bool TakeRows(std::vector<LogRow>& rows);

    // Adds one entry (the reader thread does this for every log frame).
    void AddLogEntry(int level, const wxString& text);
    CDeviceLogStore& Store() { return m_store; }

private:
    void Run();
    void SendLogAct(const wchar_t* command);

    CSaveCfg* m_command = nullptr;
    std::function<void()> m_notify;
    std::function<std::tm()> m_clock;
    std::atomic<uint8_t> m_startLog{0}, m_stopLog{0}, m_clear{0};
    std::atomic<int> m_stop{0};
    std::atomic<int> m_filter{255};
    std::thread m_thread;
    CDeviceLogStore m_store;

    std::mutex m_rowLock;
    std::vector<LogRow> m_rows;
    bool m_resetList = false;
};
