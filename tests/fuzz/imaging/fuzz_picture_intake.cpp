// The BMP intake of pictures sent to the device's decoder on arbitrary files: a
// picture it accepts holds exactly its rows, and its sizes fit the frame's fields.
#include <cstddef>
#include <cstdint>

#include "imaging/PictureDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DevicePicture p;
    const int deviceWidth = size > 0 ? 1 + data[size - 1] * 4 : 640;
    if (PrepareDevicePicture(data, size, deviceWidth, 480, p)) {
        if (p.width < 1 || p.height < 1 || p.width > 65535 || p.height > 65535) __builtin_trap();
        if (p.pixels.size() != size_t(p.stride) * size_t(p.height)) __builtin_trap();
        volatile uint8_t sum = 0;
        for (uint8_t v : p.pixels) sum = uint8_t(sum + v);
    }
    return 0;
}
