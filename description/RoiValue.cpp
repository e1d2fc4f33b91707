/*
 * Turns tagged region text into numbers and back, and fits a region typed into four fields to its
 * limits. CParse finds each number by its tag letter, and ranges are split further at the dash.
 * NormaliseRoi settles the sizes before the starts, because the room left for a start depends on
 * the final size.
 */
#include "description/RoiValue.h"

#include "shell/Parse.h"

#include <algorithm>
#include <cstdint>
#include <vector>

bool ParseRoiValue(const wxString& text, int& x, int& y, int& width, int& height) {
    CParse parse(text, 0);
    return parse.GetInt(wxT("X"), x) && parse.GetInt(wxT("Y"), y) && parse.GetInt(wxT("W"), width) &&
           parse.GetInt(wxT("H"), height);
}

namespace {

// Two leading decimal parts of "a-b[-...]"; `exactlyTwo` refuses more parts.
bool ReadPair(const CParse& parse, const wxChar* tag, bool exactlyTwo, int& low, int& high) {
    wxString text;
    if (parse.GetString(text, tag).empty()) return false;
    std::vector<wxString> parts;
    SplitString(text, wxT("-"), parts);
    // Refused before either output is written, so a bad pair leaves the caller's old limits
    // standing.
    if (parts.size() < 2 || (exactlyTwo && parts.size() != 2)) return false;
    low = static_cast<int>(LeadingDecimal(parts[0]));
    high = static_cast<int>(LeadingDecimal(parts[1]));
    return true;
}

int RoiFieldNumber(const wxString& text, int minimum) {
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    return trimmed.empty() ? minimum : static_cast<int>(LeadingDecimal(trimmed));
}

// With step 16, 1270 leaves a rest of 6 and becomes 1280. A negative value has no positive rest
// and comes back unchanged.
int RoundUp(int value, int step) {
    const int rest = value % step;
    return rest > 0 ? value + (step - rest) : value;
}

}  // namespace

bool ParseImageRoiLimits(const wxString& text, RoiLimits& limits) {
    CParse parse(text, 0);
    return ReadPair(parse, wxT("W"), true, limits.widthMin, limits.widthMax) &&
           ReadPair(parse, wxT("H"), true, limits.heightMin, limits.heightMax) &&
           ReadPair(parse, wxT("X"), false, limits.xMin, limits.xMax) &&
           ReadPair(parse, wxT("Y"), false, limits.yMin, limits.yMax);
}

wxString ComposeRoiValue(const RoiRegion& r) {
    return wxString::Format(wxT("%dX%dY%dW%dH"), r.x, r.y, r.width, r.height);
}

int FitRoiStart(int start, int size, int maximum) {
    // Summed in 64 bits so that a huge typed start cannot overflow. Start 100 with size 1200 and
    // maximum 1280 gives 80.
    return static_cast<int64_t>(start) + size > maximum ? maximum - size : start;
}

RoiRegion NormaliseRoi(const wxString fields[4], const RoiLimits& l) {
    RoiRegion r{RoiFieldNumber(fields[0], l.xMin), RoiFieldNumber(fields[1], l.yMin), RoiFieldNumber(fields[2], l.widthMin),
                RoiFieldNumber(fields[3], l.heightMin)};
    r.width = std::max(RoundUp(r.width, 16), l.widthMin);
    r.height = std::max(RoundUp(r.height, 4), l.heightMin);
    // Rounding up may pass the size maximum; the start still never goes below its minimum.
    r.x = std::max(FitRoiStart(r.x, r.width, l.widthMax), l.xMin);
    r.y = std::max(FitRoiStart(r.y, r.height, l.heightMax), l.yMin);
    return r;
}

RoiRegion DefaultRoi(const RoiLimits& l) { return {l.xMin, l.yMin, l.widthMax - l.xMin, l.heightMax - l.yMin}; }

RoiRegion ShownRoi(const wxString& value, const RoiLimits& l) {
    RoiRegion r;
    // A partly read region is dropped here, never mixed with the limits below.
    if (ParseRoiValue(value, r.x, r.y, r.width, r.height)) return r;
    return {l.xMin, l.yMin, l.xMax - l.xMin, l.yMax - l.yMin};
}
