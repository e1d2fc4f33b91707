#include "symbols/BitmapWriter.h"

#include "symbols/Symbol.h"
#include "symbols/BmpBytes.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kHeaderSize = 62;
// The largest picture the writer makes; beyond it the image counts as not allocatable.
constexpr int64_t kMaxPixelBytes = 256LL * 1024 * 1024;

using bmp::Get32;

bool Bit(const uint8_t* row, int x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

// Eight surface pixels (one byte each, 1 black) as one byte of a packed row, the
// first pixel in the most significant bit. On little-endian machines the eight
// low bits meet in the top byte of one multiplication; the terms never overlap,
// so nothing carries.
uint8_t PackEight(const uint8_t* pixels) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t v;
        std::memcpy(&v, pixels, 8);
        v &= 0x0101010101010101ULL;
        return static_cast<uint8_t>((v * 0x8040201008040201ULL) >> 56);
    } else {
        unsigned byte = 0;
        for (int k = 0; k < 8; ++k) byte |= (pixels[k] & 1u) << (7 - k);
        return static_cast<uint8_t>(byte);
    }
}

// Sets the pixels [from, to) of a packed row, most significant bit first.
void SetPixels(uint8_t* row, int from, int to) {
    const int firstByte = from >> 3, lastByte = (to - 1) >> 3;
    const uint8_t head = static_cast<uint8_t>(0xFF >> (from & 7));
    const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7)));
    if (firstByte == lastByte) {
        row[firstByte] |= head & tail;
        return;
    }
    row[firstByte] |= head;
    std::memset(row + firstByte + 1, 0xFF, static_cast<size_t>(lastByte - firstByte - 1));
    row[lastByte] |= tail;
}

// The font height is the band height; a negative height (an em height) takes
// its magnitude rather than shrinking the picture below its bars.
int BandHeight(const BCFontSpec& font) { return font.height < 0 ? -font.height : font.height; }

}  // namespace

int BmpHeaderSize() { return kHeaderSize; }

int BmpRowBytes(int widthBits) {
    int bytes = widthBits / 8 + (widthBits % 8 > 0 ? 1 : 0);
    return (bytes * 8 + 31) / 32 * 4;
}

void WriteBmpHeader(uint8_t* image, int width, int height, int pixelBytes) {
    bmp::WriteOneBitHeader(image, width, height, static_cast<uint32_t>(pixelBytes));
}

int BmpImageInfo(const uint8_t* image, size_t size, int* width, int* height, int* pixelBytes) {
    if (!image || size < static_cast<size_t>(kHeaderSize)) return 0;
    *width = static_cast<int32_t>(Get32(image + 18));
    *height = static_cast<int32_t>(Get32(image + 22));
    *pixelBytes = static_cast<int>(static_cast<int64_t>(Get32(image + 2)) - kHeaderSize);
    return static_cast<int64_t>(Get32(image + 2)) - kHeaderSize == static_cast<int64_t>(Get32(image + 34))
               ? kHeaderSize
               : 0;
}

int MeasureJoin(const int* widths, const int* heights, int count, int* totalWidth, int* largestHeight, int gap) {
    int64_t total = 0;
    int largest = 0;
    for (int i = 0; i < count; ++i) {
        total += widths[i];
        largest = std::max(largest, heights[i]);
    }
    if (count > 1) total += static_cast<int64_t>(gap) * (count - 1);
    if (total < 1 || largest < 1 || total > INT32_MAX / 2) {
        *totalWidth = static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
        *largestHeight = largest;
        return 0;
    }
    *totalWidth = static_cast<int>(total);
    *largestHeight = largest;
    int64_t size = kHeaderSize + static_cast<int64_t>(BmpRowBytes(*totalWidth)) * largest;
    return size > INT32_MAX ? 0 : static_cast<int>(size);
}

