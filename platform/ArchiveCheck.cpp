#include "ArchiveCheck.h"

#include "FileUtil.h"
#include "Process.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// The value of a "Name = value" line, when the line has that name.
bool FieldValue(std::string_view line, std::string_view name, std::string_view& value) {
    if (line.size() < name.size() + 3 || line.substr(0, name.size()) != name ||
        line.substr(name.size(), 3) != " = ")
        return false;
    value = line.substr(name.size() + 3);
    return true;
}

bool NameStaysInside(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

// The Unix mode is the last word of "Attributes" (zip, 7z) or the whole "Mode" (tar).
bool ModeIsLink(std::string_view mode) {
    size_t space = mode.find_last_of(' ');
    std::string_view unix = space == std::string_view::npos ? mode : mode.substr(space + 1);
    return !unix.empty() && unix[0] == 'l';
}

}  // namespace

bool ArchiveListingIsSafe(std::string_view listing) {
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        std::string_view line = listing.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? listing.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view value;
        if (FieldValue(line, "Path", value) && !NameStaysInside(value)) return false;
        if ((FieldValue(line, "Attributes", value) || FieldValue(line, "Mode", value)) && ModeIsLink(value))
            return false;
        if ((FieldValue(line, "Symbolic Link", value) || FieldValue(line, "Hard Link", value)) && !value.empty())
            return false;
    }
    return true;
}

bool ArchiveMembersAreSafe(const std::string& archiver, const std::string& package, uint32_t timeoutMs) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/archive-listing-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    const std::string listing = name.data();
    SpawnOptions options;
    options.stdoutPath = listing;
    auto rc = RunProcess(archiver, {"l", "-slt", "-ba", "--", package}, timeoutMs, options);
    std::string text;
    ReadWholeFile(listing, text);
    ::unlink(listing.c_str());
    return rc && *rc == 0 && ArchiveListingIsSafe(text);
}

}  // namespace platform
