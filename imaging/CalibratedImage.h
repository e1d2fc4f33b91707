#pragma once
// Calibrated images: 8-bit BMP files that carry the marked code areas inside their
// pixel data. At offset 1078 (the first pixel byte of an 8-bit BMP with its
// 256-entry palette) stand "KORVEX", a little-endian u16 n and n bytes of JSON
// text ending in one zero byte; the block replaces as many image bytes, so the
// file keeps its length. Plain functions, no windows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

// One marked area: four corners in image pixels, whether the user drew it, and its
// bounding box (image pixels in files, view pixels while a view shows it).
struct CalibrationMark {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    uint8_t custom = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;

    // Bounding box from the corners.
    void UpdateBounds();
    // The corners are exactly (left, top), (right, top), (right, bottom), (left, bottom)
    // of the bounding box: the form of areas that users draw.
    bool IsAxisAlignedRectangle() const;
    // Corners from a rectangle, in the drawn order; the bounds follow.
    void SetRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // "x1,y1,x2,y2,x3,y3,x4,y4" in decimal.
    wxString CornerText() const;
};

// Reads eight comma-separated decimal numbers into the corners and bounds. False
// (the mark unchanged) when the text does not hold exactly eight numbers or one
// lies outside 0..65535: such areas are refused rather than read as 0 or wrapped.
bool ParseCalibrationMark(const wxString& text, CalibrationMark& mark);

namespace calibrated {

constexpr size_t kPixelOffset = 1078;
constexpr size_t kBitsOffset = 28;
constexpr size_t kMagicLength = 6;
constexpr size_t kTextOffset = kPixelOffset + kMagicLength + 2;  // 1086

enum class ReadStatus {
    Ok,           // plain image or a readable block
    TooShort,     // shorter than the header and palette
    NotEightBit,  // bits per pixel is not 8
    BadBlock,     // the block runs past the file, is unterminated, or its JSON is refused
};

struct Marks {
    std::vector<CalibrationMark> first;   // "ai_l": editable areas
    std::vector<CalibrationMark> second;  // "al_l": shown only
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    bool hasBlock = false;  // "KORVEX" at 1078
    Marks marks;
};

// Checks the header and reads the block of a whole file's bytes. Nothing is read
// past the end of `bytes`.
ReadResult ReadCalibratedImage(std::string_view bytes);

// The block's JSON text read into marks: "ai_m" (0 when absent) marks the first
// list's areas as custom; every element of "ai_l" and "al_l" must be an area text.
bool ParseMarksJson(std::string_view json, Marks& marks);

// The file bytes with the block written over the image bytes at 1078. `json` is
// the text without its zero byte (ASCII). False (and `out` untouched) when the
// file is too short to hold the block or the text does not fit a u16 length.
bool WriteCalibrationBlock(std::string_view bytes, std::string_view json, std::string& out);

}  // namespace calibrated
