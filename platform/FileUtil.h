#pragma once
// Whole-file reads and crash-safe writes.
#include <string>
#include <string_view>

namespace platform {

bool ReadWholeFile(const std::string& path, std::string& content);
// Writes beside the target, flushes, then renames over it: a crash leaves either
// the old file or the new one, never a torn mix.
bool WriteFileAtomically(const std::string& path, std::string_view content);
bool MakeDirectories(const std::string& path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
// True when the name is a plain file name: no separator and no "..".
bool IsPlainFileName(std::string_view name);

}  // namespace platform
