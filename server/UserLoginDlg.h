#pragma once
// The login page of the server window: user name and password (12 characters at
// most each) and the login button. A successful login fills the window's login
// record, sets the data cache's user and tells the window. Its end logs out.
#include "serverdata/include/ServerRecords.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>

class COKButton;
class wxTextCtrl;

class CUserLoginDlg : public CHalvorBasePage {
public:
    enum { IDD = 170, ID_USER = 1005, ID_PASSWORD = 1007, ID_LOGIN = 1001 };
    static constexpr int kMaxChars = 12;

    CUserLoginDlg(wxWindow* parent, LoginInfo* login, std::function<void()> loginDone);
    ~CUserLoginDlg() override;

    void OnLogin();

    wxTextCtrl* UserEdit() const { return m_user; }
    wxTextCtrl* PasswordEdit() const { return m_password; }

private:
    void OnPaint();

    LoginInfo* m_login;
    std::function<void()> m_loginDone;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    COKButton* m_button = nullptr;
};
