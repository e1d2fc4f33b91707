#include "batch/ui/DeviceUpgradeDlg.h"

#include "batch/KernelInfoText.h"
#include "batch/ui/FileImportDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/ProgressST.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/textctrl.h>

namespace {

// Text boxes show lines ended by "\n".
wxString ForBox(const wxString& text) {
    wxString shown = text;
    shown.Replace(wxT("\r\n"), wxT("\n"));
    return shown;
}

}  // namespace

CDeviceUpgradeDlg::CDeviceUpgradeDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxT("Dialog"), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE),
      m_timer(this, kTimerId),
      m_chooser(ChooseFirmwareFile) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(300, 214)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    m_path = new wxTextCtrl(this, kPathId, wxString(), at(7, 8), size(206, 14));
    m_choose = new COKButton(this, kChooseId, wxT("选择文件"), at(219, 7), size(74, 16));
    m_infoText = new wxTextCtrl(this, kInfoTextId, wxString(), at(7, 28), size(286, 52),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    m_progressText = new wxTextCtrl(this, kProgressTextId, wxString(), at(7, 84), size(286, 92),
                                    wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    m_bar = new CProgressST(this, kBarId, at(7, 179), size(286, 8));
    m_bar->SetRange(0, 100);
    m_bar->SetStep(10);
    m_update = new COKButton(this, kUpdateId, wxT("更新固件"), at(68, 192), size(74, 16));
    m_exit = new CCancelButton(this, kExitId, wxT("退出"), at(158, 192), size(74, 16));

    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInit(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChooseFile(); }, kChooseId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdate(); }, kUpdateId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kExitId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, kTimerId);
    // The window's close box is a Cancel too: refused while the worker runs.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (m_model.IsRunning() && e.CanVeto()) {
            e.Veto();
            return;
        }
        EndIfIdle(wxID_CANCEL);
    });
}

CDeviceUpgradeDlg::~CDeviceUpgradeDlg() { m_timer.Stop(); }

void CDeviceUpgradeDlg::OnInit() {
    if (m_initialised) return;
    m_initialised = true;
    ApplyLargeFont();
    SetTitle(TranslateText(wxT("ID_DEVICE_UPGRADE_CAPTION"), wxT("固件升级")));
    m_choose->SetLabel(TranslateText(wxT("ID_DEVICE_UPGRADE_CHOOSE"), wxT("选择文件")));
    m_update->SetLabel(TranslateText(wxT("ID_DEVICE_UPGRADE_UPDATE"), wxT("更新固件")));
    m_exit->SetLabel(TranslateText(wxT("ID_DEVICE_UPGRADE_EXIT"), wxT("退出")));
    m_infoText->SetValue(ForBox(m_model.InformationText()));
    m_path->SetValue(m_model.path);
    m_bar->SetRange(CDeviceUpgradeModel::kBarLower, CDeviceUpgradeModel::kBarUpper);
    m_bar->SetPos(0);
    EnableControls(true);
    m_bar->Hide();
}

void CDeviceUpgradeDlg::EnableControls(bool on) {
    m_path->Enable(on);
    m_exit->Enable(on);
    m_choose->Enable(on);
    m_update->Enable(on);
}

void CDeviceUpgradeDlg::OnChooseFile() {
    wxString file;
    if (!m_chooser || !m_chooser(this, file)) return;
    m_model.path = m_path->GetValue();
    if (m_model.AcceptChosenFile(file)) {
        m_path->SetValue(m_model.path);
    } else {
        m_update->SetFocus();
    }
}

void CDeviceUpgradeDlg::OnUpdate() {
    if (m_model.IsRunning()) return;
    m_model.path = m_path->GetValue();
    m_progressText->Clear();
    auto unpack = [this](const std::function<int()>& task) { return RunInWaitDlg(this, task); };
    if (m_model.CheckAndStart(unpack) != CDeviceUpgradeModel::Check::Started) {
        m_update->SetFocus();
        return;
    }
    m_bar->SetPos(CDeviceUpgradeModel::kBarLower);
    EnableControls(false);
    m_bar->Show();
    m_timer.Start(kTimerMs);
}

void CDeviceUpgradeDlg::OnTimer() {
    const CDeviceUpgradeModel::Tick tick = m_model.OnTimer();
    if (tick.textChanged) m_progressText->SetValue(ForBox(tick.progressText));
    m_bar->SetPos(tick.barPosition);
    if (!tick.finished) return;
    m_progressText->AppendText(ForBox(tick.verdict));
    m_timer.Stop();
    EnableControls(true);
    m_bar->Hide();
}

void CDeviceUpgradeDlg::EndIfIdle(int result) {
    if (m_model.IsRunning()) return;
    m_timer.Stop();
    if (IsModal()) EndModal(result);
    else Hide();
}

void CDeviceUpgradeDlg::OnOK() { EndIfIdle(wxID_OK); }

void CDeviceUpgradeDlg::OnCancel() { EndIfIdle(wxID_CANCEL); }

int RunDeviceUpgradeDlg(wxWindow* parent, DeviceRecord* record, const wxString& informationText,
                        const wxString& compareName) {
    CDeviceUpgradeDlg dlg(parent);
    dlg.Model().SetDevice(record);
    dlg.Model().SetInformationText(informationText);
    dlg.Model().SetCompareName(compareName);
    dlg.ShowModal();
    return dlg.Model().DeviceOpened();
}
