#pragma once
// The values of the OCR settings and the rules of their editors, without windows:
// the comparison output (ordered output items, OK and NG texts, separator), the
// character-set table and the line rules. Free texts inside these values are
// upper-case hexadecimal of their OEM code-page bytes, so that no tag can ever
// occur inside a text.
#include <wx/string.h>

#include <vector>

// ---- text coding and the single-byte filter

// The text's OEM code-page bytes as upper-case hexadecimal; empty for empty.
wxString EncodeOcrText(const wxString& text);
// The bytes of the hexadecimal pairs read back in the page that EncodeOcrText
// wrote them in (a trailing odd digit is ignored); empty for empty.
wxString DecodeOcrText(const wxString& hex);
// True for the characters that typed OCR texts may not hold: codes above 255
// whose low 8 bits are not all zero, and the CJK block 0x4E00..0x9FBB.
bool SingleByteFilterRemoves(wxUniChar c);
// The text without those characters.
wxString FilterSingleByte(const wxString& text);

// ---- items limits shared by the three editors

// The value of the key "ZA" in a range text, split at "-": the first number
// sets `minItems`, the second `maxItems`; missing parts leave them as they are.
void ReadOcrItemRangeZA(const wxString& range, int& minItems, int& maxItems);

// ---- comparison output

struct OcrOutputKind {
    wxString text;
    int id = 0;
    bool unique = false;
    bool used = false;
    bool custom = false;
    wxString tag;
};

// The four characters backslash, r, backslash, n: the line-break item's text.
extern const wchar_t* const kOcrLineBreakText;

struct OcrCompareRow {
    wxString number;
    wxString data;
    wxString separator;
    int kind = 0;
};

class OcrCompareModel {
public:
    enum class AddResult { Added, EmptyCustom, Full, NoKind };

    OcrCompareModel();

    // The five kinds with their display texts through the language table.
    void BuildKinds();
    const std::vector<OcrOutputKind>& Kinds() const { return m_kinds; }
    const OcrOutputKind* FindKind(int id) const;

    // Item limits from a range text: "min-max" between "ZC" and "ZD", read only
    // when "ZE" occurs too.
    void ReadRange(const wxString& range);
    // Rows, separator, OK and NG texts from a value; read as far as the value goes.
    void ParseValue(const wxString& value);
    wxString ComposeValue() const;
    // What opening the editor does after parsing: the three texts pass the edit
    // rules, the separator column and the kinds are refreshed.
    void Open(const wxString& range, const wxString& value);

    // Marks the unique kinds that rows carry and gives the ids of the kinds
    // that can still be added, in kind order.
    std::vector<int> RefillKinds();
    // Which entry of the refilled list to select: the remembered kind when it is
    // still there, else the old position (kept inside the list; first when -1).
    static int ChooseKindEntry(const std::vector<int>& entries, int rememberedKind, int oldPosition);
    void RefreshSeparatorColumn();
    // Two lines: the success label and every row's success text, then the failure line.
    wxString Preview(const wxString& okLabel, const wxString& ngLabel) const;

    AddResult Add(int kindId, const wxString& customText);
    // The row to select afterwards, -1 when nothing was deleted.
    int Delete(int row);
    // The moved row's new position, -1 when it does not move.
    int MoveUp(int row);
    int MoveDown(int row);

    bool CanAdd() const { return static_cast<int>(m_rows.size()) < maxItems; }
    bool CanDelete(int row) const { return row >= minItems && row < static_cast<int>(m_rows.size()); }
    bool CanMoveUp(int row) const { return row > 0 && row < static_cast<int>(m_rows.size()); }
    bool CanMoveDown(int row) const { return row >= 0 && row + 1 < static_cast<int>(m_rows.size()); }

    // Edit rules. The separator edit's text as it stays: emptied when longer than
    // one character or when the filter would remove it.
    static wxString AcceptSeparator(const wxString& text);
    void SetSeparator(const wxString& editText);
    // The OK and NG texts: filtered while typing, restored when left empty.
    void SetOkText(const wxString& text) { okText = FilterSingleByte(text); }
    void SetNgText(const wxString& text) { ngText = FilterSingleByte(text); }
    void LeaveOkText() { if (okText.empty()) okText = wxT("OK"); }
    void LeaveNgText() { if (ngText.empty()) ngText = wxT("NG"); }

    const std::vector<OcrCompareRow>& Rows() const { return m_rows; }

    wxString separator = wxT(";");
    wxString okText = wxT("OK");
    wxString ngText = wxT("NG");
    int maxItems = 16;
    int minItems = 0;

private:
    void AppendRow(int kindId, const wxString& data);
    void Renumber(size_t from);
    std::vector<OcrOutputKind> m_kinds;
    std::vector<OcrCompareRow> m_rows;
};

// ---- character sets

struct OcrCharset {
    wxString identifier;
    wxString characters;
};

// The identifier that stands for any character; its characters are never stored.
extern const wchar_t* const kOcrAnyCharacter;

std::vector<OcrCharset> ParseOcrCharsets(const wxString& value);
wxString ComposeOcrCharsets(const std::vector<OcrCharset>& sets);
// The character-set column of a row: the translated "any character" for "*".
wxString OcrCharsetColumnText(const OcrCharset& set);

// What one keystroke in the identifier or character-set edit leads to.
struct OcrCharsetTyping {
    bool clearIdentifier = false;
    bool filterCharacters = false;  // `characters` holds the filtered set
    wxString characters;
    bool addEnabled = false;
};
OcrCharsetTyping EvaluateCharsetTyping(const std::vector<OcrCharset>& sets, int maxItems, const wxString& identifier,
                                       const wxString& characters);

// ---- line rules

struct OcrLineRule {
    int type = 1;  // 1 per-character check, 2 whole-text match, others kept as read
    wxString text;
};

std::vector<OcrLineRule> ParseOcrLineRules(const wxString& value);
wxString ComposeOcrLineRules(const std::vector<OcrLineRule>& rules);
// "第%d行" through the language table, for the row at `position` (from 0).
wxString OcrLineLabel(int position);
// The type's name for types 1 and 2, else the type in decimal.
wxString OcrRuleTypeName(int type);
