/*
 * Draws the login page and turns the two typed texts into a server session. OnLogin trims and
 * checks both texts, passes them to Qx_Login with the window's login record, and on success copies
 * the user type and name from that record into the shared CDeviceTypeMnt cache before calling the
 * window back. A refused attempt shows a message and leaves the page open for another try. The
 * record is held by plain pointer, so it must stay alive as long as the page can log in.
 */
#include "server/UserLoginDlg.h"

#include "server/DeviceTypeMnt.h"
#include "server/ServerPageRules.h"
#include "server/ServerText.h"
#include "serverdata/include/QxData.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/textctrl.h>

namespace {
// The origin of the login box on the page.
constexpr int kBoxX = 450, kBoxY = 120;
}  // namespace

CUserLoginDlg::CUserLoginDlg(wxWindow* parent, LoginInfo* login, std::function<void()> loginDone)
    : CHalvorBasePage(parent, IDD), m_login(login), m_loginDone(std::move(loginDone)) {
    // wxAutoBufferedPaintDC requires this background style; OnPaint then has to fill the whole
    // background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Positions are offsets from the box origin, here 450 + 72 = 522 and 120 + 101 = 221, so
    // moving the box moves its fields and its picture together. The creation order of the controls
    // is also their tab order.
    m_user = new wxTextCtrl(this, ID_USER, wxString(), wxPoint(kBoxX + 72, kBoxY + 101), wxSize(206, 38));
    m_password = new wxTextCtrl(this, ID_PASSWORD, wxString(), wxPoint(kBoxX + 72, kBoxY + 163), wxSize(206, 39),
                                wxTE_PASSWORD);
    m_user->SetMaxLength(kMaxChars);
    m_password->SetMaxLength(kMaxChars);
    m_button = new COKButton(this, ID_LOGIN, TranslateText(wxT("ID_SERVER_LOGIN_BUTTON"), wxT("登录")),
                             wxPoint(kBoxX + 72, kBoxY + 235), wxSize(206, 40));
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLogin(); });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
}

// Leaving the page is leaving the server: the session is forgotten.
CUserLoginDlg::~CUserLoginDlg() { Qx_Logout(); }

void CUserLoginDlg::OnPaint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // The page's pictures, each drawn only when the program's images hold it.
    auto picture = [](const wchar_t* name) { return skin::Picture(name); };
    wxRect client = GetClientRect();
    // The size test keeps both arguments of Scale above zero when the window is very small. A
    // client area of 1000 by 700 gives a picture of 998 by 480.
    if (wxImage bk = picture(L"bk.png"); bk.IsOk() && client.width > 2 && client.height > 220)
        dc.DrawBitmap(wxBitmap(bk.Scale(client.width - 2, client.height - 220)), client.x, client.y + 100, true);
    if (wxImage welcome = picture(L"welcome.png"); welcome.IsOk())
        dc.DrawBitmap(wxBitmap(welcome), client.x + 10, client.y + 100, true);
    if (wxImage login = picture(L"login.png"); login.IsOk()) dc.DrawBitmap(wxBitmap(login), kBoxX, kBoxY, true);
    if (wxImage logo = picture(L"logo.png"); logo.IsOk())
        dc.DrawBitmap(wxBitmap(logo), client.GetRight() - logo.GetWidth() - 20, client.y + 10, true);
}

void CUserLoginDlg::OnLogin() {
    std::u16string user = serverpages::Trimmed(U16Text(m_user->GetValue()));
    std::u16string password = serverpages::Trimmed(U16Text(m_password->GetValue()));
    if (user.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_USER_NAME_EMPTY"), wxT("用户名不能为空!")));
        m_user->SetFocus();
        return;
    }
    if (password.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_USER_PWD_EMPTY"), wxT("密码不能为空!")));
        m_password->SetFocus();
        return;
    }
    std::wstring wideUser = WxText(user).ToStdWstring(), widePassword = WxText(password).ToStdWstring();
    // Only 1 counts as a login; every other result ends in the same message below.
    int result = Qx_Login(wideUser.c_str(), widePassword.c_str(), m_login);
    // The password lives no longer than the call needs it.
    std::fill(widePassword.begin(), widePassword.end(), L'\0');
    std::fill(password.begin(), password.end(), u'\0');
    if (result != 1) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_USER_ERROR1"), wxT("用户名或密码错误!")));
        return;
    }
    CDeviceTypeMnt& cache = CDeviceTypeMnt::Instance();
    // The cache is set before the callback runs, so whatever the window starts from there already
    // finds the new user in it.
    cache.SetUserType(m_login->usertype);
    cache.SetServerUserName(FieldText(m_login->user));
    if (m_loginDone) m_loginDone();
}
