#include "controls/model/CodeTables.h"

#include "description/DescriptionText.h"
#include "shell/Parse.h"
#include "shell/Utilities.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The texts between each opening tag and the next closing tag after it
// (closing tag included).
std::vector<wxString> CutPieces(const wxString& value, const wxString& open, const wxString& close) {
    std::vector<wxString> pieces;
    size_t start = wxString::npos;
    const size_t width = open.length();
    for (size_t i = 0; i + width <= value.length(); ++i) {
        if (value.compare(i, width, open) == 0) {
            start = i + width;
        } else if (start != wxString::npos && value.compare(i, close.length(), close) == 0) {
            pieces.push_back(value.substr(start, i + close.length() - start));
            start = wxString::npos;
        }
    }
    return pieces;
}

bool ReadBounds(const wxString& text, long& low, long& high) {
    std::vector<wxString> parts;
    SplitString(text, wxT("-"), parts);
    if (parts.size() != 2 || !pages::IsNumberText(parts[0]) || !pages::IsNumberText(parts[1])) return false;
    low = LeadingDecimal(parts[0]);
    high = LeadingDecimal(parts[1]);
    return true;
}

}  // namespace

std::vector<SymbologyPair> LoadSymbologyPairs(bool withAll) {
    std::vector<SymbologyPair> pairs;
    auto doc = pages::LoadDescription(wxT("Symbologies.xml"), wxT("setting"));
    if (!doc) return pairs;
    const wxXmlNode* root = doc->GetRoot();
    if (withAll && root->GetChildren()) pairs.push_back({wxT("All Symbologies"), wxT("0")});
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Symbologies")) continue;
        for (const wxXmlNode* node = child->GetChildren(); node; node = node->GetNext()) {
            if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("node")) continue;
            const long number = std::strtol(pages::NodeAttribute(node, wxT("value")).utf8_str(), nullptr, 10);
            pairs.push_back({pages::NodeAttribute(node, wxT("name")), wxString::Format(wxT("%ld"), number)});
        }
        break;
    }
    return pairs;
}

// ---- multi-code table

MultiCodeRange ParseMultiCodeRange(const wxString& range) {
    MultiCodeRange r;
    CParse parse(range, 0);
    wxString part;
    long low = 0, high = 0;
    if (!ReadBounds(parse.GetString(part, wxT("ZH")), low, high)) return r;
    r.minimum = static_cast<int>(low);
    r.maximum = static_cast<int>(high);
    std::vector<wxString> first;
    SplitString(parse.GetString(part, wxT("ZI")), wxT("-"), first);
    if (first.empty() || !pages::IsNumberText(first[0])) return r;
    r.firstId = static_cast<int>(LeadingDecimal(first[0]));
    if (!ReadBounds(parse.GetString(part, wxT("ZJ")), low, high)) return r;
    r.complete = true;
    ExpandNumberList(parse.GetString(part, wxT("ZL")), r.allowed);
    return r;
}

bool IsAcceptedCodeCharacter(const wxString& text) {
    if (text.empty()) return true;
    if (text.length() != 1) return false;
    const auto c = text[0].GetValue();
    return c >= 32 && c <= 126;
}

MultiCodeTable::MultiCodeTable(const std::vector<SymbologyPair>& symbologies, const MultiCodeRange& range)
    : m_firstId(range.firstId), m_complete(range.complete) {
    for (const SymbologyPair& pair : symbologies)
        if (std::find(range.allowed.begin(), range.allowed.end(), pair.value) != range.allowed.end())
            m_offered.push_back(pair);
    m_maxRows = range.complete ? std::max(range.maximum - range.minimum + 1, 0) : -1;
}

void MultiCodeTable::ResetRow(MultiCodeRow& row) const {
    row.type = m_offered.empty() ? -1 : 0;
    row.length = wxT("0");
    row.character.clear();
}

