#pragma once
// Test helper: the pixels of a 1-bit BMP file image, top-down, 1 for black.
#include "symbols/include/BmpBytes.h"

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ReadBarcode.h>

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

// The picture inside a white border of `margin` pixels: the quiet zone that
// decoders need and that matrix symbols are made without.
inline Pixels WithQuietZone(const Pixels& p, int margin) {
    Pixels q;
    q.width = p.width + 2 * margin;
    q.height = p.height + 2 * margin;
    q.dark.assign(static_cast<size_t>(q.width) * q.height, 0);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&q.dark[static_cast<size_t>(y + margin) * q.width + margin], &p.dark[static_cast<size_t>(y) * p.width],
                    static_cast<size_t>(p.width));
    return q;
}

// The modules of a matrix symbol drawn `module` pixels a module, sampled at
// their centres: rows from the top, 1 for a dark module.
inline std::vector<std::vector<uint8_t>> Modules(const Pixels& p, int module) {
    std::vector<std::vector<uint8_t>> m(static_cast<size_t>(p.height / module));
    for (size_t r = 0; r < m.size(); ++r)
        for (int c = 0; c < p.width / module; ++c)
            m[r].push_back(p.At(c * module + module / 2, static_cast<int>(r) * module + module / 2));
    return m;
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

struct ZxRead {
    bool valid = false;
    std::string bytes;
    bool readerInit = false;
};

// ZXing-C++ reading the picture for one format: the decoded bytes as they stand.
inline ZxRead ReadWithZxing(const Pixels& p, ZXing::BarcodeFormat format, bool tryRotate = true) {
    std::vector<uint8_t> lum(p.dark.size());
    for (size_t i = 0; i < lum.size(); ++i) lum[i] = p.dark[i] ? 0 : 255;
    ZXing::ImageView view(lum.data(), p.width, p.height, ZXing::ImageFormat::Lum);
    auto hints = ZXing::DecodeHints().setFormats(format).setTryRotate(tryRotate);
    ZXing::Result r = ZXing::ReadBarcode(view, hints);
    ZxRead out;
    out.valid = r.isValid();
    const auto& bytes = r.bytes();
    out.bytes.assign(bytes.begin(), bytes.end());
    out.readerInit = r.readerInit();
    return out;
}

}  // namespace bmptest
