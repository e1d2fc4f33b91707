#pragma once
// The server window: the login page first, then the server main page with the
// user's name in the caption. Closing it logs out and discards the data cache, so
// every opening starts empty.
#include "serverdata/include/ServerRecords.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CUserLoginDlg;
class CMainDlg;

class COnlineDevicesMntDlg : public CHalvorBaseDlg {
public:
    enum { IDD = 187, kWidth = 800, kHeight = 600 };

    explicit COnlineDevicesMntDlg(wxWindow* parent);
    ~COnlineDevicesMntDlg() override;

    // After a successful login: the main page replaces the login page.
    void OnLoginDone();

    CUserLoginDlg* LoginPage() const { return m_loginPage; }
    CMainDlg* MainPage() const { return m_mainPage; }

private:
    LoginInfo m_login{};
    CUserLoginDlg* m_loginPage = nullptr;
    CMainDlg* m_mainPage = nullptr;
};
