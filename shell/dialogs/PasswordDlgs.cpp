/*
 * Asks for the user password in one dialog and changes it in the other, both checking against the
 * digest in the settings. The two share one CPasswordThrottle: a wrong password is recorded there,
 * and while its pause lasts the confirming button of either dialog is held disabled. A one-shot
 * timer in each dialog looks again when the pause should be over. Every way out goes through
 * Finish, which stops that timer before the modal loop ends. A new digest stays in the settings
 * only if it could also be written to the file.
 */
#include "shell/dialogs/PasswordDlgs.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/ToolSettings.h"
#include "shell/UiServices.h"
#include "shell/dialogs/PasswordRules.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {
bool IsEnterKey(int key) { return key == WXK_RETURN || key == WXK_NUMPAD_ENTER; }

// Keeps `button` disabled while the pause after a wrong password lasts.
void HoldButton(wxWindow* button, wxTimer& timer) {
    // The timer handlers call this function again, so if some time is still left when the timer
    // fires, another one-shot is started. The button is enabled only once the throttle itself
    // reports zero.
    uint32_t remaining = CPasswordThrottle::Shared().RemainingMs();
    if (remaining == 0) {
        button->Enable();
        return;
    }
    button->Disable();
    timer.StartOnce(static_cast<int>(remaining));
}
}  // namespace

CPermissionValidationDlg::CPermissionValidationDlg(wxWindow* parent, const ToolSettings& settings)
    : wxDialog(parent, wxID_ANY, TranslateText(wxT("ID_TEXT_VALIDATION_TEXT"), wxT("权限验证"))),
      m_settings(settings) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(239, 81)));
    SetBackgroundColour(wxColour(240, 240, 240));
    new wxStaticText(this, kLabelId, TranslateText(wxT("ID_FRDTEXT_FTPPWD"), wxT("密码")),
                     ConvertDialogToPixels(wxPoint(10, 22)), ConvertDialogToPixels(wxSize(50, 12)), wxALIGN_RIGHT);
    m_password = new wxTextCtrl(this, kPasswordId, wxString(), ConvertDialogToPixels(wxPoint(66, 20)),
                                ConvertDialogToPixels(wxSize(150, 14)), wxTE_PASSWORD);
    m_login = new COKButton(this, kLoginId, TranslateText(wxT("ID_TEXT_LOGIN_TEXT"), wxT("登录")),
                            ConvertDialogToPixels(wxPoint(90, 50)), ConvertDialogToPixels(wxSize(60, 16)));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLogin(); }, kLoginId);
    // The framework's own OK does nothing; Enter reaches the login button.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (IsEnterKey(e.GetKeyCode())) {
            // Enter does not pass through the button, so its disabled state has to be checked
            // here. The key is consumed in both cases and never reaches the framework's default
            // action.
            if (m_login->IsEnabled()) OnLogin();
            return;
        }
        if (e.GetKeyCode() == WXK_ESCAPE) {
            OnEscape();
            return;
        }
        e.Skip();
    });
    // Replaces the framework's close handling, so the close box stops the timer and sets the
    // result just as Escape does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(IDCANCEL); });
    // The timer has no owner window and sends its events to itself, which is why the handler is
    // bound on the timer and not on the dialog.
    m_retryTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HoldUntilAllowed(); });
    // The throttle outlives the dialog, so one that is opened during a pause must start with its
    // button disabled. Closing and reopening does not shorten the wait.
    HoldUntilAllowed();
    m_password->SetFocus();
}

void CPermissionValidationDlg::HoldUntilAllowed() { HoldButton(m_login, m_retryTimer); }

void CPermissionValidationDlg::OnLogin() {
    CPasswordThrottle& throttle = CPasswordThrottle::Shared();
    // Checks the throttle itself and not the button, so a call from any path is ignored during the
    // pause, before the password is compared.
    if (throttle.RemainingMs() > 0) return;
    if (PasswordMatches(m_password->GetValue(), m_settings.userPasswordDigest)) {
        throttle.RecordSuccess();
        Finish(IDOK);
        return;
    }
    // Recorded before HoldUntilAllowed, which reads the remaining time; in the other order the
    // button would stay enabled after this failure.
    throttle.RecordFailure();
    skin::ShowMessage(TranslateText(wxT("ID_TEXT_DEVICE_USER_ERROR21"), wxT("密码错误!")), MB_OK, this);
    m_password->SetFocus();
    HoldUntilAllowed();
}

