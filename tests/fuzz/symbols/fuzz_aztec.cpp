// Any text and option block through the Aztec Code encoder: every result is one
// of the result codes, an image only comes with 0 and is read back whole, and
// nothing is read or written outside the buffers.
#include "symbols/Aztec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Input: the two fields of the block, then the text.
    if (size < 8) return 0;
    BCAztecParam block{};
    std::memcpy(&block, data, 8);
    // Larger modules only make larger images: modules are one pixel, apart
    // from the sizes that are refused.
    if (block.modulePixels > 1 && block.modulePixels <= 500) block.modulePixels = 1;
    // Texts of up to 512 bytes: with the error-correction share they still make
    // every symbol size, compact and full-range, in all four codeword sizes,
    // and every mode with the long binary length field. The longest texts and
    // binary runs past one length field are the unit tests' (which also run
    // under the sanitizers); here they only made each input slower.
    constexpr size_t kLongestText = 512;
    const size_t length = std::min(size - 8, kLongestText);
    std::vector<uint8_t> copy(data + 8, data + 8 + length);  // exactly the text: reads past it are caught

    BCBaseParam base{};
    base.data = copy.data();
    base.length = static_cast<int32_t>(copy.size());
    uint8_t* image = nullptr;
    int result;
    {
        BCAztec aztec;
        aztec.SetBase(&base, &image);
        result = aztec.Make(&block);
        if (result == BC_OK && aztec.CheckCodewords() < 1) std::abort();
    }
    if (result < BC_NO_IMAGE_MEMORY || result > BC_OK) std::abort();
    if ((result == BC_OK) != (image != nullptr)) std::abort();
    if (image && (image[0] != 'B' || image[1] != 'M')) std::abort();
    glyphor::ReleaseHeldImage();
    return 0;
}
