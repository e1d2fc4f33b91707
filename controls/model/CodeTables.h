#pragma once
// The two code tables of the settings pages, without windows:
// - the multi-code table: numbered entries of symbology, length and one
//   character, "2ZH1ZI10ZJ41ZK5ZL2ZI0ZJ0ZK7ZL";
// - the code-type list: numbered symbologies with a length range,
//   "2N1P5C20L4M2P7C10L1M", which always ends with one blank row.
// Rows hold what their fields show; the windows mirror them.
#include <wx/string.h>

#include <optional>
#include <vector>

struct SymbologyPair {
    wxString name;
    wxString value;  // decimal, as "%ld" of the file's value
};

// Config/Symbologies.xml in file order: the "node" elements of "Symbologies"
// (found among the root's children), led by ("All Symbologies", "0") when asked
// and the root has a child. Empty when the file cannot be read.
std::vector<SymbologyPair> LoadSymbologyPairs(bool withAll);

// ---- multi-code table

struct MultiCodeRange {
    // ZH, ZI and ZJ each carry the bounds the table needs (ZH and ZJ two, ZI one).
    bool complete = false;
    int minimum = 0, maximum = 0;  // of ZH: the item's bounds
    int firstId = 1;
    std::vector<wxString> allowed;  // ZL expanded
};
MultiCodeRange ParseMultiCodeRange(const wxString& range);

struct MultiCodeRow {
    int type = -1;  // index into the offered symbologies, -1 none
    wxString length;
    wxString character;
};

// The text field takes an empty text or one printable character (32 to 126).
bool IsAcceptedCodeCharacter(const wxString& text);

class MultiCodeTable {
public:
    // The symbologies whose value the range allows, in file order; without a
    // complete range the table neither cuts nor rewrites a shown value.
    MultiCodeTable(const std::vector<SymbologyPair>& symbologies, const MultiCodeRange& range);

    const std::vector<SymbologyPair>& Offered() const { return m_offered; }
    std::vector<MultiCodeRow>& Rows() { return m_rows; }
    const std::vector<MultiCodeRow>& Rows() const { return m_rows; }
    int FirstId() const { return m_firstId; }
    // -1: no limit.
    int MaxRows() const { return m_maxRows; }
    bool RewritesShownValue() const { return m_complete; }

    // Rows from the "ZI…ZL" pieces of the value, at most MaxRows.
    void Show(const wxString& value);
    bool AddRow();
    bool DeleteRow(int row);
    bool MoveUp(int row);
    bool MoveDown(int row);
    void ResetRow(MultiCodeRow& row) const;
    // "%sZJ%sZK%sZL"; empty without a type.
    wxString RowText(const MultiCodeRow& row) const;
    void SetRowText(MultiCodeRow& row, const wxString& text) const;
    // "%dZH" and "%dZI%s" per non-empty row, numbered from the first id.
    wxString Build() const;

private:
    std::vector<SymbologyPair> m_offered;
    std::vector<MultiCodeRow> m_rows;
    int m_maxRows = 10;
    int m_firstId = 1;
    bool m_complete = false;
};

// ---- code-type list

struct CodeListRow {
    int type = -1;
    wxString maxText, minText;
    bool IsComplete() const { return type >= 0 && !maxText.empty() && !minText.empty(); }
};

class CodeListTable {
public:
    static constexpr int kDefaultMaxRows = 9;
    // `maxRows` from the item's bounds; one that is not positive keeps the
    // default rather than lifting the limit.
    CodeListTable(const std::vector<SymbologyPair>& symbologies, int maxRows);

    const std::vector<SymbologyPair>& Symbologies() const { return m_symbologies; }
    std::vector<CodeListRow>& Rows() { return m_rows; }
    const std::vector<CodeListRow>& Rows() const { return m_rows; }
    int MaxRows() const { return m_maxRows; }

    // The "P…M" pieces of the value, at most MaxRows, then one blank row while
    // there is room.
    void Show(const wxString& value);
    bool AddRow();
    // A length of the row was typed: a new blank row when the last row has both
    // lengths. True when a row was added.
    bool OnLengthTyped();
    // A length field of the row was left: the lengths corrected, and the row
    // recycled when one of them is empty.
    void OnLengthLeft(int row);
    void Recycle(int row);
    wxString RowText(const CodeListRow& row) const;
    void SetRowText(CodeListRow& row, const wxString& text) const;
    // "%dN" and "%dP%s" per complete row, numbered from 1.
    wxString Build() const;

private:
    void SetRowCount(int n);
    CodeListRow BlankRow() const;

    std::vector<SymbologyPair> m_symbologies;
    std::vector<CodeListRow> m_rows;
    int m_maxRows;
};

// Both lengths hold text: a maximum of 0 makes both 1, a minimum of 0 makes it 1,
// a minimum above the maximum takes the maximum.
void CorrectCodeLengths(wxString& maxText, wxString& minText);
