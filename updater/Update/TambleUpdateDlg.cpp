#include "updater/Update/TambleUpdateDlg.h"

#include "updater/Update/TambleUpdateRules.h"
#include "updater/Update/UpdateInstaller.h"
#include "updater/ProgramIcon.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include <sys/stat.h>
#include <unistd.h>

wxDEFINE_EVENT(EVT_INETFILE, wxThreadEvent);

namespace {
wxString FromUtf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
}  // namespace

wxString CTambleUpdateDlg::Caption() { return wxT("TambleExUpdate"); }

CTambleUpdateDlg::CTambleUpdateDlg(const TambleUpdateSettings& settings, Report report, LogEcho echo)
    : wxDialog(nullptr, 102, wxT("TambleUpdate"), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU |
                                                                                         wxCLOSE_BOX),
      m_settings(settings), m_report(std::move(report)), m_echo(std::move(echo)), m_timer(this, ID_TIMER) {
    if (const wxIconBundle icons = ProgramIconBundle(FromUtf8(m_settings.programDir)); !icons.IsEmpty())
        SetIcons(icons);
    SetClientSize(ConvertDialogToPixels(wxSize(279, 206)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    m_log = new wxListBox(this, ID_LOG, at(12, 7), size(252, 127), 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
    m_bar = new wxGauge(this, ID_BAR, 100, at(16, 139), size(251, 12), wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_hiddenBar = new wxGauge(this, ID_HIDDEN_BAR, 100, at(16, 157), size(251, 12), wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_hiddenBar->Hide();
    m_update = new wxButton(this, ID_UPDATE, wxT("Update"), at(118, 177), size(50, 14));
    m_cancel = new wxButton(this, ID_CANCEL, wxT("Cancel"), at(214, 178), size(50, 14));
    m_cancel->SetDefault();
    SetEscapeId(ID_CANCEL);
    Centre();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Start(); }, ID_UPDATE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(); }, ID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        // Files are being moved into place: stopping now could leave the folder half-updated.
        if (m_installing && e.CanVeto()) {
            e.Veto();
            return;
        }
        EndDialog();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, ID_TIMER);
    Bind(EVT_INETFILE, &CTambleUpdateDlg::OnInetFile, this);

    if (m_settings.address.empty()) {
        // Nothing to update: the program ends at once.
        CallAfter([this] { EndDialog(); });
        return;
    }
    m_timer.Start(100);
    if (m_settings.autoStart) Start();
}

CTambleUpdateDlg::~CTambleUpdateDlg() {
    m_timer.Stop();
    if (m_installer.joinable()) m_installer.join();
    // A running download is told to stop; its thread ends before the window goes.
    m_queue.RemoveAll();
}

void CTambleUpdateDlg::AddLog(const wxString& text) {
    const wxString line = FromUtf8(LogLineNow(std::string(text.utf8_str())));
    m_log->SetSelection(m_log->Append(line));
    if (m_echo) m_echo(line);
}

void CTambleUpdateDlg::EndDialog() {
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

void CTambleUpdateDlg::Start() {
    m_bar->SetValue(0);
    m_hiddenBar->SetValue(0);
    m_received = 0;
    m_expected = 0;
    const std::string staging = StagingFolder(m_settings.programDir);
    if (::access(m_settings.programDir.c_str(), W_OK) != 0)
        AddLog(wxString::Format(wxT("The program folder cannot be written by this user [%s]; "
                                    "an administrator or its owner must run the update"),
                                FromUtf8(m_settings.programDir)));
    else
        ::mkdir(staging.c_str(), 0755);
    auto* file = new CInetFile;
    file->m_address = m_settings.address;
    file->m_fileName = PackageFileName(m_settings.address);
    file->m_localPath = staging + "/" + file->m_fileName;
    file->m_kind = CInetFile::kKindUpdate;
    file->m_notify = [this](uint32_t message, uint32_t param, CInetFile* f) {
        auto* e = new wxThreadEvent(EVT_INETFILE, int(message));
        e->SetInt(int(param));
        e->SetPayload(f);
        wxQueueEvent(this, e);
    };
    m_update->Disable();
    m_queue.Add(file);
}

void CTambleUpdateDlg::OnTimer() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_inFlight >= kMaxInFlight) return;
    CInetFile* head = m_queue.GetHead();
    if (!head || head->StartCount() != 0) return;
    AddLog(wxString::Format(wxT("updating file:%s"), FromUtf8(head->m_fileName)));
    if (head->Start()) ++m_inFlight;
}

void CTambleUpdateDlg::OnInetFile(wxThreadEvent& e) {
    auto* file = e.GetPayload<CInetFile*>();
    const uint32_t param = uint32_t(e.GetInt());
    if (e.GetId() == int(WM_INETFILE_PROGRESS))
        OnProgress(param, file);
    else if (e.GetId() == int(WM_INETFILE_DONE))
        OnDone(param, file);
}

void CTambleUpdateDlg::OnProgress(uint32_t param, CInetFile* file) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_received += InetParamLow(param);
    m_expected = file->AnnouncedLength();
    if (m_expected > 0) m_bar->SetValue(ReceivedPercent(m_received, m_expected));
}

void CTambleUpdateDlg::OnDone(uint32_t param, CInetFile* file) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const uint32_t result = InetParamLow(param);
    if (result == 0) {
        StartInstall(file);
        return;
    }
    AddLog(wxString::Format(wxT("Error Info [%s]"), FromUtf8(file->ErrorInfo())));
    AddLog(wxString::Format(wxT("Failed to download file [%s], Error code [%u]"), FromUtf8(file->m_fileName),
                            unsigned(result)));
    Complete(file, false);
}

void CTambleUpdateDlg::StartInstall(CInetFile* file) {
    m_installing = true;
    m_cancel->Disable();
    if (m_installer.joinable()) m_installer.join();
    const std::string fileName = file->m_fileName;
    m_installer = std::thread([this, file, fileName] {
        CUpdateInstaller installer(m_settings.programDir, StagingFolder(m_settings.programDir));
        installer.SetArchiver(m_settings.archiver);
        const bool ok = installer.Install(fileName, [this](const std::string& line) {
            CallAfter([this, line] { AddLog(FromUtf8(line)); });
        });
        CallAfter([this, file, ok] { OnInstalled(file, ok); });
    });
}

void CTambleUpdateDlg::OnInstalled(CInetFile* file, bool ok) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_installing = false;
    m_cancel->Enable();
    Complete(file, ok);
}

void CTambleUpdateDlg::Complete(CInetFile* file, bool ok) {
    m_queue.Remove(file);
    if (m_inFlight > 0) --m_inFlight;
    if (m_queue.GetCount() == 0) {
        const wxString verdict = ok ? wxT("Updated completely") : wxT("Updated Failed");
        AddLog(verdict);
        if (m_report)
            m_report(verdict);
        else
            wxMessageBox(verdict, Caption(), wxOK, this);
        m_update->Enable();
        EndDialog();
    }
}
