#pragma once
// The library's log lines: "file(line) : [time] - text", written when the level set
// by QXSetLogLevel allows them.
#include <cstdint>
#include <functional>
#include <string>

#include "devicelink/include/QxDataStream.h"

namespace devicelink {

uint32_t LogLevel();
// Where finished lines go (CR LF included); null restores the standard error stream.
void SetLogSink(std::function<void(const std::string& line)> sink);
void SetWideLogSink(std::function<void(const std::wstring& line)> sink);

constexpr const char* SourceName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/') name = p + 1;
    return name;
}

}  // namespace devicelink

#define QXLOG(level, ...)                                                                    \
    do {                                                                                     \
        if (static_cast<uint32_t>(level) <= devicelink::LogLevel())                          \
            logout_line((level), devicelink::SourceName(__FILE__), __LINE__, __VA_ARGS__);   \
    } while (0)
