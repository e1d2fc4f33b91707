#pragma once
// The cross-process table of open USB paths, with the library's log lines.
#include <string>

namespace devicelink {

// False when the path could not be recorded (empty, table unreachable or full).
bool RecordOpenPath(const std::u16string& path);
bool IsPathOpen(const std::u16string& path);
bool RemoveOpenPath(const std::u16string& path);
void ReleaseTable();

std::string Narrow(const std::u16string& text);
std::u16string Widen(const std::string& text);
std::u16string PathOf(const char16_t* units, size_t capacity);

}  // namespace devicelink
