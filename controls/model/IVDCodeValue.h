#pragma once
// The code-length mode value: a mode (0 single, 1 multiple) and three lengths,
// each before its tag letter ("1M8F12S20T"), and its range text
// ("1-32F1-32S1-32T"), without windows.
#include <wx/string.h>

#include <optional>
#include <vector>

struct IvdLengthRange {
    int minimum = 0;
    int maximum = 0;
};

// The ranges of the first, second and third lengths (tags F, S, T) in order,
// up to the first one that is not two decimal numbers joined by '-'.
std::vector<IvdLengthRange> ParseIvdRanges(const wxString& rangeText);

struct IvdShown {
    long mode = 0;  // as written; the caller keeps its selection when out of range
    wxString lengths[3];  // F, S, T texts, empty when absent
};

// What a value shows: nothing when it has no mode text.
std::optional<IvdShown> ReadIvdValue(const wxString& value);

// "%dM" of the mode, then each length text before F, S and T.
wxString ComposeIvdValue(int mode, const wxString& first, const wxString& second, const wxString& third);
