#pragma once
// The frame every encoder shares: the abstract symbol, unit conversions and the
// one image the library holds between MakeBarCode and DeleteData.
#include "symbols/include/BarcodeParams.h"

#include <cstddef>
#include <cstdint>

namespace glyphor {

// The held image: the BMP file image of the last successful render, or null.
extern uint8_t* g_lastImage;
// Drops any held image and allocates a new one of `size` zero bytes; null (and
// no image held) when the memory cannot be had.
uint8_t* AllocateHeldImage(size_t size);
void ReleaseHeldImage();

}  // namespace glyphor

class BCSymbol {
public:
    BCSymbol() = default;
    BCSymbol(const BCSymbol&) = delete;
    BCSymbol& operator=(const BCSymbol&) = delete;
    virtual ~BCSymbol() = default;

    void SetBase(const BCBaseParam* base, uint8_t** output) {
        m_base = base;
        m_output = output;
    }
    virtual int Make(void* block) = 0;

    static int MmToPixels(float mm, int resolution);
    static double PixelsToMm(int pixels, int resolution);

protected:
    uint8_t** m_output = nullptr;
    const BCBaseParam* m_base = nullptr;
};

// Splits `total` into `parts` equal pieces, the last taking the remainder.
// Returns parts, or 0 when there are no parts or a piece would be empty.
int SplitEvenly(int* starts, int* lengths, int total, int parts);
uint8_t XorBytes(const uint8_t* bytes, int length);
