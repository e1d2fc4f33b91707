#pragma once
// One data-format rule and the device value that holds all rules: the rule
// text "%d6999%03s%04d%s", the four "Data Format N:" blocks, composing the
// value from rules and reading it back, and the symbology list the rules
// choose from.
#include <wx/string.h>

#include <vector>

// One entry of the symbology selectors: the name shown and the id written.
struct SymbologyEntry {
    wxString name;
    wxString value;
};
using SymbologyList = std::vector<SymbologyEntry>;

constexpr unsigned kNewRuleLength = 9999;
extern const wchar_t* const kAllSymbologiesId;  // "999"
// The value of a device without rules.
extern const wchar_t* const kEmptyDataFormatValue;

// "All Symbologies" first, then the "node" entries of the first "Symbologies"
// element under the root "setting" of the file. An id longer than three
// characters would move the fields of the rule text, so such entries are left
// out. A missing or malformed file leaves the first entry only.
SymbologyList LoadSymbologyList(const wxString& path);

// The mode of the setting item: DFMSET puts every rule in format 0.
inline bool IsAddMode(const wxString& commandName) { return commandName != wxT("DFMSET"); }

class CDataFormatRule {
public:
    int format = 0;
    int symbology = 0;  // index in the symbology list
    unsigned length = kNewRuleLength;
    wxString commands;

    // The rule text, or empty when the rule has no commands.
    wxString GetRuleText(const SymbologyList& list) const;
    // Fills the rule from a rule text (see the value's reading rules).
    void ParseRuleText(const wxString& text, bool addMode, const SymbologyList& list);
    // The same; false when the text could not be read whole (the rule then holds
    // what was read before the fault).
    bool ReadRuleText(const wxString& text, bool addMode, const SymbologyList& list);
    // Commands empty, length 9999, the first symbology; the format stays.
    void ResetRule();

    // A rule text the reader could not take (a format digit above 3, a length
    // that is no number) is kept as it was read, in the block it came from, until
    // the rule is edited; composing never drops what the device holds.
    const wxString& KeptText() const { return m_keptText; }
    int KeptBlock() const { return m_keptBlock; }
    void Keep(const wxString& text, int block) {
        m_keptText = text;
        m_keptBlock = block;
    }
    void ForgetKept() {
        m_keptText.clear();
        m_keptBlock = -1;
    }

private:
    wxString m_keptText;
    int m_keptBlock = -1;
};

// The value built from the rules in list order.
wxString ComposeDataFormatValue(const std::vector<const CDataFormatRule*>& rules, const SymbologyList& list);
// The rules of a value in value order (without the empty rule the editor appends).
std::vector<CDataFormatRule> ReadDataFormatRules(const wxString& value, bool addMode, const SymbologyList& list);
// The value with every "Data Format " written "Data Format" (the other form of the headers).
wxString DataFormatCompareValue(const wxString& value);
// True when the composed value counts as the device's value in either header form.
bool IsSameDataFormatValue(const wxString& composed, const wxString& deviceValue);