int JoinTwoImages(const uint8_t* const* rows, const int* widths, const int* heights, uint8_t* destination, int gap,
                  int pixelBytes, int width, int height) {
    WriteBmpHeader(destination, width, height, pixelBytes);
    uint8_t* pixels = destination + kHeaderSize;
    std::memset(pixels, 0, static_cast<size_t>(pixelBytes));
    int destRow = BmpRowBytes(width);
    for (int image = 0; image < 2; ++image) {
        int offset = image == 0 ? 0 : widths[0] + gap;
        int srcRow = BmpRowBytes(widths[image]);
        for (int r = 0; r < heights[image] && r < height; ++r) {
            // Rows beyond the caller's pixel area are not written.
            if (static_cast<int64_t>(r + 1) * destRow > pixelBytes) break;
            const uint8_t* src = rows[image] + static_cast<ptrdiff_t>(r) * srcRow;
            uint8_t* dst = pixels + static_cast<ptrdiff_t>(r) * destRow;
            for (int x = 0; x < widths[image] && offset + x < width; ++x) {
                if (offset + x < 0) continue;
                if (Bit(src, x)) dst[(offset + x) >> 3] |= static_cast<uint8_t>(0x80 >> ((offset + x) & 7));
            }
        }
    }
    return 1;
}

BCBitmapWriter::BCBitmapWriter() = default;

void BCBitmapWriter::SetMatrix(const uint8_t* matrix, int widthModules, int heightModules, int moduleWidth,
                               int moduleHeight) {
    m_layout = BCLayout::Matrix;
    m_row = matrix;
    m_widthModules = widthModules;
    m_heightModules = heightModules;
    m_moduleWidth = moduleWidth;
    m_moduleHeight = moduleHeight;
    // Kept within int for any sizes an encoder passes; Render refuses the image.
    m_rowWidth = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(widthModules) * moduleWidth, INT32_MIN, INT32_MAX));
}

void BCBitmapWriter::SetBars(const uint8_t* row, int moduleWidth, int rowWidth, int barHeight, const uint8_t* text,
                             int textLength, const BCFontSpec& font, int textPosition) {
    m_layout = BCLayout::Bars;
    m_row = row;
    m_moduleWidth = moduleWidth;
    m_rowWidth = rowWidth;
    m_barHeight = barHeight;
    m_text = text;
    m_textLength = textLength;
    m_font = font;
    m_textPosition = textPosition;
}

void BCBitmapWriter::SetRetail(BCLayout layout, const uint8_t* row, int moduleWidth, const int* guards, int rowWidth,
                               int barHeight, int guardExtension, const uint8_t* text, int textLength, bool addOn,
                               const BCFontSpec& font) {
    m_layout = layout;
    m_row = row;
    m_moduleWidth = moduleWidth;
    m_guards = guards;
    m_rowWidth = rowWidth;
    m_barHeight = barHeight;
    m_guardExtension = guardExtension;
    m_text = text;
    m_textLength = textLength;
    m_addOn = addOn;
    m_font = font;
}

void BCBitmapWriter::SetUpcA(const uint8_t* row, int moduleWidth, const int* guards, int rowWidth, int barHeight,
                             int guardExtension, const uint8_t* text, int textLength, bool addOn,
                             const BCFontSpec& font) {
    SetRetail(BCLayout::UpcA, row, moduleWidth, guards, rowWidth, barHeight, guardExtension, text, textLength, addOn,
              font);
}

void BCBitmapWriter::SetUpcE(const uint8_t* row, int moduleWidth, const int* guards, int rowWidth, int barHeight,
                             int guardExtension, const uint8_t* text, int textLength, bool addOn,
                             const BCFontSpec& font) {
    SetRetail(BCLayout::UpcE, row, moduleWidth, guards, rowWidth, barHeight, guardExtension, text, textLength, addOn,
              font);
}

void BCBitmapWriter::SetEan13(const uint8_t* row, int moduleWidth, const int* guards, int rowWidth, int barHeight,
                              int guardExtension, const uint8_t* text, int textLength, bool addOn,
                              const BCFontSpec& font, bool rightMarker, bool showDigits) {
    SetRetail(BCLayout::Ean13, row, moduleWidth, guards, rowWidth, barHeight, guardExtension, text, textLength, addOn,
              font);
    m_rightMarker = rightMarker;
    m_showDigits = showDigits;
}

void BCBitmapWriter::SetEan8(const uint8_t* row, int moduleWidth, const int* guards, int rowWidth, int barHeight,
                             int guardExtension, const uint8_t* text, int textLength, bool addOn,
                             const BCFontSpec& font, bool rightMarker, bool leftMarker) {
    SetRetail(BCLayout::Ean8, row, moduleWidth, guards, rowWidth, barHeight, guardExtension, text, textLength, addOn,
              font);
    m_rightMarker = rightMarker;
    m_leftMarker = leftMarker;
}

