#pragma once
// The decode-result panel under the image: the result history (a table for
// network devices, a text log for the others), the scan-performance page and the
// test results, with Clear, Copy, Report, Custom and Reset. Its rows live on the
// user-interface thread; the worker hands over finished row texts only.
#include <atomic>
#include <functional>
#include <vector>

#include "imaging/ResultExport.h"
#include "imaging/ResultHistory.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CDataParseDlg;
class wxButton;
class wxGauge;
class wxListCtrl;
class wxTextCtrl;
class wxTimer;
class wxToggleButton;
class wxTimerEvent;
struct DecodeResult;
struct ReadTestResult;

// The self-learning progress, 0 to 1000, that the panel's bar follows.
extern std::atomic<int> g_learningProgress;
// Failed-read images saved so far; Clear and Reset start it again.
extern std::atomic<int> g_failedReadImageCount;
// Raised when the read counters were reset; the running read test clears it.
extern std::atomic<int> g_statisticsResetRequest;

class CImageOutPutDlg : public CHalvorBasePage {
public:
    enum : int {
        kTemplate = 138,
        ID_LOG = 1154,
        ID_RESULT_LIST = 1036,
        ID_TEST_LIST = 1038,
        ID_CLEAR = 1042,
        ID_COPY = 1022,
        ID_REPORT = 1024,
        ID_CUSTOM = 1027,
        ID_RESET = 1408,
        ID_TAB_RESULTS = 1582,
        ID_TAB_SCAN = 1583,
        ID_TAB_TESTS = 1584,
        ID_PROGRESS = 1087,
        kProgressTimer = 1001,
    };

    // `owner` gets message 10375 (reset the counters) and 10373 from the
    // statistics page; `clearImages` empties the owner's image view and strip.
    CImageOutPutDlg(wxWindow* parent, const OutPutSettings& settings, const RowContext& rows, wxEvtHandler* owner,
                    std::function<void()> clearImages);
    ~CImageOutPutDlg() override;

    // User-interface thread: names the library column from the owner window's
    // configuration library, asked each time a row is shown, so that renamed
    // entries show their new names. Without it the column shows entry numbers.
    void SetLibraryNaming(std::function<LibraryNaming()> naming) { m_libraryNaming = std::move(naming); }

    // Any thread: the texts are built here and shown on the user-interface thread.
    void AddDecodeResult(const DecodeResult& r);
    void AddRow(const wxString& a, const wxString& b, const wxString& c);
    void AddTextLine(const wxString& text);

    // User-interface thread.
    void AddTestResult(const ReadTestResult& t);
    void BeginTestView(bool clear);
    void SwitchView(int view, bool skipWhenCurrent);
    void OnClear();
    void OnReset();
    void OnCopy();
    void ExportResults();
    // Writes the chosen table; says so when the file was not written. Asks before
    // replacing a file of another name than `path` (a workbook's ".xlsx").
    bool ExportToFile(const wxString& path);
    void OnCustom();
    void SpreadColumns();
    void StartProgress();
    void StopProgress();
    void RecalcLayout() override;

    // Where Report asks for its file (tests answer it themselves).
    static void SetSaveFileChooser(std::function<wxString(wxWindow*)> chooser);
    // Where Custom asks for the columns: true with the new flags on OK.
    static void SetColumnChooser(
        std::function<bool(wxWindow*, const std::vector<wxString>&, std::vector<uint8_t>&)> chooser);

    const CResultHistory& History() const { return m_history; }
    const std::vector<wxString>& ResultTitles() const { return m_resultTitles; }
    const std::vector<wxString>& TestTitles() const { return m_testTitles; }
    const std::vector<uint8_t>& ColumnShown() const { return m_columnShown; }
    int CurrentView() const { return m_currentView; }
    // The progress bar follows a running self-learning.
    bool ProgressShown() const { return m_progressVisible; }
    wxListCtrl* ResultList() const { return m_resultList; }
    wxListCtrl* TestList() const { return m_testList; }
    wxTextCtrl* Log() const { return m_log; }
    CDataParseDlg* StatisticsPage() const { return m_statistics; }
    wxGauge* Progress() const { return m_progress; }
    wxString CopyText() const;
    // The view tabs: results, scan performance, tests.
    const std::vector<wxToggleButton*>& Tabs() const { return m_tabs; }

private:
    void CreateChildren();
    void SetupResultColumns();
    void SetupTestColumns();
    void AppendResultCells(const std::vector<wxString>& cells);
    void AppendLogText(const wxString& text);
    void AppendListRow(wxListCtrl* list, long at, const std::vector<wxString>& cells);
    void ApplyView();
    ExportTable ChosenTable() const;
    void OnPaint(wxPaintEvent& e);
    void OnTimer(wxTimerEvent& e);
    void OnButton(wxCommandEvent& e);
    template <typename F>
    void OnUiThread(F&& f);

    OutPutSettings m_settings;
    RowContext m_rows;
    std::function<LibraryNaming()> m_libraryNaming;
    LibraryNaming CurrentLibraryNaming() const;
    wxEvtHandler* m_owner = nullptr;
    std::function<void()> m_clearImages;
    CResultHistory m_history;
    std::vector<wxString> m_resultTitles, m_testTitles;
    std::vector<int> m_resultWidths, m_testWidths;
    std::vector<uint8_t> m_columnShown;
    int m_currentView = kViewResults;
    bool m_progressVisible = false;
    bool m_testViewEntered = false;
    PanelLayout m_layout;

    wxTextCtrl* m_log = nullptr;
    wxListCtrl* m_resultList = nullptr;
    wxListCtrl* m_testList = nullptr;
    wxButton *m_clear = nullptr, *m_copy = nullptr, *m_report = nullptr, *m_custom = nullptr, *m_reset = nullptr;
    std::vector<wxToggleButton*> m_tabs;
    wxGauge* m_progress = nullptr;
    CDataParseDlg* m_statistics = nullptr;
    wxTimer* m_timer = nullptr;
};

// The column chooser: a check list of the titles, "select all", OK and Cancel.
class CImageOutPutCustomDlg : public CHalvorBaseDlg {
public:
    CImageOutPutCustomDlg(wxWindow* parent, const std::vector<wxString>& titles, const std::vector<uint8_t>& shown);
    const std::vector<uint8_t>& Flags() const { return m_flags; }
    // The user's actions, as the widgets report them.
    void ToggleEntry(size_t index);
    void SetEntry(size_t index, bool checked);
    void SetAll(bool on);
    bool AllChecked() const;
    void Accept();

private:
    void Sync();
    class wxCheckListBox* m_list = nullptr;
    class wxCheckBox* m_all = nullptr;
    std::vector<uint8_t> m_checks;
    std::vector<uint8_t> m_flags;
};
