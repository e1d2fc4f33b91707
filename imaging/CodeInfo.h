#pragma once
// Decode information that comes with a trigger image: where each code lies, what
// it said and how good it looked, and the outlines of located code candidates.
// Coordinates are in full-image pixels. The same records travel from the reply
// parser through the captured image and the thumbnail strip to the image view,
// which draws copies of them.
#include <array>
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
    std::array<CodePoint, 4> corners{};  // in drawing order
    int32_t cornerCount = 0;
    int32_t box[4] = {0, 0, 0, 0};  // min x, min y, max x, max y
    // Quality values; 0 or less: not reported.
    int32_t contrast = 0, snr = 0, definition = 0, stained = 0, quality = 0;
};

struct DbnnPolygon {
    std::array<CodePoint, 4> corners{};
    int32_t cornerCount = 0;
    int32_t box[4] = {0, 0, 0, 0};
};

// The number of corners a record may really use: the count comes from the
// device, the array holds four.
inline int UsableCorners(int32_t count) { return count < 0 ? 0 : count > 4 ? 4 : int(count); }

// The bounding box of the first `cornerCount` corners: min x at most `startX`,
// min y at most `startY`, max x and max y at least 0.
template <class Record>
void ComputeBox(Record& r, int32_t startX, int32_t startY) {
    r.box[0] = startX, r.box[1] = startY, r.box[2] = 0, r.box[3] = 0;
    for (int i = 0; i < UsableCorners(r.cornerCount); ++i) {
        const CodePoint& p = r.corners[size_t(i)];
        if (p.x < r.box[0]) r.box[0] = p.x;
        if (p.y < r.box[1]) r.box[1] = p.y;
        if (p.x > r.box[2]) r.box[2] = p.x;
        if (p.y > r.box[3]) r.box[3] = p.y;
    }
}
