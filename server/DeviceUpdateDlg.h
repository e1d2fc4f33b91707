#pragma once
// The batch device update: once started, every device the user plugs in is
// brought to what the chosen project prescribes for its model (firmware at its
// first arrival, configuration at its next), one job per device on a pool of 8
// workers, one list row per device in work.
#include "server/update/BurnDeviceJob.h"
#include "server/update/DeviceArrivalHook.h"
#include "server/update/DeviceUpdateRules.h"
#include "shell/ThreadPool.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/timer.h>

#include <atomic>
#include <memory>

class CCancelButton;
class CListCtrlEx;
class wxTextCtrl;

class CDeviceUpdateDlg : public CHalvorBaseDlg, public IDeviceUpdateHost {
public:
    enum { IDD = 175, ID_START = 1059, ID_LIST = 1036, ID_CHANGES = 1432, ID_TIMER = 1001 };
    static constexpr int kWorkers = 8;
    static constexpr int kTimerMs = 100;

    explicit CDeviceUpdateDlg(wxWindow* parent);
    ~CDeviceUpdateDlg() override;

    // Before the dialog is shown; the record must outlive the dialog.
    void SetProject(ProjectInfo* project);
    // The dialog that exists now, or null.
    static CDeviceUpdateDlg* Current();
    // An arrival handed over by the main window: a job for the device while the
    // dialog is started; nothing while it is stopped.
    static int OnDeviceArrival(const DeviceNotice* notice);
    // Takes the record (made with new).
    int StartDeviceJob(DeviceRecord* record);
    void OnStartClicked();
    void OnTimer();
    // Stops new work, lets waiting jobs give up and serves the jobs' list updates
    // until no worker is busy. The dialog then may be destroyed.
    void Shutdown();

    bool IsRunning() const { return m_running; }
    CListCtrlEx* List() const { return m_list; }
    wxTextCtrl* ChangeEdit() const { return m_changes; }
    CCancelButton* StartButton() const { return m_start; }
    CThreadManage& Pool() { return *m_pool; }
    const CDeviceUpdateModel& Model() const { return m_model; }

    // IDeviceUpdateHost
    wxString ProjectNo() const override { return m_model.ProjectNo(); }
    ProjectModelInfo* FindProjectModel(const wxString& name) override { return m_model.FindProjectModel(name); }
    void SetRowText(int row, int column, const wxString& text) override;
    void SetRowProgress(int row, std::shared_ptr<RowDownloadProgress> progress) override;
    void RemoveRowProgress(int row) override;
    bool SendModelChange(CSaveCfg& cfg, const wxString& model, const wxString& newModel,
                         const wxString& serial) override;

private:
    // Not wxWindow::InitDialog: showing the dialog calls that again.
    void FillList();

    CDeviceUpdateModel m_model;
    CRowProgressTable m_progress;
    std::unique_ptr<CThreadManage> m_pool;
    std::vector<std::unique_ptr<CBurnDeviceJob>> m_jobs;  // kept until the pool is gone
    wxTimer m_timer;
    bool m_running = false;
    bool m_shutDown = false;
    CCancelButton* m_start = nullptr;
    CListCtrlEx* m_list = nullptr;
    wxTextCtrl* m_changes = nullptr;
};
