#pragma once
// The value of the I/O trigger and output setting, without windows: the six
// ranges of its range text (N E T P L D), the units' parts joined by "|", and one
// unit's part "1N1E0D0AT0D0AP1L500D" read and composed.
#include <wx/string.h>

#include <vector>

struct IocsetRange {
    int minimum = 0, maximum = 0;
};

struct IocsetRanges {
    IocsetRange n, e, t, p, l, d;
};

// The ranges before the tags N, E, T, P, L and D, each searched after the previous
// one. False (ranges untouched) when a tag is missing or a range is empty; a pair
// that cannot be split at a '-' after its first character gives 0 and 0.
bool ParseIocsetRanges(const wxString& rangeText, IocsetRanges& ranges);
// N maximum - N minimum + 1, 0 when the maximum is below the minimum.
int IocsetUnitCount(const IocsetRanges& ranges);

// The parts of a value: every piece before a "|" (empty ones too), and the rest
// after the last "|" when it is not empty.
std::vector<wxString> SplitIocsetValue(const wxString& value);

// The six texts of one unit's part. `found` counts the tags found in order; a
// part stops at its first missing tag.
struct IocsetUnitTexts {
    wxString number, enable, start, stop, level, duration;
    int found = 0;
};
IocsetUnitTexts ReadIocsetUnit(const wxString& part);
// Whether a part carries enough to be shown (level and duration texts).
inline bool IocsetUnitShowable(const IocsetUnitTexts& t) { return !t.level.empty() && !t.duration.empty(); }

// What a unit's windows hold.
struct IocsetUnitState {
    wxString number;
    bool enabled = false;
    wxString start, stop;
    int level = 0;
    wxString duration;
};
// "%sN%dE%sT%sP%dL%sD".
wxString ComposeIocsetUnit(const IocsetUnitState& state);

// The level list entry a level text selects: n when 0 <= n < count, else 0.
int IocsetLevelIndex(const wxString& levelText, int count);
// The bytes the hex-input dialog may give a command of the range: maximum -
// minimum (10 when they are equal), never more than the maximum the edit holds.
int IocsetHexDialogLimit(const IocsetRange& range);
