#pragma once
// Parameter blocks of a requested code, shared by the setting-code pages, the
// code-image middle layer and the symbol encoder. The field order and widths
// are fixed: the three deliverables exchange these blocks by pointer.
#include <cstddef>
#include <cstdint>

// Symbologies the encoder selects.
enum BCSymbology : int32_t {
    BC_PDF417 = 0,
    BC_QRCODE = 1,
    BC_DATAMATRIX = 2,
    BC_CODE128 = 6,
};

// Result codes of the encoder and its exports.
enum BCResult : int32_t {
    BC_OK = 0,
    BC_ENCODE_FAILED = -1,
    BC_NO_MEMORY = -2,
    BC_BAD_PARAMETER = -3,
    BC_DATA_TOO_LONG = -4,
    BC_NO_IMAGE_MEMORY = -5,
};

struct BCBaseParam {
    int32_t symbology;
    const uint8_t* data;   // not necessarily terminated; `length` bytes are read
    int32_t length;
    int32_t resolution;    // dots per inch
    // The font of the human-readable text, in the order of the narrow-string font
    // creation; fontHeight is also the height in pixels of the text band.
    int32_t fontHeight;
    int32_t fontWidth;
    int32_t fontEscapement;
    int32_t fontOrientation;
    int32_t fontWeight;
    int32_t fontItalic;
    int32_t fontUnderline;
    int32_t fontStrikeOut;
    int32_t fontCharSet;
    int32_t fontOutPrecision;
    int32_t fontClipPrecision;
    int32_t fontQuality;
    int32_t fontPitchAndFamily;
    const char* fontFace;  // narrow text in the ANSI code page
    int32_t measuredWidths;
    // The ten-byte caller mark, written by the middle layer before every encoding.
    uint8_t pdfPrefixMode;
    uint8_t pdfPrefixValue[2];  // u16, low byte first
    uint8_t qrPrefixMode;
    uint8_t qrPrefixValue;
    uint8_t unusedMark[4];
    uint8_t marker;
    int32_t textPosition;  // 0..2 below the bars (left, centred, right), 3..5 above
};

static_assert(offsetof(BCBaseParam, marker) == offsetof(BCBaseParam, pdfPrefixMode) + 9);
static_assert(offsetof(BCBaseParam, fontPitchAndFamily) == offsetof(BCBaseParam, fontHeight) + 12 * 4);
static_assert(sizeof(BCBaseParam) == (sizeof(void*) == 4 ? 92 : 112));

// The validity value of `marker`, known only to the middle layer and the encoder.
inline constexpr uint8_t kBCCallerMarker = 0xC5;

// The fixed byte that opens the optional QR Code prefix pair (qrPrefixMode 1
// or 2), followed by qrPrefixValue. Its top four bits are no QR Code mode, so a
// reader that does not expect the pair refuses the symbol instead of reading
// other data from it.
inline constexpr uint8_t kBCQRPrefixMarker = 0xF6;

// Writes the caller mark: no PDF417 or QR Code prefix (the values are fixed and
// ignored in mode 0), the unused bytes zero, the marker valid.
inline void BCWriteCallerMark(BCBaseParam& p) {
    p.pdfPrefixMode = 0;
    p.pdfPrefixValue[0] = 0;
    p.pdfPrefixValue[1] = 0;
    p.qrPrefixMode = 0;
    p.qrPrefixValue = 0;
    for (auto& b : p.unusedMark) b = 0;
    p.marker = kBCCallerMarker;
}

// Per-symbology blocks (the BCEachParam family), 32-bit fields in order.
struct BCCode128Param {
    int32_t barHeight;    // pixels
    int32_t moduleWidth;  // pixels
    int32_t codeSet;      // 0 automatic, 1 set A, 2 set B, 3 taken as B
    int32_t showText;     // non-zero draws the human-readable text
};
static_assert(sizeof(BCCode128Param) == 16);

struct BCPdf417Param {
    int32_t moduleWidth;
    int32_t rows;
    int32_t columns;
    int32_t rowHeight;
    int32_t compact;
    int32_t ecLevel;
    float widthMm;
    float heightMm;
    int32_t fitToSize;
};
static_assert(sizeof(BCPdf417Param) == 36);

struct BCQRCodeParam {
    int32_t ecLevel;
    int32_t maskPattern;
    int32_t moduleSize;
    int32_t structuredAppend;
    int32_t appendPosition;
    int32_t appendTotal;
    int32_t appendParity;
};
static_assert(sizeof(BCQRCodeParam) == 28);

struct BCDataMatrixParam {
    int32_t eccLevel;
    int32_t modulePixels;
    int32_t rectangular;
    int32_t fixedSize;
    int32_t fixedColumns;
    int32_t fixedRows;
    float symbolWidthMm;
    int32_t widthMode;
    int32_t growToFit;
    int32_t reserved;
    int32_t structuredAppend;
    int32_t appendPosition;
    int32_t appendTotal;
    int32_t fileId1;
    int32_t fileId2;
};
static_assert(sizeof(BCDataMatrixParam) == 60);
