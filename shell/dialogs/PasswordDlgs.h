#pragma once
// The two dialogs of the administrator password: asking for it (interface lock of
// the monitoring page) and changing it.
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/dialog.h>
#include <wx/timer.h>

struct ToolSettings;
class COKButton;
class CCancelButton;
class wxTextCtrl;

// Asks for the password. Enter or the login button checks it; a wrong one is told
// and the next attempt waits a growing pause (the window stays alive); Escape gives up.
class CPermissionValidationDlg : public wxDialog {
public:
    static constexpr int kPasswordId = 1007;
    static constexpr int kLabelId = 1015;
    static constexpr int kLoginId = 1001;

    CPermissionValidationDlg(wxWindow* parent, const ToolSettings& settings);

    void OnLogin();
    void OnEscape();
    wxTextCtrl* PasswordEdit() const { return m_password; }
    COKButton* LoginButton() const { return m_login; }
    int EndResult() const { return m_endResult; }

private:
    void Finish(int result);
    void HoldUntilAllowed();
    const ToolSettings& m_settings;
    wxTextCtrl* m_password = nullptr;
    COKButton* m_login = nullptr;
    wxTimer m_retryTimer;
    int m_endResult = 0;
};

// Changes the password: the old one must be right and the new one typed twice the
// same; the digest is written to zeph.ini at once.
class CUserPwdEditDlg : public CHalvorBaseDlg {
public:
    static constexpr int kOldId = 1007;
    static constexpr int kNewId = 1009;
    static constexpr int kConfirmId = 1011;
    static constexpr int kOkId = 1324;
    static constexpr int kCancelId = 1060;

    CUserPwdEditDlg(wxWindow* parent, ToolSettings& settings);

    void OnOK();
    void OnCancelButton();
    wxTextCtrl* Edit(int id) const;
    COKButton* OkButton() const { return m_ok; }
    int EndResult() const { return m_endResult; }

private:
    void Finish(int result);
    ToolSettings& m_settings;
    wxTextCtrl* m_old = nullptr;
    wxTextCtrl* m_new = nullptr;
    wxTextCtrl* m_confirm = nullptr;
    COKButton* m_ok = nullptr;
    CCancelButton* m_cancel = nullptr;
    wxTimer m_retryTimer;
    int m_endResult = 0;
};
