#pragma once
// One device-independent bitmap held as a complete BMP file image, with the
// operations the code-image exports apply to it: load, quarter turns, stretch,
// flips, crop and depth conversion. A loaded image comes from outside the
// library, so every header field is checked against the bytes given before
// anything is read through it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

enum BCDibError : int32_t {
    DIB_OK = 0,
    DIB_NO_MEMORY = -50,
    DIB_LOCK_FAILED = -51,
    DIB_NO_IMAGE = -201,
    DIB_PALETTE_FAILED = -202,
    DIB_BAD_COLOUR_COUNT = -203,
    DIB_DRAW_SHORT = -204,
    DIB_MALFORMED = -205,  // the header does not describe the bytes given
    DIB_BAD_ANGLE = -207,
    DIB_ROTATING = -208,
};

struct BCRgb {
    uint8_t red, green, blue;
};

// Where Draw paints: a top-down picture of 3 bytes a pixel (red, green, blue).
struct BCDrawTarget {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes from one row to the next
};

// Facts of a BMP file image, read only after its header was checked.
struct BCBmpLayout {
    uint32_t fileSize = 0;
    uint32_t pixelOffset = 0;
    uint32_t infoSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t planes = 0;
    int32_t bitsPerPixel = 0;
    int32_t colours = 0;     // colour-table entries: 2^bits for 8 or fewer bits, else 0
    uint32_t rowBytes = 0;
};

// Checks that `size` bytes hold a whole uncompressed bottom-up BMP: file and
// information headers, a full colour table and every pixel row.
bool CheckBmp(const uint8_t* image, size_t size, BCBmpLayout& layout);

// Unpacks, turns (90 and 270 clockwise and counter-clockwise, 180) and packs the
// bottom-up 1-bit rows of a width × height picture, rows padded to 32 bits.
// `turned` receives the new rows; false when the angle is not 90, 180 or 270.
bool TurnOneBitRows(const uint8_t* rows, int width, int height, int angle, std::vector<uint8_t>& turned);

class CBarCodeDib {
public:
    // Copies the image, whose header is checked against `size` first. 0 when the
    // header lies about the bytes (last error -205) or memory cannot be had.
    int LoadFromMemory(const uint8_t* image, size_t size);
    int ReadHeader();
    int MakePalette();
    void Release();

    // The image (file header first), or null; rowBytes gets the row size at the
    // image's own depth, otherRowBytes the size for another depth and width
    // (-1: the own width).
    uint8_t* LockBits(int* rowBytes = nullptr, int otherBits = 0, int* otherRowBytes = nullptr, int otherWidth = -1);
    static int RowBytes(int bitsPerPixel, int width);

    // Paints the whole image at (x, y) (-1 keeps the last position) at width /
    // scale × height / scale. 0, or -201 without an image, -204 when not every
    // line lands in the target.
    int Draw(BCDrawTarget& target, int x, int y, double scale);
    // Displays here are true-colour: nothing to realise. -201 without an image.
    int RealizeInto(BCDrawTarget& target);

    bool HasImage() const { return !m_block.empty(); }
    int GetColourTable(uint8_t* buffer);
    // A copy of the colour table (4 bytes a colour); empty on failure.
    std::vector<uint8_t> CopyColourTable();

    int Crop(int left, int top, int right, int bottom);
    int Stretch(int width, int height);
    int Rotate(int angle);
    int TurnQuarter(int angle);
    int FlipRows();
    int MirrorRows();
    int ConvertDepth(int bitsPerPixel);
    int CopyFrom(const CBarCodeDib& other);
    int PaletteFromColours(const uint8_t* colours, int count);

    static int NearestColour(int red, int green, int blue, const uint8_t* table, int count);
    static int FindExtension(const char* fileName);
    // n colours (blue, green, red, unused) in darkening blocks of 16 base colours.
    static std::vector<uint8_t> MakeGradientColours(int n);

    int32_t LastError() const { return m_lastError; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t BitsPerPixel() const { return m_bitsPerPixel; }
    int32_t Colours() const { return m_colours; }
    int32_t ColourTableBytes() const { return m_colourTableBytes; }
    size_t ImageSize() const { return m_block.size(); }
    const std::vector<BCRgb>& Palette() const { return m_palette; }

private:
    // Pixel (x, y), y counted from the top: raw bits of the pixel.
    uint32_t Pixel(const uint8_t* image, int x, int y) const;
    BCRgb PixelColour(const uint8_t* image, int x, int y) const;
    // A zero-filled image of the given size and depth with this image's headers.
    bool NewImage(std::vector<uint8_t>& out, int width, int height, int bitsPerPixel, int colours) const;
    // The same at this image's depth, with its colour table.
    bool NewImageLikeThis(std::vector<uint8_t>& out, int width, int height) const;
    void Replace(std::vector<uint8_t>&& image);

    int32_t m_lastError = 0;
    int32_t m_displayPlanes = 0;
    int32_t m_displayBits = 0;
    int32_t m_colourTableBytes = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_planes = 0;
    int32_t m_bitsPerPixel = 0;
    int32_t m_colours = 0;
    int32_t m_loadedFromMemory = 0;
    int32_t m_drawX = 0;
    int32_t m_drawY = 0;
    std::vector<BCRgb> m_palette;
    std::vector<uint8_t> m_block;
    std::vector<uint8_t> m_colourCopy;
    uint32_t m_pixelOffset = 0;
};
