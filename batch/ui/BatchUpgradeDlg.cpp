#include "batch/ui/BatchUpgradeDlg.h"

#include "batch/ui/FileImportDlg.h"
#include "devices/NetUpgradeStatic.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

constexpr int kRepaintTimerId = 1002;
constexpr int kIdMatch = 1162;
constexpr int kIdStartButton = 1321;
constexpr int kIdPath = 1097;
constexpr int kIdChoose = 1095;

wxString Text(const wchar_t* key, const wchar_t* defaultText) { return TranslateText(key, wxString(defaultText)); }

}  // namespace

CBatchUpgradeDlg::CBatchUpgradeDlg(wxWindow* parent, CBatchJobQueue* queue)
    : CBatBaseDlg(parent, nullptr),
      m_devices(new CNetUpgradeStatic(this)),
      m_upgrade(queue, &m_devices->Rows()),
      m_chooser(ChooseFirmwareFile) {
    m_path = new wxTextCtrl(this, kIdPath, wxString());
    m_choose = new CCancelButton(this, kIdChoose, Text(L"ID_DEVICE_BATCHUPGRADE_CHOOSE", L"选择文件"));
    m_match = new wxCheckBox(this, kIdMatch, Text(L"ID_MATCH_DEVICE_NAME", L"匹配设备名称"));
    m_match->SetValue(true);
    m_start = new COKButton(this, kIdStartButton, Text(L"IDD_DLG_BAT_START", L"开始"));
    m_devices->notifyWindow = this;
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChooseFile(); }, kIdChoose);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); }, kIdStartButton);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_upgrade.matchName = m_match->GetValue(); }, kIdMatch);
    // Bound after the base's row timer: this page has no rows, only the list.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_devices->Refresh(false); }, kRepaintTimerId);
    Bind(wxEVT_PRIVATE_MESSAGE, &CBatchUpgradeDlg::OnPrivateMessage, this);
    ApplyDefaultFont();
    RecalcLayout();
}

CBatchUpgradeDlg::~CBatchUpgradeDlg() { StopRun(); }

bool CBatchUpgradeDlg::OnPageEnter() {
    m_devices->Clear();
    m_upgrade.RefreshDeviceList();
    m_devices->Refresh(false);
    m_path->SetValue(m_upgrade.path);
    return true;
}

bool CBatchUpgradeDlg::OnPageLeave() {
    StopRun();
    return true;
}

int CBatchUpgradeDlg::OnDeviceArrived(const DeviceNotice&) {
    PostPrivateMessage(this, kMsgWakeEnumeration, 0, 1);
    return 0;
}

void CBatchUpgradeDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() == kMsgWakeEnumeration) {
        m_upgrade.OnWakeEnumeration(e.GetLParam() == 1);
        return;
    }
    e.Skip();
}

void CBatchUpgradeDlg::OnChooseFile() {
    wxString file;
    if (!m_chooser || !m_chooser(this, file)) return;
    if (m_upgrade.AcceptChosenFile(file)) m_path->SetValue(m_upgrade.path);
}

void CBatchUpgradeDlg::ShowRunning(bool running) {
    SetStartText(m_start, running);
    m_choose->Enable(!running);
    if (running) {
        m_timer.Start(100);
    } else {
        m_timer.Stop();
        m_devices->Refresh(false);
    }
}

void CBatchUpgradeDlg::OnStart() {
    if (m_upgrade.IsRunning()) {
        StopRun();
        return;
    }
    m_upgrade.path = m_path->GetValue();
    m_upgrade.matchName = m_match->GetValue();
    auto unpack = [this](const std::function<int()>& task) { return RunInWaitDlg(this, task); };
    if (m_upgrade.OnStart(unpack, &CBatBaseDlg::PumpEvents) == CBatchUpgradeModel::StartResult::Started) {
        ShowRunning(true);
    } else {
        SetStartText(m_start, false);
    }
}

void CBatchUpgradeDlg::StopRun() {
    m_upgrade.StopRun(&CBatBaseDlg::PumpEvents);
    if (m_start) ShowRunning(false);
}

void CBatchUpgradeDlg::RecalcLayout() {
    if (!m_start) return;
    const wxRect band = Band();
    const int R = g_batchRowHeight, B = g_batchButtonWidth;
    const int left = band.GetLeft(), right = band.GetRight() + 1, top = band.GetTop(), bottom = band.GetBottom() + 1;
    const int w = band.width;
    Place(m_path, left + 4, top + 4, w - 2 * B - 16, R);
    Place(m_choose, right - 2 * B - 4, top + 4, B - 4, R);
    Place(m_start, right - B - 4, top + 4, B, R);
    Place(m_match, left + 4, top + R + 12, (w - B - 16) / 2, R);
    Place(m_devices, left + 4, top + 2 * R + 16, right - left - 8, bottom - 4 - (top + 2 * R + 16));
}
