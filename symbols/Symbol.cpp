#include "symbols/Symbol.h"

#include <cstdlib>

namespace glyphor {

uint8_t* g_lastImage = nullptr;

uint8_t* AllocateHeldImage(size_t size) {
    ReleaseHeldImage();
    g_lastImage = static_cast<uint8_t*>(std::calloc(size, 1));
    return g_lastImage;
}

void ReleaseHeldImage() {
    std::free(g_lastImage);
    g_lastImage = nullptr;
}

}  // namespace glyphor

int BCSymbol::MmToPixels(float mm, int resolution) {
    const double pixels = static_cast<double>(resolution) * mm / 25.4;
    // Sizes no int holds saturate rather than wrap (and a NaN gives 0).
    if (!(pixels > INT32_MIN)) return pixels != pixels ? 0 : INT32_MIN;
    if (pixels >= 2147483647.0) return INT32_MAX;
    return static_cast<int>(pixels);
}

double BCSymbol::PixelsToMm(int pixels, int resolution) {
    if (resolution == 0) return 0.0;
    return pixels * 25.4 / resolution;
}

int SplitEvenly(int* starts, int* lengths, int total, int parts) {
    if (parts < 1) return 0;
    int q = total / parts;
    if (q < 1) return 0;
    for (int i = 0; i < parts; ++i) {
        starts[i] = i * q;
        lengths[i] = q;
    }
    lengths[parts - 1] = total - (parts - 1) * q;
    return parts;
}

uint8_t XorBytes(const uint8_t* bytes, int length) {
    uint8_t x = 0;
    for (int i = 0; i < length; ++i) x ^= bytes[i];
    return x;
}
