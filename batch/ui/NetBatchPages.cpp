#include "batch/ui/NetBatchPages.h"

#include "batch/ui/DeviceBatchPages.h"
#include "batch/ui/FileImportDlg.h"
#include "batch/ui/NetChooseUpgradeDlg.h"
#include "devices/NetUpgradeStatic.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

constexpr int kNetRepaintTimerId = 1002;
constexpr int kNetIdMatch = kIdMatchName;
constexpr int kNetIdStartButton = kIdStart;
constexpr int kNetIdPath = kIdFilePath;
constexpr int kNetIdChoose = kIdChooseFile;

wxString NetText(const wchar_t* key, const wchar_t* defaultText) { return TranslateText(key, wxString(defaultText)); }

bool ChooseSettingsFile(wxWindow* parent, wxString& path) {
    wxFileDialog dialog(parent, wxString(), wxString(), wxString(), wxT("Vendrix Files (*.xml)|*.xml"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    path = dialog.GetPath();
    return true;
}

bool ChooseFolder(wxWindow* parent, wxString& path) {
    wxDirDialog dialog(parent, wxString(), wxString(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    path = dialog.GetPath();
    return true;
}

}  // namespace

// ------------------------------------------------------------------ the shared page

CNetBatchPage::CNetBatchPage(wxWindow* parent, const wxString& chooseText, bool matchBox, int textMode)
    : CBatBaseDlg(parent, nullptr), m_deviceChooser(ChooseNetDevices) {
    m_devices = new CNetUpgradeStatic(this);
    m_devices->Rows().textMode = textMode;
    m_devices->notifyWindow = this;
    m_path = new wxTextCtrl(this, kNetIdPath, wxString());
    m_choose = new CCancelButton(this, kNetIdChoose, chooseText);
    if (matchBox) {
        m_match = new wxCheckBox(this, kNetIdMatch, NetText(L"ID_MATCH_DEVICE_NAME", L"匹配设备名称"));
        m_match->SetValue(true);
    }
    m_start = new COKButton(this, kNetIdStartButton, NetText(L"IDD_DLG_BAT_START", L"开始"));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChoose(); }, kNetIdChoose);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); }, kNetIdStartButton);
    // Bound after the base's row timer: these pages have no rows, only the list.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        m_devices->Refresh(false);
        if (!RunModel().IsRunning()) m_timer.Stop();
    }, kNetRepaintTimerId);
    ApplyDefaultFont();
}

CNetBatchPage::~CNetBatchPage() { m_timer.Stop(); }

void CNetBatchPage::WaitForRun() { RunModel().WaitForJobs(&CBatBaseDlg::PumpEvents); }

bool CNetBatchPage::OnPageEnter() {
    m_devices->Clear();
    EnterPage();
    m_devices->Refresh(false);
    return true;
}

bool CNetBatchPage::OnPageLeave() {
    m_timer.Stop();
    m_choose->Enable(true);
    m_start->Enable(true);
    WaitForRun();
    return true;
}

bool CNetBatchPage::ChoosePath(wxString& path) { return m_pathChooser && m_pathChooser(this, path); }

void CNetBatchPage::ShowRunning(bool running) {
    m_choose->Enable(!running);
    m_start->Enable(!running);
    if (running) m_timer.Start(100);
    m_devices->Refresh(false);
}

void CNetBatchPage::OnStart() {
    if (RunModel().IsRunning() || !PrepareStart()) return;
    DeviceRecordList chosen;
    if (!m_deviceChooser || !m_deviceChooser(this, LogPortMode(), chosen)) return;
    // The manager ends on a pool worker: the buttons come back on this thread.
    RunModel().SetRunEndedNotifier([this] { CallAfter([this] { ShowRunning(false); }); });
    StartRun(chosen);
    ShowRunning(true);
}