void CPermissionValidationDlg::OnEscape() { Finish(IDCANCEL); }

void CPermissionValidationDlg::Finish(int result) {
    // The retry timer would otherwise still fire and work on the button of a dialog that has
    // ended.
    m_retryTimer.Stop();
    m_endResult = result;
    if (IsModal()) EndModal(result);
}

namespace {
// Labels in front of edits: when the font makes a label wider than its column, the
// column grows to it and the edits and the dialog move with it.
void FitLabelColumn(wxWindow* dialog, const std::vector<wxWindow*>& labels, const std::vector<wxWindow*>& edits) {
    int need = 0;
    for (wxWindow* label : labels) need = std::max(need, label->GetBestSize().x);
    // The first label stands for the whole column, so all labels must have been created with the
    // same width. With a column of 80 and a widest label of 95, labels widen by 15, edits move
    // right by 15 and the dialog gains 15.
    const int grow = need - labels.front()->GetSize().x;
    // The column never shrinks. This also makes a repeated call with the same font harmless: the
    // labels already have the needed width, so nothing moves twice.
    if (grow <= 0) return;
    for (wxWindow* label : labels) label->SetSize(label->GetSize().x + grow, label->GetSize().y);
    for (wxWindow* edit : edits) edit->Move(edit->GetPosition().x + grow, edit->GetPosition().y);
    dialog->SetClientSize(dialog->GetClientSize().x + grow, dialog->GetClientSize().y);
}
}  // namespace

CUserPwdEditDlg::CUserPwdEditDlg(wxWindow* parent, ToolSettings& settings)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("ID_TEXT_DEVICE_PWD_EDT"), wxT("密码修改")),
                     wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_settings(settings) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(235, 120)));
    // Each row carries the address of the member that receives its edit, so the loop below fills
    // m_old, m_new and m_confirm. A new row also needs its edit in the edits list further down, or
    // it will not move with the column.
    struct Row {
        int labelId, editId;
        const wxChar* key;
        const wxChar* text;
        wxTextCtrl** edit;
    } rows[] = {
        {1015, kOldId, wxT("ID_TEXT_USER_PWD_1"), wxT("原密码"), &m_old},
        {1017, kNewId, wxT("ID_TEXT_USER_PWD_2"), wxT("新密码"), &m_new},
        {1019, kConfirmId, wxT("ID_TEXT_USER_PWD_3"), wxT("确认密码"), &m_confirm},
    };
    // Counted in dialog units: the rows lie at 12, 34 and 56, above the buttons at 96. Each label
    // sits 2 lower than its edit to line up with the text.
    int y = 12;
    for (const Row& r : rows) {
        new wxStaticText(this, r.labelId, TranslateText(r.key, r.text), ConvertDialogToPixels(wxPoint(8, y + 2)),
                         ConvertDialogToPixels(wxSize(60, 12)), wxALIGN_RIGHT);
        *r.edit = new wxTextCtrl(this, r.editId, wxString(), ConvertDialogToPixels(wxPoint(74, y)),
                                 ConvertDialogToPixels(wxSize(140, 14)), wxTE_PASSWORD);
        y += 22;
    }
    m_ok = new COKButton(this, kOkId, TranslateText(wxT("IDOK"), wxT("确定")), ConvertDialogToPixels(wxPoint(60, 96)),
                         ConvertDialogToPixels(wxSize(50, 16)));
    m_cancel = new CCancelButton(this, kCancelId, TranslateText(wxT("IDCANCEL"), wxT("取消")),
                                 ConvertDialogToPixels(wxPoint(125, 96)), ConvertDialogToPixels(wxSize(50, 16)));
    // The large font replaces the shared one that the base puts on at opening;
    // the label column then takes the width of its longest label.
    std::vector<wxWindow*> labels, edits{m_old, m_new, m_confirm};
    for (const Row& r : rows) labels.push_back(FindWindow(r.labelId));
    // Captures the two lists by value, because the init handler runs after the constructor's
    // locals are gone.
    auto applyFont = [this, labels, edits] {
        ApplyLargeFont();
        FitLabelColumn(this, labels, edits);
    };
    applyFont();
    // Does not Skip, so handlers bound earlier and the framework's default do not run and cannot
    // replace the font again. The default would have called TransferDataToWindow, so it is called
    // here instead.
    Bind(wxEVT_INIT_DIALOG, [this, applyFont](wxInitDialogEvent&) {
        applyFont();
        TransferDataToWindow();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kOkId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelButton(); }, kCancelId);
    // The dialog's buttons have ids of their own. These empty handlers keep the stock ids from
    // closing it without going through Finish.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_CANCEL);
    // Enter reaches the OK button, the dialog's default; Escape is the base's.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (IsEnterKey(e.GetKeyCode())) {
            if (m_ok->IsEnabled()) OnOK();
            return;
        }
        e.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(IDCANCEL); });
    m_retryTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HoldButton(m_ok, m_retryTimer); });
    HoldButton(m_ok, m_retryTimer);
}

