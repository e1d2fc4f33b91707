#include "devicelink/OpenPaths.h"

#include "devicelink/Log.h"
#include "platform/CodePage.h"
#include "platform/SharedTable.h"

namespace devicelink {

std::string Narrow(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

std::u16string Widen(const std::string& text) { return platform::Utf8ToUtf16(text); }

std::u16string PathOf(const char16_t* units, size_t capacity) {
    size_t n = 0;
    while (n < capacity && units[n]) ++n;
    return std::u16string(units, n);
}

bool RecordOpenPath(const std::u16string& path) {
    if (path.empty()) return false;
    switch (platform::SharedTableRecord(path)) {
        case platform::TableResult::Done:
            QXLOG(5, "Write ShareMemory=%s", Narrow(path).c_str());
            return true;
        case platform::TableResult::Full:
            QXLOG(2, "ShareMemory full, not recorded: %s", Narrow(path).c_str());
            return false;
        case platform::TableResult::Busy:
            QXLOG(2, "ShareMemory busy for %u ms, not recorded: %s", platform::kSharedTableWaitMs,
                  Narrow(path).c_str());
            return false;
        default:
            QXLOG(5, "%s(%i) - %s ErrorNo=%x", SourceName(__FILE__), __LINE__, "Create", 0u);
            return false;
    }
}

bool IsPathOpen(const std::u16string& path) {
    int slot = -1;
    bool busy = false;
    bool found = platform::SharedTableContains(path, &slot, &busy);
    if (found) QXLOG(5, "Read ShareMemory%i=%s", slot, Narrow(path).c_str());
    if (busy) QXLOG(2, "ShareMemory busy for %u ms, taken as not open: %s", platform::kSharedTableWaitMs,
                    Narrow(path).c_str());
    return found;
}

bool RemoveOpenPath(const std::u16string& path) {
    int slot = -1;
    bool busy = false;
    bool found = platform::SharedTableRemove(path, &slot, &busy);
    if (found) QXLOG(5, "Clear ShareMemory%i=%s", slot, Narrow(path).c_str());
    if (busy) QXLOG(2, "ShareMemory busy for %u ms, cleared at the next table operation: %s",
                    platform::kSharedTableWaitMs, Narrow(path).c_str());
    return found;
}

void ReleaseTable() { platform::SharedTableRelease(); }

}  // namespace devicelink
