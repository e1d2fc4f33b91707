#include "connection/UpgradeTexts.h"

#include "shell/LanguageXmlInfo.h"

namespace {

// `text` without any occurrence of `word`, whatever the case of either's letters,
// found from the left in one pass; the letters kept are left as they were.
wxString WithoutEvery(const wxString& text, const wxString& word) {
    // Upper-casing maps one character to one, so both texts share their positions.
    const wxString upper = text.Upper();
    const wxString sought = word.Upper();
    wxString kept;
    size_t from = 0;
    for (size_t at = upper.find(sought); at != wxString::npos; at = upper.find(sought, from)) {
        kept += text.substr(from, at - from);
        from = at + sought.length();
    }
    return kept + text.substr(from);
}

}  // namespace

// The model line's prefix is spelled "ZEPH-" by the catalogue and the files saved
// beside its devices, "Zeph-" elsewhere: either way it names no model.
wxString WithoutModelLinePrefix(const wxString& name) {
    return WithoutEvery(WithoutEvery(name, wxT("Zeph-")), wxT("Zeph"));
}

wxString ReduceModelName(const wxString& name) {
    wxString reduced = WithoutModelLinePrefix(name);
    const int dash = reduced.Find('-', true);
    if (dash != wxNOT_FOUND) reduced.Truncate(static_cast<size_t>(dash));
    return reduced;
}

wxString GetUpgradeModuleText(int moduleCode) {
    switch (moduleCode) {
    case 1: return TranslateText(wxT("ID_DEVICE_UPGRADE_BOOT"), wxT("更新 Boot 模块"));
    case 2: return TranslateText(wxT("ID_DEVICE_UPGRADE_KERN"), wxT("更新 Kernel 模块"));
    case 3: return TranslateText(wxT("ID_DEVICE_UPGRADE_CONF"), wxT("更新 Config 模块"));
    case 4: return TranslateText(wxT("ID_DEVICE_UPGRADE_APPL"), wxT("更新 Appl 模块"));
    default: return TranslateText(wxT("ID_DEVICE_UPGRADE_UNKNOWN"), wxT("更新其他模块"));
    }
}

wxString GetUpgradeStepText(int step) {
    switch (step) {
    case 0: return TranslateText(wxT("ID_DEVICE_UPGRADE_SEND_CMD"), wxT("send update command and probing"));
    case 1: return TranslateText(wxT("ID_DEVICE_UPGRADE_SET_PARA"), wxT("set param"));
    case 2: return TranslateText(wxT("ID_DEVICE_UPGRADE_SEND_DATA"), wxT("send data"));
    case 3: return TranslateText(wxT("ID_DEVICE_UPGRADE_WAIT_UPDATE"), wxT("wait device to update"));
    default: return wxString();
    }
}
