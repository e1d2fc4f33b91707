#pragma once
// Shared by the tests of the calibration and evaluation tools: BMP files made in
// memory and a secret store that keeps secrets in a map.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "imaging/SecretStore.h"

namespace tooltest {

// A BMP: an 8-bit one has a 256-entry grey palette and its pixels at 1078; others
// have their pixels at 54. The pixels form a checker of 8-pixel squares.
inline std::string MakeBmp(int width, int height, uint16_t bits = 8) {
    const int stride = (width * (bits / 8) + 3) / 4 * 4;
    const uint32_t offset = bits == 8 ? 1078 : 54;
    const uint32_t size = offset + stride * height;
    std::string b(size, '\0');
    auto put16 = [&](size_t at, uint32_t v) { b[at] = char(v & 0xFF), b[at + 1] = char((v >> 8) & 0xFF); };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
    b[0] = 'B', b[1] = 'M';
    put32(2, size);
    put32(10, offset);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, bits);
    put32(34, stride * height);
    if (bits == 8) {
        put32(46, 256);
        for (int i = 0; i < 256; ++i) b[54 + i * 4] = b[55 + i * 4] = b[56 + i * 4] = char(i);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < stride; ++x) b[offset + y * stride + x] = char(((x / 8 + y / 8) % 2) ? 200 : 40);
    return b;
}

// A secret store in memory that can play a missing Secret Service.
struct MapSecretStore : ISecretStore {
    std::map<wxString, wxString> kept;
    bool available = true;
    bool Store(const wxString& key, const wxString& secret) override {
        if (!available) return false;
        kept[key] = secret;
        return true;
    }
    std::optional<wxString> Lookup(const wxString& key) override {
        auto it = kept.find(key);
        if (it == kept.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace tooltest