void BCBitmapWriter::SetAddOn(const uint8_t* row, int width, const uint8_t* text, int textLength) {
    m_addOnRow = row;
    m_addOnWidth = width;
    m_addOnText = text;
    m_addOnTextLength = textLength;
}

int BCBitmapWriter::Render(uint8_t** output) {
    m_output = output;
    switch (m_layout) {
        case BCLayout::Matrix: return RenderMatrix();
        case BCLayout::Bars: return RenderBars();
        case BCLayout::UpcA:
        case BCLayout::UpcE:
        case BCLayout::Ean13:
        case BCLayout::Ean8: return RenderRetail();
        default: return BC_BAD_PARAMETER;
    }
}

uint8_t* BCBitmapWriter::StartImage(int width, int height) {
    m_width = width;
    m_height = height;
    m_rowSize = BmpRowBytes(width);
    int64_t pixelBytes = static_cast<int64_t>(m_rowSize) * height;
    if (pixelBytes > kMaxPixelBytes) {
        glyphor::ReleaseHeldImage();
        return m_image = nullptr;
    }
    m_image = glyphor::AllocateHeldImage(static_cast<size_t>(kHeaderSize + pixelBytes));
    if (m_image) WriteBmpHeader(m_image, width, height, static_cast<int>(pixelBytes));
    return m_image;
}

int BCBitmapWriter::Finish() {
    *m_output = m_image;
    return BC_OK;
}

// The surface is top-down and its first row is picture row `top`; picture row y
// is stored row height - 1 - y.
void BCBitmapWriter::StoreSurface(const BCSurface& surface, int top) {
    const int whole = m_width / 8;
    for (int y = 0; y < surface.height; ++y) {
        uint8_t* dst = m_image + kHeaderSize + static_cast<ptrdiff_t>(m_height - 1 - (top + y)) * m_rowSize;
        std::memset(dst, 0, static_cast<size_t>(m_rowSize));
        const uint8_t* src = surface.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
        for (int i = 0; i < whole; ++i) dst[i] = PackEight(src + 8 * i);
        for (int x = 8 * whole; x < m_width; ++x)
            dst[x >> 3] |= static_cast<uint8_t>((src[x] & 1u) << (7 - (x & 7)));
    }
}

int BCBitmapWriter::RenderMatrix() {
    if (m_moduleWidth < 1 || m_moduleHeight < 1 || m_widthModules < 1 || m_heightModules < 1)
        return BC_BAD_PARAMETER;
    if (static_cast<int64_t>(m_widthModules) * m_moduleWidth > INT32_MAX / 2 ||
        static_cast<int64_t>(m_heightModules) * m_moduleHeight > INT32_MAX / 2)
        return BC_NO_IMAGE_MEMORY;
    if (!StartImage(m_widthModules * m_moduleWidth, m_heightModules * m_moduleHeight)) return BC_NO_IMAGE_MEMORY;
    const int matrixRowBytes = (m_widthModules + 7) / 8;
    for (int r = 0; r < m_heightModules; ++r) {
        const uint8_t* modules = m_row + static_cast<ptrdiff_t>(r) * matrixRowBytes;
        uint8_t* first = m_image + kHeaderSize + static_cast<ptrdiff_t>(r) * m_moduleHeight * m_rowSize;
        // The picture starts white: each run of dark modules sets one run of pixels.
        for (int c = 0; c < m_widthModules;) {
            if (!Bit(modules, c)) {
                ++c;
                continue;
            }
            int end = c + 1;
            while (end < m_widthModules && Bit(modules, end)) ++end;
            SetPixels(first, c * m_moduleWidth, end * m_moduleWidth);
            c = end;
        }
        for (int k = 1; k < m_moduleHeight; ++k)
            std::memcpy(first + static_cast<ptrdiff_t>(k) * m_rowSize, first, static_cast<size_t>(m_rowSize));
    }
    return Finish();
}

