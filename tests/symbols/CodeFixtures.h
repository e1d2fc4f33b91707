#pragma once
// Parameter blocks filled the way the one-dimensional setting-code page fills them.
#include "symbols/include/BarcodeParams.h"

#include <string>

namespace codetest {

inline BCBaseParam SettingCodeBase(const std::string& text, int symbology = BC_CODE128) {
    BCBaseParam p{};
    p.symbology = symbology;
    p.data = reinterpret_cast<const uint8_t*>(text.data());
    p.length = static_cast<int32_t>(text.size());
    p.resolution = 600;
    p.fontHeight = 60;
    p.fontWidth = 24;
    p.fontWeight = 400;
    p.fontPitchAndFamily = 32;
    p.fontFace = "Arial";
    p.textPosition = 1;
    return p;
}

inline BCCode128Param SettingCodeBlock(int codeSet = 2, int showText = 1, int moduleWidth = 6, int barHeight = 254) {
    return BCCode128Param{barHeight, moduleWidth, codeSet, showText};
}

// A setting command: `first` ('@' or '#'), the body, ';'. (Built by appending:
// GCC 12 warns falsely about "literal" + std::string(n, c).)
inline std::string SettingText(const std::string& body, char first = '@') {
    std::string text(1, first);
    text += body;
    text += ';';
    return text;
}

// The QR Code block of the two-dimensional setting-code page: level L,
// automatic mask, 20-pixel modules, no structured append, last field 2.
inline BCQRCodeParam QRSettingCodeBlock(int level = 0, int mask = 8, int moduleSize = 20) {
    return BCQRCodeParam{level, mask, moduleSize, 0, 1, 2, 2};
}

}  // namespace codetest
