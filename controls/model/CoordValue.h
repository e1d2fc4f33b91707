#pragma once
// The value of a coordinate row: two numbers, each before its tag letter
// ("320W240H"), and the range text "a-b|c-d" that limits them, without windows.
#include <wx/string.h>

#include <optional>

struct CoordRange {
    int minimum = 0;
    int maximum = 0;
};

struct CoordRanges {
    std::optional<CoordRange> first, second;  // absent when the text could not be read
    bool Complete() const { return first && second; }
};

// "a-b|c-d": both parts must be there; the second is read only after the first.
CoordRanges ParseCoordRanges(const wxString& rangeText);

// The leading numbers before and after "W"; false (nothing read) when nothing
// stands before the "W" or there is none.
bool ParseCoordValue(const wxString& value, int& first, int& second);

// What leaving an edit writes, from the two edits' texts as the user left
// them: an emptied edit stands for its minimum (`filled` gets the texts to
// show). Nothing when the value equals the current one, and nothing while a
// range is unreadable unless the user typed: a range we cannot read must not
// turn a mere pass through the row into a write.
std::optional<wxString> CoordValueToWrite(const CoordRanges& ranges, wxString filled[2], const wxString& current,
                                          bool userTyped);
