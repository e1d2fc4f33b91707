// Any data and option block through the Han Xin Code matrix builder: it builds
// a matrix of its version's size or none, keeps a code that explains a refusal,
// and reads nothing outside the data.
#include "symbols/HanXin.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(BCHanXinParam)) return 0;
    BCHanXinParam block;
    std::memcpy(&block, data, sizeof block);
    // Data of up to 512 bytes: every mode fits, and the version field still
    // asks for every size up to 84. The longest data and the length limits
    // are the unit tests' (which also run under the sanitizers); here they
    // only made each input slower.
    constexpr size_t kLongestData = 512;
    const size_t length = std::min(size - sizeof block, kLongestData);
    std::vector<uint8_t> copy(data + sizeof block, data + sizeof block + length);

    BCBaseParam base{};
    base.data = copy.data();
    base.length = static_cast<int32_t>(copy.size());
    uint8_t* image = nullptr;
    BCHanXinMatrix matrix;
    matrix.SetBase(&base, &image);
    const int built = matrix.Make(&block);
    if (built != 0 && built != 1) std::abort();
    if (built == 1 && (matrix.Matrix() == nullptr || matrix.LastResult() != 0 ||
                       matrix.MatrixBytes() != (21 + 2 * matrix.Version()) * (21 + 2 * matrix.Version())))
        std::abort();
    if (built == 1) {
        const uint8_t* modules = matrix.Matrix();
        const int count = matrix.MatrixBytes();
        for (int i = 0; i < count; ++i)
            if (modules[i] > 1) std::abort();
    }
    if (image != nullptr || glyphor::g_lastImage != nullptr) std::abort();
    return 0;
}
