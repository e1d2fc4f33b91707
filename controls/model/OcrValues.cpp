#include "controls/model/OcrValues.h"

#include "platform/CodePage.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Parse.h"
#include "shell/Utilities.h"

#include <algorithm>
#include <string>

const wchar_t* const kOcrLineBreakText = L"\\r\\n";
const wchar_t* const kOcrAnyCharacter = L"*";

// ---- text coding

wxString EncodeOcrText(const wxString& text) {
    if (text.empty()) return wxString();
    const std::string bytes = platform::WideToCodePage(text.ToStdWstring(), platform::OemCodePage());
    return BytesToHexText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
}

wxString DecodeOcrText(const wxString& hex) {
    if (hex.empty()) return wxString();
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.length(); i += 2)
        bytes += static_cast<char>(HexPairToByte(static_cast<wchar_t>(hex[i].GetValue()),
                                                 static_cast<wchar_t>(hex[i + 1].GetValue())));
    // Read back in the page the text was written in: the ANSI page would turn
    // every non-ASCII character into another one wherever the two pages differ.
    return wxString(platform::CodePageToWide(bytes, platform::OemCodePage()));
}

bool SingleByteFilterRemoves(wxUniChar c) {
    const unsigned long code = c.GetValue();
    return (code > 255 && (code & 0xFF) != 0) || (code >= 0x4E00 && code <= 0x9FBB);
}

wxString FilterSingleByte(const wxString& text) {
    wxString out;
    for (wxUniChar c : text)
        if (!SingleByteFilterRemoves(c)) out += c;
    return out;
}

namespace {

// Splits "min-max" and applies the parts that are there.
void ApplyItemLimits(const wxString& text, int& minItems, int& maxItems) {
    std::vector<wxString> parts;
    SplitString(text, wxT("-"), parts);
    if (parts.size() > 0 && !parts[0].empty()) minItems = static_cast<int>(LeadingDecimal(parts[0]));
    if (parts.size() > 1 && !parts[1].empty()) maxItems = static_cast<int>(LeadingDecimal(parts[1]));
}

// The text before `tag` in `rest`, which then continues after the tag; false
// (and nothing taken) when the tag does not occur.
bool TakeBefore(wxString& rest, const wxString& tag, wxString& before) {
    const int at = rest.Find(tag);
    if (at == wxNOT_FOUND) return false;
    before = rest.Left(at);
    rest = rest.Mid(at + tag.length());
    return true;
}

}  // namespace

void ReadOcrItemRangeZA(const wxString& range, int& minItems, int& maxItems) {
    wxString limits;
    CParse(range).GetString(limits, wxT("ZA"));
    if (!limits.empty()) ApplyItemLimits(limits, minItems, maxItems);
}

// ---- comparison output

OcrCompareModel::OcrCompareModel() { BuildKinds(); }

void OcrCompareModel::BuildKinds() {
    struct Kind { const wchar_t* key; const wchar_t* text; bool unique; bool custom; const wchar_t* tag; };
    static const Kind kinds[] = {
        {L"ID_INCCMP_CMP_RESULT", L"比对结果", true, false, L"YA"},
        {L"ID_INCCMP_BARCODE", L"条码结果", true, false, L"YB"},
        {L"ID_INCCMP_OCR_RESULT", L"OCR结果", true, false, L"YC"},
        {L"ID_INCCMP_CMP_RN", kOcrLineBreakText, false, false, L"YD"},
        {L"ID_INCCMP_CMP_CUSTOM", L"自定义", false, true, L"YE"},
    };
    m_kinds.clear();
    int id = 0;
    for (const Kind& k : kinds) {
        OcrOutputKind kind;
        kind.text = TranslateText(k.key, k.text);
        kind.id = id++;
        kind.unique = k.unique;
        kind.custom = k.custom;
        kind.tag = k.tag;
        m_kinds.push_back(kind);
    }
}

const OcrOutputKind* OcrCompareModel::FindKind(int id) const {
    for (const OcrOutputKind& k : m_kinds)
        if (k.id == id) return &k;
    return nullptr;
}

void OcrCompareModel::ReadRange(const wxString& range) {
    const int zc = range.Find(wxT("ZC")), zd = range.Find(wxT("ZD")), ze = range.Find(wxT("ZE"));
    if (zc == wxNOT_FOUND || zd == wxNOT_FOUND || ze == wxNOT_FOUND || zd <= zc + 2) return;
    ApplyItemLimits(range.Mid(zc + 2, zd - zc - 2), minItems, maxItems);
}

