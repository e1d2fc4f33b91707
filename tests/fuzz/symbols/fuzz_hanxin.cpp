// Any data and option block through the Han Xin Code image encoder: every
// result is one of its codes, an image only comes with 0, and nothing is read
// or written outside the buffers.
#include "HanXinFuzzInput.h"
#include "symbols/HanXin.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BCHanXinParam block;
    std::vector<uint8_t> copy;
    if (!TakeHanXinInput(data, size, block, copy)) return 0;
    // Larger modules only make larger images; sizes that no image can hold stay.
    if (block.moduleSize > 1 && block.moduleSize < (1 << 20)) block.moduleSize = 1;

    BCBaseParam base{};
    base.data = copy.data();
    base.length = static_cast<int32_t>(copy.size());
    uint8_t* image = nullptr;
    int result;
    {
        BCHanXin hx;
        hx.SetBase(&base, &image);
        result = hx.Make(&block);
        if (result == 0 && hx.Modules().size() != static_cast<size_t>(hx.Size()) * hx.Size()) std::abort();
    }
    const bool known = result == 0 || result == -1 || result == BC_HX_BAD_LENGTH || result == BC_HX_BAD_DATA ||
                       result == BC_HX_TOO_MANY_BITS || (result >= BC_HX_VERSION_TOO_SMALL && result <= BC_HX_BAD_VERSION);
    if (!known) std::abort();
    if ((result == 0) != (image != nullptr)) std::abort();
    if (image && (image[0] != 'B' || image[1] != 'M')) std::abort();
    glyphor::ReleaseHeldImage();
    return 0;
}
