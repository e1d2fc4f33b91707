#include "server/OnlineDevicesMntDlg.h"

#include "server/DeviceTypeMnt.h"
#include "server/MainDlg.h"
#include "server/ServerText.h"
#include "server/UserLoginDlg.h"
#include "server/update/RemoteDeviceInfoMnt.h"
#include "shell/LanguageXmlInfo.h"

#include <wx/display.h>

COnlineDevicesMntDlg::COnlineDevicesMntDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, IDD, wxT("用户登录"), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX) {
    SetAutoRelayout(false);
    wxRect area = wxDisplay(0u).GetClientArea();
    SetSize((area.width - kWidth) / 2 + area.x, (area.height - kHeight) / 2 + area.y, kWidth, kHeight);
    m_loginPage = new CUserLoginDlg(this, &m_login, [this] { OnLoginDone(); });
    m_loginPage->SetSize(GetClientSize());
    m_loginPage->Show();
}

COnlineDevicesMntDlg::~COnlineDevicesMntDlg() {
    if (m_mainPage) m_mainPage->Destroy();
    m_mainPage = nullptr;
    // The login page logs out as it goes.
    delete m_loginPage;
    m_loginPage = nullptr;
    CDeviceTypeMnt::DeleteInstance();
    CRemoteDeviceInfoMnt::DeleteInstance();
}

void COnlineDevicesMntDlg::OnLoginDone() {
    m_loginPage->Hide();
    m_mainPage = new CMainDlg(this);
    m_mainPage->SetSize(GetClientSize());
    m_mainPage->LayoutPages();
    m_mainPage->Show();
    SetTitle(wxString::Format(wxT("%s:%s"), TranslateText(wxT("ID_TEXT_DEVICE_currentuser"), wxT("当前用户")),
                              WxText(CDeviceTypeMnt::Instance().GetServerUserName())));
}
