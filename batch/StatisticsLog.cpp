#include "batch/StatisticsLog.h"

#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <wx/tokenzr.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <mutex>

bool ParseDeviceCounters(const wxString& value, DeviceCounters& counters) {
    uint32_t* fields[] = {&counters.success, &counters.total, &counters.unused, &counters.timeSum};
    const wxChar letters[] = {wxT('M'), wxT('N'), wxT('D'), wxT('T')};
    uint32_t read[4] = {0, 0, 0, 0};
    size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t at = value.find(letters[i], from);
        if (at == wxString::npos) return false;
        // The device sends plain decimal numbers; a reading that does not fit
        // stays at the largest count rather than wrapping to a small one.
        uint64_t number = 0;
        for (size_t k = from; k < at; ++k) {
            const wxChar c = value[k];
            if (c == wxT(' ') && number == 0) continue;
            if (c < wxT('0') || c > wxT('9')) break;
            number = std::min<uint64_t>(number * 10 + uint64_t(c - wxT('0')), UINT32_MAX);
        }
        read[i] = uint32_t(number);
        from = at + 1;
    }
    for (int i = 0; i < 4; ++i) *fields[i] = read[i];
    return true;
}

std::string StatisticsLogFolder() {
    const std::string program = platform::ProgramDir();
    const std::string base = access(program.c_str(), W_OK) == 0 ? program : platform::SettingsDir();
    return platform::JoinPath(base, "log");
}

wxString StatisticsLogFileName(const wxString& modelName, const wxString& serialNumber) {
    wxString name = modelName + serialNumber;
    // The name comes from the device: it must not reach another folder or hide the file.
    for (size_t i = 0; i < name.length(); ++i) {
        const wxChar c = name[i];
        if (c < 0x20 || c == wxT('/') || c == wxT('\\') || c == wxT(':') || c == wxT('*') || c == wxT('?') ||
            c == wxT('"') || c == wxT('<') || c == wxT('>') || c == wxT('|'))
            name[i] = wxT('_');
    }
    name.Replace(wxT(".."), wxT("__"));
    if (name.StartsWith(wxT("."))) name[0] = wxT('_');
    if (name.empty()) name = wxT("_");
    return name + wxT(".txt");
}

wxString StatisticsLogLine(const std::tm& t, const wxString& countsText) {
    return wxString::Format(wxT("%04d-%02d-%02d %02d:%02d:%02d,%s\r\n"), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                            t.tm_hour, t.tm_min, t.tm_sec, countsText);
}

std::string EncodeUtf16Le(const wxString& text) {
    std::string bytes;
    const wxScopedCharBuffer utf16 = text.mb_str(wxMBConvUTF16LE());
    bytes.assign(utf16.data(), utf16.length());
    return bytes;
}

wxString DecodeUtf16Le(const std::string& bytes) {
    const size_t even = bytes.size() & ~size_t(1);
    if (even == 0) return wxString();
    return wxString(bytes.data(), wxMBConvUTF16LE(), even);
}

namespace {

// The monitoring windows' readers append while a history view deletes: the delete
// reads and replaces the file under this lock, so no line appended meanwhile is lost.
std::mutex& LogFileLock() {
    static std::mutex lock;
    return lock;
}

bool SameRecord(const StatisticsRecord& a, const StatisticsRecord& b) {
    for (size_t i = 0; i < 5; ++i)
        if ((i < a.size() ? a[i] : wxString()) != (i < b.size() ? b[i] : wxString())) return false;
    return true;
}

}  // namespace

bool AppendStatisticsLogLine(const std::string& path, const wxString& line) {
    std::lock_guard<std::mutex> lock(LogFileLock());
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) platform::MakeDirectories(path.substr(0, slash));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string bytes = EncodeUtf16Le(line);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool ok = close(fd) == 0 && done == bytes.size();
    return ok;
}

std::vector<StatisticsRecord> ReadStatisticsLog(const std::string& path) {
    std::vector<StatisticsRecord> records;
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) return records;
    const wxString text = DecodeUtf16Le(bytes);
    wxString previous;
    bool first = true;
    wxStringTokenizer lines(text, wxT("\n"), wxTOKEN_RET_EMPTY);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        if (line.EndsWith(wxT("\r"))) line.RemoveLast();
        if (!lines.HasMoreTokens() && line.empty()) break;  // after the last line end
        if (!first && line == previous) continue;
        first = false;
        previous = line;
        StatisticsRecord fields;
        wxStringTokenizer split(line, wxT(","), wxTOKEN_RET_EMPTY_ALL);
        while (split.HasMoreTokens()) fields.push_back(split.GetNextToken());
        if (fields.empty()) continue;
        records.insert(records.begin(), std::move(fields));
    }
    return records;
}

bool RewriteStatisticsLog(const std::string& path, const std::vector<StatisticsRecord>& newestFirst) {
    wxString text;
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        wxString line;
        for (size_t i = 0; i < 5; ++i) {
            if (i) line += wxT(",");
            if (i < it->size()) line += (*it)[i];
        }
        text += line + wxT("\r\n");
    }
    return platform::WriteFileAtomically(path, EncodeUtf16Le(text));
}

bool DeleteStatisticsLogRecord(const std::string& path, const StatisticsRecord& record, size_t fromOldest) {
    std::lock_guard<std::mutex> lock(LogFileLock());
    std::vector<StatisticsRecord> records = ReadStatisticsLog(path);
    size_t at = records.size();
    if (fromOldest < records.size() && SameRecord(records[records.size() - 1 - fromOldest], record)) {
        at = records.size() - 1 - fromOldest;
    } else {
        for (size_t i = 0; i < records.size() && at == records.size(); ++i)
            if (SameRecord(records[i], record)) at = i;
    }
    if (at == records.size()) return true;  // no longer in the file
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(at));
    return RewriteStatisticsLog(path, records);
}

MonitorGrid MonitorGridFor(size_t windows) {
    MonitorGrid grid;
    const int n = int(windows);
    int a = int(std::sqrt(double(n)));
    while (a * a > n) --a;
    while ((a + 1) * (a + 1) <= n) ++a;
    if (a * a == n) {
        grid.columns = grid.rows = a;
    } else {
        grid.columns = a + 1;
        grid.rows = a * (a + 1) < n ? a + 1 : a;
    }
    grid.columns = std::max(grid.columns, 1);
    grid.rows = std::max(grid.rows, 1);
    return grid;
}

std::vector<wxRect> MonitorGridCells(const wxRect& client, const MonitorGrid& grid, size_t windows) {
    std::vector<wxRect> cells;
    const int width = std::max(1, (client.width - 2) / std::max(grid.columns, 1) - 1);
    const int height = std::max(2, (client.height - 1) / std::max(grid.rows, 1));
    int x = client.x + 2, y = client.y + 1, column = 0;
    for (size_t i = 0; i < windows; ++i) {
        cells.emplace_back(x, y, width, height);
        if (++column == grid.columns) {
            column = 0;
            x = client.x + 2;
            y += height;
        } else {
            x += width + 1;
        }
    }
    return cells;
}
