/*
 * Reads and edits ini files by loading the whole file into lines on each call, with nothing cached
 * in between. A lookup finds the section, then the key within its range of lines; an edit changes
 * the list of lines and saves all of it. One mutex is held from load to save, so edits by threads
 * of this process do not overwrite each other, while other processes are not held off. The mutex
 * is not recursive: a function that holds it must not call another that takes it.
 */
#include "IniFile.h"

#include "FileUtil.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <mutex>
#include <optional>

namespace platform {
namespace {

// Built at first use, so it is ready even for calls made during static initialisation.
std::mutex& IniMutex() {
    static std::mutex m;
    return m;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A file kept as its lines, so that a write changes only the line it must and
// leaves comments and unknown lines in place.
struct IniLines {
    std::vector<std::string> lines;

    // A missing file gives no lines: lookups then find nothing, and WriteProfileString starts a
    // new file.
    static IniLines Load(const std::string& path) {
        IniLines ini;
        std::string content;
        if (!ReadWholeFile(path, content)) return ini;
        // A UTF-8 byte order mark would stick to the first line and hide a section header there.
        // Save does not write it back.
        if (content.size() >= 3 && content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
        size_t start = 0;
        while (start < content.size()) {
            size_t nl = content.find('\n', start);
            if (nl == std::string::npos) nl = content.size();
            std::string line = content.substr(start, nl - start);
            // Takes CR LF files too; Save ends each line with LF alone.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ini.lines.push_back(std::move(line));
            // Steps past the end when the last line has no newline, which ends the loop. "a\nb"
            // and "a\nb\n" both give two lines.
            start = nl + 1;
        }
        return ini;
    }

    bool Save(const std::string& path) const {
        std::string content;
        for (const auto& l : lines) {
            content += l;
            content += '\n';
        }
        return WriteFileAtomically(path, content);
    }

    // Text after the bracket is ignored, so "[ Main ] ; x" gives "Main". A line with '[' but no
    // ']' is no header and stays in the body of the section above.
    static std::optional<std::string> SectionName(const std::string& line) {
        std::string t = Trim(line);
        if (t.size() >= 2 && t.front() == '[') {
            size_t close = t.find(']');
            if (close != std::string::npos) return Trim(t.substr(1, close - 1));
        }
        return std::nullopt;
    }

    // Splits at the first '=', so "url=a=b" gives key "url" and value "a=b".
    static bool SplitKey(const std::string& line, std::string& key, std::string& value) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        key = Trim(line.substr(0, eq));
        value = Trim(line.substr(eq + 1));
        return true;
    }

    // [begin, end) of the section's body lines, or nullopt when missing. The
    // header line sits at begin - 1.
    std::optional<std::pair<size_t, size_t>> FindSection(const std::string& section) const {
        // The first section of that name wins; a later one with the same name is not consulted.
        for (size_t i = 0; i < lines.size(); ++i) {
            auto name = SectionName(lines[i]);
            if (name && EqualsNoCase(*name, section)) {
                size_t end = i + 1;
                while (end < lines.size() && !SectionName(lines[end])) ++end;
                return std::make_pair(i + 1, end);
            }
        }
        return std::nullopt;
    }

    // Returns an index into the whole of lines, not one relative to the section. Of repeated keys
    // the first counts.
    std::optional<size_t> FindKey(const std::pair<size_t, size_t>& range, const std::string& key) const {
        for (size_t i = range.first; i < range.second; ++i) {
            std::string k, v;
            if (SplitKey(lines[i], k, v) && EqualsNoCase(k, key)) return i;
        }
        return std::nullopt;
    }
};

std::string Unquote(const std::string& v) {
    // Both ends must carry the same quote character. The size check keeps a lone quote from
    // counting as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The value of a key as the profile functions give it, or nullopt when missing.
std::optional<std::string> FindValue(const std::string& path, const std::string& section, const std::string& key) {
    IniLines ini = IniLines::Load(path);
    auto range = ini.FindSection(section);
    if (!range) return std::nullopt;
    auto line = ini.FindKey(*range, key);
    if (!line) return std::nullopt;
    std::string k, v;
    // The result needs no check, since FindKey has already split this very line.
    IniLines::SplitKey(ini.lines[*line], k, v);
    return Unquote(v);
}

}  // namespace

std::string GetProfileString(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(IniMutex());
    // A key that is present but empty, as in "a=", gives the empty string and not the default.
    if (auto value = FindValue(path, section, key)) return *value;
    // The profile functions drop trailing blanks of the default.
    std::string d = defaultValue;
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.pop_back();
    return d;
}

// For example " -12abc" gives -12, and "4294967297" wraps to 1.
int ParseLeadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long v = 0;
    bool any = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        any = true;
        // Stops v below 10^11, far from overflowing a long long; further digits are passed over.
        if (v < 10000000000LL) v = v * 10 + (text[i] - '0');
        ++i;
    }
    if (!any) return 0;
    if (negative) v = -v;
    // Out-of-range texts wrap as the 32-bit conversion of the profile functions does.
    return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long long>(v)));
}

