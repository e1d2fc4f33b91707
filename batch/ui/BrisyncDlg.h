#pragma once
// The stored-barcode retrieval dialog of one device's configuration window: the
// device clock, the time-stamp format, fetching the stored barcodes into the view
// and an output file, the spreadsheet export and deleting the stored barcodes.
// Device work runs on the configuration window's worker (the wait dialog names
// the command object as its runner); commands without an answer go to the
// window's live-command queue.
#include "batch/BrisyncRetrieval.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CSaveCfg;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CBrisyncDlg : public CHalvorBaseDlg, private IBrisyncSink {
public:
    enum ControlId : int {
        IDC_GET_BARCODES = 2001, IDC_EXPORT = 2007, IDC_GET_TIME = 2008, IDC_SET_TIME = 2009, IDC_TIME = 2010,
        IDC_US = 2011, IDC_EU = 2012, IDC_CN = 2013, IDC_SAVE_TO_FILE = 2017, IDC_FOLDER = 2018, IDC_TXT = 2019,
        IDC_CSV = 2020, IDC_SEPARATOR = 2021, IDC_WINDOWS = 2022, IDC_UNIX = 2023, IDC_DELETE = 2027,
        IDC_AUTO_NAMING = 2029, IDC_FILE_NAME = 2030, IDC_TIME_STAMP = 2039, IDC_SERIAL = 2040, IDC_COLUMN1 = 2044,
        IDC_COLUMN2 = 2045, IDC_COLUMN3 = 2046, IDC_COLUMN1_LABEL = 2054, IDC_USE_COLUMN1 = 2061, IDC_VIEW = 1904,
    };
    using LiveCommandQueue = std::function<void(const wxString&)>;
    // The export's file choice; empty when the user cancels.
    using PathChooser = std::function<wxString(wxWindow* parent)>;

    explicit CBrisyncDlg(wxWindow* parent);
    ~CBrisyncDlg() override;

    // Set by the opener before the modal loop.
    void SetCommandObject(CSaveCfg* cfg);
    void SetLiveCommandQueue(LiveCommandQueue queue) { m_queue = std::move(queue); }
    void SetExportPathChooser(PathChooser chooser) { m_chooseExportPath = std::move(chooser); }
    void SetFolderChooser(PathChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Handlers, also driven by tests.
    bool OnInitDialog();
    void OnGetTime();
    void OnWriteTime();
    void OnTimeFormat(int buttonId);
    void OnGetBarcodes();
    void OnDeleteBarcodes();
    void OnExport();
    void OnBrowseFolder();
    void OnAutoNaming();
    void OnCustomNameChange();
    void OnClose();

    // The dialog's values as its controls show them.
    BrisyncOptions ReadValues() const;
    const CBrisyncRetrieval& Retrieval() const { return *m_retrieval; }
    wxTextCtrl* View() const { return m_view; }
    wxTextCtrl* TimeEdit() const { return m_time; }
    wxTextCtrl* NameEdit() const { return m_name; }
    wxCheckBox* Check(int id) const;
    wxRadioButton* Radio(int id) const;
    wxChoice* ColumnList(int column) const { return m_columns[column]; }
    wxComboBox* SeparatorBox() const { return m_separator; }
    const wxString& Folder() const { return m_options.filePath; }
    int EndResult() const { return m_endResult; }

private:
    void BuildControls();
    void ShowOptions();
    void ApplyNamingMode();
    // Runs a task on the configuration window's worker while a wait dialog shows.
    void RunOnWorker(int32_t (*task)(intptr_t, std::atomic<int32_t>*, struct WaitProgress*));
    // What the task asked the view to show, applied on the user-interface thread.
    void ApplySinkChanges();

    // IBrisyncSink: called on the worker, kept until ApplySinkChanges.
    void ClearView() override;
    void AppendViewText(const wxString& text) override;
    void ShowFileName(const wxString& name) override;
    void ShowTime(const wxString& text) override;
    void PostSinkChange(std::function<void()> change);

    static int32_t ReadTimeTask(intptr_t argument, std::atomic<int32_t>*, WaitProgress*);
    static int32_t RetrieveTask(intptr_t argument, std::atomic<int32_t>*, WaitProgress*);

    CSaveCfg* m_cfg = nullptr;
    LiveCommandQueue m_queue;
    PathChooser m_chooseExportPath;
    PathChooser m_chooseFolder;
    std::unique_ptr<CBrisyncRetrieval> m_retrieval;
    BrisyncOptions m_options;
    BrisyncRunValues m_runValues;
    wxString m_iniPath;
    bool m_initialised = false;
    bool m_updatingName = false;
    int m_endResult = 0;

    std::mutex m_sinkLock;
    std::vector<std::function<void()>> m_sinkChanges;

    wxTextCtrl* m_time = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_view = nullptr;
    wxComboBox* m_separator = nullptr;
    wxChoice* m_columns[3] = {};
    std::vector<std::pair<int, wxWindow*>> m_controls;
};

// Runs the dialog modally over the configuration window, with that window's
// command object and its live-command queue (the configuration window offers it
// as its command 32861 when the device's values hold WLSBAT).
int RunBrisyncDlg(wxWindow* parent, CSaveCfg* cfg, CBrisyncDlg::LiveCommandQueue queueLiveCommand);
