#include "Parse.h"

#include "LanguageXmlInfo.h"

#include <wx/tokenzr.h>

#include <climits>
#include <string>

// ---------------------------------------------------------------------------
// CParse

CParse::CParse(const wxString& text, unsigned char hexMode) : m_hexMode(hexMode) { Parse(text); }

bool CParse::IsTagLetter(wxUniChar c) const {
    wxUniChar::value_type v = c.GetValue();
    if (m_hexMode) return (v >= 'G' && v <= 'Z') || (v >= 'g' && v <= 'z');
    return (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z');
}

void CParse::Parse(const wxString& text) {
    wxString value, tag;
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        wxUniChar c = text[i];
        if (!IsTagLetter(c)) {
            value += c;
            continue;
        }
        tag += c;
        if (i + 1 == n || !IsTagLetter(text[i + 1])) {
            m_values.emplace(tag, value);  // a repeated tag keeps its first value
            tag.clear();
            value.clear();
        }
    }
}

wxString CParse::GetString(wxString& value, const wxString& tag) const {
    auto it = m_values.find(tag);
    value = it == m_values.end() ? wxString() : it->second;
    return value;
}

bool CParse::GetInt(const wxString& tag, int& number) const {
    auto it = m_values.find(tag);
    if (it == m_values.end() || it->second.empty()) return false;
    long v = LeadingDecimal(it->second);
    number = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    return true;
}

bool CParse::IsWithinRanges(const wxString& rangeText) const {
    CParse ranges(rangeText, 0);
    for (const auto& [tag, value] : m_values) {
        if (rangeText.Find(tag) == wxNOT_FOUND || value.empty()) return false;
        wxString range;
        long low = 0, high = 0;
        if (!ParseIntRange(ranges.GetString(range, tag), low, high)) return false;
        long v = LeadingDecimal(value);
        if (v < low || v > high) return false;
    }
    return true;
}

bool CParse::ParseIntRange(const wxString& text, long& low, long& high) {
    int dash = text.Find(wxT('-'));
    if (dash < 1) return false;
    low = LeadingDecimal(text.Left(size_t(dash)));
    high = LeadingDecimal(text.Mid(size_t(dash) + 1));
    return true;
}

long LeadingDecimal(const wxString& text) {
    size_t i = 0;
    const size_t n = text.length();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long v = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        long digit = long(text[i].GetValue() - '0');
        if (v > (LONG_MAX - digit) / 10) return negative ? -LONG_MAX : LONG_MAX;
        v = v * 10 + digit;
    }
    return negative ? -v : v;
}

// ---------------------------------------------------------------------------
// List functions

bool SplitString(const wxString& text, const wxString& separators, std::vector<wxString>& tokens) {
    tokens.clear();
    wxStringTokenizer tokenizer(text, separators, wxTOKEN_DEFAULT);
    while (tokenizer.HasMoreTokens()) tokens.push_back(tokenizer.GetNextToken());
    return true;
}

bool SplitPair(const wxString& text, const wxString& separators, wxString& first, wxString& second) {
    std::vector<wxString> tokens;
    SplitString(text, separators, tokens);
    first = tokens.size() > 0 ? tokens[0] : wxString();
    second = tokens.size() > 1 ? tokens[1] : wxString();
    return tokens.size() == 2;
}

bool SplitRangeText(const wxString& text, wxString& low, wxString& high) {
    int dash = text.Find(wxT('-'));
    if (dash < 1) return false;
    low = text.Left(size_t(dash));
    high = text.Mid(size_t(dash) + 1);
    return true;
}

bool ParseIntRange(const wxString& text, long& low, long& high) { return CParse::ParseIntRange(text, low, high); }

namespace {

// Appends low..high while the list holds fewer than kMaxExpandedValues entries.
// A range may make many numbers: each is written directly, not formatted.
void AppendNumbers(long low, long high, std::vector<wxString>& out) {
    for (long v = low; v <= high && out.size() < kMaxExpandedValues; ++v) {
        out.emplace_back(std::to_wstring(v));
        if (v == high) break;  // high may be the largest long
    }
}

void AppendRange(const wxString& text, wxString& low, wxString& high, std::vector<wxString>& out) {
    if (!SplitRangeText(text, low, high)) low = high = text;
    AppendNumbers(LeadingDecimal(low), LeadingDecimal(high), out);
}

}  // namespace

bool ExpandNumberRange(const wxString& text, wxString& low, wxString& high, std::vector<wxString>& numbers) {
    numbers.clear();
    AppendRange(text, low, high, numbers);
    return false;
}

bool ExpandNumberList(const wxString& text, std::vector<wxString>& numbers) {
    std::vector<wxString> parts;
    SplitString(text, wxT("|"), parts);
    for (const wxString& part : parts) {
        wxString low, high;
        AppendRange(part, low, high, numbers);
    }
    return true;
}

bool ExpandValueList(const wxString& text, wxString& first, wxString& last, std::vector<wxString>& values) {
    values.clear();
    std::vector<wxString> parts;
    SplitString(text, wxT("|"), parts);
    for (const wxString& part : parts) {
        wxString low, high;
        if (SplitRangeText(part, low, high))
            AppendNumbers(LeadingDecimal(low), LeadingDecimal(high), values);
        else if (values.size() < kMaxExpandedValues)
            values.push_back(part);
    }
    if (values.empty()) return false;
    first = values.front();
    last = values.back();
    return true;
}

namespace {
// The key part before the first `mark` translated (itself as the default), the rest kept.
bool TranslateKeyPart(const wxString& element, wxUniChar mark, wxString& out) {
    int at = element.Find(mark);
    if (at == wxNOT_FOUND) return false;
    wxString key = element.Left(size_t(at));
    out = TranslateText(key, key) + element.Mid(size_t(at));
    return true;
}

void CutAfterColon(wxString& element) {
    int at = element.Find(wxT(':'));
    if (at != wxNOT_FOUND) element = element.Mid(size_t(at) + 1);
}
}  // namespace

bool TranslateValueList(const wxString& text, wxString& first, wxString& last, wxString& display) {
    std::vector<wxString> values;
    if (!ExpandValueList(text, first, last, values)) return false;
    display.clear();
    for (size_t i = 0; i < values.size(); ++i) {
        wxString shown;
        if (!TranslateKeyPart(values[i], wxT('('), shown) && !TranslateKeyPart(values[i], wxT(':'), shown))
            shown = values[i];
        if (i) display += wxT('|');
        display += shown;
    }
    CutAfterColon(last);
    CutAfterColon(first);
    return true;
}