int BCBitmapWriter::RenderBars() {
    if (m_rowWidth < 1 || m_barHeight < 1) return BC_BAD_PARAMETER;
    bool hasText = m_textLength != -1;
    int band = BandHeight(m_font);
    int64_t height = static_cast<int64_t>(m_barHeight) + (hasText ? band : 0);
    if (height > INT32_MAX / 2) return BC_NO_IMAGE_MEMORY;
    if (!StartImage(m_rowWidth, static_cast<int>(height))) return BC_NO_IMAGE_MEMORY;
    int rowBytes = (m_rowWidth + 7) / 8;
    uint8_t lastMask = static_cast<uint8_t>(0xFF << ((8 - m_rowWidth % 8) % 8));

    auto copyBars = [&](int firstStored) {
        for (int y = firstStored; y < firstStored + m_barHeight; ++y) {
            uint8_t* dst = m_image + kHeaderSize + static_cast<ptrdiff_t>(y) * m_rowSize;
            std::memcpy(dst, m_row, static_cast<size_t>(rowBytes));
            dst[rowBytes - 1] &= lastMask;
        }
    };
    if (!hasText) {
        copyBars(0);
        return Finish();
    }
    if (m_textPosition < 0 || m_textPosition > 5) return Finish();  // stays white

    // Bars and band do not overlap: the bars are copied as packed rows and only
    // the band is drawn through a surface.
    bool below = m_textPosition <= 2;
    copyBars(below ? band : 0);
    BCSurface surface;
    surface.Allocate(m_width, band);
    BCTextRenderer text;
    if (text.Open(m_font)) {
        BCRect rect{10 * m_moduleWidth, 0, m_width - 10 * m_moduleWidth, band};
        text.DrawInRect(surface, rect, BCTextRenderer::Decode(m_text, m_textLength), m_textPosition % 3);
    }
    StoreSurface(surface, below ? m_barHeight : 0);
    return Finish();
}

