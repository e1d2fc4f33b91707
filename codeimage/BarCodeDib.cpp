#include "codeimage/BarCodeDib.h"

#include "symbols/BmpBytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
// Larger pictures than this are refused rather than allocated.
constexpr int64_t kMaxPixelBytes = 512LL * 1024 * 1024;
constexpr int kMaxSide = 1 << 24;

using bmp::Get16;
using bmp::Get32;
using bmp::Put16;
using bmp::Put32;

// Raw bits of pixel x of a row; the first pixel sits in the highest bits.
uint32_t GetBits(const uint8_t* row, int x, int bits) {
    switch (bits) {
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0Fu;
        case 8: return row[x];
        case 16: return Get16(row + 2 * x);
        case 24: return row[3 * x] | row[3 * x + 1] << 8 | static_cast<uint32_t>(row[3 * x + 2]) << 16;
        default: return Get32(row + 4 * static_cast<ptrdiff_t>(x));
    }
}

void SetBits(uint8_t* row, int x, int bits, uint32_t v) {
    switch (bits) {
        case 1: {
            uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = static_cast<uint8_t>(v ? row[x >> 3] | mask : row[x >> 3] & ~mask);
            break;
        }
        case 4: {
            int shift = (x & 1) ? 0 : 4;
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0x0F << shift)) | (v & 0x0F) << shift);
            break;
        }
        case 8: row[x] = static_cast<uint8_t>(v); break;
        case 16: Put16(row + 2 * x, static_cast<uint16_t>(v)); break;
        case 24:
            row[3 * x] = static_cast<uint8_t>(v);
            row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            break;
        default: Put32(row + 4 * static_cast<ptrdiff_t>(x), v); break;
    }
}

}  // namespace

int CBarCodeDib::RowBytes(int bitsPerPixel, int width) {
    int64_t bytes;
    switch (bitsPerPixel) {
        case 1: bytes = (static_cast<int64_t>(width) + 7) / 8; break;
        case 4: bytes = (static_cast<int64_t>(width) + 1) / 2; break;
        case 16: bytes = 2LL * width; break;
        case 24: bytes = 3LL * width; break;
        case 32: bytes = 4LL * width; break;
        default: bytes = width; break;
    }
    return static_cast<int>((bytes + 3) / 4 * 4);
}

bool CheckBmp(const uint8_t* image, size_t size, BCBmpLayout& l) {
    if (!image || size < kFileHeader + kInfoHeader) return false;
    if (image[0] != 'B' || image[1] != 'M') return false;
    l.fileSize = Get32(image + 2);
    l.pixelOffset = Get32(image + 10);
    l.infoSize = Get32(image + 14);
    if (l.fileSize < kFileHeader + kInfoHeader || l.fileSize > size) return false;
    if (l.infoSize < kInfoHeader || l.infoSize > l.fileSize - kFileHeader) return false;
    l.width = static_cast<int32_t>(Get32(image + 18));
    l.height = static_cast<int32_t>(Get32(image + 22));
    l.planes = Get16(image + 26);
    l.bitsPerPixel = Get16(image + 28);
    uint32_t compression = Get32(image + 30);
    if (l.width < 1 || l.height < 1 || l.planes != 1 || compression != 0) return false;
    switch (l.bitsPerPixel) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return false;
    }
    if (l.width > kMaxSide || l.height > kMaxSide) return false;
    l.colours = l.bitsPerPixel <= 8 ? 1 << l.bitsPerPixel : 0;
    uint64_t tableEnd = kFileHeader + static_cast<uint64_t>(l.infoSize) + 4ULL * static_cast<uint64_t>(l.colours);
    if (tableEnd > l.pixelOffset) return false;
    l.rowBytes = static_cast<uint32_t>(CBarCodeDib::RowBytes(l.bitsPerPixel, l.width));
    int64_t pixelBytes = static_cast<int64_t>(l.rowBytes) * l.height;
    if (pixelBytes > kMaxPixelBytes) return false;
    return static_cast<uint64_t>(l.pixelOffset) + static_cast<uint64_t>(pixelBytes) <= l.fileSize;
}

