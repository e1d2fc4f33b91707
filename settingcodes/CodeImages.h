#pragma once
// The pictures of setting codes as BMP file images: square Data Matrix symbols
// made with zint, and the symbols the code-image middle layer makes with the
// parameter blocks of the setting-code pages.
#include "settingcodes/BarCodeSettingsXmlInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// A square Data Matrix reader programming symbol of the bytes, with a border of
// one module, as a standard 24-bit BMP file image (rows bottom-up, each padded to
// four bytes). Empty when zint cannot encode the text.
std::vector<uint8_t> MakeDataMatrixBmp(const std::string& text);

// A standard 24-bit BMP file image of top-down red-green-blue rows, 3 bytes a
// pixel (zint's raster).
std::vector<uint8_t> BmpFromRgbRows(const uint8_t* rgb, int width, int height);

// The symbology entries of the two-dimensional page, by their item data.
enum TwoDimensionalEntry : int {
    kEntryDataMatrix = 2,
    kEntryPdf417 = 3,
    kEntryDataMatrixSquare = 4,
    kEntryQRCode = 5,
};

// A Code 128 setting code (code set B) with the rendering settings; false with
// the middle layer's error when it cannot be made.
bool MakeCode128Bmp(const std::string& text, const CBarCodeSettingsXmlInfo& settings, bool showText,
                    const std::string& fontFace, std::vector<uint8_t>& bmp, int32_t* error = nullptr);

// A two-dimensional setting code of the entry: zint for the square Data Matrix,
// the middle layer for the others. False when no picture was made.
bool MakeTwoDimensionalBmp(int entry, const std::string& text, bool showText, const std::string& fontFace,
                           std::vector<uint8_t>& bmp, int32_t* error = nullptr);
