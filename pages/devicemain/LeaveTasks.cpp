#include "pages/devicemain/LeaveTasks.h"

#include "shell/LanguageXmlInfo.h"

wxString SaveFailureText(const std::vector<wxString>& failures) {
    wxString text = TranslateText(wxT("ID_SAVE_ERROR"), wxString(L"保存失败 \r\n"));
    const wxString label = TranslateText(wxT("ID_SAVE_ERROR_CMD"), wxString(L"命令"));
    for (const wxString& command : failures) text += label + wxT(" :[") + command + wxT("] ");
    return text;
}

int32_t SendChangedSettingsTask(CSaveCfg& cmd, bool writeNew, wxString& failureText) {
    failureText.clear();
    if (cmd.SendChangedSettings(writeNew)) return 1;
    failureText = SaveFailureText(cmd.GetFailureList());
    return 0;
}
