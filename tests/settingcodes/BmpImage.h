#pragma once
// Test helper: BMP file images of 1, 8, 24 or 32 bits a pixel read strictly by
// the format's rules (rows padded to four bytes, bottom-up for a positive
// height), and written back as 24-bit files with a white margin for readers.
#include "symbols/BmpPixels.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bmpimage {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> dark;  // top-down rows, 1 for a dark pixel
    bool operator==(const Image&) const = default;
};

inline uint32_t Get(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
    return v;
}

// Empty (0 x 0) when the header is inconsistent with the data.
inline Image Read(const std::vector<uint8_t>& b) {
    Image img;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return img;
    if (Get(b, 2, 4) != b.size()) return img;
    const uint32_t offset = Get(b, 10, 4), headerSize = Get(b, 14, 4);
    const int32_t w = static_cast<int32_t>(Get(b, 18, 4));
    const int32_t h = static_cast<int32_t>(Get(b, 22, 4));
    const int bits = static_cast<int>(Get(b, 28, 2));
    if (w <= 0 || h == 0) return img;
    const int rows = h < 0 ? -h : h;
    const size_t stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    if (offset + stride * rows > b.size()) return img;
    const size_t palette = 14 + headerSize;
    auto darkColour = [](uint32_t blue, uint32_t green, uint32_t red) { return blue + green + red < 384; };
    img.width = w;
    img.height = rows;
    img.dark.resize(static_cast<size_t>(w) * rows);
    for (int y = 0; y < rows; ++y) {
        const size_t row = offset + stride * (h > 0 ? rows - 1 - y : y);
        for (int x = 0; x < w; ++x) {
            bool d = false;
            if (bits == 24 || bits == 32) {
                const size_t p = row + static_cast<size_t>(x) * (bits / 8);
                d = darkColour(b[p], b[p + 1], b[p + 2]);
            } else if (bits == 1 || bits == 8) {
                const uint32_t index = bits == 1 ? (b[row + x / 8] >> (7 - x % 8)) & 1 : b[row + x];
                const size_t e = palette + index * 4;
                d = darkColour(b.at(e), b.at(e + 1), b.at(e + 2));
            } else {
                return Image{};
            }
            img.dark[static_cast<size_t>(y) * w + x] = d ? 1 : 0;
        }
    }
    return img;
}

// The picture in the form the read-back helpers take.
inline bmptest::Pixels ToPixels(const Image& img) {
    bmptest::Pixels p;
    p.width = img.width;
    p.height = img.height;
    p.dark = img.dark;
    return p;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> data;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
        std::fclose(f);
    }
    return data;
}

// A 24-bit file of the image with `margin` white pixels around it.
inline bool WriteWithMargin(const Image& img, int margin, const std::string& path) {
    const int w = img.width + 2 * margin, h = img.height + 2 * margin;
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b(54 + stride * h, 0);
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<uint32_t>(stride * h), 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ix = x - margin, iy = y - margin;
            const bool d = ix >= 0 && iy >= 0 && ix < img.width && iy < img.height &&
                           img.dark[static_cast<size_t>(iy) * img.width + ix];
            uint8_t* p = &b[54 + stride * (h - 1 - y) + x * 3];
            p[0] = p[1] = p[2] = d ? 0 : 255;
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace bmpimage
