#include "settingcodes/SettingCodeText.h"

#include "connection/ConfigurationLibrary.h"
#include "description/CmdNameXmlInfo.h"
#include "platform/CodePage.h"
#include "shell/LanguageXmlInfo.h"

namespace {

// "Data Format": a rule line starts with it, the rule number and ':'.
constexpr size_t kRuleLabelLength = 11;
// Pieces of this length or less are empty rules ("Data Format 0:" and a little).
constexpr size_t kShortestRule = 25;
constexpr size_t kItemSizeLimit = 1000;

bool IsDataFormatCommand(const wxString& name) {
    return name.CmpNoCase(wxT("DFMSET")) == 0 || name.CmpNoCase(wxT("DFMADD")) == 0;
}

wxString CurrentValue(const CCmdNameXmlInfo* item) { return item->GetValueByKind(2); }

void AppendCode(std::vector<SettingCode>& codes, const wxString& text, const wxString& caption) {
    codes.push_back({wxT("@") + text, caption});
}

}  // namespace

SplitItems SplitDataFormatItem(const std::vector<const CCmdNameXmlInfo*>& items) {
    SplitItems split;
    for (const CCmdNameXmlInfo* item : items) {
        if (!item) continue;
        if (!split.dataFormat && IsDataFormatCommand(item->m_commandName)) split.dataFormat = item;
        else split.ordinary.push_back(item);
    }
    return split;
}

std::vector<wxString> DataFormatRules(const wxString& value) {
    std::vector<wxString> rules;
    wxString piece;
    auto take = [&] {
        if (piece.length() > kShortestRule) {
            const int colon = piece.Find(wxT(':'));
            if (colon != wxNOT_FOUND && static_cast<size_t>(colon) >= kRuleLabelLength)
                rules.push_back(piece.Mid(colon + 1));
        }
        piece.clear();
    };
    for (wxUniChar c : value) {
        if (c == wxT(';') || c == wxT('\r') || c == wxT('\n')) take();
        else piece += c;
    }
    take();
    return rules;
}

std::vector<SettingCode> OneDimensionalCodes(const std::vector<const CCmdNameXmlInfo*>& items,
                                             const wxString& setupCommand) {
    std::vector<SettingCode> codes;
    if (!setupCommand.empty()) AppendCode(codes, setupCommand + wxT("1"), setupCommand + wxT("1"));
    const SplitItems split = SplitDataFormatItem(items);
    for (const CCmdNameXmlInfo* item : split.ordinary)
        AppendCode(codes, item->m_commandName + CurrentValue(item), item->GetCaption() + item->m_displayText);
    if (split.dataFormat) {
        const wxString& name = split.dataFormat->m_commandName;
        for (const wxString& rule : DataFormatRules(CurrentValue(split.dataFormat))) {
            const wxString digits = rule.Upper();
            if (digits.empty()) continue;
            AppendCode(codes, name, name);
            for (wxUniChar c : digits) {
                if (!((c >= wxT('0') && c <= wxT('9')) || (c >= wxT('A') && c <= wxT('F')))) continue;
                const wxString digit = wxString(wxT("DIGIT")) + c;
                AppendCode(codes, digit, digit);
            }
            AppendCode(codes, wxT("DIGSAV"), wxT("DIGSAV"));
        }
    }
    if (!setupCommand.empty()) AppendCode(codes, setupCommand + wxT("0"), setupCommand + wxT("0"));
    return codes;
}

wxString TypedCommandCode(const wxString& text) {
    if (text.empty()) return text;
    if (text[0] == wxT('@') || text[0] == wxT('#')) return text;
    return wxT("@") + text;
}

wxString TwoDimensionalItemsText(const std::vector<const CCmdNameXmlInfo*>& items) {
    wxString text = wxT("@");
    const SplitItems split = SplitDataFormatItem(items);
    for (const CCmdNameXmlInfo* item : split.ordinary) text << item->m_commandName << CurrentValue(item) << wxT(";");
    if (split.dataFormat) {
        text << wxT("DFMCAL;");
        for (const wxString& rule : DataFormatRules(CurrentValue(split.dataFormat)))
            text << split.dataFormat->m_commandName << rule << wxT(";");
    }
    return text;
}

TwoDimensionalCode TwoDimensionalChangesCode(const std::vector<const CCmdNameXmlInfo*>& items,
                                             const IConfigurationLibrary* library) {
    TwoDimensionalCode code;
    code.text = TwoDimensionalItemsText(items);
    bool libraryPart = false;
    if (library) {
        const int count = library->GetCount();
        for (int i = 0; i < count; ++i) {
            if (!library->IsChanged(i)) continue;
            code.text << wxT("MPCADD") << library->EncodeCurrent(i) << wxT(";");
            libraryPart = true;
            if (code.text.length() > kItemSizeLimit) break;
        }
    }
    code.render = !items.empty() || libraryPart;
    code.itemSize = code.text.length() <= kItemSizeLimit ? 32 : 64;
    return code;
}

bool IsActionControlType(const wxString& controlType) {
    static const wxChar* const actions[] = {wxT("COMMANDCENTER"), wxT("CREATEBARCODE"), wxT("COMPAREDEFAULT"),
                                            wxT("COMPAREXML"), wxT("IMAGE")};
    for (const wxChar* a : actions)
        if (controlType == a) return true;
    return false;
}

std::vector<ChooserRow> ChooserRows(const std::map<wxString, CCmdNameXmlInfo*>& commands) {
    std::vector<ChooserRow> rows;
    for (const auto& [name, item] : commands) {
        if (!item || IsActionControlType(item->m_controlType)) continue;
        rows.push_back({wxString::Format(wxT("%s(%s)"), item->GetCaption(), item->m_commandName), item});
    }
    return rows;
}

wxString ChosenCommandsText(const std::vector<const CCmdNameXmlInfo*>& items) {
    wxString text;
    for (const CCmdNameXmlInfo* item : items) text << item->m_commandName << CurrentValue(item) << wxT(";");
    return text;
}

bool ToOemText(const wxString& text, std::string& out) {
    auto bytes = platform::WideToCodePageStrict(text.ToStdWstring(), platform::OemCodePage());
    if (!bytes) {
        out.clear();
        return false;
    }
    out = std::move(*bytes);
    return true;
}