int CBarCodeDib::LoadFromMemory(const uint8_t* image, size_t size) {
    m_loadedFromMemory = 1;
    BCBmpLayout layout;
    if (!CheckBmp(image, size, layout)) {
        m_lastError = DIB_MALFORMED;
        return 0;
    }
    Release();
    try {
        m_block.assign(image, image + layout.fileSize);
    } catch (const std::bad_alloc&) {
        m_lastError = DIB_NO_MEMORY;
        return 0;
    }
    ReadHeader();
    MakePalette();
    return 1;
}

int CBarCodeDib::ReadHeader() {
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE;
    const uint8_t* p = m_block.data();
    m_width = static_cast<int32_t>(Get32(p + 18));
    m_height = static_cast<int32_t>(Get32(p + 22));
    m_planes = Get16(p + 26);
    m_bitsPerPixel = Get16(p + 28);
    m_pixelOffset = Get32(p + 10);
    m_colours = m_bitsPerPixel <= 15 ? (1 << m_bitsPerPixel) << (m_planes > 1 ? m_planes - 1 : 0) : 0;
    return 1;
}

// Displays here are true-colour: no logical palette is ever needed.
int CBarCodeDib::MakePalette() {
    m_palette.clear();
    m_displayPlanes = 1;
    m_displayBits = 24;
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE;
    m_colourTableBytes = m_bitsPerPixel <= 8 ? 4 * m_colours : 0;
    return 0;
}

void CBarCodeDib::Release() {
    m_block.clear();
    m_block.shrink_to_fit();
    m_colourCopy.clear();
    m_palette.clear();
}

uint8_t* CBarCodeDib::LockBits(int* rowBytes, int otherBits, int* otherRowBytes, int otherWidth) {
    if (m_block.empty()) {
        m_lastError = DIB_NO_IMAGE;
        return nullptr;
    }
    if (rowBytes) *rowBytes = RowBytes(m_bitsPerPixel, m_width);
    if (otherRowBytes) *otherRowBytes = RowBytes(otherBits, otherWidth == -1 ? m_width : otherWidth);
    return m_block.data();
}

int CBarCodeDib::Draw(BCDrawTarget& target, int x, int y, double scale) {
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE;
    if (x != -1) m_drawX = x;
    if (y != -1) m_drawY = y;
    if (!(scale > 0)) return m_lastError = DIB_DRAW_SHORT;
    int w = static_cast<int>(m_width / scale), h = static_cast<int>(m_height / scale);
    int lines = 0;
    for (int j = 0; j < h; ++j) {
        int ty = m_drawY + j;
        if (ty < 0 || ty >= target.height) continue;
        int oy = static_cast<int>(static_cast<int64_t>(j) * m_height / h);
        uint8_t* row = target.pixels + static_cast<ptrdiff_t>(ty) * target.stride;
        for (int k = 0; k < w; ++k) {
            int tx = m_drawX + k;
            if (tx < 0 || tx >= target.width) continue;
            BCRgb c = PixelColour(m_block.data(), static_cast<int>(static_cast<int64_t>(k) * m_width / w), oy);
            row[3 * tx] = c.red;
            row[3 * tx + 1] = c.green;
            row[3 * tx + 2] = c.blue;
        }
        ++lines;
    }
    if (lines != h) return m_lastError = DIB_DRAW_SHORT;
    return 0;
}

int CBarCodeDib::RealizeInto(BCDrawTarget&) { return m_block.empty() ? (m_lastError = DIB_NO_IMAGE) : 0; }

int CBarCodeDib::GetColourTable(uint8_t* buffer) {
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE;
    std::memcpy(buffer, m_block.data() + kFileHeader + Get32(m_block.data() + 14),
                static_cast<size_t>(m_colourTableBytes));
    return 1;
}

