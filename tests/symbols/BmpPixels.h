#pragma once
// Test helper: the pixels of a 1-bit BMP file image, top-down, 1 for black.
#include "symbols/BmpBytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// The pixels inside a light border `quiet` pixels wide (the quiet zone that
// matrix symbols leave to the page).
inline Pixels WithQuietZone(const Pixels& p, int quiet) {
    Pixels q;
    q.width = p.width + 2 * quiet;
    q.height = p.height + 2 * quiet;
    q.dark.assign(static_cast<size_t>(q.width) * q.height, 0);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&q.dark[static_cast<size_t>(y + quiet) * q.width + quiet], &p.dark[static_cast<size_t>(y) * p.width],
                    static_cast<size_t>(p.width));
    return q;
}

// Grey levels for decoders: 0 dark, 255 light.
inline std::vector<uint8_t> Luminance(const Pixels& p) {
    std::vector<uint8_t> lum(p.dark.size());
    for (size_t i = 0; i < lum.size(); ++i) lum[i] = p.dark[i] ? 0 : 255;
    return lum;
}

// A binary PGM file of the pixels.
inline std::string Pgm(const Pixels& p) {
    std::string file = "P5\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    std::vector<uint8_t> lum = Luminance(p);
    file.append(lum.begin(), lum.end());
    return file;
}

// The 15 format bits of a QR Code picture of `module` pixels a module: the copy
// beside the upper-left finder, or the copy split between the other two.
inline int QRFormatBits(const Pixels& p, int module, bool splitCopy = false) {
    const int size = p.width / module;
    int bits = 0;
    for (int i = 0; i < 15; ++i) {
        int row, col;
        if (!splitCopy) {
            if (i <= 5) row = i, col = 8;
            else if (i == 6) row = 7, col = 8;
            else if (i == 7) row = 8, col = 8;
            else if (i == 8) row = 8, col = 7;
            else row = 8, col = 14 - i;
        } else {
            if (i < 8) row = 8, col = size - 1 - i;
            else row = size - 15 + i, col = 8;
        }
        if (p.At(col * module, row * module)) bits |= 1 << i;
    }
    return bits;
}

// The mask number those bits carry.
inline int QRMask(int formatBits) { return ((formatBits ^ 0x5412) >> 10) & 7; }

// The modules of a matrix picture, one sample from the middle of each module
// cell, top row first.
inline std::vector<std::vector<uint8_t>> SampleModules(const Pixels& p, int moduleWidth, int moduleHeight) {
    std::vector<std::vector<uint8_t>> rows;
    for (int y = moduleHeight / 2; y < p.height; y += moduleHeight) {
        std::vector<uint8_t> row;
        for (int x = moduleWidth / 2; x < p.width; x += moduleWidth) row.push_back(p.At(x, y) ? 1 : 0);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A binary portable bitmap, which the command-line decoders read.
inline bool WritePbm(const Pixels& p, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P4\n%d %d\n", p.width, p.height);
    std::vector<uint8_t> row(static_cast<size_t>((p.width + 7) / 8));
    for (int y = 0; y < p.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y)) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

}  // namespace bmptest
