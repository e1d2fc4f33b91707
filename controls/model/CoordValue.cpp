#include "controls/model/CoordValue.h"

#include "shell/Parse.h"

#include <climits>

namespace {

// Digits up to the first non-digit; 0 without any.
int LeadingDigits(const wxString& text) {
    long long n = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c.GetValue() - '0');
        if (n > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(n);
}

std::optional<CoordRange> ReadRange(const wxString& text) {
    wxString low, high;
    SplitPair(text, wxT("-"), low, high);  // the first two parts count
    if (low.empty() || high.empty()) return std::nullopt;
    return CoordRange{LeadingDigits(low), LeadingDigits(high)};
}

}  // namespace

CoordRanges ParseCoordRanges(const wxString& rangeText) {
    CoordRanges ranges;
    wxString a, b;
    SplitPair(rangeText, wxT("|"), a, b);
    if (a.empty() || b.empty()) return ranges;
    ranges.first = ReadRange(a);
    if (ranges.first) ranges.second = ReadRange(b);
    return ranges;
}

bool ParseCoordValue(const wxString& value, int& first, int& second) {
    const int w = value.Find('W');
    if (w == wxNOT_FOUND || w == 0) return false;
    first = LeadingDigits(value.Left(w));
    wxString rest = value.Mid(w + 1);
    const int next = rest.Find('W');
    if (next != wxNOT_FOUND) rest = rest.Left(next);
    second = LeadingDigits(rest);
    return true;
}

std::optional<wxString> CoordValueToWrite(const CoordRanges& ranges, wxString filled[2], const wxString& current,
                                          bool userTyped) {
    const std::optional<CoordRange>* r[2] = {&ranges.first, &ranges.second};
    for (int i = 0; i < 2; ++i)
        if (filled[i].empty()) filled[i] = wxString::Format(wxT("%d"), *r[i] ? (*r[i])->minimum : 0);
    if (!ranges.Complete() && !userTyped) return std::nullopt;
    const wxString value = filled[0] + wxT("W") + filled[1] + wxT("H");
    if (value == current) return std::nullopt;
    return value;
}
