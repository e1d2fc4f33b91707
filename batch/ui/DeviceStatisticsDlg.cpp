#include "batch/ui/DeviceStatisticsDlg.h"

#include "batch/ui/DeviceStatisticsHistoryViewDlg.h"
#include "connection/DeviceInfo.h"
#include "devices/DeviceStatistics.h"
#include "imaging/ui/ImageOptDlg.h"
#include "platform/FileUtil.h"
#include "shell/ToolSettings.h"
#include "shell/widgets/PrivateMessages.h"

namespace {

std::function<int(wxDialog&)>& DialogRunner() {
    static std::function<int(wxDialog&)> runner = [](wxDialog& d) { return d.ShowModal(); };
    return runner;
}

}  // namespace

void CDeviceStatisticsDlg::SetDialogRunner(std::function<int(wxDialog&)> runner) {
    DialogRunner() = runner ? std::move(runner) : [](wxDialog& d) { return d.ShowModal(); };
}

CDeviceStatisticsDlg::CDeviceStatisticsDlg(wxWindow* parent) : CHalvorBasePage(parent, kTemplate) {
    m_statistics = new CDeviceStatistics(this, ID_STATISTICS);
    CImageOptDlg::Setup setup;
    setup.command = &m_reader.Command();
    setup.statisticsMode = true;
    m_panel = new CImageOptDlg(this, setup);
    m_panel->Show();
    m_panelReady = true;

    ToolSettings settings;
    LoadToolSettings(settings);
    m_reader.SetLogInterval(settings.statAutoSaveInterval);
    CDeviceStatisticsReader::Hooks hooks;
    hooks.panelReady = [this] { return m_panelReady.load(); };
    hooks.panelStep = [this] { m_panel->PollDevice(); };
    hooks.sessionOpened = [this] {
        m_panel->SetLiveFlag(false);
        m_panel->ApplySessionInfo();
        // The device's pictures show as soon as it is connected, without Play.
        m_panel->StartReceiving();
    };
    hooks.sessionEnding = [this] {
        m_panel->StopScanMonitor();
        CImageOptDlg* panel = m_panel;
        panel->CallAfter([panel] { panel->StopPreview(); });
    };
    hooks.connected = [this] {
        CallAfter([this] {
            m_statistics->m_connected = 1;
            m_statistics->Refresh(false);
        });
    };
    hooks.counts = [this](const DeviceCounters& c) {
        CallAfter([this, c] {
            m_statistics->m_statisticsShown = 1;
            m_statistics->SetCounts(c.success, c.total, c.timeSum);
        });
    };
    m_reader.SetHooks(std::move(hooks));
    Bind(wxEVT_PRIVATE_MESSAGE, &CDeviceStatisticsDlg::OnPrivateMessage, this);
    RecalcLayout();
}

CDeviceStatisticsDlg::~CDeviceStatisticsDlg() { OnPageLeave(); }

void CDeviceStatisticsDlg::SetDevice(DeviceRecordPtr device) {
    m_hasDevice = device != nullptr;
    if (!device) return;
    const CDeviceInfo* model = device->catalogueModel;
    const wxString name = model ? model->m_name : device->productName;
    if (device->connectionType == kConnectionNetwork)
        m_title = wxString::Format(wxT("%s(%s)_%s"), name, device->serialNumber, wxString(device->netInfo.ipAddress));
    else
        m_title = wxString::Format(wxT("%s(%s)"), name, device->serialNumber);
    const wxString file = StatisticsLogFileName(name, device->serialNumber);
    m_reader.SetLogPath(platform::JoinPath(StatisticsLogFolder(), std::string(file.utf8_str())));
    m_statistics->SetDevice(model ? model->m_picturePath : wxString(wxT("unknowndevice.png")), m_title);
    m_reader.SetDevice(std::move(device));
}

void CDeviceStatisticsDlg::RecalcLayout() {
    const wxSize c = GetClientSize();
    const int bottom = std::min(int(kStatisticsHeight), c.y);
    if (m_panel) m_panel->SetSize(0, 0, c.x, c.y - bottom);
    m_statistics->SetSize(0, c.y - bottom, c.x, bottom);
}

bool CDeviceStatisticsDlg::OnPageEnter() {
    if (!m_panel) return false;
    m_panel->OnPageEnter();
    m_panel->Enable(m_hasDevice);
    m_reader.Start();
    return true;
}

void CDeviceStatisticsDlg::RequestStop() {
    if (m_panel) m_panel->OnPageLeave();
    m_reader.RequestStop();
}

bool CDeviceStatisticsDlg::OnPageLeave() {
    RequestStop();
    // The stop makes every blocking exchange return, so the wait is short; the
    // thread is never ended from outside, which could leave the link half-used.
    m_reader.Join();
    m_panelReady = false;
    if (m_panel) {
        m_panel->Close();
        m_panel = nullptr;
    }
    return true;
}

void CDeviceStatisticsDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case WM_STATISTICS_RESET:
        m_reader.RequestReset();
        break;
    case WM_STATISTICS_VIEW: {
        CDeviceStatisticsHistoryViewDlg history(this, m_reader.LogPath());
        DialogRunner()(history);
        break;
    }
    default:
        e.Skip();
        break;
    }
}
