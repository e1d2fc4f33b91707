#include "batch/ui/DeviceStatisticsMntDlg.h"

#include "batch/StatisticsLog.h"
#include "batch/ui/DeviceStatisticsDlg.h"
#include "devices/StatisticsRules.h"
#include "shell/widgets/PrivateMessages.h"

CDeviceStatisticsMntDlg::CDeviceStatisticsMntDlg(wxWindow* parent) : CHalvorBasePage(parent, kTemplate) {
    Bind(wxEVT_PRIVATE_MESSAGE, &CDeviceStatisticsMntDlg::OnPrivateMessage, this);
}

CDeviceStatisticsMntDlg::~CDeviceStatisticsMntDlg() { StopAll(); }

void CDeviceStatisticsMntDlg::CreateWindows() {
    for (DeviceRecordPtr& device : m_devices) {
        auto* window = new CDeviceStatisticsDlg(this);
        window->SetDevice(device);
        window->Show();
        m_windows.push_back(window);
    }
    m_devices.clear();
    const MonitorGrid grid = MonitorGridFor(m_windows.size());
    m_columns = grid.columns;
    m_rows = grid.rows;
    RecalcLayout();
}

void CDeviceStatisticsMntDlg::RecalcLayout() {
    if (m_windows.empty()) return;
    MonitorGrid grid;
    grid.columns = m_columns;
    grid.rows = m_rows;
    const std::vector<wxRect> cells = MonitorGridCells(wxRect(GetClientSize()), grid, m_windows.size());
    for (size_t i = 0; i < m_windows.size(); ++i) m_windows[i]->SetSize(cells[i]);
}

bool CDeviceStatisticsMntDlg::OnPageEnter() {
    for (CDeviceStatisticsDlg* window : m_windows) window->OnPageEnter();
    return true;
}

bool CDeviceStatisticsMntDlg::OnPageLeave() {
    StopAll();
    return true;
}

void CDeviceStatisticsMntDlg::StopAll() {
    for (CDeviceStatisticsDlg* window : m_windows) window->RequestStop();
    for (CDeviceStatisticsDlg* window : m_windows) window->OnPageLeave();
    for (CDeviceStatisticsDlg* window : m_windows) window->Destroy();
    m_windows.clear();
}

void CDeviceStatisticsMntDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() != WM_STATISTICS_RESET) {
        e.Skip();
        return;
    }
    for (CDeviceStatisticsDlg* window : m_windows) window->Reader().RequestReset();
}
