#pragma once
// Changes the password of the logged-in server account.
#include "shell/widgets/HalvorBaseDlg.h"

class wxTextCtrl;

class CPwdEditDlg : public CHalvorBaseDlg {
public:
    enum { IDD = 172, ID_OLD = 1007, ID_NEW = 1009, ID_CONFIRM = 1011, ID_CANCEL = 1060, ID_CONFIRM_BUTTON = 1324 };
    explicit CPwdEditDlg(wxWindow* parent);

    void OnConfirm();
    wxTextCtrl* OldEdit() const { return m_old; }
    wxTextCtrl* NewEdit() const { return m_new; }
    wxTextCtrl* ConfirmEdit() const { return m_confirm; }

private:
    wxTextCtrl* m_old = nullptr;
    wxTextCtrl* m_new = nullptr;
    wxTextCtrl* m_confirm = nullptr;
};