wxTextCtrl* CUserPwdEditDlg::Edit(int id) const {
    // Turns the focus id of a failed check into a control. An id that belongs to no edit gives
    // null, and the caller then leaves the focus where it is.
    switch (id) {
        case kOldId: return m_old;
        case kNewId: return m_new;
        case kConfirmId: return m_confirm;
        default: return nullptr;
    }
}

void CUserPwdEditDlg::OnOK() {
    CPasswordThrottle& throttle = CPasswordThrottle::Shared();
    if (throttle.RemainingMs() > 0) return;
    PasswordChangeCheck check = CheckPasswordChange(m_old->GetValue(), m_new->GetValue(), m_confirm->GetValue(),
                                                    m_settings.userPasswordDigest);
    if (check.error != PasswordChangeCheck::None) {
        // Only a wrong old password counts as a failed attempt. Other errors, which concern the
        // new entries, start no pause.
        if (check.error == PasswordChangeCheck::OldWrong) throttle.RecordFailure();
        skin::ShowMessage(TranslateText(check.messageKey, check.messageDefault), MB_OK, this);
        if (wxTextCtrl* edit = Edit(check.focusId)) edit->SetFocus();
        // Needed after every error, but it disables the button only if the throttle reports time
        // left; otherwise the user can correct the entry at once.
        HoldButton(m_ok, m_retryTimer);
        return;
    }
    throttle.RecordSuccess();
    // SaveUserSettings writes from the record, so the new digest has to be put in before the call.
    // The old one is kept to go back to if the write fails.
    wxString previous = m_settings.userPasswordDigest;
    m_settings.userPasswordDigest = check.newDigest;
    if (!SaveUserSettings(m_settings)) {
        // Nothing changed unless zeph.ini holds the new digest.
        m_settings.userPasswordDigest = previous;
        skin::ShowMessage(TranslateText(wxT("ID_TEXT_DEVICE_PWD_SAVE_ERROR"), wxT("密码保存失败,请检查设置文件是否可写!")),
                          MB_OK | MB_ICONERROR, this);
        // The dialog stays open with its entries, so OK can be tried again once the file is
        // writable.
        return;
    }
    skin::ShowMessage(TranslateText(wxT("ID_TEXT_DEVICE_PWD_OK1"), wxT("修改成功")), MB_OK, this);
    Finish(IDOK);
}

void CUserPwdEditDlg::OnCancelButton() { Finish(IDCANCEL); }

void CUserPwdEditDlg::Finish(int result) {
    m_retryTimer.Stop();
    // Stored even without a modal run, where EndModal must not be called.
    m_endResult = result;
    if (IsModal()) EndModal(result);
}
