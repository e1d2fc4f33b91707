#pragma once
// Test helper: the pixels of a 1-bit BMP file image, top-down, 1 for black.
#include "symbols/BmpBytes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bmptest {

inline uint32_t Le32(const uint8_t* p) { return bmp::Get32(p); }

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> dark;  // top-down rows
    bool At(int x, int y) const { return dark[static_cast<size_t>(y) * width + x] != 0; }
    std::vector<uint8_t> Row(int y) const {
        return std::vector<uint8_t>(dark.begin() + static_cast<ptrdiff_t>(y) * width,
                                    dark.begin() + static_cast<ptrdiff_t>(y + 1) * width);
    }
};

// Reads a 1-bit image whose header the caller trusts (our own output).
inline Pixels Read(const uint8_t* image) {
    Pixels p;
    p.width = static_cast<int32_t>(Le32(image + 18));
    p.height = static_cast<int32_t>(Le32(image + 22));
    uint32_t offset = Le32(image + 10);
    const uint8_t* palette = image + 14 + Le32(image + 14);
    // Index whose colour is dark (sum of blue, green, red below half).
    bool oneIsDark = palette[4] + palette[5] + palette[6] < 384;
    int rowBytes = ((p.width + 7) / 8 + 3) / 4 * 4;
    p.dark.resize(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = image + offset + static_cast<size_t>(p.height - 1 - y) * rowBytes;
        for (int x = 0; x < p.width; ++x) {
            bool bit = (row[x >> 3] & (0x80 >> (x & 7))) != 0;
            p.dark[static_cast<size_t>(y) * p.width + x] = bit == oneIsDark;
        }
    }
    return p;
}

inline Pixels Read(const std::string& file) { return Read(reinterpret_cast<const uint8_t*>(file.data())); }

}  // namespace bmptest