int BCBitmapWriter::RenderRetail() {
    if (m_addOn && m_addOnWidth == 0) return BC_BAD_PARAMETER;
    if (!m_guards || m_rowWidth < 1 || m_barHeight < 1 || m_moduleWidth < 1 || (m_addOn && m_addOnWidth < 0) ||
        (m_addOn && !m_addOnRow))
        return BC_BAD_PARAMETER;
    int band = BandHeight(m_font);
    int addOnWidth = m_addOn ? m_addOnWidth : 0;
    int64_t width = static_cast<int64_t>(m_rowWidth) + addOnWidth;
    int64_t height = static_cast<int64_t>(m_barHeight) + band;
    if (width > INT32_MAX / 2 || height > INT32_MAX / 2) return BC_NO_IMAGE_MEMORY;
    if (!StartImage(static_cast<int>(width), static_cast<int>(height))) return BC_NO_IMAGE_MEMORY;

    const uint8_t* barRow = m_row;
    if (m_addOn) {
        if (!m_bits.Reset(m_rowSize)) return BC_NO_MEMORY;
        for (int x = 0; x < m_rowWidth; ++x)
            if (!m_bits.AppendBits(Bit(m_row, x) ? 0x80 : 0, 1)) return BC_NO_MEMORY;
        for (int x = 0; x < m_addOnWidth; ++x)
            if (!m_bits.AppendBits(Bit(m_addOnRow, x) ? 0x80 : 0, 1)) return BC_NO_MEMORY;
        barRow = m_bits.Data();
    }

    BCSurface surface;
    surface.Allocate(m_width, m_height);
    for (int y = 0; y < m_barHeight; ++y)
        for (int x = 0; x < m_width; ++x) surface.At(x, y) = Bit(barRow, x) ? 1 : 0;

    bool hasText = m_textLength != -1;
    if (hasText || m_addOn) {
        const int X = m_moduleWidth;
        const int* g = m_guards;
        BCTextRenderer font;
        if (!font.Open(m_font) || font.AverageWidth() < 1) {
            glyphor::ReleaseHeldImage();
            m_image = nullptr;
            return BC_BAD_PARAMETER;
        }
        int cell = font.AverageWidth() + font.Overhang();
        BCRect all{0, 0, m_width, m_height};
        std::u32string digits = hasText ? BCTextRenderer::Decode(m_text, m_textLength) : std::u32string();
        auto guard = [&](int x, const char* colours) {
            for (int i = 0; colours[i]; ++i)
                surface.Fill(x + i * X, m_barHeight, x + (i + 1) * X, m_barHeight + m_guardExtension,
                             colours[i] == 'b' ? 1 : 0);
        };
        auto one = [&](size_t index, int x, int y) {
            if (index < digits.size()) font.DrawLine(surface, x, y, digits.substr(index, 1), 0, all);
        };
        auto group = [&](size_t first, size_t count, int x, int span) {
            if (first >= digits.size()) return;
            std::u32string part = digits.substr(first, count);
            font.DrawLine(surface, x, m_barHeight, part, span / static_cast<int>(count) - cell, all);
        };
        auto marker = [&](const char32_t* text, int x, int y) { font.DrawLine(surface, x, y, text, 0, all); };

        int whiteningStart = 0, addOnColumn = 0;
        bool addOnText = true;
        bool rightAfterAddOn = false;
        switch (m_layout) {
            case BCLayout::UpcA:
                whiteningStart = addOnColumn = g[4] + 10 * X;
                if (hasText) {
                    guard(g[0], "bwb");
                    guard(g[2], "wbwbw");
                    guard(g[4], "bwb");
                    for (int y = m_barHeight; y < m_barHeight + m_guardExtension && y < m_height; ++y) {
                        for (int x = g[0] + 3 * X; x <= g[1] && x < m_width; ++x)
                            surface.At(x, y) = surface.At(x, m_barHeight - 1);
                        for (int x = g[3]; x < g[4] && x < m_width; ++x)
                            surface.At(x, y) = surface.At(x, m_barHeight - 1);
                    }
                    one(0, 0, m_barHeight);
                    one(11, g[4] + 4 * X, m_barHeight);
                    group(1, 5, g[1], g[2] - g[1]);
                    group(6, 5, g[2] + 5 * X, g[2] - g[1]);
                }
                break;
            case BCLayout::UpcE:
                whiteningStart = addOnColumn = g[1] + 12 * X;
                if (hasText) {
                    guard(g[0], "bwb");
                    guard(g[1], "bwbwb");
                    one(0, 0, m_barHeight);
                    one(7, g[1] + 5 * X, m_barHeight);
                    group(1, 6, g[0] + 3 * X, g[1] - g[0] - 3 * X);
                }
                break;
            case BCLayout::Ean13:
            case BCLayout::Ean8: {
                bool ean13 = m_layout == BCLayout::Ean13;
                bool digitsShown = ean13 ? m_showDigits : true;
                if (hasText) {
                    guard(g[0], "bwb");
                    guard(g[1], "bwb");
                    guard(g[2], "bwb");
                    if (digitsShown) {
                        int span = g[1] - g[0] - 3 * X;
                        if (ean13) {
                            one(0, 0, m_barHeight);
                            group(1, 6, g[0] + 3 * X, span);
                            group(7, 6, g[1] + 3 * X, span);
                        } else {
                            group(0, 4, g[0] + 3 * X, span);
                            group(4, 4, g[1] + 3 * X, span);
                        }
                    }
                    if (!ean13 && m_leftMarker) marker(U"<", 0, m_barHeight);
                }
                bool right = m_rightMarker && digitsShown;
                if (!m_addOn) {
                    if (right && hasText) marker(U">", g[2] + 10 * X - cell, m_barHeight - 1);
                } else {
                    whiteningStart = g[2] + 3 * X;
                    addOnColumn = g[2] + 10 * X;
                    addOnText = digitsShown;
                    rightAfterAddOn = right;
                }
                break;
            }
            default: break;
        }
        if (m_addOn) {
            // Kept as the system always painted it: addOnWidth × X columns, clipped to the picture.
            int64_t end = static_cast<int64_t>(whiteningStart) + static_cast<int64_t>(m_addOnWidth) * X;
            surface.Fill(whiteningStart, 0, static_cast<int>(std::min<int64_t>(end, m_width)), band, 0);
            if (addOnText && m_addOnTextLength >= 1) {
                std::u32string addOn = BCTextRenderer::Decode(m_addOnText, m_addOnTextLength);
                font.DrawLine(surface, addOnColumn, 0, addOn, m_addOnWidth / m_addOnTextLength - cell, all);
            }
            if (rightAfterAddOn) marker(U">", m_width - cell - 1, 0);
        }
    }
    StoreSurface(surface, 0);
    return Finish();
}
