#pragma once
// Parameter strings in which each number stands before the letter that names it
// (100X200Y640W480H), and the list functions of the settings pages' choice lists
// (1|3-5|8, 0(off)|1(on)).
#include <wx/string.h>

#include <cstddef>
#include <map>
#include <vector>

class CParse {
public:
    // `hexMode` 1: the letters a-f and A-F belong to the values.
    explicit CParse(const wxString& text = wxString(), unsigned char hexMode = 0);
    virtual ~CParse() = default;

    void Parse(const wxString& text);
    // The value of the tag, empty when absent; also stored in `value`.
    wxString GetString(wxString& value, const wxString& tag) const;
    // False when the tag is absent or its value empty; else its leading decimal number.
    bool GetInt(const wxString& tag, int& number) const;
    // True when every tag's number lies in the lo-hi range that the range text
    // gives for the same tag (as in 0-100X0-100Y).
    bool IsWithinRanges(const wxString& rangeText) const;
    static bool ParseIntRange(const wxString& text, long& low, long& high);

    const std::map<wxString, wxString>& Values() const { return m_values; }

private:
    bool IsTagLetter(wxUniChar c) const;

    std::map<wxString, wxString> m_values;
    unsigned char m_hexMode;
};

// Leading decimal number (optional blanks and sign), 0 when there is none;
// saturates instead of overflowing.
long LeadingDecimal(const wxString& text);

// Devices announce ranges in their replies; a choice list never holds more than
// this many expanded numbers, however wide the announced range.
constexpr size_t kMaxExpandedValues = 100000;

// Tokens of the text (an empty token between two separators is kept, not at the
// end; a run of blanks is one separator when the separators are blanks only).
bool SplitString(const wxString& text, const wxString& separators, std::vector<wxString>& tokens);
// True when the text has exactly two tokens; `second` is empty when absent.
bool SplitPair(const wxString& text, const wxString& separators, wxString& first, wxString& second);
// "a-b" → a and b; false unless the first '-' stands at position 1 or later.
bool SplitRangeText(const wxString& text, wxString& low, wxString& high);
// As SplitRangeText, with the two leading decimal numbers.
bool ParseIntRange(const wxString& text, long& low, long& high);
// Every integer of "a-b" (or of the single number "a") into `numbers` ("%ld"),
// none when low exceeds high, at most kMaxExpandedValues. Always false.
bool ExpandNumberRange(const wxString& text, wxString& low, wxString& high, std::vector<wxString>& numbers);
// Each '|'-separated part expanded as by ExpandNumberRange and appended.
bool ExpandNumberList(const wxString& text, std::vector<wxString>& numbers);
// Split at '|'; a range part becomes its integers, others stay. True when not empty.
bool ExpandValueList(const wxString& text, wxString& first, wxString& last, std::vector<wxString>& values);
// The text a choice list shows: the key part of each element translated, joined with '|'.
bool TranslateValueList(const wxString& text, wxString& first, wxString& last, wxString& display);
