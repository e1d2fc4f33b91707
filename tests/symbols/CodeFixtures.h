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

// The Data Matrix block as the setting-code pages fill it: zero but for 10-pixel
// modules, so a short text becomes an ECC 000 symbol.
inline BCDataMatrixParam SettingCodeDataMatrixBlock(int modulePixels = 10) {
    BCDataMatrixParam p{};
    p.modulePixels = modulePixels;
    return p;
}

}  // namespace codetest