void OcrCompareModel::ParseValue(const wxString& value) {
    m_rows.clear();
    for (OcrOutputKind& k : m_kinds) k.used = false;
    separator = wxT(";");
    okText = wxT("OK");
    ngText = wxT("NG");
    wxString rest = value, part;
    wxString* texts[] = {&separator, &okText, &ngText};
    const wchar_t* tags[] = {L"ZA", L"ZB", L"ZC"};
    for (int i = 0; i < 3; ++i) {
        if (!TakeBefore(rest, tags[i], part)) return;
        *texts[i] = DecodeOcrText(part);
    }
    if (!TakeBefore(rest, wxT("ZD"), part)) return;  // the count follows from the items
    while (TakeBefore(rest, wxT("ZE"), part)) {
        const OcrOutputKind* kind = FindKind(static_cast<int>(LeadingDecimal(part)));
        wxString data;
        if (!kind || !TakeBefore(rest, kind->tag, data)) return;
        AppendRow(kind->id, kind->custom ? DecodeOcrText(data) : kind->text);
    }
}

wxString OcrCompareModel::ComposeValue() const {
    wxString value = wxString::Format(wxT("%sZA%sZB%sZC%dZD"), EncodeOcrText(separator), EncodeOcrText(okText),
                                      EncodeOcrText(ngText), static_cast<int>(m_rows.size()));
    for (const OcrCompareRow& row : m_rows) {
        const OcrOutputKind* kind = FindKind(row.kind);
        if (!kind) continue;
        if (kind->custom) value += wxString::Format(wxT("%dZE%s%s"), kind->id, EncodeOcrText(row.data), kind->tag);
        else value += wxString::Format(wxT("%dZE0%s"), kind->id, kind->tag);
    }
    return value;
}

void OcrCompareModel::Open(const wxString& range, const wxString& value) {
    ReadRange(range);
    ParseValue(value);
    SetOkText(okText);
    SetNgText(ngText);
    SetSeparator(separator);
    RefillKinds();
}

std::vector<int> OcrCompareModel::RefillKinds() {
    for (const OcrCompareRow& row : m_rows)
        for (OcrOutputKind& k : m_kinds)
            if (k.id == row.kind && k.unique) k.used = true;
    std::vector<int> entries;
    for (const OcrOutputKind& k : m_kinds)
        if (!k.used) entries.push_back(k.id);
    return entries;
}

int OcrCompareModel::ChooseKindEntry(const std::vector<int>& entries, int rememberedKind, int oldPosition) {
    if (entries.empty()) return -1;
    const auto found = std::find(entries.begin(), entries.end(), rememberedKind);
    if (found != entries.end()) return static_cast<int>(found - entries.begin());
    return std::clamp(oldPosition, 0, static_cast<int>(entries.size()) - 1);
}

void OcrCompareModel::RefreshSeparatorColumn() {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const bool last = i + 1 == m_rows.size();
        m_rows[i].separator = (last || m_rows[i].data == kOcrLineBreakText) ? wxString() : separator;
    }
}

wxString OcrCompareModel::Preview(const wxString& okLabel, const wxString& ngLabel) const {
    wxString first = okLabel + wxT("    "), second = ngLabel + wxT("    ");
    for (const OcrCompareRow& row : m_rows) {
        first += row.kind == 0 ? okText : row.data;
        second += row.kind == 0 ? ngText : row.data;
        first += row.separator;
        second += row.separator;
    }
    return first + wxT("\r\n") + second;
}

void OcrCompareModel::AppendRow(int kindId, const wxString& data) {
    OcrCompareRow row;
    row.number = wxString::Format(wxT("%d"), static_cast<int>(m_rows.size()) + 1);
    row.data = data;
    row.kind = kindId;
    m_rows.push_back(row);
}

void OcrCompareModel::Renumber(size_t from) {
    for (size_t i = from; i < m_rows.size(); ++i) m_rows[i].number = wxString::Format(wxT("%d"), static_cast<int>(i) + 1);
}

OcrCompareModel::AddResult OcrCompareModel::Add(int kindId, const wxString& customText) {
    const OcrOutputKind* kind = FindKind(kindId);
    if (!kind) return AddResult::NoKind;
    if (kind->custom && customText.empty()) return AddResult::EmptyCustom;
    // The add button is off at the limit; a list that reached it takes nothing more.
    if (!CanAdd()) return AddResult::Full;
    AppendRow(kind->id, kind->custom ? customText : kind->text);
    m_rows.back().separator = separator;
    RefreshSeparatorColumn();
    if (kind->unique) RefillKinds();
    return AddResult::Added;
}

int OcrCompareModel::Delete(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return -1;
    for (OcrOutputKind& k : m_kinds)
        if (k.id == m_rows[row].kind) k.used = false;
    m_rows.erase(m_rows.begin() + row);
    Renumber(static_cast<size_t>(row));
    RefillKinds();
    RefreshSeparatorColumn();
    return m_rows.empty() ? -1 : std::min(row, static_cast<int>(m_rows.size()) - 1);
}

