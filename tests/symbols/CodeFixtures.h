#pragma once
// Parameter blocks filled the way the setting-code pages fill them.
#include "symbols/BmpPixels.h"
#include "symbols/include/BarcodeParams.h"
#include "symbols/include/Glyphor.h"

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

// The PDF417 options of the setting-code pages: module width 2, rows and
// columns chosen, row height 3, a normal symbol, the level chosen, no size mode.
inline BCPdf417Param SettingPdf417Block(int compact = 0, int ecLevel = -1) {
    return BCPdf417Param{2, 0, 0, 3, compact, ecLevel, 0.0f, 0.0f, 0};
}

// The result of MakeBarCode with `base` (caller mark written) and `block`, and
// the pixels of the image it made; the image is released again.
struct Made {
    int result = 0;
    bmptest::Pixels pixels;
};

inline Made MakeAndRead(BCBaseParam base, void* block) {
    BCWriteCallerMark(base);
    uint8_t* image = nullptr;
    Made m;
    m.result = MakeBarCode(&base, block, &image);
    if (m.result == BC_OK) m.pixels = bmptest::Read(image);
    DeleteData();
    return m;
}

// The Data Matrix block as the setting-code pages fill it: zero but for 10-pixel
// modules, so a short text becomes an ECC 000 symbol.
inline BCDataMatrixParam SettingCodeDataMatrixBlock(int modulePixels = 10) {
    BCDataMatrixParam p{};
    p.modulePixels = modulePixels;
    return p;
}

}  // namespace codetest
