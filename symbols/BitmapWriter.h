#pragma once
// Turns a symbol into a complete 1-bit BMP file image (62-byte header, white and
// black palette, bottom-up rows padded to 32 bits) held as the library's image.
#include "symbols/BitBuffer.h"
#include "symbols/TextRenderer.h"

#include <cstdint>

enum class BCLayout : int {
    None = 0,
    Matrix = 1,
    Bars = 2,
    UpcA = 3,
    UpcE = 4,
    Ean13 = 5,
    Ean8 = 6,
};

class BCBitmapWriter {
public:
    BCBitmapWriter();
    BCBitmapWriter(const BCBitmapWriter&) = delete;
    BCBitmapWriter& operator=(const BCBitmapWriter&) = delete;

    // A module matrix, one bit a module, rows on byte boundaries; row 0 is stored first (bottom).
    void SetMatrix(const uint8_t* matrix, int widthModules, int heightModules, int moduleWidth, int moduleHeight);
    // One packed row of bars; textLength -1 means no text.
    void SetBars(const uint8_t* row, int moduleWidth, int rowWidth, int barHeight, const uint8_t* text,
                 int textLength, const BCFontSpec& font, int textPosition);
    void SetUpcA(const uint8_t* row, int moduleWidth, const int* guards, int rowWidth, int barHeight,
                 int guardExtension, const uint8_t* text, int textLength, bool addOn, const BCFontSpec& font);
    void SetUpcE(const uint8_t* row, int moduleWidth, const int* guards, int rowWidth, int barHeight,
                 int guardExtension, const uint8_t* text, int textLength, bool addOn, const BCFontSpec& font);
    void SetEan13(const uint8_t* row, int moduleWidth, const int* guards, int rowWidth, int barHeight,
                  int guardExtension, const uint8_t* text, int textLength, bool addOn, const BCFontSpec& font,
                  bool rightMarker, bool showDigits);
    void SetEan8(const uint8_t* row, int moduleWidth, const int* guards, int rowWidth, int barHeight,
                 int guardExtension, const uint8_t* text, int textLength, bool addOn, const BCFontSpec& font,
                 bool rightMarker, bool leftMarker);
    void SetAddOn(const uint8_t* row, int width, const uint8_t* text, int textLength);

    int Render(uint8_t** output);

private:
    void SetRetail(BCLayout layout, const uint8_t* row, int moduleWidth, const int* guards, int rowWidth,
                   int barHeight, int guardExtension, const uint8_t* text, int textLength, bool addOn,
                   const BCFontSpec& font);
    uint8_t* StartImage(int width, int height);
    void StoreSurface(const BCSurface& surface, int top);
    int Finish();
    int RenderMatrix();
    int RenderBars();
    int RenderRetail();

    BCLayout m_layout = BCLayout::None;
    const uint8_t* m_row = nullptr;
    int m_moduleWidth = 0;
    int m_moduleHeight = 0;
    int m_widthModules = 0;
    int m_heightModules = 0;
    int m_rowWidth = 0;
    int m_barHeight = 0;
    int m_guardExtension = 0;
    const int* m_guards = nullptr;
    const uint8_t* m_text = nullptr;
    int m_textLength = -1;
    BCFontSpec m_font;
    int m_textPosition = 0;
    bool m_rightMarker = false;
    bool m_showDigits = false;
    bool m_leftMarker = false;
    bool m_addOn = false;
    const uint8_t* m_addOnRow = nullptr;
    int m_addOnWidth = 0;
    const uint8_t* m_addOnText = nullptr;
    int m_addOnTextLength = 0;
    uint8_t** m_output = nullptr;
    BCBitBuffer m_bits;
    uint8_t* m_image = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_rowSize = 0;
};

// Operations on images of the writer's format.
int BmpHeaderSize();
int BmpRowBytes(int widthBits);
// 62 when the file size minus 62 equals the image-size field, else 0. `size` is
// the number of bytes readable at `image`; a shorter buffer gives 0.
int BmpImageInfo(const uint8_t* image, size_t size, int* width, int* height, int* pixelBytes);
int MeasureJoin(const int* widths, const int* heights, int count, int* totalWidth, int* largestHeight, int gap);
int JoinTwoImages(const uint8_t* const* rows, const int* widths, const int* heights, uint8_t* destination, int gap,
                  int pixelBytes, int width, int height);
// Writes the 62-byte header of a 1-bit image with the white, black palette.
void WriteBmpHeader(uint8_t* image, int width, int height, int pixelBytes);
