#pragma once
// Ini files with the semantics of the Windows profile functions: section and key
// names compare without case, values are trimmed and lose one pair of enclosing
// quotes, missing entries give the default, integers are read from their leading
// digits (else 0), and a write creates the file and the section. Every write
// replaces the file atomically, so a crash leaves the old file whole.
//
// Texts are UTF-8. All functions are safe to call from several threads.
#include <string>
#include <vector>

namespace platform {

std::string GetProfileString(const std::string& path, const std::string& section,
                             const std::string& key, const std::string& defaultValue);
int GetProfileInt(const std::string& path, const std::string& section, const std::string& key,
                  int defaultValue);
// Writes key=value. Returns false when the file cannot be written.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);
bool DeleteProfileKey(const std::string& path, const std::string& section, const std::string& key);
bool DeleteProfileSection(const std::string& path, const std::string& section);

std::vector<std::string> GetProfileSectionNames(const std::string& path);
// Key names of a section in file order (each once, first spelling kept).
std::vector<std::string> GetProfileKeys(const std::string& path, const std::string& section);

// Reads an integer the way the profile functions do: optional blanks and sign,
// then the leading decimal digits; no digits give 0.
int ParseLeadingInt(const std::string& text);

}  // namespace platform