std::vector<uint8_t> CBarCodeDib::CopyColourTable() {
    if (m_block.empty()) {
        m_lastError = DIB_NO_IMAGE;
        return {};
    }
    if (m_colours < 1 || m_colours > 256) {
        m_lastError = DIB_BAD_COLOUR_COUNT;
        return {};
    }
    const uint8_t* table = m_block.data() + kFileHeader + Get32(m_block.data() + 14);
    return std::vector<uint8_t>(table, table + 4 * m_colours);
}

uint32_t CBarCodeDib::Pixel(const uint8_t* image, int x, int y) const {
    int rowBytes = RowBytes(m_bitsPerPixel, m_width);
    const uint8_t* row = image + Get32(image + 10) + static_cast<ptrdiff_t>(m_height - 1 - y) * rowBytes;
    return GetBits(row, x, m_bitsPerPixel);
}

BCRgb CBarCodeDib::PixelColour(const uint8_t* image, int x, int y) const {
    uint32_t v = Pixel(image, x, y);
    switch (m_bitsPerPixel) {
        case 1: case 4: case 8: {
            const uint8_t* entry = image + kFileHeader + Get32(image + 14) + 4 * v;
            return {entry[2], entry[1], entry[0]};
        }
        case 16:
            return {static_cast<uint8_t>(((v >> 10) & 31) << 3), static_cast<uint8_t>(((v >> 5) & 31) << 3),
                    static_cast<uint8_t>((v & 31) << 3)};
        default: return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    }
}