void MultiCodeTable::Show(const wxString& value) {
    std::vector<wxString> pieces = value.empty() ? std::vector<wxString>() : CutPieces(value, wxT("ZI"), wxT("ZL"));
    size_t n = pieces.size();
    if (m_maxRows >= 0) n = std::min(n, static_cast<size_t>(m_maxRows));
    m_rows.assign(n, MultiCodeRow{});
    for (size_t i = 0; i < n; ++i) SetRowText(m_rows[i], pieces[i]);
}

bool MultiCodeTable::AddRow() {
    if (m_maxRows >= 0 && static_cast<int>(m_rows.size()) >= m_maxRows) return false;
    MultiCodeRow row;
    ResetRow(row);
    m_rows.push_back(row);
    return true;
}

bool MultiCodeTable::DeleteRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
    m_rows.erase(m_rows.begin() + row);
    return true;
}

bool MultiCodeTable::MoveUp(int row) {
    if (row <= 0 || row >= static_cast<int>(m_rows.size())) return false;
    std::swap(m_rows[row], m_rows[row - 1]);
    return true;
}

bool MultiCodeTable::MoveDown(int row) {
    if (row < 0 || row + 1 >= static_cast<int>(m_rows.size())) return false;
    std::swap(m_rows[row], m_rows[row + 1]);
    return true;
}

wxString MultiCodeTable::RowText(const MultiCodeRow& row) const {
    if (row.type < 0 || row.type >= static_cast<int>(m_offered.size())) return wxString();
    const wxString length = row.length.empty() ? wxString(wxT("0")) : row.length;
    const wxString character =
        row.character.length() == 1 ? wxString::Format(wxT("%X"), static_cast<unsigned>(row.character[0].GetValue()))
                                    : wxString(wxT("0"));
    return wxString::Format(wxT("%sZJ%sZK%sZL"), length, character, m_offered[row.type].value);
}

void MultiCodeTable::SetRowText(MultiCodeRow& row, const wxString& text) const {
    const int j = text.Find(wxT("ZJ"));
    const wxString rest1 = j == wxNOT_FOUND ? wxString() : text.Mid(j + 2);
    const int k = rest1.Find(wxT("ZK"));
    const wxString rest2 = k == wxNOT_FOUND ? wxString() : rest1.Mid(k + 2);
    const int l = rest2.Find(wxT("ZL"));
    const wxString length = j == wxNOT_FOUND ? wxString() : text.Left(j);
    const wxString character = k == wxNOT_FOUND ? wxString() : rest1.Left(k);
    const wxString symbology = l == wxNOT_FOUND ? wxString() : rest2.Left(l);
    if (length.empty() || character.empty() || symbology.empty()) {
        ResetRow(row);
        return;
    }
    row.length = length;
    row.character.clear();
    if (character.length() == 2) {
        const wxChar c = static_cast<wxChar>(HexPairToByte(character[0].GetValue(), character[1].GetValue()));
        row.character = wxString(c, 1);
    }
    row.type = m_offered.empty() ? -1 : 0;
    for (size_t i = 0; i < m_offered.size(); ++i)
        if (m_offered[i].value == symbology) {
            row.type = static_cast<int>(i);
            break;
        }
}

wxString MultiCodeTable::Build() const {
    wxString rows;
    int count = 0;
    for (const MultiCodeRow& row : m_rows) {
        const wxString text = RowText(row);
        if (text.empty()) continue;
        rows += wxString::Format(wxT("%dZI%s"), m_firstId + count, text);
        ++count;
    }
    return wxString::Format(wxT("%dZH"), count) + rows;
}

// ---- code-type list

CodeListTable::CodeListTable(const std::vector<SymbologyPair>& symbologies, int maxRows)
    : m_symbologies(symbologies), m_maxRows(maxRows > 0 ? maxRows : kDefaultMaxRows) {}

