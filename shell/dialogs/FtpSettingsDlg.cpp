/*
 * Edits the FTP server's user, password, port and root folder, and applies them by restarting the
 * server. The constructor places the controls at fixed dialog-unit positions and fills them from
 * the settings file. OK checks the input, stops the server, writes the file, starts the server and
 * waits until it serves; a failure at any step shows a message and keeps the dialog open. Both
 * successful and cancelled endings go through one method that records the result.
 */
#include "shell/dialogs/FtpSettingsDlg.h"

#include "shell/FtpServerProcess.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/dialogs/FtpServerConfig.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dirdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {
// Runs as the wait dialog's task and turns the wait into a number: 1 when the server serves within
// kStartWaitMs (8000 ms), otherwise 0. The cancel flag and the progress object are not used here.
int32_t WaitForServerTask(intptr_t, WaitCancelFlag*, WaitProgress*) {
    return CFtpServerProcess::Instance().WaitUntilServing(CFtpSettingsDlg::kStartWaitMs) ? 1 : 0;
}
}  // namespace

CFtpSettingsDlg::CFtpSettingsDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxT("FTP"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(233, 130)));
    // Each row holds the address of the member that receives its edit, so one loop creates the
    // controls and stores them. `y` runs 10, 32, 54 and ends at 76, where the folder row goes.
    struct Row {
        int labelId, editId;
        const wxChar* key;
        const wxChar* text;
        long style;
        wxTextCtrl** edit;
    } rows[] = {
        {1783, kUserId, wxT("ID_FRDTEXT_FTPUSR"), wxT("用户名"), 0, &m_user},
        {1015, kPasswordId, wxT("ID_FRDTEXT_FTPPWD"), wxT("密码"), wxTE_PASSWORD, &m_password},
        {1109, kPortId, wxT("ID_OPTION_FTP_SETTINGS_PORT"), wxT("监听端口"), 0, &m_port},
    };
    int y = 10;
    for (const Row& r : rows) {
        new wxStaticText(this, r.labelId, TranslateLabel(r.key, r.text), ConvertDialogToPixels(wxPoint(6, y + 2)),
                         ConvertDialogToPixels(wxSize(60, 12)), wxALIGN_RIGHT);
        *r.edit = new wxTextCtrl(this, r.editId, wxString(), ConvertDialogToPixels(wxPoint(70, y)),
                                 ConvertDialogToPixels(wxSize(150, 14)), r.style);
        y += 22;
    }
    // This only filters typed characters; the range 1..65535 is checked when OK is pressed.
    m_port->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    new CCancelButton(this, kFolderButtonId, TranslateText(wxT("ID_OPTION_FTP_SETTINGS_PATH"), wxT("访问目录")),
                      ConvertDialogToPixels(wxPoint(6, y)), ConvertDialogToPixels(wxSize(60, 14)));
    m_root = new wxTextCtrl(this, kRootId, wxString(), ConvertDialogToPixels(wxPoint(70, y)),
                            ConvertDialogToPixels(wxSize(150, 14)));
    new COKButton(this, 1, TranslateText(wxT("IDOK"), wxT("确定")), ConvertDialogToPixels(wxPoint(55, 106)),
                  ConvertDialogToPixels(wxSize(50, 16)));
    new CCancelButton(this, 2, TranslateText(wxT("IDCANCEL"), wxT("取消")), ConvertDialogToPixels(wxPoint(125, 106)),
                      ConvertDialogToPixels(wxSize(50, 16)));
    // The large font replaces the shared one that the base puts on at opening.
    ApplyLargeFont();
    // The event is not skipped, so wxWidgets' default handler does not run; the transfer it would
    // do is therefore made here.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) {
        ApplyLargeFont();
        TransferDataToWindow();
    });

    wxString user, password, root;
    // The usual FTP port is preset and stays when the settings file cannot be opened, since the
    // reader then changes nothing.
    int port = 21;
    ReadFtpServerConfig(user, password, root, port);
    m_user->SetValue(user);
    m_password->SetValue(password);
    m_port->SetValue(wxString::Format(wxT("%d"), port));
    m_root->SetValue(root);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, 1);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelButton(); }, 2);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChooseFolder(); }, kFolderButtonId);
    // The dialog's own buttons use ids 1 and 2. Events with the standard ids end here without
    // Skip, because wxDialog's default handling would close the dialog past the checks and past
    // Finish.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_CANCEL);
    // OK is the default button: Enter saves through its checks.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) {
            OnOK();
            return;
        }
        // Without Skip the hook would swallow the other keys as well, and nothing could be typed
        // into the edits.
        e.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(IDCANCEL); });
}

// Maps the focus id of a failed check to its edit; an unknown id gives null, so callers test the
// result.
wxTextCtrl* CFtpSettingsDlg::Edit(int id) const {
    switch (id) {
        case kUserId: return m_user;
        case kPasswordId: return m_password;
        case kPortId: return m_port;
        case kRootId: return m_root;
        default: return nullptr;
    }
}

void CFtpSettingsDlg::OnChooseFolder() {
    wxDirDialog chooser(this, wxString(), m_root->GetValue());
    if (chooser.ShowModal() == wxID_OK) m_root->SetValue(chooser.GetPath());
}

// A waiter that was set replaces the window and its answer is taken as it is. Otherwise this
// blocks in the wait dialog's modal loop until that dialog ends.
bool CFtpSettingsDlg::WaitForServer() {
    if (m_waitStarted) return m_waitStarted();
    CWaitDlg wait(this);
    wait.SetTask(&WaitForServerTask, 0);
    return wait.ShowModal() == kWaitResultOk;
}

void CFtpSettingsDlg::OnOK() {
    FtpSettingsCheck check =
        CheckFtpSettings(m_user->GetValue(), m_password->GetValue(), m_port->GetValue(), m_root->GetValue());
    if (check.error != FtpSettingsCheck::None) {
        skin::ShowMessage(TranslateText(check.messageKey, check.messageDefault), MB_OK, this);
        if (wxTextCtrl* edit = Edit(check.focusId)) edit->SetFocus();
        return;
    }
    // Shows the root as it will be stored, for example D:\ftp as D:/ftp; it stays visible if a
    // later step fails.
    m_root->SetValue(check.root);
    StopFtpServer();
    if (!WriteFtpServerConfig(check.user, check.password, check.root, check.port)) {
        // The server goes on with the settings it had.
        StartFtpServer();
        skin::ShowMessage(TranslateText(wxT("ID_TEXT_FTP_SAVE_ERROR"), wxT("FTP设置保存失败,请检查程序目录是否可写!")),
                          MB_OK | MB_ICONERROR, this);
        return;
    }
    // A failed start skips the wait. The new settings are already on disk here, so pressing OK
    // again repeats the whole stop, write and start sequence.
    if (!StartFtpServer() || !WaitForServer()) {
        skin::ShowMessage(TranslateText(wxT("ID_TEXT_FTP_START_ERROR"),
                                        wxT("设置已保存,但FTP服务启动失败,请检查端口是否被占用、访问目录是否存在!")),
                          MB_OK | MB_ICONERROR, this);
        return;
    }
    Finish(IDOK);
}

void CFtpSettingsDlg::OnCancelButton() { Finish(IDCANCEL); }

// The result is kept even when the dialog is not modal; EndModal may be called only while a modal
// loop runs.
void CFtpSettingsDlg::Finish(int result) {
    m_endResult = result;
    if (IsModal()) EndModal(result);
}
