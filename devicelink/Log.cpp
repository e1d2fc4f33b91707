#include "devicelink/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <mutex>
#include <sys/time.h>

namespace devicelink {

namespace {

constexpr size_t kLineUnits = 8192;

std::atomic<uint32_t> g_level{0};
std::mutex g_narrowLock;
std::mutex g_wideLock;
std::function<void(const std::string&)> g_sink;
std::function<void(const std::wstring&)> g_wideSink;

struct Stamp {
    struct tm tm {};
    int ms = 0;
};

Stamp Now() {
    Stamp s;
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    time_t t = tv.tv_sec;
    localtime_r(&t, &s.tm);
    s.ms = static_cast<int>(tv.tv_usec / 1000);
    return s;
}

}  // namespace

uint32_t LogLevel() { return g_level.load(std::memory_order_relaxed); }

void SetLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(g_narrowLock);
    g_sink = std::move(sink);
}

void SetWideLogSink(std::function<void(const std::wstring&)> sink) {
    std::lock_guard<std::mutex> lock(g_wideLock);
    g_wideSink = std::move(sink);
}

}  // namespace devicelink

using namespace devicelink;

extern "C" QXDS_API void QXSetLogLevel(uint32_t level) {
    if (level <= 6) g_level.store(level);
}

extern "C" QXDS_API void logout_line(int level, const char* source_file, int line, const char* format, ...) {
    if (level > static_cast<int>(g_level.load())) return;
    std::lock_guard<std::mutex> lock(g_narrowLock);
    char buffer[kLineUnits];
    Stamp s = Now();
    int prefix = std::snprintf(buffer, sizeof buffer, "%s(%i) : [%4d-%02d-%02d %02d:%02d:%02d.%03d] - ",
                               source_file ? source_file : "", line, s.tm.tm_year + 1900, s.tm.tm_mon + 1,
                               s.tm.tm_mday, s.tm.tm_hour, s.tm.tm_min, s.tm.tm_sec, s.ms);
    if (prefix < 0 || static_cast<size_t>(prefix) + 3 > sizeof buffer) return;
    size_t room = sizeof buffer - static_cast<size_t>(prefix) - 2;  // CR LF and the terminator stay free
    int n = 0;  // a line without a format is the prefix alone
    if (format) {
        va_list args;
        va_start(args, format);
        n = std::vsnprintf(buffer + prefix, room, format, args);
        va_end(args);
    }
    size_t end = static_cast<size_t>(prefix) + (n < 0 ? 0 : std::min(static_cast<size_t>(n), room - 1));
    buffer[end++] = '\r';
    buffer[end++] = '\n';
    std::string text(buffer, end);
    if (g_sink) g_sink(text);
    else std::fwrite(text.data(), 1, text.size(), stderr);
}

extern "C" QXDS_API void logout_line_u(int level, const char* source_file, int line, const wchar_t* format, ...) {
    if (level > static_cast<int>(g_level.load())) return;
    std::lock_guard<std::mutex> lock(g_wideLock);
    wchar_t buffer[kLineUnits];
    Stamp s = Now();
    int prefix = std::swprintf(buffer, kLineUnits, L"%hs(%i) : [%4d-%02d-%02d %02d:%02d:%02d.%03d] - ",
                               source_file ? source_file : "", line, s.tm.tm_year + 1900, s.tm.tm_mon + 1,
                               s.tm.tm_mday, s.tm.tm_hour, s.tm.tm_min, s.tm.tm_sec, s.ms);
    if (prefix < 0 || static_cast<size_t>(prefix) + 3 > kLineUnits) return;
    size_t room = kLineUnits - static_cast<size_t>(prefix) - 2;
    // vswprintf gives -1 when the text does not fit and need not terminate what it
    // wrote: the area starts zeroed and its length is found within bounds.
    std::wmemset(buffer + prefix, 0, room);
    va_list args;
    va_start(args, format);
    int n = std::vswprintf(buffer + prefix, room, format ? format : L"", args);
    va_end(args);
    size_t used = n >= 0 ? static_cast<size_t>(n) : wcsnlen(buffer + prefix, room);
    if (used > room - 1) used = room - 1;
    size_t end = static_cast<size_t>(prefix) + used;
    buffer[end++] = L'\r';
    buffer[end++] = L'\n';
    std::wstring text(buffer, end);
    if (g_wideSink) {
        g_wideSink(text);
    } else {
        std::fprintf(stderr, "%ls", text.c_str());
    }
}
