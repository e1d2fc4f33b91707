#pragma once
// The member check that runs before any archive is unpacked with the 7-Zip
// program: an archive may name members that would land outside the folder it is
// unpacked into.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// True when every member of the technical listing ("7zz l -slt -ba") stays inside
// the unpack folder: no empty, absolute or ".."-climbing name, and no symbolic or
// hard link, through which a later member or a later write could reach elsewhere.
bool ArchiveListingIsSafe(std::string_view listing);

// Lists the package with the archiver (a name looked up in PATH, or a path) and
// checks the listing. False as well when the archiver cannot list the package
// (damaged, not an archive) or does not end within the time.
bool ArchiveMembersAreSafe(const std::string& archiver, const std::string& package, uint32_t timeoutMs);

}  // namespace platform
