// Any text as the 7-Zip program's technical listing, judged member by member.
#include "platform/ArchiveCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ArchiveListingIsSafe(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
