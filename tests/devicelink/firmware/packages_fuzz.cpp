// Fuzz target: every package reader and the module record parser on arbitrary bytes.
// The first byte chooses the reader; the rest is the package.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devicelink/firmware/ModuleRecords.h"
#include "devicelink/firmware/PackageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t selector = data[0] % 7;
    const qxfw::MemorySource src(data + 1, size - 1);
    qxds_kernel_info info{};
    switch (selector) {
    case 0: qxfw::ReadPak(src, false, &info); break;
    case 1: qxfw::ReadPak(src, true, &info); break;
    case 2: qxfw::ReadBin(src, &info); break;
    case 3: qxfw::ReadZfp(src, false, &info); break;
    case 4: qxfw::ReadZfp(src, true, &info); break;
    case 5: qxfw::ReadExpand(src, &info); break;
    default: {
        const auto records = qxfw::ParseModuleRecords(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        qxds_expand_entry entry{};
        entry.type = 2;
        uint8_t used = 0;
        for (const char* target : {"", "s"}) {
            entry.target[0] = target[0];
            qxfw::MatchEntry(entry, records, records, &used);
        }
    }
    }
    return 0;
}
