#include "dataformat/model/DataFormatValue.h"

#include "platform/FileUtil.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

const wchar_t* const kAllSymbologiesId = L"999";
const wchar_t* const kEmptyDataFormatValue =
    L"Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n";

namespace {

wxString PadId(const wxString& id) {
    wxString out = id;
    while (out.length() < 3) out.Prepend(wxT("0"));
    return out;
}

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

}  // namespace

SymbologyList LoadSymbologyList(const wxString& path) {
    SymbologyList list{{wxT("All Symbologies"), kAllSymbologiesId}};
    std::string content;
    if (!platform::ReadWholeFile(path.utf8_string(), content)) return list;
    wxXmlDocument doc;
    {
        wxLogNull quiet;
        wxMemoryInputStream in(content.data(), content.size());
        if (!doc.Load(in, wxT("UTF-8"))) return list;
    }
    const wxXmlNode* root = doc.GetRoot();
    if (!root || root->GetName() != wxT("setting")) return list;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Symbologies")) continue;
        for (const wxXmlNode* node = child->GetChildren(); node; node = node->GetNext()) {
            if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("node")) continue;
            SymbologyEntry entry{node->GetAttribute(wxT("name"), wxString()), node->GetAttribute(wxT("value"), wxString())};
            if (entry.value.length() > 3) continue;
            list.push_back(entry);
        }
        break;
    }
    return list;
}

wxString CDataFormatRule::GetRuleText(const SymbologyList& list) const {
    if (!m_keptText.empty()) return m_keptText;
    if (commands.empty()) return wxString();
    const wxString id = (symbology >= 0 && size_t(symbology) < list.size()) ? list[size_t(symbology)].value
                                                                             : wxString(kAllSymbologiesId);
    return wxString::Format(wxT("%d6999%s%04u%s"), format, PadId(id), length, commands);
}

void CDataFormatRule::ParseRuleText(const wxString& text, bool addMode, const SymbologyList& list) {
    ReadRuleText(text, addMode, list);
}

bool CDataFormatRule::ReadRuleText(const wxString& text, bool addMode, const SymbologyList& list) {
    ForgetKept();
    if (text.length() <= 11) {
        ResetRule();
        return true;
    }
    unsigned value = 0;
    for (size_t i = 8; i < 12; ++i) {
        if (!IsDigit(text[i])) return false;
        value = value * 10 + unsigned(text[i].GetValue() - '0');
    }
    length = value;
    if (addMode) {
        const wxUniChar first = text[0];
        if (first > '3') return false;
        format = int(first.GetValue()) - '0';
    }
    const wxString id = text.Mid(5, 3);
    symbology = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (PadId(list[i].value) == id) {
            symbology = int(i);
            break;
        }
    }
    commands = text.Mid(12);
    return true;
}

void CDataFormatRule::ResetRule() {
    commands.clear();
    length = kNewRuleLength;
    symbology = 0;
    ForgetKept();
}

wxString ComposeDataFormatValue(const std::vector<const CDataFormatRule*>& rules, const SymbologyList& list) {
    wxString blocks[4];
    bool used[4] = {false, false, false, false};
    for (int i = 0; i < 4; ++i) blocks[i] = wxString::Format(wxT("Data Format %d:"), i);
    for (const CDataFormatRule* rule : rules) {
        const wxString text = rule->GetRuleText(list);
        const int block = rule->KeptText().empty() ? rule->format : rule->KeptBlock();
        if (text.empty() || block < 0 || block > 3) continue;
        if (used[block]) blocks[block] += wxT("|");
        blocks[block] += text;
        used[block] = true;
    }
    wxString value;
    for (const wxString& block : blocks) value += block + wxT(";\r\n");
    return value;
}

std::vector<CDataFormatRule> ReadDataFormatRules(const wxString& value, bool addMode, const SymbologyList& list) {
    std::vector<CDataFormatRule> rules;
    wxStringTokenizer pieces(value, wxT(";\r\n"), wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens()) {
        const wxString piece = pieces.GetNextToken();
        if (piece.length() <= 25) continue;
        const int colon = piece.Find(':');
        if (colon == wxNOT_FOUND || colon < 11) continue;
        const wxUniChar digit = piece[size_t(colon - 1)];
        if (digit < '0' || digit > '4') continue;
        const int blockDigit = int(digit.GetValue() - '0');
        wxStringTokenizer parts(piece.Mid(size_t(colon + 1)), wxT("|"), wxTOKEN_STRTOK);
        while (parts.HasMoreTokens()) {
            const wxString text = parts.GetNextToken();
            CDataFormatRule rule;
            if (!rule.ReadRuleText(text, addMode, list)) rule.Keep(text, addMode ? blockDigit : 0);
            rules.push_back(rule);
        }
    }
    return rules;
}

wxString DataFormatCompareValue(const wxString& value) {
    wxString out = value;
    out.Replace(wxT("Data Format "), wxT("Data Format"));
    return out;
}

bool IsSameDataFormatValue(const wxString& composed, const wxString& deviceValue) {
    return composed == deviceValue || deviceValue == DataFormatCompareValue(composed);
}
