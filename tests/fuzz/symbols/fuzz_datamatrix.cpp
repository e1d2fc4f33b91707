// Any text and option block through MakeBarCode for Data Matrix: every result is
// one of the result codes, an image only comes with 0, and nothing is read or
// written outside the buffers.
#include "symbols/include/Glyphor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Input: the 60-byte block, two bytes of resolution, then the text.
    if (size < sizeof(BCDataMatrixParam) + 2) return 0;
    BCDataMatrixParam block;
    std::memcpy(&block, data, sizeof block);
    int resolution = 1 + (data[sizeof block] | (data[sizeof block + 1] << 8)) % 1200;
    // Larger modules only make larger images, which the bitmap writer's own tests
    // cover and which would slow the search down: modules are one pixel, apart
    // from sizes that no image can hold, zero and negative ones. Widths stay
    // below 10 mm, enough to make the symbol grow.
    if (block.modulePixels > 1 && block.modulePixels < (1 << 24)) block.modulePixels = 1;
    if (std::isfinite(block.symbolWidthMm) && std::fabs(block.symbolWidthMm) > 10.0f) block.symbolWidthMm = 10.0f;
    const uint8_t* text = data + sizeof block + 2;
    std::vector<uint8_t> copy(text, data + size);  // exactly the text: reads past it are caught

    BCBaseParam base{};
    base.symbology = BC_DATAMATRIX;
    base.data = copy.data();
    base.length = static_cast<int32_t>(copy.size());
    base.resolution = resolution;
    BCWriteCallerMark(base);
    uint8_t* image = nullptr;
    int result = MakeBarCode(&base, &block, &image);
    if (result < BC_NO_IMAGE_MEMORY || result > BC_OK) std::abort();
    if ((result == BC_OK) != (image != nullptr)) std::abort();
    if (image && (image[0] != 'B' || image[1] != 'M')) std::abort();
    DeleteData();
    return 0;
}
