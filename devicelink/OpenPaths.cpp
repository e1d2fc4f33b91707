#include "devicelink/OpenPaths.h"

#include "devicelink/Log.h"
#include "platform/SharedTable.h"

namespace devicelink {

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Widen(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t c = b;
        int extra = 0;
        if (b >= 0xF0) { c = b & 0x07; extra = 3; }
        else if (b >= 0xE0) { c = b & 0x0F; extra = 2; }
        else if (b >= 0xC0) { c = b & 0x1F; extra = 1; }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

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
        default:
            QXLOG(5, "%s(%i) - %s ErrorNo=%x", SourceName(__FILE__), __LINE__, "Create", 0u);
            return false;
    }
}

bool IsPathOpen(const std::u16string& path) {
    int slot = -1;
    bool found = platform::SharedTableContains(path, &slot);
    if (found) QXLOG(5, "Read ShareMemory%i=%s", slot, Narrow(path).c_str());
    return found;
}

bool RemoveOpenPath(const std::u16string& path) {
    int slot = -1;
    bool found = platform::SharedTableRemove(path, &slot);
    if (found) QXLOG(5, "Clear ShareMemory%i=%s", slot, Narrow(path).c_str());
    return found;
}

void ReleaseTable() { platform::SharedTableRelease(); }

}  // namespace devicelink
