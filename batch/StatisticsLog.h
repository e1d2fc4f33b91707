#pragma once
// The read-statistics log of a monitored device, without windows: the device's
// counter reply, the log's place, name and line format, appending a line, the
// history's records and rewriting the file after a delete, the timing of log
// writes, and the grid that the monitoring page arranges its device windows in.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The four numbers of a "#DBGCNT" reply: successes 'M', total 'N', an unused
// number 'D' and the decode-time sum 'T' in ms, each before its letter.
struct DeviceCounters {
    uint32_t success = 0, total = 0, unused = 0, timeSum = 0;
};
// False when a letter is missing; a field without digits reads 0, a number past
// 32 bits reads 4294967295, and anything after the digits of a field is ignored.
bool ParseDeviceCounters(const wxString& value, DeviceCounters& counters);

// The log folder: "log" in the program folder, or in the settings folder when
// the program folder is not writable.
std::string StatisticsLogFolder();
// The model name and serial number joined, with every character that cannot
// stand in a file name replaced by '_', and ".txt".
wxString StatisticsLogFileName(const wxString& modelName, const wxString& serialNumber);
// "%04d-%02d-%02d %02d:%02d:%02d,<counts>\r\n" of the local time.
wxString StatisticsLogLine(const std::tm& local, const wxString& countsText);
// The line as UTF-16LE bytes without byte-order mark.
std::string EncodeUtf16Le(const wxString& text);
// The bytes as UTF-16LE text (an odd last byte is dropped).
wxString DecodeUtf16Le(const std::string& bytes);
// Appends the line at the end of the file, creating it (and its folder) when
// missing; false when it cannot be written.
bool AppendStatisticsLogLine(const std::string& path, const wxString& line);

// The history view's records: the file's lines, newest first, a line equal to
// the one before it left out, each split at ",".
using StatisticsRecord = std::vector<wxString>;
std::vector<StatisticsRecord> ReadStatisticsLog(const std::string& path);
// Writes the records (newest first, as the view holds them) back in time order,
// five fields a line; the old file stays whole when the write fails.
bool RewriteStatisticsLog(const std::string& path, const std::vector<StatisticsRecord>& newestFirst);
// Deletes one record from the file as it is now, with every line appended since the
// caller read it: the record equal in its five fields to `record` at `fromOldest`
// (its place counted from the oldest record), else the first equal one. Appends of
// this process wait meanwhile. True when nothing needed writing or the file holds
// the change; the old file stays whole when the write fails.
bool DeleteStatisticsLogRecord(const std::string& path, const StatisticsRecord& record, size_t fromOldest);

// When the reader writes a log line. Ticks are milliseconds.
class StatisticsLogGate {
public:
    explicit StatisticsLogGate(int intervalMinutes = 60) : m_intervalMinutes(intervalMinutes < 0 ? 0 : intervalMinutes) {}
    // The reader's start (or the last write).
    void Start(uint32_t now) { m_lastLogTick = now; }
    // At most one line a second, and only with counts to write.
    bool MayWrite(uint32_t now, const wxString& countsText) const {
        return !countsText.empty() && now - m_lastLogTick > 1000;
    }
    // After a successful poll: the first counts, or a whole interval since the last line.
    bool PeriodicDue(uint32_t now) const {
        return m_lastLogged.empty() || (now - m_lastLogTick) / 60000u >= uint32_t(m_intervalMinutes);
    }
    void Written(uint32_t now, const wxString& countsText) {
        m_lastLogTick = now;
        m_lastLogged = countsText;
    }
    const wxString& LastLogged() const { return m_lastLogged; }

private:
    int m_intervalMinutes;
    uint32_t m_lastLogTick = 0;
    wxString m_lastLogged;
};

// Columns and rows for n device windows: a square when n is one, else one more
// column, and one more row when that is still too few.
struct MonitorGrid {
    int columns = 1, rows = 1;
};
MonitorGrid MonitorGridFor(size_t windows);
// The windows' rectangles, row by row, in a client rectangle.
std::vector<wxRect> MonitorGridCells(const wxRect& client, const MonitorGrid& grid, size_t windows);
