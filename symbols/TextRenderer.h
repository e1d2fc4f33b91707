#pragma once
// Draws the human-readable text of 1-D symbols into a 1-bit surface with
// FreeType, the face chosen through fontconfig from the caller's font values.
// A face that is not installed (the Windows faces never are) is replaced by a
// DejaVu face of the same family class, so every machine draws alike.
#include "symbols/include/BarcodeParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The fourteen values of the narrow-string font creation.
struct BCFontSpec {
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0, italic = 0, underline = 0,
            strikeOut = 0, charSet = 0, outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    const char* face = nullptr;

    static BCFontSpec FromBase(const BCBaseParam& p);
};

// A top-down picture, one byte a pixel: 1 black, 0 white.
struct BCSurface {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool Allocate(int w, int h);
    uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    void Fill(int x0, int y0, int x1, int y1, uint8_t value);  // [x0, x1) × [y0, y1), clipped
};

struct BCRect {
    int left, top, right, bottom;  // right and bottom exclusive
};

class BCTextRenderer {
public:
    BCTextRenderer();
    ~BCTextRenderer();
    BCTextRenderer(const BCTextRenderer&) = delete;
    BCTextRenderer& operator=(const BCTextRenderer&) = delete;

    // Finds and sizes the face; false when no usable face exists.
    bool Open(const BCFontSpec& spec);
    // Text metrics in pixels (valid after Open).
    int AverageWidth() const { return m_averageWidth; }
    int Overhang() const { return m_overhang; }
    int LineHeight() const { return m_lineHeight; }
    const std::string& FontFile() const { return m_file; }

    // Decodes narrow text of the ANSI code page.
    static std::u32string Decode(const uint8_t* text, int length);
    // Width of one line, with `extra` pixels after each character.
    int Measure(const std::u32string& line, int extra);
    // Draws one line with the top of its cell at y, black on an opaque white
    // background, nothing outside `clip`.
    void DrawLine(BCSurface& surface, int x, int y, const std::u32string& line, int extra, const BCRect& clip);
    // Multi-line text in a rectangle, from its top edge; align 0 left, 1 centre, 2 right.
    void DrawInRect(BCSurface& surface, const BCRect& rect, const std::u32string& text, int align);

private:
    // The rendered glyph of a character at the current font set-up (cached).
    const void* Glyph(char32_t ch);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_file;
    int m_averageWidth = 0;
    int m_overhang = 0;
    int m_lineHeight = 0;
    int m_ascent = 0;
};
