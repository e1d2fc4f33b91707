// Any data and option block through the Han Xin Code matrix builder: it builds
// a matrix of its version's size or none, keeps a code that explains a refusal,
// and reads nothing outside the data.
#include "HanXinFuzzInput.h"
#include "symbols/HanXin.h"
#include "symbols/Untraced.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Whether every module is 0 or 1; a check of each of up to 35,721 modules, not
// traced like the encoder's own module loops.
GLYPHOR_UNTRACED static bool ModulesAreBits(const uint8_t* modules, int count) {
    uint8_t any = 0;
    for (int i = 0; i < count; ++i) any |= modules[i];
    return any <= 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BCHanXinParam block;
    std::vector<uint8_t> copy;
    if (!TakeHanXinInput(data, size, block, copy)) return 0;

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
    if (built == 1 && !ModulesAreBits(matrix.Matrix(), matrix.MatrixBytes())) std::abort();
    if (image != nullptr || glyphor::g_lastImage != nullptr) std::abort();
    return 0;
}
