// File versions: a file carries its version as the text "QXFILEVERSION=a.b.c.d"
// (the library embeds its own); a file without it has version 0.
#include <cstdio>
#include <cstring>
#include <string>

#include "devicelink/OpenPaths.h"
#include "devicelink/Settings.h"
#include "devicelink/include/QxDataStream.h"
#include "platform/FileUtil.h"

#ifndef QXDS_LIB_VERSION_TEXT
#define QXDS_LIB_VERSION_TEXT "0.0.0.0"
#endif

__attribute__((used)) static const char kVersionRecord[] = "QXFILEVERSION=" QXDS_LIB_VERSION_TEXT;

namespace {

uint64_t VersionOfFile(const std::string& path) {
    std::string content;
    if (path.empty() || !platform::ReadWholeFile(path, content)) return 0;
    // Built from two pieces so that this search text is not itself a version record.
    std::string key = std::string("QXFILE") + "VERSION=";
    for (size_t at = content.find(key); at != std::string::npos; at = content.find(key, at + 1)) {
        unsigned v[4] = {};
        int used = 0;
        std::string tail = content.substr(at + key.size(), 24);
        if (std::sscanf(tail.c_str(), "%u.%u.%u.%u%n", &v[0], &v[1], &v[2], &v[3], &used) == 4 && used > 0) {
            return (static_cast<uint64_t>(v[0] & 0xFFFF) << 48) | (static_cast<uint64_t>(v[1] & 0xFFFF) << 32) |
                   (static_cast<uint64_t>(v[2] & 0xFFFF) << 16) | (v[3] & 0xFFFF);
        }
    }
    return 0;
}

}  // namespace

extern "C" QXDS_API uint64_t qxds_get_version(const char16_t* path) {
    (void)kVersionRecord;
    if (!path) return VersionOfFile(devicelink::LibraryFilePath());
    std::u16string p = devicelink::PathOf(path, 520);
    if (p.size() > 519) return 0;
    return VersionOfFile(devicelink::Narrow(p));
}

extern "C" QXDS_API uint64_t qxds_get_lib_version(void) {
    uint64_t v = qxds_get_version(nullptr);
    uint64_t major = v >> 48, minor = (v >> 32) & 0xFFFF, build = (v >> 16) & 0xFFFF, rev = v & 0xFFFF;
    uint64_t low = ((major << 12) + (minor << 8) + (build << 4) + rev) & 0xFFFFFFFFu;
    uint64_t high = ((major << 4) | (minor >> 12)) & 0xFFFFFFFFu;
    return (high << 32) | low;
}