int OcrCompareModel::MoveUp(int row) {
    if (!CanMoveUp(row)) return -1;
    std::swap(m_rows[row].data, m_rows[row - 1].data);
    std::swap(m_rows[row].kind, m_rows[row - 1].kind);
    RefreshSeparatorColumn();
    return row - 1;
}

int OcrCompareModel::MoveDown(int row) {
    if (!CanMoveDown(row)) return -1;
    std::swap(m_rows[row].data, m_rows[row + 1].data);
    std::swap(m_rows[row].kind, m_rows[row + 1].kind);
    RefreshSeparatorColumn();
    return row + 1;
}

wxString OcrCompareModel::AcceptSeparator(const wxString& text) {
    if (text.length() > 1 || (text.length() == 1 && SingleByteFilterRemoves(text[0]))) return wxString();
    return text;
}

void OcrCompareModel::SetSeparator(const wxString& editText) {
    separator = AcceptSeparator(editText);
    RefreshSeparatorColumn();
}

// ---- character sets

std::vector<OcrCharset> ParseOcrCharsets(const wxString& value) {
    std::vector<OcrCharset> sets;
    wxString rest = value, count, piece;
    if (!TakeBefore(rest, wxT("ZA"), count)) return sets;
    while (TakeBefore(rest, wxT("ZC"), piece)) {
        const int zb = piece.Find(wxT("ZB"));
        if (zb == wxNOT_FOUND) continue;
        sets.push_back({DecodeOcrText(piece.Left(zb)), DecodeOcrText(piece.Mid(zb + 2))});
    }
    return sets;
}

wxString ComposeOcrCharsets(const std::vector<OcrCharset>& sets) {
    wxString value = wxString::Format(wxT("%dZA"), static_cast<int>(sets.size()));
    for (const OcrCharset& s : sets)
        value += EncodeOcrText(s.identifier) + wxT("ZB") +
                 EncodeOcrText(s.identifier == kOcrAnyCharacter ? wxString() : s.characters) + wxT("ZC");
    return value;
}

wxString OcrCharsetColumnText(const OcrCharset& set) {
    return set.identifier == kOcrAnyCharacter ? TranslateText(wxT("ID_OCR_ARB_CHAR"), L"任意字符") : set.characters;
}

OcrCharsetTyping EvaluateCharsetTyping(const std::vector<OcrCharset>& sets, int maxItems, const wxString& identifier,
                                       const wxString& characters) {
    OcrCharsetTyping t;
    if (identifier.empty()) return t;
    if (identifier.length() > 1 || SingleByteFilterRemoves(identifier[0])) {
        t.clearIdentifier = true;
        return t;
    }
    for (const OcrCharset& s : sets)
        if (s.identifier == identifier) {
            t.clearIdentifier = true;
            return t;
        }
    if (characters.empty()) return t;
    t.filterCharacters = true;
    t.characters = FilterSingleByte(characters);
    t.addEnabled = !t.characters.empty() && static_cast<int>(sets.size()) != maxItems;
    return t;
}

// ---- line rules

std::vector<OcrLineRule> ParseOcrLineRules(const wxString& value) {
    std::vector<OcrLineRule> rules;
    wxString rest = value, piece;
    while (TakeBefore(rest, wxT("ZC"), piece)) {
        const int za = piece.Find(wxT("ZA")), zb = piece.Find(wxT("ZB"));
        if (za == wxNOT_FOUND || zb == wxNOT_FOUND || zb < za + 2) continue;
        OcrLineRule rule;
        rule.type = static_cast<int>(LeadingDecimal(piece.Mid(za + 2, zb - za - 2)));
        rule.text = DecodeOcrText(piece.Mid(zb + 2));
        rules.push_back(rule);
    }
    return rules;
}

wxString ComposeOcrLineRules(const std::vector<OcrLineRule>& rules) {
    wxString value;
    for (size_t i = 0; i < rules.size(); ++i)
        value += wxString::Format(wxT("%dZA%dZB%sZC"), static_cast<int>(i), rules[i].type, EncodeOcrText(rules[i].text));
    return value;
}

wxString OcrLineLabel(int position) {
    // The number goes in by replacement: a language table's text is no format.
    wxString label = TranslateText(wxT("ID_OCR_LINE_1"), L"第%d行");
    label.Replace(wxT("%d"), wxString::Format(wxT("%d"), position + 1));
    return label;
}

wxString OcrRuleTypeName(int type) {
    if (type == 1) return TranslateText(wxT("ID_OCR_RULE_CHAR"), L"逐字符校验");
    if (type == 2) return TranslateText(wxT("ID_OCR_RULE_ALL"), L"全字符匹配");
    return wxString::Format(wxT("%d"), type);
}
