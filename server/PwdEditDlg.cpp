#include "server/PwdEditDlg.h"

#include "server/DeviceTypeMnt.h"
#include "server/ServerPageRules.h"
#include "server/ServerText.h"
#include "serverdata/include/QxData.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Overwrites a password copy before it is released.
template <class Text>
void Wipe(Text& text) {
    std::fill(text.begin(), text.end(), typename Text::value_type(0));
}

}  // namespace

CPwdEditDlg::CPwdEditDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, IDD, TranslateText(wxT("ID_TEXT_DEVICE_PWD_EDT"), wxT("修改密码")), wxDefaultPosition,
                     wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    auto* grid = new wxFlexGridSizer(2, 10, 10);
    auto edit = [&](int id, const wxString& label) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* e = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(220, -1), wxTE_PASSWORD);
        grid->Add(e, 1, wxEXPAND);
        return e;
    };
    m_old = edit(ID_OLD, wxT("原密码"));
    m_new = edit(ID_NEW, wxT("新密码"));
    m_confirm = edit(ID_CONFIRM, wxT("确认密码"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new CCancelButton(this, ID_CANCEL, wxT("取消"), wxDefaultPosition, wxSize(100, 34)), 0, wxALL, 5);
    auto* ok = new COKButton(this, ID_CONFIRM_BUTTON, wxT("确认"), wxDefaultPosition, wxSize(100, 34));
    buttons->Add(ok, 0, wxALL, 5);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 0, wxEXPAND | wxALL, 20);
    main->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(main);
    ApplyLargeFont();
    Fit();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); }, ID_CONFIRM_BUTTON);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (IsModal()) EndModal(wxID_CANCEL);
    }, ID_CANCEL);
}

void CPwdEditDlg::OnConfirm() {
    std::u16string oldPassword = serverpages::Trimmed(U16Text(m_old->GetValue()));
    std::u16string newPassword = serverpages::Trimmed(U16Text(m_new->GetValue()));
    std::u16string confirmation = serverpages::Trimmed(U16Text(m_confirm->GetValue()));
    struct Check {
        bool failed;
        const wxChar* key;
        const wxChar* text;
        wxTextCtrl* edit;
    } checks[] = {
        {oldPassword.empty(), wxT("ID_TEXT_DEVICE_PWD_ERROR1"), wxT("原密码不能为空!"), m_old},
        {newPassword.empty(), wxT("ID_TEXT_DEVICE_PWD_ERROR2"), wxT("新密码不能为空!"), m_new},
        {confirmation.empty(), wxT("ID_TEXT_DEVICE_PWD_ERROR3"), wxT("确认密码不能为空!"), m_confirm},
        // A mistyped new password would lock the user out of the server account.
        {confirmation != newPassword, wxT("ID_TEXT_DEVICE_PWD_ERROR5"), wxT("两次输入的新密码不一致!"), m_confirm},
    };
    for (const Check& check : checks) {
        if (check.failed) {
            Wipe(oldPassword);
            Wipe(newPassword);
            Wipe(confirmation);
            ShowMessageBox(TranslateText(check.key, check.text));
            check.edit->SetFocus();
            return;
        }
    }
    std::wstring user = WxText(CDeviceTypeMnt::Instance().GetServerUserName()).ToStdWstring();
    std::wstring oldWide = WxText(oldPassword).ToStdWstring(), newWide = WxText(newPassword).ToStdWstring();
    int result = Qx_UserChangePasswords(user.c_str(), oldWide.c_str(), newWide.c_str());
    Wipe(oldWide);
    Wipe(newWide);
    Wipe(oldPassword);
    Wipe(newPassword);
    Wipe(confirmation);
    if (result == 1) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_PWD_OK1"), wxT("修改成功")));
        if (IsModal()) EndModal(wxID_OK);
        else SetReturnCode(wxID_OK);
    } else {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_PWD_ERROR4"), wxT("密码修改失败")));
    }
}
