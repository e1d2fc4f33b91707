#pragma once
// How many values a '|' list of ranges such as "1|3-5|x" expands to, counted with
// the parser's own pieces but without making the values. A device may announce a
// range as wide as it likes; its list is capped, and the cap is a unit test's
// matter. Every value costs a formatted string, so a fuzz target that expanded
// every wide range it met would spend its time making numbers instead of parsing:
// the targets expand only lists of at most kFuzzExpandLimit values.
#include "shell/Parse.h"

#include <cstddef>
#include <vector>

constexpr size_t kFuzzExpandLimit = 64;

inline size_t ExpandedCount(const wxString& text) {
    std::vector<wxString> parts;
    SplitString(text, wxT("|"), parts);
    size_t count = 0;
    for (const wxString& part : parts) {
        wxString low, high;
        if (!SplitRangeText(part, low, high)) {
            ++count;
            continue;
        }
        const long first = LeadingDecimal(low), last = LeadingDecimal(high);
        if (last < first) continue;
        // last - first may not fit a long; as unsigned it is exact.
        const unsigned long width = static_cast<unsigned long>(last) - static_cast<unsigned long>(first);
        count += width >= kFuzzExpandLimit ? kFuzzExpandLimit + 1 : width + 1;
        if (count > kFuzzExpandLimit) break;
    }
    return count;
}