int GetProfileInt(const std::string& path, const std::string& section, const std::string& key,
                  int defaultValue) {
    std::lock_guard<std::mutex> lock(IniMutex());
    // The default stands in only for a missing key; a value without leading digits gives 0.
    if (auto value = FindValue(path, section, key)) return ParseLeadingInt(*value);
    return defaultValue;
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    std::lock_guard<std::mutex> lock(IniMutex());
    IniLines ini = IniLines::Load(path);
    // No quotes are added, so a value with outer blanks keeps them on reading only if the caller
    // wraps it in quotes.
    std::string line = key + "=" + value;
    if (auto range = ini.FindSection(section)) {
        if (auto at = ini.FindKey(*range, key)) {
            // Replaces the whole line, so the key takes on the caller's spelling.
            ini.lines[*at] = line;
        } else {
            // After the last non-empty line of the section.
            size_t pos = range->second;
            while (pos > range->first && Trim(ini.lines[pos - 1]).empty()) --pos;
            // Going before the trailing blank lines keeps the gap to the next section: for "[A]",
            // "x=1", "", "[B]" the range is [1, 3), pos drops from 3 to 2, and the line lands
            // right after "x=1".
            ini.lines.insert(ini.lines.begin() + static_cast<long>(pos), line);
        }
    } else {
        ini.lines.push_back("[" + section + "]");
        ini.lines.push_back(line);
    }
    return ini.Save(path);
}

bool DeleteProfileKey(const std::string& path, const std::string& section, const std::string& key) {
    std::lock_guard<std::mutex> lock(IniMutex());
    IniLines ini = IniLines::Load(path);
    auto range = ini.FindSection(section);
    // Nothing to delete counts as success, and the file is not rewritten.
    if (!range) return true;
    auto at = ini.FindKey(*range, key);
    if (!at) return true;
    ini.lines.erase(ini.lines.begin() + static_cast<long>(*at));
    return ini.Save(path);
}

bool DeleteProfileSection(const std::string& path, const std::string& section) {
    std::lock_guard<std::mutex> lock(IniMutex());
    IniLines ini = IniLines::Load(path);
    auto range = ini.FindSection(section);
    if (!range) return true;
    // Starts one line before the body so that the header goes too; blank lines and comments up to
    // the next header go with it.
    ini.lines.erase(ini.lines.begin() + static_cast<long>(range->first - 1),
                    ini.lines.begin() + static_cast<long>(range->second));
    return ini.Save(path);
}

std::vector<std::string> GetProfileSectionNames(const std::string& path) {
    std::lock_guard<std::mutex> lock(IniMutex());
    IniLines ini = IniLines::Load(path);
    std::vector<std::string> names;
    // In file order, and a name that heads two sections appears twice.
    for (const auto& l : ini.lines)
        if (auto n = IniLines::SectionName(l)) names.push_back(*n);
    return names;
}

std::vector<std::string> GetProfileKeys(const std::string& path, const std::string& section) {
    std::lock_guard<std::mutex> lock(IniMutex());
    IniLines ini = IniLines::Load(path);
    std::vector<std::string> keys;
    auto range = ini.FindSection(section);
    if (!range) return keys;
    for (size_t i = range->first; i < range->second; ++i) {
        std::string k, v;
        // Skips lines without '=' and lines with nothing before it.
        if (!IniLines::SplitKey(ini.lines[i], k, v) || k.empty()) continue;
        if (std::none_of(keys.begin(), keys.end(), [&](const std::string& e) { return EqualsNoCase(e, k); }))
            keys.push_back(k);
    }
    return keys;
}

}  // namespace platform
