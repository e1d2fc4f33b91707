#include "controls/model/BQValue.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/Parse.h"

#include <climits>

namespace {

const wchar_t* const kStandards[] = {L"ISO/IEC 15416", L"ISO/IEC 15415", L"ISO/IEC TR 29158(AIM DPM-1-2006)"};

wxString DisabledText() { return TranslateText(wxT("ID_TAG_DISABLE"), wxString(L"禁用")); }

// The threshold texts by value: disabled, D, C, B, A.
std::vector<wxString> ThresholdOrder() { return {DisabledText(), wxT("D"), wxT("C"), wxT("B"), wxT("A")}; }

int Number(const wxString& text) {
    const long v = LeadingDecimal(text);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

wxString JoinOrder(int from, int downTo) {
    const std::vector<wxString> order = ThresholdOrder();
    wxString text;
    for (int i = from; i >= downTo; --i) text += (text.empty() ? wxString() : wxString(wxT(","))) + order[size_t(i)];
    return text;
}

}  // namespace

std::vector<BQLine> ParseBQValue(const wxString& value) {
    std::vector<BQLine> lines;
    std::vector<wxString> entries;
    SplitString(value, wxT("|"), entries);
    for (const wxString& entry : entries) {
        if (entry.empty()) continue;
        const int n = entry.Find('N'), e = entry.Find('E'), t = entry.Find('T');
        if (n == wxNOT_FOUND || e == wxNOT_FOUND || t == wxNOT_FOUND) continue;
        BQLine line;
        line.standard = Number(entry.Left(size_t(n)));
        line.enabled = e > n ? Number(entry.Mid(size_t(n) + 1, size_t(e - n - 1))) : 0;
        line.threshold = t > e ? Number(entry.Mid(size_t(e) + 1, size_t(t - e - 1))) : 0;
        lines.push_back(line);
    }
    return lines;
}

wxString FormatBQValue(const std::vector<BQLine>& lines) {
    wxString value;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) value += wxT("|");
        value += wxString::Format(wxT("%dN%dE%dT"), lines[i].standard, lines[i].enabled, lines[i].threshold);
    }
    return value;
}

wxString BQStandardName(int standard) {
    return standard >= 0 && standard <= 2 ? wxString(kStandards[standard]) : wxString();
}

int BQStandardFromName(const wxString& name) {
    for (int i = 0; i < 3; ++i)
        if (name == kStandards[i]) return i;
    return 0;
}

std::vector<wxString> BQThresholdChoices() { return {DisabledText(), wxT("A"), wxT("B"), wxT("C"), wxT("D")}; }

wxString BQThresholdText(int threshold) {
    return threshold >= 1 && threshold <= 4 ? ThresholdOrder()[size_t(threshold)] : DisabledText();
}

int BQThresholdFromText(const wxString& text) {
    const std::vector<wxString> order = ThresholdOrder();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == text) return int(i);
    return 0;
}

wxString BQStableGrades(int threshold) { return threshold > 0 && threshold < 5 ? JoinOrder(4, threshold) : wxString(); }

wxString BQUnstableGrades(int threshold) {
    return threshold > 0 && threshold < 5 ? JoinOrder(threshold - 1, 1) : wxString();
}
