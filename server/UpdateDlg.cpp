#include "server/UpdateDlg.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/Globals.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/ProgressST.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

wxString Filled(wxString text, const wxString& placeholder, const wxString& value) {
    text.Replace(placeholder, value);
    return text;
}

}  // namespace

CUpdateDlg::CUpdateDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, IDD, TranslateText(wxT("IDS_TOOLBAR_CHECK_UPDATE"), wxT("检查更新")), wxDefaultPosition,
                     wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_busyTimer(this, ID_BUSY_TIMER) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(248, 150)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    m_accept = new COKButton(this, ID_ACCEPT, TranslateText(wxT("IDD_DLG_UPDATE"), wxT("升级版本")), at(90, 105),
                             size(71, 21));
    m_versionCaption = new wxStaticText(this, ID_VERSION_CAPTION,
                                        TranslateText(wxT("IDD_DLG_UPDATE_CURRENT_SOFT_VER"), wxT("软件版本:")),
                                        at(7, 19), size(105, 38), wxALIGN_LEFT | wxST_NO_AUTORESIZE);
    m_versionValue = new wxStaticText(this, ID_VERSION, wxT("Static"), at(129, 19), size(112, 22),
                                      wxALIGN_LEFT | wxST_NO_AUTORESIZE);
    wxImage badge = skin::ResourceBitmap(4346);
    m_badge = new wxStaticBitmap(this, ID_BADGE, badge.IsOk() ? wxBitmap(badge) : wxBitmap(), at(136, 4),
                                 size(37, 12));
    m_notice = new CLabel(this, ID_NOTICE, TranslateText(wxT("IDD_DLG_UPDATE_SERVER_SOFT_VER"), wxT("已经是最新版本!")),
                          at(7, 70), size(234, 22), wxALIGN_CENTRE_HORIZONTAL);
    m_notice->SetBackgroundColor(wxColour(0xF0, 0xF0, 0xF0));
    m_busy = new CProgressST(this, ID_BUSY, at(7, 131), size(234, 12));

    m_versionText = wxT("V") + FormatProgramVersion();
    m_versionValue->SetLabel(m_versionText);
    m_notice->Hide();
    m_accept->Hide();
    m_badge->Hide();
    m_busy->SetRange(0, 1000);
    m_busy->SetPos(0);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, ID_ACCEPT);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnBusyTimer(); }, ID_BUSY_TIMER);
    // The check cannot be abandoned half-way: the window stays until it has its answer.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (m_checking && e.CanVeto()) {
            e.Veto();
            return;
        }
        if (IsModal())
            EndModal(IDCANCEL);
        else
            Hide();
    });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        e.Skip();
        // After the base dialog's font pass, which this dialog replaces with its own fonts.
        CallAfter([this] {
            const wxFont large = skin::LargeFont();
            for (wxWindow* w : {static_cast<wxWindow*>(m_versionValue), static_cast<wxWindow*>(m_versionCaption),
                                static_cast<wxWindow*>(m_accept), static_cast<wxWindow*>(m_notice)})
                w->SetFont(large);
            m_notice->SetTextColor(wxColour(0xFF, 0, 0));
            StartCheck();
        });
    });
    CentreOnParent();
}

CUpdateDlg::~CUpdateDlg() {
    m_busyTimer.Stop();
    m_stop.store(true);
    if (m_checkThread.joinable()) m_checkThread.join();
}

void CUpdateDlg::StartCheck() {
    if (m_started) return;
    m_started = true;
    m_checking = true;
    EnableControls(false);
    const wxString parameter = UpdateVersionParameter(FormatProgramVersion());
    const std::vector<std::string> addresses = UpdateServerBaseAddresses();
    m_checkThread = std::thread([this, parameter, addresses] {
        const UpdateOffer offer = EvaluateUpdateReply(FetchUpdateReply(addresses, parameter, &m_stop));
        // The window is changed on its own thread; it outlives this thread (its
        // destructor waits), so the call can never reach a window that is gone.
        CallAfter([this, offer] { ApplyResult(offer); });
    });
    m_busyTimer.Start(50);
}

void CUpdateDlg::OnBusyTimer() {
    int pos = m_busy->GetPos() + 40;
    if (pos > 1000) pos = 0;
    m_busy->SetPos(pos);
}

void CUpdateDlg::ApplyResult(const UpdateOffer& offer) {
    m_busyTimer.Stop();
    m_busy->Hide();
    if (!offer.offered) {
        // No server to ask is not the same as nothing newer: the notice says which.
        if (!offer.serverReached)
            m_notice->SetLabel(TranslateText(wxT("IDD_DLG_UPDATE_SERVER_UNREACHABLE"), wxT("无法连接更新服务器!")));
        m_notice->Show();
    } else {
        m_versionText = offer.version;
        m_packageAddress = offer.address;
        m_accept->Show();
        m_badge->Show();
        m_versionValue->SetLabel(offer.version);
    }
    m_checking = false;
    EnableControls(true);
}

void CUpdateDlg::EnableControls(bool enable) {
    for (wxWindow* child : GetChildren()) child->Enable(enable);
}

void CUpdateDlg::Accept() {
    if (m_packageAddress.empty()) return;
    const wxString folder = ProgramFolder();
    const UpdaterCommand command = MakeUpdaterCommand(folder, m_packageAddress);
    const wxString program = wxString::FromUTF8(command.program);
    switch (StartUpdater(folder, m_packageAddress)) {
    case UpdaterStart::Started:
        if (IsModal())
            EndModal(IDOK);
        else
            SetReturnCode(IDOK);
        return;
    case UpdaterStart::FolderNotWritable:
        ShowMessageBox(Filled(TranslateText(wxT("ID_UPDATE_FOLDER_NOT_WRITABLE"),
                                            wxT("当前用户无法写入程序文件夹 {folder},无法安装更新。请由管理员或该文件夹的所有者安装更新。")),
                              wxT("{folder}"), folder),
                       MB_OK | MB_ICONWARNING);
        return;
    case UpdaterStart::Missing:
        ShowMessageBox(Filled(TranslateText(wxT("ID_UPDATE_UPDATER_MISSING"), wxT("程序文件夹中没有更新程序 {program}。")),
                              wxT("{program}"), program),
                       MB_OK | MB_ICONERROR);
        return;
    case UpdaterStart::Failed:
        ShowMessageBox(Filled(TranslateText(wxT("ID_UPDATE_START_FAILED"), wxT("无法启动更新程序 {program}。")),
                              wxT("{program}"), program),
                       MB_OK | MB_ICONERROR);
        return;
    }
}

int RunUpdateCheck(wxWindow* parent) {
    CUpdateDlg dlg(parent);
    return dlg.ShowModal() == IDOK ? IDOK : IDCANCEL;
}
