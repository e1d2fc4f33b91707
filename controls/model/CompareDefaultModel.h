#pragma once
// The comparison of every setting of a device with its default value: the rows
// a comparison list shows, computed without windows (on a worker thread), and
// setting the chosen rows back to their defaults.
#include <wx/string.h>

#include <cstdint>
#include <vector>

class CCmdNameXmlInfo;

struct CompareRow {
    CCmdNameXmlInfo* item = nullptr;
    wxString command;      // "caption(COMMAND)"
    wxString defaultText;  // display texts of the two values
    wxString currentText;
    bool differs = false;
};

// Background of the value columns of a differing and of a matching row.
constexpr std::uint32_t kCompareDifferColour = 0xEAB177;  // RGB(234, 177, 119)
constexpr std::uint32_t kCompareMatchColour = 0xEEEEEE;   // RGB(238, 238, 238)

// The rows of the page description of the item's command object, in command
// name order: settings with an editable value whose current value differs from
// the default (text compared exactly) when `showDiffering`, the others when
// `showMatching`. Empty without a command object or page description.
std::vector<CompareRow> BuildCompareRows(CCmdNameXmlInfo* boundItem, bool showDiffering, bool showMatching);

// Restores the default of every given item whose current value differs from it
// (a pending change for the next save); matching items are left alone. Returns
// how many were restored.
int RestoreDiffering(const std::vector<CCmdNameXmlInfo*>& items);
