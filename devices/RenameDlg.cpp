#include "devices/RenameDlg.h"

#include "connection/NetDiscovery.h"
#include "devices/HomePageDlg.h"
#include "devices/MessageFields.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

struct AliasJob {
    std::wstring mac;
    std::wstring message;
    uint32_t address = 0;
    int result = kDiscoveryCommandTimedOut;
};

int32_t SendAliasTask(intptr_t argument, WaitCancelFlag*, WaitProgress*) {
    auto* job = reinterpret_cast<AliasJob*>(argument);
    job->result = SendDiscoveryCommandToDevice(job->mac.c_str(), job->message.c_str(),
                                               static_cast<int>(job->message.size()), false, job->address);
    return job->result == 1 ? 1 : 0;
}

}  // namespace

CRenameDlg::CRenameDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(196, 62)));
    m_label = new wxStaticText(this, IDC_LABEL, wxString(), ConvertDialogToPixels(wxPoint(4, 14)),
                               ConvertDialogToPixels(wxSize(44, 12)), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_edit = new wxTextCtrl(this, IDC_ALIAS, wxString(), ConvertDialogToPixels(wxPoint(52, 12)),
                            ConvertDialogToPixels(wxSize(136, 14)), wxTE_PROCESS_ENTER);
    m_edit->SetMaxLength(kAliasMaxLength);
    m_ok = new COKButton(this, IDC_OK, wxString(), ConvertDialogToPixels(wxPoint(73, 38)),
                         ConvertDialogToPixels(wxSize(50, 16)));
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDC_OK);
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnOK(); }, IDC_ALIAS);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(IDCANCEL); });
}

bool CRenameDlg::OnInitDialog() {
    if (m_initialised) return true;
    m_initialised = true;
    ApplyDefaultFont();
    SetTitle(TranslateText(wxT("ID_MENU_RENAME"), wxString(L"别名")));
    m_label->SetLabel(TranslateLabel(wxT("ID_MENU_RENAME"), wxString(L"别名")));
    m_ok->SetLabel(TranslateText(wxT("IDOK"), wxString(L"确定")));
    m_edit->ChangeValue(m_plan.alias);
    m_edit->SetFocus();
    return true;
}

void CRenameDlg::OnOK() {
    const wxString alias = m_edit->GetValue();
    switch (CheckAlias(alias, m_plan, [](const wxString& s, const wxString& a) { return IsAliasUsed(s, a); })) {
        case AliasCheck::BadCharacter:
            ShowMessageBox(TranslateText(wxT("ID_ERROR_CHAR"), wxString(L"不能包含字符 ;=!")));
            return;
        case AliasCheck::InUse:
            ShowMessageBox(TranslateText(wxT("ID_MENU_RENAME_ERROR1"), wxString(L"别名已经存在!")));
            m_edit->SetFocus();
            return;
        case AliasCheck::Ok: break;
    }
    if (m_plan.deviceStoresAlias) {
        const std::optional<wxString> message = BuildAliasMessage(m_plan, alias, DiscoveryListeningPort());
        if (!message) {
            ShowMessageBox(BadDeviceTextMessage());
            return;
        }
        m_message = *message;
        AliasJob job;
        job.mac = m_plan.macAddress.ToStdWstring();
        job.message = m_message.ToStdWstring();
        job.address = m_plan.address;
        CWaitDlg wait(this);
        wait.SetTask(&SendAliasTask, reinterpret_cast<intptr_t>(&job));
        wait.ShowModal();
        m_errorText = AliasResultText(job.result, DefaultTranslate());
        if (!m_errorText.empty()) {
            ShowMessageBox(m_errorText);
            return;
        }
        ShowMessageBox(TranslateText(wxT("ID_SAVE_OK"), wxString(L"保存成功!")));
    }
    m_alias = alias;
    Finish(IDOK);
}

void CRenameDlg::Finish(int result) {
    m_endResult = result;
    if (IsModal()) EndModal(result);
}
