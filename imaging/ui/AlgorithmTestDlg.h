#pragma once
// The decoder evaluation tool: a networked reader is given a job (share, user,
// password, folders, threads, optional JSON configuration), walks the share itself
// and reports one JSON result per image; the tool lists the results with a running
// status and exports them. The device traffic runs on the configuration window's
// worker thread, which calls PollDevice through the command object's console slot.
#include <atomic>
#include <memory>
#include <vector>

#include "connection/ConsoleSlot.h"
#include "description/Symbologies.h"
#include "imaging/AlgorithmTest.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CSaveCfg;
class CListCtrlEx;
class CCancelButton;
class ISecretStore;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CAlgorithmTestDlg : public CHalvorBaseDlg, public IDeviceConsole {
public:
    enum : int {
        IDD = 525,
        IDC_MODE = 1884,
        IDC_CONFIG = 1885,
        IDC_FOLDERS = 1886,
        IDC_RESULTS = 1037,
        IDC_DELETE = 1078,
        IDC_ADD = 1077,
        IDC_START = 1321,
        IDC_EXPORT = 1663,
        IDC_CLEAR = 1042,
        IDC_STATUS = 1661,
        IDC_THREAD = 1879,
        IDC_USER = 1005,
        IDC_PASSWORD = 1007,
        IDC_SHARE = 1006,
    };

    // `command` is the open configuration window's command object (may be null:
    // then nothing reaches a device). `secrets` null means the desktop's store.
    CAlgorithmTestDlg(wxWindow* parent, CSaveCfg* command, ISecretStore* secrets = nullptr);
    ~CAlgorithmTestDlg() override;

    // Worker thread: serves the dialog's device traffic until the dialog closes.
    int PollDevice() override;

    // Button actions (the file choosers are in the handlers).
    void AddFolder(const wxString& browsed);
    void DeleteFolder();
    void StartOrStop();
    // The workbook under WorkbookPath of `path`; asks before replacing a file of
    // that other name. False when nothing was written.
    bool ExportTo(const wxString& path);
    void ClearResults();
    // Ends the worker's part and the slot link; the window then closes.
    void Shutdown();

    // The job of the current fields (false and a message for a broken configuration).
    bool BuildJob(wxString& json);
    void SaveSettings();
    void LoadSettings();

    // For tests and the owner.
    bool IsRunning() const { return m_running.load() != 0; }
    // Commands the worker has sent and had answered (or given up on) so far.
    int CommandsSent() const { return m_commandsSent.load(); }
    wxString StatusText() const;
    CListCtrlEx* ResultList() const { return m_results; }
    CListCtrlEx* FolderList() const { return m_folders; }
    const CAlgorithmResultTable& Table() const { return m_table; }
    wxTextCtrl* ShareEdit() const { return m_shareEdit; }
    wxTextCtrl* UserEdit() const { return m_userEdit; }
    wxTextCtrl* PasswordEdit() const { return m_passwordEdit; }
    wxTextCtrl* ThreadEdit() const { return m_threadEdit; }
    wxTextCtrl* ConfigEdit() const { return m_config; }
    wxChoice* ModeBox() const { return m_mode; }
    wxWindow* StartButton() const;

private:
    void CreateControls();
    void EnableControls(bool enable);
    void ShowResult(std::shared_ptr<AlgorithmTestResult> result);
    void EndRun();
    void SetStatus(const wxString& text);
    void OnClose(wxCloseEvent& e);
    AlgorithmSettings CurrentSettings() const;

    CSaveCfg* m_command = nullptr;
    ISecretStore* m_secrets = nullptr;
    CSymbologies m_symbologies;
    CAlgorithmResultTable m_table;
    std::vector<wxString> m_titles;

    CListCtrlEx* m_folders = nullptr;
    CListCtrlEx* m_results = nullptr;
    wxTextCtrl* m_config = nullptr;
    wxChoice* m_mode = nullptr;
    CCancelButton* m_delete = nullptr;
    CCancelButton* m_add = nullptr;
    CCancelButton* m_start = nullptr;
    CCancelButton* m_export = nullptr;
    CCancelButton* m_clear = nullptr;
    wxStaticText* m_status = nullptr;
    wxTextCtrl* m_threadEdit = nullptr;
    wxTextCtrl* m_userEdit = nullptr;
    wxTextCtrl* m_passwordEdit = nullptr;
    wxTextCtrl* m_shareEdit = nullptr;

    // Written by one thread, read by the other.
    std::atomic<int> m_closing{0}, m_running{0}, m_startPending{0}, m_stopPending{0}, m_pollFinished{0};
    std::atomic<int> m_pollEntered{0};
    std::atomic<int> m_commandsSent{0};
    std::atomic<bool> m_attached{false};

    wxString m_jobHex;  // written on the UI thread before the start flag is raised
    bool m_shutDown = false;
};