CodeListRow CodeListTable::BlankRow() const {
    CodeListRow row;
    row.type = m_symbologies.empty() ? -1 : 0;
    return row;
}

void CodeListTable::SetRowCount(int n) {
    for (CodeListRow& row : m_rows) row = BlankRow();
    const int m = std::max(n, 1);
    while (static_cast<int>(m_rows.size()) < m && AddRow()) {
    }
    if (static_cast<int>(m_rows.size()) > m) m_rows.resize(static_cast<size_t>(m));
}

void CodeListTable::Show(const wxString& value) {
    if (value.empty()) {
        SetRowCount(1);
        return;
    }
    const std::vector<wxString> pieces = CutPieces(value, wxT("P"), wxT("M"));
    const size_t n = std::min(pieces.size(), static_cast<size_t>(m_maxRows));
    SetRowCount(static_cast<int>(n) + 1);
    for (size_t i = 0; i < n; ++i) SetRowText(m_rows[i], pieces[i]);
}

bool CodeListTable::AddRow() {
    if (static_cast<int>(m_rows.size()) >= m_maxRows) return false;
    m_rows.push_back(BlankRow());
    return true;
}

bool CodeListTable::OnLengthTyped() {
    if (m_rows.empty()) return false;
    const CodeListRow& last = m_rows.back();
    if (last.maxText.empty() || last.minText.empty()) return false;
    return AddRow();
}

void CodeListTable::OnLengthLeft(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    CodeListRow& r = m_rows[row];
    if (!r.maxText.empty() && !r.minText.empty()) CorrectCodeLengths(r.maxText, r.minText);
    if (r.maxText.empty() || r.minText.empty()) Recycle(row);
}

void CodeListTable::Recycle(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    std::optional<CodeListRow> taken;
    if (row + 1 < static_cast<int>(m_rows.size())) {
        taken = m_rows[row];
        m_rows.erase(m_rows.begin() + row);
    }
    const CodeListRow& last = m_rows.back();
    if (last.maxText.empty() || last.minText.empty()) return;  // a blank row is there already
    if (taken) m_rows.push_back(BlankRow());
    else AddRow();
}

wxString CodeListTable::RowText(const CodeListRow& row) const {
    if (!row.IsComplete() || row.type >= static_cast<int>(m_symbologies.size())) return wxString();
    return wxString::Format(wxT("%sC%sL%sM"), m_symbologies[row.type].value, row.maxText, row.minText);
}

void CodeListTable::SetRowText(CodeListRow& row, const wxString& text) const {
    CParse parse(text, 0);
    wxString c, l, m;
    parse.GetString(c, wxT("C"));
    parse.GetString(l, wxT("L"));
    parse.GetString(m, wxT("M"));
    row.maxText.clear();
    row.minText.clear();
    if (!text.empty() && c.empty()) return;  // the type stays as it was
    const int first = m_symbologies.empty() ? -1 : 0;
    row.type = first;
    if (l.empty() || m.empty()) return;
    row.maxText = l;
    row.minText = m;
    for (size_t i = 0; i < m_symbologies.size(); ++i)
        if (m_symbologies[i].value == c) {
            row.type = static_cast<int>(i);
            break;
        }
}

wxString CodeListTable::Build() const {
    wxString rows;
    int count = 0;
    for (const CodeListRow& row : m_rows) {
        const wxString text = RowText(row);
        if (text.empty()) continue;
        rows += wxString::Format(wxT("%dP%s"), ++count, text);
    }
    return wxString::Format(wxT("%dN"), count) + rows;
}

void CorrectCodeLengths(wxString& maxText, wxString& minText) {
    if (maxText.empty() || minText.empty()) return;
    if (LeadingDecimal(maxText) == 0) {
        maxText = minText = wxT("1");
        return;
    }
    if (LeadingDecimal(minText) == 0) minText = wxT("1");
    if (LeadingDecimal(minText) > LeadingDecimal(maxText)) minText = maxText;
}