bool CBarCodeDib::NewImage(std::vector<uint8_t>& out, int width, int height, int bitsPerPixel, int colours) const {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    int rowBytes = RowBytes(bitsPerPixel, width);
    int64_t pixelBytes = static_cast<int64_t>(rowBytes) * height;
    if (pixelBytes > kMaxPixelBytes) return false;
    size_t offset = kFileHeader + kInfoHeader + 4 * static_cast<size_t>(colours);
    try {
        out.assign(offset + static_cast<size_t>(pixelBytes), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* p = out.data();
    std::memcpy(p, m_block.data(), kFileHeader + kInfoHeader);
    Put32(p + 2, static_cast<uint32_t>(out.size()));
    Put32(p + 10, static_cast<uint32_t>(offset));
    Put32(p + 14, kInfoHeader);
    Put32(p + 18, static_cast<uint32_t>(width));
    Put32(p + 22, static_cast<uint32_t>(height));
    Put16(p + 28, static_cast<uint16_t>(bitsPerPixel));
    Put32(p + 34, static_cast<uint32_t>(pixelBytes));
    return true;
}

bool CBarCodeDib::NewImageLikeThis(std::vector<uint8_t>& out, int width, int height) const {
    if (!NewImage(out, width, height, m_bitsPerPixel, m_colourTableBytes / 4)) return false;
    std::memcpy(out.data() + kFileHeader + kInfoHeader, m_block.data() + kFileHeader + Get32(m_block.data() + 14),
                static_cast<size_t>(m_colourTableBytes));
    return true;
}

void CBarCodeDib::Replace(std::vector<uint8_t>&& image) {
    m_block = std::move(image);
    ReadHeader();
    m_colourTableBytes = m_bitsPerPixel <= 8 ? 4 * m_colours : 0;
}

int CBarCodeDib::Crop(int left, int top, int right, int bottom) {
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE, 0;
    if (left == -1) left = 0;
    if (top == -1) top = 0;
    if (right == -1) right = m_width - 1;
    if (bottom == -1) bottom = m_height - 1;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    left = std::clamp(left, 0, m_width - 1);
    right = std::clamp(right, 0, m_width - 1);
    top = std::clamp(top, 0, m_height - 1);
    bottom = std::clamp(bottom, 0, m_height - 1);
    if (left == 0 && top == 0 && right == m_width - 1 && bottom == m_height - 1) return 1;
    int w = right - left + 1, h = bottom - top + 1;
    std::vector<uint8_t> out;
    if (!NewImageLikeThis(out, w, h)) return m_lastError = DIB_NO_MEMORY, 0;
    int rowBytes = RowBytes(m_bitsPerPixel, w);
    uint8_t* pixels = out.data() + Get32(out.data() + 10);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = pixels + static_cast<ptrdiff_t>(h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x) SetBits(row, x, m_bitsPerPixel, Pixel(m_block.data(), left + x, top + y));
    }
    Replace(std::move(out));
    return 1;
}

int CBarCodeDib::Stretch(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE, 0;
    if (width == m_width && height == m_height) return 1;
    std::vector<uint8_t> out;
    if (!NewImageLikeThis(out, width, height)) return m_lastError = DIB_NO_MEMORY, 0;
    int rowBytes = RowBytes(m_bitsPerPixel, width);
    uint8_t* pixels = out.data() + Get32(out.data() + 10);
    for (int j = 0; j < height; ++j) {
        uint8_t* row = pixels + static_cast<ptrdiff_t>(height - 1 - j) * rowBytes;
        int oy = static_cast<int>(static_cast<int64_t>(j) * m_height / height);
        for (int k = 0; k < width; ++k) {
            int ox = static_cast<int>(static_cast<int64_t>(k) * m_width / width);
            SetBits(row, k, m_bitsPerPixel, Pixel(m_block.data(), ox, oy));
        }
    }
    Replace(std::move(out));
    return 1;
}

int CBarCodeDib::Rotate(int angle) {
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE, 0;
    m_lastError = DIB_ROTATING;
    int ok = 0;
    if (angle == 90 || angle == 270) {
        ok = TurnQuarter(angle);
    } else if (angle == 180) {
        ok = FlipRows() && MirrorRows();
    } else {
        m_lastError = DIB_BAD_ANGLE;
        return 0;
    }
    if (ok) m_lastError = DIB_OK;
    return ok;
}

int CBarCodeDib::TurnQuarter(int angle) {
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE, 0;
    if (angle != 90 && angle != 270) return m_lastError = DIB_BAD_ANGLE, 0;
    const int W = m_width, H = m_height;
    std::vector<uint8_t> out;
    if (!NewImageLikeThis(out, H, W)) return m_lastError = DIB_NO_MEMORY, 0;
    uint8_t* pixels = out.data() + Get32(out.data() + 10);
    if (m_bitsPerPixel == 1) {
        std::vector<uint8_t> turned;
        try {
            TurnOneBitRows(m_block.data() + m_pixelOffset, W, H, angle, turned);
        } catch (const std::bad_alloc&) {
            return m_lastError = DIB_NO_MEMORY, 0;
        }
        std::memcpy(pixels, turned.data(), turned.size());
    } else {
        int rowBytes = RowBytes(m_bitsPerPixel, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int nx = angle == 90 ? H - 1 - y : y;
                int ny = angle == 90 ? x : W - 1 - x;
                SetBits(pixels + static_cast<ptrdiff_t>(W - 1 - ny) * rowBytes, nx, m_bitsPerPixel,
                        Pixel(m_block.data(), x, y));
            }
    }
    Replace(std::move(out));
    return 1;
}

bool TurnOneBitRows(const uint8_t* rows, int width, int height, int angle, std::vector<uint8_t>& turned) {
    if (angle != 90 && angle != 180 && angle != 270) return false;
    const int W = width, H = height;
    const int srcRow = CBarCodeDib::RowBytes(1, W);
    // Unpacked top-down: pixel (x, y) from the top-left corner.
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * static_cast<size_t>(H));
    for (int y = 0; y < H; ++y) {
        const uint8_t* row = rows + static_cast<ptrdiff_t>(H - 1 - y) * srcRow;
        for (int x = 0; x < W; ++x) pixels[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(GetBits(row, x, 1));
    }
    const int nw = angle == 180 ? W : H;
    const int nh = angle == 180 ? H : W;
    const int dstRow = CBarCodeDib::RowBytes(1, nw);
    turned.assign(static_cast<size_t>(dstRow) * static_cast<size_t>(nh), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!pixels[static_cast<size_t>(y) * W + x]) continue;
            int nx, ny;
            if (angle == 90) {
                nx = H - 1 - y;
                ny = x;
            } else if (angle == 270) {
                nx = y;
                ny = W - 1 - x;
            } else {
                nx = W - 1 - x;
                ny = H - 1 - y;
            }
            uint8_t* row = turned.data() + static_cast<ptrdiff_t>(nh - 1 - ny) * dstRow;
            row[nx >> 3] |= static_cast<uint8_t>(0x80 >> (nx & 7));
        }
    return true;
}

