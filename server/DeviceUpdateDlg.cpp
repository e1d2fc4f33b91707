#include "server/DeviceUpdateDlg.h"

#include "server/update/RemoteDeviceInfoMnt.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Only the user-interface thread reads and writes it.
CDeviceUpdateDlg* g_current = nullptr;

wxString StartText() { return TranslateText(wxT("IDD_DLG_BAT_START"), wxString(L"开始")); }

}  // namespace

CDeviceUpdateDlg::CDeviceUpdateDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, IDD, wxString(L"设备更新"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_pool(std::make_unique<CThreadManage>(kWorkers)),
      m_timer(this, ID_TIMER) {
    g_current = this;
    SetClientSize(ConvertDialogToPixels(wxSize(496, 267)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    m_changes = new wxTextCtrl(this, ID_CHANGES, wxString(), at(7, 5), size(374, 55),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    m_start = new CCancelButton(this, ID_START, StartText(), at(406, 7), size(83, 51));
    m_list = new CListCtrlEx(this, ID_LIST, at(7, 61), size(482, 199));
    m_list->EnableProgressCells(true);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStartClicked(); }, ID_START);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, ID_TIMER);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        Shutdown();
        e.Skip();
    });
    FillList();
    // While the dialog exists every arrival comes here.
    SetDeviceArrivalHook([](const DeviceNotice& notice) { OnDeviceArrival(&notice); });
}

CDeviceUpdateDlg::~CDeviceUpdateDlg() {
    Shutdown();
    SetDeviceArrivalHook({});
    if (g_current == this) g_current = nullptr;
    m_pool.reset();  // stops and joins the workers
    m_jobs.clear();
}

void CDeviceUpdateDlg::FillList() {
    const int statusWidth = std::max(100, GetClientSize().GetWidth() - 310);
    m_list->InsertColumn(0, TranslateText(wxT("ID_DEVICE_BATCHUPGRADE_DEVICE"), wxString(L"设备")), 300);
    m_list->InsertColumn(1, TranslateText(wxT("ID_DEVICE_BATCHUPGRADE_STATUS"), wxString(L"状态")), statusWidth);
    CRemoteDeviceInfoMnt* mnt = CRemoteDeviceInfoMnt::Instance();
    for (int row = 0; row < CRemoteDeviceInfoMnt::kRows; ++row) {
        m_list->InsertItem(row, wxString());
        mnt->ReleaseRow(row);
    }
    mnt->SetStop(false);
}

void CDeviceUpdateDlg::SetProject(ProjectInfo* project) {
    m_model.SetProject(project);
    m_changes->SetValue(m_model.ChangeText());
}

CDeviceUpdateDlg* CDeviceUpdateDlg::Current() { return g_current; }

int CDeviceUpdateDlg::OnDeviceArrival(const DeviceNotice* notice) {
    CDeviceUpdateDlg* dlg = g_current;
    if (!dlg || !dlg->m_running || !notice) return 0;
    auto* record = new DeviceRecord;
    if (notice->deviceType == kNoticePort)
        FillSerialDeviceRecord(*notice, *record);
    else
        FillUsbDeviceRecord(*notice, *record);
    return dlg->StartDeviceJob(record);
}

int CDeviceUpdateDlg::StartDeviceJob(DeviceRecord* record) {
    if (!m_running) {
        delete record;
        return 0;
    }
    m_timer.Start(kTimerMs);
    std::erase_if(m_jobs, [](const std::unique_ptr<CBurnDeviceJob>& job) { return job->Finished(); });
    const int row = CRemoteDeviceInfoMnt::Instance()->TakeFreeRow();
    m_jobs.push_back(std::make_unique<CBurnDeviceJob>(*this, row));
    m_pool->Run(m_jobs.back().get(), record);
    return 0;
}

void CDeviceUpdateDlg::OnStartClicked() {
    if (m_running) {
        m_running = false;
        m_start->SetLabel(StartText());
        return;
    }
    ShowMessageBox(TranslateText(wxT("IDD_DLG_BAT_INSERT"), wxString(L"请依次插入需要操作的设备.")), MB_OK);
    m_running = true;
    m_start->SetLabel(TranslateText(wxT("IDD_DLG_BAT_STOP"), wxString(L"停止")));
}

void CDeviceUpdateDlg::OnTimer() {
    if (m_progress.Empty()) return;
    m_progress.Tick([this](int row, const wxString* text, int bar) {
        if (text) m_list->SetItemText(row, 1, *text);
        m_list->SetItemData(row, bar);
    });
}

void CDeviceUpdateDlg::SetRowText(int row, int column, const wxString& text) {
    if (row < 0 || row >= CRemoteDeviceInfoMnt::kRows) return;
    // Jobs run on pool workers: the list is written on the user-interface thread.
    CallAfter([this, row, column, text] { m_list->SetItemText(row, column, text); });
}

void CDeviceUpdateDlg::SetRowProgress(int row, std::shared_ptr<RowDownloadProgress> progress) {
    m_progress.Set(row, std::move(progress));
}

void CDeviceUpdateDlg::RemoveRowProgress(int row) { m_progress.Remove(row); }

bool CDeviceUpdateDlg::SendModelChange(CSaveCfg& cfg, const wxString& model, const wxString& newModel,
                                       const wxString& serial) {
    return SendModelChangeCommands(cfg, ProjectNo(), model, newModel, serial);
}

void CDeviceUpdateDlg::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    m_timer.Stop();
    CRemoteDeviceInfoMnt::Instance()->SetStop(true);
    m_running = false;
    // A job may be in a long firmware download: the window keeps serving its
    // events (the jobs' texts among them) until every worker is idle.
    while (m_pool->Pool()->BusyCount() > 0) {
        if (wxTheApp) wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (wxTheApp) wxTheApp->Yield(true);
    m_progress.Clear();
}
