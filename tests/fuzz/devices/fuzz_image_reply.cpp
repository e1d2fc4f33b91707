// A stored-image reply from a device: the walk over its items, the information
// item's JSON and the BMP bytes of every image item, without reading past the
// received bytes or leaking.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "devices/StoredImageReply.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer wx;
    static wxLogNull quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that a read past the end is caught.
    std::vector<uint8_t> reply(data, data + size);
    WalkImageReply(reply.data(), reply.size(), [](const StoredImageInfo& info, const uint8_t* pixels, size_t length) {
        std::vector<uint8_t> bmp;
        BuildStoredImageBmp(info, pixels, length, bmp);
    });
    return 0;
}
