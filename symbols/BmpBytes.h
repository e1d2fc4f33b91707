#pragma once
// Little-endian fields of BMP file images, shared by the encoder and the middle layer.
#include <cstdint>
#include <cstring>

namespace bmp {

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline constexpr int kOneBitHeaderSize = 62;

// The 62-byte header of a 1-bit image: file header, 40-byte information header
// (1 plane, no compression, no resolution) and the palette white, black.
inline void WriteOneBitHeader(uint8_t* image, int width, int height, uint32_t pixelBytes) {
    std::memset(image, 0, kOneBitHeaderSize);
    image[0] = 'B';
    image[1] = 'M';
    Put32(image + 2, kOneBitHeaderSize + pixelBytes);
    Put32(image + 10, kOneBitHeaderSize);
    Put32(image + 14, 40);
    Put32(image + 18, static_cast<uint32_t>(width));
    Put32(image + 22, static_cast<uint32_t>(height));
    Put16(image + 26, 1);
    Put16(image + 28, 1);
    Put32(image + 34, pixelBytes);
    image[54] = image[55] = image[56] = 0xFF;
}

}  // namespace bmp