int CBarCodeDib::FlipRows() {
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE, 0;
    int rowBytes = RowBytes(m_bitsPerPixel, m_width);
    uint8_t* pixels = m_block.data() + m_pixelOffset;
    for (int i = 0; i < m_height / 2; ++i)
        std::swap_ranges(pixels + static_cast<ptrdiff_t>(i) * rowBytes, pixels + static_cast<ptrdiff_t>(i + 1) * rowBytes,
                         pixels + static_cast<ptrdiff_t>(m_height - 1 - i) * rowBytes);
    return 1;
}

int CBarCodeDib::MirrorRows() {
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE, 0;
    int rowBytes = RowBytes(m_bitsPerPixel, m_width);
    uint8_t* pixels = m_block.data() + m_pixelOffset;
    for (int y = 0; y < m_height; ++y) {
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * rowBytes;
        for (int x = 0; x < m_width / 2; ++x) {
            uint32_t a = GetBits(row, x, m_bitsPerPixel);
            uint32_t b = GetBits(row, m_width - 1 - x, m_bitsPerPixel);
            SetBits(row, x, m_bitsPerPixel, b);
            SetBits(row, m_width - 1 - x, m_bitsPerPixel, a);
        }
    }
    return 1;
}

int CBarCodeDib::ConvertDepth(int bitsPerPixel) {
    if (m_block.empty()) return m_lastError = DIB_NO_IMAGE, 0;
    switch (bitsPerPixel) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return 0;
    }
    if (bitsPerPixel == m_bitsPerPixel) return m_lastError = DIB_OK, 1;
    int count = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    std::vector<uint8_t> out;
    if (!NewImage(out, m_width, m_height, bitsPerPixel, count)) return m_lastError = DIB_NO_MEMORY, 0;
    Put32(out.data() + 46, static_cast<uint32_t>(count));
    Put32(out.data() + 50, 0);
    uint8_t* table = out.data() + kFileHeader + kInfoHeader;
    if (count > 0) {
        if (m_bitsPerPixel <= 8) {
            // Entries past the old table's colours stay black.
            std::memcpy(table, m_block.data() + kFileHeader + Get32(m_block.data() + 14),
                        4 * static_cast<size_t>(std::min(count, m_colours)));
        } else {
            std::vector<uint8_t> gradient = MakeGradientColours(count);
            std::memcpy(table, gradient.data(), gradient.size());
        }
    }
    int rowBytes = RowBytes(bitsPerPixel, m_width);
    uint8_t* pixels = out.data() + Get32(out.data() + 10);
    for (int y = 0; y < m_height; ++y) {
        uint8_t* row = pixels + static_cast<ptrdiff_t>(m_height - 1 - y) * rowBytes;
        for (int x = 0; x < m_width; ++x) {
            BCRgb c = PixelColour(m_block.data(), x, y);
            uint32_t v;
            switch (bitsPerPixel) {
                case 16: v = (c.red / 8u) * 1024u + (c.green / 8u) * 32u + c.blue / 8u; break;
                case 24:
                case 32: v = static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue; break;
                default: v = static_cast<uint32_t>(NearestColour(c.red, c.green, c.blue, table, count)); break;
            }
            SetBits(row, x, bitsPerPixel, v);
        }
    }
    Replace(std::move(out));
    m_lastError = DIB_OK;
    return 1;
}