void CNetBatchPage::RecalcLayout() {
    if (!m_start) return;
    const wxRect band = Band();
    const int h = g_batchRowHeight, w = g_batchButtonWidth;
    const int left = band.GetLeft(), right = band.GetRight() + 1, top = band.GetTop(), bottom = band.GetBottom() + 1;
    // The choose button is at least as wide as its caption; the path gives way.
    const int chooseWidth = std::max(w - 4, m_choose->GetBestSize().x);
    const int wider = chooseWidth - (w - 4);
    Place(m_path, left + 4, top + 4, right - 2 * w - left - 16 - wider, h);
    Place(m_choose, right - 2 * w - 4 - wider, top + 4, chooseWidth, h);
    Place(m_start, right - w - 4, top + 4, w, h);
    int listTop = top + h + 8;
    if (m_match) {
        Place(m_match, left + 4, top + h + 12, (right - w - left - 16) / 2, h);
        listTop = top + 2 * h + 16;
    }
    Place(m_devices, left + 4, listTop, right - left - 8, bottom - 4 - listTop);
}

// ------------------------------------------------------------------ firmware upgrade

CNetUpgradeDlg::CNetUpgradeDlg(wxWindow* parent, CBatchJobQueue* queue)
    : CNetBatchPage(parent, NetText(L"ID_DEVICE_BATCHUPGRADE_CHOOSE", L"选择文件"), true, kListTextUpgrade),
      m_model(queue, &m_devices->Rows()) {
    SetPathChooser(ChooseFirmwareFile);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_model.matchName = m_match->GetValue(); }, kNetIdMatch);
    RecalcLayout();
}

CNetUpgradeDlg::~CNetUpgradeDlg() { WaitForRun(); }

void CNetUpgradeDlg::EnterPage() {
    m_model.AddDeviceRows(false);
    m_path->SetValue(m_model.path);
}

void CNetUpgradeDlg::OnChoose() {
    wxString file;
    if (ChoosePath(file) && m_model.AcceptChosenFile(file)) m_path->SetValue(m_model.path);
}

bool CNetUpgradeDlg::PrepareStart() {
    m_model.path = m_path->GetValue();
    m_model.matchName = m_match->GetValue();
    if (m_model.PrepareStart([this](const std::function<int()>& task) { return RunInWaitDlg(this, task); }))
        return true;
    m_start->SetFocus();
    return false;
}

void CNetUpgradeDlg::StartRun(const DeviceRecordList& chosen) { m_model.Start(chosen); }

// ------------------------------------------------------------------ settings copy

CNetConfigCopyDlg::CNetConfigCopyDlg(wxWindow* parent, CBatchJobQueue* queue)
    : CNetBatchPage(parent, NetText(L"ID_DEVICE_BATCHUPGRADE_CHOOSE", L"选择文件"), true, kListTextSave),
      m_model(queue, &m_devices->Rows()) {
    SetPathChooser(ChooseSettingsFile);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_model.matchName = m_match->GetValue(); }, kNetIdMatch);
    RecalcLayout();
}

CNetConfigCopyDlg::~CNetConfigCopyDlg() { WaitForRun(); }

void CNetConfigCopyDlg::EnterPage() {
    m_model.AddDeviceRows(false);
    m_path->SetValue(m_model.path);
}

void CNetConfigCopyDlg::OnChoose() {
    wxString file;
    if (ChoosePath(file)) {
        m_model.path = file;
        m_path->SetValue(file);
    }
}

bool CNetConfigCopyDlg::PrepareStart() {
    m_model.path = m_path->GetValue();
    m_model.matchName = m_match->GetValue();
    return m_model.PrepareStart();
}

void CNetConfigCopyDlg::StartRun(const DeviceRecordList& chosen) { m_model.Start(chosen); }

// ------------------------------------------------------------------ log download

CNetLogDownloadDlg::CNetLogDownloadDlg(wxWindow* parent, CBatchJobQueue* queue)
    : CNetBatchPage(parent, NetText(L"ID_DEVICE_LOG_PATH", L"选择日志目录"), false, kListTextSave),
      m_model(queue, &m_devices->Rows()) {
    SetPathChooser(ChooseFolder);
    RecalcLayout();
}

CNetLogDownloadDlg::~CNetLogDownloadDlg() { WaitForRun(); }

void CNetLogDownloadDlg::EnterPage() {
    m_model.AddDeviceRows(true);
    m_model.LoadPathSetting();
    m_path->SetValue(m_model.path);
}

void CNetLogDownloadDlg::OnChoose() {
    wxString folder;
    if (!ChoosePath(folder)) return;
    m_model.ChooseFolder(folder);
    m_path->SetValue(folder);
}

bool CNetLogDownloadDlg::PrepareStart() {
    m_model.path = m_path->GetValue();
    return m_model.PrepareStart();
}
