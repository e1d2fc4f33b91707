#pragma once
// Decode information that comes with a trigger image: where each code lies, what
// it said and how good it looked, and the outlines of located code candidates.
// Coordinates are in full-image pixels.
#include <cstdint>

#include <wx/string.h>

struct CodePoint {
    int32_t x = 0, y = 0;
    bool operator==(const CodePoint&) const = default;
};

struct CodeInfo {
    wxString timeText;        // "0.001ms", "12.35ms"
    wxString dataText;
    wxString moduleWidthText; // "%.2f" of the device's sixteenths of a pixel
    wxString symbologyName;
    CodePoint corners[4];     // in drawing order
    int32_t cornerCount = 0;
    int32_t box[4] = {0, 0, 0, 0};  // min x, min y, max x, max y
    int32_t contrast = 0, snr = 0, definition = 0, stained = 0, quality = 0;
};

struct DbnnPolygon {
    CodePoint corners[4];
    int32_t cornerCount = 0;
    int32_t box[4] = {0, 0, 0, 0};
};

// The bounding box of `corners`, starting from min = (startX, startY) and max = 0.
template <class Record>
void ComputeBox(Record& r, int32_t startX, int32_t startY) {
    r.box[0] = startX, r.box[1] = startY, r.box[2] = 0, r.box[3] = 0;
    for (const CodePoint& p : r.corners) {
        if (p.x < r.box[0]) r.box[0] = p.x;
        if (p.y < r.box[1]) r.box[1] = p.y;
        if (p.x > r.box[2]) r.box[2] = p.x;
        if (p.y > r.box[3]) r.box[3] = p.y;
    }
}