int CBarCodeDib::CopyFrom(const CBarCodeDib& other) {
    if (&other == this) return 1;
    Release();
    try {
        m_block = other.m_block;
        m_colourCopy = other.m_colourCopy;
    } catch (const std::bad_alloc&) {
        Release();
        return m_lastError = DIB_NO_MEMORY, 0;
    }
    m_lastError = other.m_lastError;
    m_displayPlanes = other.m_displayPlanes;
    m_displayBits = other.m_displayBits;
    m_colourTableBytes = other.m_colourTableBytes;
    m_width = other.m_width;
    m_height = other.m_height;
    m_planes = other.m_planes;
    m_bitsPerPixel = other.m_bitsPerPixel;
    m_colours = other.m_colours;
    m_loadedFromMemory = other.m_loadedFromMemory;
    m_pixelOffset = other.m_pixelOffset;
    if (!m_block.empty() && m_colours > 0)
        MakePalette();
    else if (!m_colourCopy.empty())
        PaletteFromColours(m_colourCopy.data(), static_cast<int>(m_colourCopy.size() / 4));
    return 1;
}

int CBarCodeDib::PaletteFromColours(const uint8_t* colours, int count) {
    try {
        m_palette.clear();
        for (int i = 0; i < count; ++i)
            m_palette.push_back({colours[4 * i + 2], colours[4 * i + 1], colours[4 * i]});
    } catch (const std::bad_alloc&) {
        return m_lastError = DIB_PALETTE_FAILED;
    }
    return 0;
}

int CBarCodeDib::NearestColour(int red, int green, int blue, const uint8_t* table, int count) {
    int best = 100000, index = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = table + 4 * i;
        int d = (red - e[2]) * (red - e[2]) + (green - e[1]) * (green - e[1]) + (blue - e[0]) * (blue - e[0]);
        if (d < best) {
            best = d;
            index = i;
            if (d < 2) break;
        }
    }
    return index;
}

int CBarCodeDib::FindExtension(const char* fileName) {
    static const char* const kExtensions[] = {".BMP", ".GIF", ".PCX", ".TGA", ".JPG", ".TIF"};
    size_t n = fileName ? std::strlen(fileName) : 0;
    if (n < 4) return -1;
    for (int i = 0; i < 6; ++i)
        if (strcasecmp(fileName + n - 4, kExtensions[i]) == 0) return i + 1;
    return -1;
}

std::vector<uint8_t> CBarCodeDib::MakeGradientColours(int n) {
    static const uint8_t kBase[16][3] = {
        {255, 255, 255}, {0, 0, 0},     {255, 0, 0},     {0, 0, 255},     {0, 255, 0},     {150, 150, 150},
        {255, 255, 0},   {0, 150, 150}, {150, 0, 150},   {150, 150, 0},   {0, 255, 255},   {255, 0, 255},
        {255, 120, 120}, {120, 255, 120}, {120, 120, 255}, {90, 90, 90},
    };
    if (n < 1) return {};
    std::vector<uint8_t> out(4 * static_cast<size_t>(n), 0);
    int blocks = (n + 15) / 16;
    for (int k = 0; k < n; ++k) {
        int i = k / 16, j = k % 16;
        out[4 * k + 0] = static_cast<uint8_t>(kBase[j][2] * (blocks - i) / blocks);
        out[4 * k + 1] = static_cast<uint8_t>(kBase[j][1] * (blocks - i) / blocks);
        out[4 * k + 2] = static_cast<uint8_t>(kBase[j][0] * (blocks - i) / blocks);
    }
    return out;
}
