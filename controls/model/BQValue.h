#pragma once
// The value of the barcode quality grading setting: entries "<standard>N
// <enabled>E<threshold>T" joined by "|", one per grading standard, in the order
// the table shows them.
#include <wx/string.h>

#include <vector>

struct BQLine {
    int standard = 0;   // 0 ISO/IEC 15416, 1 ISO/IEC 15415, 2 ISO/IEC TR 29158
    int enabled = 0;    // 1 verification by this standard is on
    int threshold = 0;  // 0 disabled, 1 D, 2 C, 3 B, 4 A
    bool operator==(const BQLine&) const = default;
};

// Entries without one of the tags N, E, T are skipped; empty entries too.
std::vector<BQLine> ParseBQValue(const wxString& value);
wxString FormatBQValue(const std::vector<BQLine>& lines);

// The standard's name; empty outside 0 to 2.
wxString BQStandardName(int standard);
// The position of a name among the standards, 0 when it is none of them.
int BQStandardFromName(const wxString& name);
// The threshold choices as the drop-down lists them: disabled, A, B, C, D.
std::vector<wxString> BQThresholdChoices();
// The drop-down text of a threshold: 4 A, 3 B, 2 C, 1 D, anything else disabled.
wxString BQThresholdText(int threshold);
// The threshold a drop-down text stands for, 0 when it is none.
int BQThresholdFromText(const wxString& text);
// The grades from A down to the threshold, and those below it ("A,B", "C,D").
wxString BQStableGrades(int threshold);
wxString BQUnstableGrades(int threshold);
