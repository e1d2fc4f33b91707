/*
 * Gathers decode results, test rows and text lines in a panel with three tabs, and copies or
 * exports them. Each entry goes into m_history first and then into its list or text control; copy
 * and export work from m_history, not from the controls. AddDecodeResult, AddRow and AddTextLine
 * pass their control work through OnUiThread, while AddTestResult touches the controls directly
 * and so belongs on the main thread. SwitchView leads to ApplyView, which sets what is visible,
 * and then to RecalcLayout, which places the windows and keeps the layout for OnPaint. A small
 * dialog at the end chooses the result columns to show.
 */
#include "imaging/ui/ImageOutPutDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tglbtn.h>

#include "connection/DecodeResult.h"
#include "imaging/ReadTestResult.h"
#include "imaging/ResultExport.h"
#include "imaging/ui/Clipboard.h"
#include "imaging/ui/DataParseDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ToolSettings.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SaveFileDialog.h"
#include "shell/widgets/SkinEnv.h"

// Polled by OnTimer while the progress bar runs. The bar has a range of 0 to 1000, and values
// outside it are clamped there.
std::atomic<int> g_learningProgress{0};
std::atomic<int> g_failedReadImageCount{0};
std::atomic<int> g_statisticsResetRequest{0};

namespace {

std::function<wxString(wxWindow*)>& SaveFileChooser() {
    static std::function<wxString(wxWindow*)> chooser;
    return chooser;
}

std::function<bool(wxWindow*, const std::vector<wxString>&, std::vector<uint8_t>&)>& ColumnChooser() {
    static std::function<bool(wxWindow*, const std::vector<wxString>&, std::vector<uint8_t>&)> chooser;
    return chooser;
}

// A plain function, so that its address can be passed as the translator to ResultColumns,
// TestColumns and BuildTestRows.
wxString Tr(const wxString& key, const wxString& text) { return TranslateText(key, text); }

const wxColour kPanelFace(240, 240, 240);

}  // namespace

// Puts a function in place of the save dialog in ExportResults. An empty path from it means that
// nothing is exported; an empty function brings the dialog back.
void CImageOutPutDlg::SetSaveFileChooser(std::function<wxString(wxWindow*)> chooser) {
    SaveFileChooser() = std::move(chooser);
}

// Puts a function in place of the column dialog in OnCustom. It gets the titles and flags preset
// to the present choice, changes the flags in place and returns true to have them taken over.
void CImageOutPutDlg::SetColumnChooser(
    std::function<bool(wxWindow*, const std::vector<wxString>&, std::vector<uint8_t>&)> chooser) {
    ColumnChooser() = std::move(chooser);
}

CImageOutPutDlg::CImageOutPutDlg(wxWindow* parent, const OutPutSettings& settings, const RowContext& rows,
                                 wxEvtHandler* owner, std::function<void()> clearImages)
    : CHalvorBasePage(parent, kTemplate),
      m_settings(settings),
      m_rows(rows),
      m_owner(owner),
      m_clearImages(std::move(clearImages)),
      m_history(settings) {
    // The order below matters: the translated text and the children must exist before SwitchView,
    // since ApplyView uses the buttons, lists and tabs without checking most of them for null.
    SetBackgroundColour(kPanelFace);
    m_rows.qualityInspection = settings.qualityInspection;
    // Translated once here; CurrentLibraryNaming puts this text into every naming it hands out.
    m_rows.library.currentText = Tr(wxT("ID_CFG_LIB_INDEX_CUR"), wxString(L"当前配置库"));
    CreateChildren();
    m_timer = new wxTimer(this, kProgressTimer);
    Bind(wxEVT_TIMER, &CImageOutPutDlg::OnTimer, this, kProgressTimer);
    Bind(wxEVT_PAINT, &CImageOutPutDlg::OnPaint, this);
    Bind(wxEVT_BUTTON, &CImageOutPutDlg::OnButton, this);
    Bind(wxEVT_TOGGLEBUTTON, &CImageOutPutDlg::OnButton, this);
    // Skip lets the toolkit's own size handling run as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    // Passing false forces the view to be applied, even if m_currentView already holds this value.
    SwitchView(kViewResults, false);
}

// A wxTimer is not a child window, so the toolkit does not delete it with the panel. It is stopped
// first so that no tick reaches a panel being destroyed.
CImageOutPutDlg::~CImageOutPutDlg() {
    if (m_timer) m_timer->Stop();
    delete m_timer;
}

void CImageOutPutDlg::CreateChildren() {
    m_log = new wxTextCtrl(this, ID_LOG, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    m_log->SetBackgroundColour(kPanelFace);
    const long style = wxLC_REPORT | wxLC_HRULES | wxLC_VRULES;
    m_resultList = new wxListCtrl(this, ID_RESULT_LIST, wxDefaultPosition, wxDefaultSize, style);
    m_testList = new wxListCtrl(this, ID_TEST_LIST, wxDefaultPosition, wxDefaultSize, style);
    struct Def {
        wxButton** button;
        int id;
        const wchar_t* picture;
        const wchar_t* key;
        const wchar_t* tip;
    } defs[] = {{&m_clear, ID_CLEAR, L"clear", L"ID_IMAGE_CLEAR", L"清空"},
                {&m_copy, ID_COPY, L"copy", L"ID_TEXT_COPY", L"复制"},
                {&m_report, ID_REPORT, L"report", L"ID_TEXT_Report", L"生成报告"},
                {&m_custom, ID_CUSTOM, L"custom", L"ID_TEXT_Custom", L"自定义"},
                {&m_reset, ID_RESET, L"reset", L"ID_TEXT_RESET", L"重置性能分析"}};
    for (const Def& d : defs) {
        auto* b = new wxButton(this, d.id, wxString(), wxDefaultPosition, wxSize(38, 35), wxBU_EXACTFIT | wxBORDER_NONE);
        // The picture name gets 0 for the normal and 1 for the pressed state, as in clear0.png and
        // clear1.png. A picture that cannot be loaded leaves the button without that bitmap.
        const wxImage normal = skin::Picture(wxString(d.picture) + wxT("0.png"));
        const wxImage pressed = skin::Picture(wxString(d.picture) + wxT("1.png"));
        if (normal.IsOk()) b->SetBitmap(wxBitmap(normal));
        if (pressed.IsOk()) b->SetBitmapPressed(wxBitmap(pressed));
        b->SetToolTip(Tr(d.key, d.tip));
        *d.button = b;
    }
    const std::pair<const wchar_t*, const wchar_t*> tabs[] = {{L"ID_IMG_SHOW_RESULT", L"结果历史"},
                                                              {L"ID_IMG_SHOW_SCAN", L"扫描性能"},
                                                              {L"ID_TEXT_RESULT_TEST", L"测试结果"}};
    wxClientDC dc(this);
    // The position in m_tabs is used elsewhere: ApplyView compares it with selectedTab and shows
    // entries 1 and 2 depending on the settings. The ids count up from ID_TAB_RESULTS and have to
    // agree with those handled in OnButton.
    for (int i = 0; i < 3; ++i) {
        const wxString caption = Tr(tabs[i].first, tabs[i].second);
        auto* tab = new wxToggleButton(this, ID_TAB_RESULTS + i, caption);
        dc.SetFont(tab->GetFont());
        tab->SetSize(tab->GetBestSize().x + 10, 36);
        m_tabs.push_back(tab);
    }
    m_progress = new wxGauge(this, ID_PROGRESS, 1000);
    m_progress->SetValue(0);
    m_progress->Hide();
    // Stays null when statistics are not available, so later uses have to allow for that.
    if (m_settings.statisticsAvailable) m_statistics = new CDataParseDlg(this, m_owner);
    SetupTestColumns();
    // Without a network link the result table gets no columns and m_resultTitles stays empty,
    // which makes OnCustom return at once.
    if (m_settings.IsNetwork()) SetupResultColumns();
}

void CImageOutPutDlg::SetupResultColumns() {
    const auto cols = ResultColumns(m_settings.qualityInspection, &Tr);
    m_resultTitles.clear();
    m_resultWidths.clear();
    for (const ColumnDef& c : cols) {
        m_resultTitles.push_back(c.title);
        m_resultWidths.push_back(ScaleColumnWidth(c.baseWidth, g_screenWidth));
    }
    // Three steps in a fixed order: all columns on, then the saved choice over that, then the
    // data-only setting, which overrides both.
    m_columnShown.assign(m_resultTitles.size(), 1);
    LoadColumnChoice(ToolSettingsPath(), m_columnShown);
    if (m_settings.dataOnlyList)
        for (size_t i = 0; i < m_columnShown.size(); ++i) m_columnShown[i] = i == kResultDataColumn ? 1 : 0;
    const int align = m_settings.dataOnlyList ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT;
    // A hidden column is inserted with width 0 instead of being left out, so cell and column
    // numbers stay the same whatever is shown.
    for (size_t i = 0; i < m_resultTitles.size(); ++i)
        m_resultList->InsertColumn(long(i), m_resultTitles[i], align, m_columnShown[i] ? m_resultWidths[i] : 0);
}

void CImageOutPutDlg::SetupTestColumns() {
    const auto cols = TestColumns(m_settings, &Tr);
    for (size_t i = 0; i < cols.size(); ++i) {
        m_testTitles.push_back(cols[i].title);
        m_testWidths.push_back(ScaleColumnWidth(cols[i].baseWidth, g_screenWidth));
        m_testList->InsertColumn(long(i), cols[i].title, wxLIST_FORMAT_LEFT, m_testWidths.back());
    }
}

// Runs the work at once on the main thread and queues it from any other. Queued work runs after
// the caller has returned, so the callable must hold its data by value.
template <typename F>
void CImageOutPutDlg::OnUiThread(F&& f) {
    if (wxIsMainThread())
        f();
    else
        CallAfter(std::forward<F>(f));
}

void CImageOutPutDlg::AddDecodeResult(const DecodeResult& r) {
    // The record belongs to the connection's pool and is reused at once: only its
    // texts cross to the user-interface thread.
    if (m_settings.IsNetwork()) {
        std::vector<wxString> cells = BuildDecodeRow(r, m_rows);
        // The library's names belong to the user-interface thread: the cell is named there.
        OnUiThread([this, cells = std::move(cells), library = r.configLibraryId]() mutable {
            // Without a naming callback the cell keeps the text from BuildDecodeRow. The lambda is
            // mutable because it changes its own copy of the cells.
            if (m_libraryNaming && cells.size() > kLibraryCell)
                cells[kLibraryCell] = LibraryCell(library, CurrentLibraryNaming());
            AppendResultCells(cells);
        });
    } else {
        // The texts are taken in the capture, which means on the calling thread while the record
        // is still valid.
        OnUiThread([this, texts = LogTextsOf(r)] {
            for (const wxString& text : texts) AppendLogText(text);
        });
    }
}

void CImageOutPutDlg::AddRow(const wxString& a, const wxString& b, const wxString& c) {
    OnUiThread([this, a, b, c] {
        std::vector<wxString> cells = {a, b, c};
        // The history gets a row of full width, filled up with single blanks, while the list
        // control needs only the three cells given.
        cells.resize(kResultColumns, wxT(" "));
        const TableChange change = m_history.AddResultRow(cells);
        if (change.tableCleared) m_resultList->DeleteAllItems();
        AppendListRow(m_resultList, m_resultList->GetItemCount(), {a, b, c});
    });
}

// With a network link the text becomes a table row with only the second cell filled; otherwise it
// goes to the text log.
void CImageOutPutDlg::AddTextLine(const wxString& text) {
    if (m_settings.IsNetwork())
        AddRow(wxString(), text, wxString());
    else
        OnUiThread([this, text] { AppendLogText(text); });
}

// Inserts a row at the given position and returns nothing about it. InsertItem gives the row's
// real index, which the other cells need. Cells beyond the last column are dropped, and an empty
// vector makes a blank row.
void CImageOutPutDlg::AppendListRow(wxListCtrl* list, long at, const std::vector<wxString>& cells) {
    const long row = list->InsertItem(at, cells.empty() ? wxString() : cells[0]);
    for (size_t i = 1; i < cells.size() && int(i) < list->GetColumnCount(); ++i) list->SetItem(row, long(i), cells[i]);
}

void CImageOutPutDlg::AppendResultCells(const std::vector<wxString>& cells) {
    const TableChange change = m_history.AddResultRow(cells);
    // The history decides when the table starts afresh. The control has to follow before the new
    // row is added, or the two would no longer show the same rows.
    if (change.tableCleared) m_resultList->DeleteAllItems();
    AppendListRow(m_resultList, m_resultList->GetItemCount(), cells);
    m_resultList->EnsureVisible(m_resultList->GetItemCount() - 1);
    // After BeginTestView, the first result that arrives while the results view is current applies
    // that view once more. Clearing the flag keeps later results from doing it again.
    if (m_currentView == kViewResults && m_testViewEntered) {
        SwitchView(kViewResults, false);
        m_testViewEntered = false;
    }
}

void CImageOutPutDlg::AppendLogText(const wxString& text) {
    const size_t before = m_history.LogText().length();
    // True means that the stored text was changed as a whole, so the control is filled anew.
    // Otherwise only the new end is added: if the log grows from 10 to 15 characters, Mid(10)
    // gives the last 5.
    if (m_history.AddLogText(text))
        m_log->ChangeValue(m_history.LogText());
    else
        m_log->AppendText(m_history.LogText().Mid(before));
    m_log->ShowPosition(m_log->GetLastPosition());
    if (m_currentView == kViewResults && m_testViewEntered) {
        SwitchView(kViewResults, false);
        m_testViewEntered = false;
    }
}

// Asks the naming callback if one is set, else uses the naming given at construction. The text for
// the current library is the translated one from the constructor in both cases.
LibraryNaming CImageOutPutDlg::CurrentLibraryNaming() const {
    LibraryNaming naming = m_libraryNaming ? m_libraryNaming() : m_rows.library;
    naming.currentText = m_rows.library.currentText;
    return naming;
}

void CImageOutPutDlg::AddTestResult(const ReadTestResult& t) {
    // A copy, so the fresh library naming serves this result only and m_rows stays as it was.
    RowContext context = m_rows;
    context.library = CurrentLibraryNaming();
    const std::vector<TestRow> rows = BuildTestRows(t, m_settings, context, &Tr);
    // Counted before the history and the table change, because rows added at the top are numbered
    // from it.
    const long before = m_testList->GetItemCount();
    const TableChange change = m_history.AddTestRows(rows);
    if (change.tableCleared) m_testList->DeleteAllItems();
    if (m_history.TestRowsAtTop()) {
        for (const TestRow& row : rows) {
            std::vector<wxString> shown = row.shown;
            // The first cell is replaced by the number of rows present before this result: "4" for
            // a list of four, "0" after a clear. All rows of one result share the number, and
            // since each goes in at position 0, the last ends up on top.
            shown[0] = wxString::Format(wxT("%ld"), change.tableCleared ? 0L : before);
            AppendListRow(m_testList, 0, shown);
        }
        return;
    }
    for (const TestRow& row : rows) AppendListRow(m_testList, m_testList->GetItemCount(), row.shown);
    if (m_testList->GetItemCount() > 0) m_testList->EnsureVisible(m_testList->GetItemCount() - 1);
}

// Gets the panel ready for a test, emptying the test list and its history together if asked. Only
// the results view is switched to the tests; another view the user has open stays.
void CImageOutPutDlg::BeginTestView(bool clear) {
    if (clear) {
        m_testList->DeleteAllItems();
        m_history.ClearTests();
    }
    m_testViewEntered = true;
    if (m_currentView == kViewResults) SwitchView(kViewTests, false);
}

// With skipWhenCurrent set, choosing the current view does nothing. The tab handlers pass false,
// because a click on the selected tab toggles it off and ApplyView has to set it again.
void CImageOutPutDlg::SwitchView(int view, bool skipWhenCurrent) {
    if (skipWhenCurrent && view == m_currentView) return;
    m_currentView = view;
    ApplyView();
}

// Sets the visibility of all parts for the current view. The layout comes last, since RecalcLayout
// reads from IsShown which tabs take up room.
void CImageOutPutDlg::ApplyView() {
    const ViewState v = ComputeViewState(m_currentView, m_settings);
    m_progress->Show(m_progressVisible);
    m_reset->Show(v.reset);
    if (m_statistics) m_statistics->Show(v.statistics);
    m_report->Show(v.report);
    m_copy->Show(v.copy);
    m_custom->Show(v.custom);
    m_log->Show(v.textLog);
    m_resultList->Show(v.resultTable);
    m_testList->Show(v.testTable);
    m_tabs[1]->Show(m_settings.statisticsAvailable);
    m_tabs[2]->Show(m_settings.testTabAvailable);
    for (size_t i = 0; i < m_tabs.size(); ++i) m_tabs[i]->SetValue(int(i) == v.selectedTab);
    RecalcLayout();
}

void CImageOutPutDlg::RecalcLayout() {
    // CreateChildren makes the gauge after the buttons, lists and tabs, so once it exists those
    // can be placed.
    if (!m_progress) return;
    const wxSize client = GetClientSize();
    std::vector<PanelTab> tabs;
    for (wxToggleButton* t : m_tabs) {
        // The toolkit's own size for the caption is the least that shows it whole.
        const int least = t->GetBestSize().x;
        // The first value is the wanted width, the second the smallest: a caption needing 60
        // pixels asks for 70 and may shrink to 60.
        tabs.push_back(PanelTab{least + 10, least, t->IsShown()});
    }
    m_layout = ComputePanelLayout(client.x, client.y, m_currentView, m_settings, m_progressVisible, tabs);
    const PanelLayout& l = m_layout;
    auto place = [](wxWindow* w, const PanelRect& r) {
        // Parts that the layout does not show keep their old place. Negative sizes are raised to
        // 0, because the toolkit reads -1 as a request for a default size.
        if (w && r.shown) w->SetSize(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
    };
    place(m_custom, l.custom);
    place(m_report, l.report);
    place(m_copy, l.copy);
    place(m_clear, l.clear);
    place(m_reset, l.reset);
    for (size_t i = 0; i < m_tabs.size(); ++i) place(m_tabs[i], l.tabs[i]);
    // The log, both lists and the statistics page share one rectangle; ApplyView decides what is
    // seen there.
    for (wxWindow* w : {static_cast<wxWindow*>(m_log), static_cast<wxWindow*>(m_resultList),
                        static_cast<wxWindow*>(m_testList), static_cast<wxWindow*>(m_statistics)})
        place(w, l.content);
    place(m_progress, l.progress);
    // In data-only mode the single visible column is stretched over the whole content width again
    // after each layout.
    if (m_settings.dataOnlyList && m_resultList->GetColumnCount() > kResultDataColumn)
        m_resultList->SetColumnWidth(kResultDataColumn, l.content.width);
    Refresh(false);
}

void CImageOutPutDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(kPanelFace));
    dc.Clear();
    dc.SetPen(wxPen(skin::FromColorRef(0xCECECE)));
    // Uses the layout stored by RecalcLayout, which asks for a repaint at its end so that the line
    // follows a new size.
    dc.DrawLine(m_layout.separatorLeft, m_layout.separatorY, size.x - 4, m_layout.separatorY);
    const wxImage corners[] = {skin::Picture(wxT("01.png")), skin::Picture(wxT("02.png")),
                               skin::Picture(wxT("03.png")), skin::Picture(wxT("04.png"))};
    for (int i = 0; i < 4; ++i) {
        if (!corners[i].IsOk()) continue;
        // Odd numbers go to the right edge, and 2 and 3 to the bottom: picture 03.png has i = 2,
        // so it sits at x = 0 and at the height of the panel less its own.
        const int x = i % 2 ? size.x - corners[i].GetWidth() : 0;
        const int y = i / 2 ? size.y - corners[i].GetHeight() : 0;
        dc.DrawBitmap(wxBitmap(corners[i]), x, y, true);
    }
}

void CImageOutPutDlg::OnButton(wxCommandEvent& e) {
    switch (e.GetId()) {
    case ID_CLEAR: OnClear(); break;
    case ID_COPY: OnCopy(); break;
    case ID_REPORT: ExportResults(); break;
    case ID_CUSTOM: OnCustom(); break;
    case ID_RESET: OnReset(); break;
    case ID_TAB_RESULTS: SwitchView(kViewResults, false); break;
    case ID_TAB_SCAN: SwitchView(kViewStatistics, false); break;
    case ID_TAB_TESTS: SwitchView(kViewTests, false); break;
    // Events from other controls are passed on to further handlers.
    default: e.Skip(); break;
    }
}

// Empties the history together with the controls. If only the controls were cleared, copy and
// export would still give the old rows, as they read the history.
void CImageOutPutDlg::OnClear() {
    g_failedReadImageCount = 0;
    m_history.ClearAll();
    // The rows live on this thread, so the table is emptied at once even while
    // live images run.
    m_resultList->DeleteAllItems();
    m_log->Clear();
    m_testList->DeleteAllItems();
    if (m_clearImages) m_clearImages();
}

// Leaves the rows alone; it only zeroes the failed-read image count and posts a message to the
// owner to reset its counters.
void CImageOutPutDlg::OnReset() {
    g_failedReadImageCount = 0;
    PostPrivateMessage(m_owner, WM_RESET_COUNTERS, 0, 0);
}

// Builds the table for copy and export from the history, the current view and the column flags, so
// both give the same content.
ExportTable CImageOutPutDlg::ChosenTable() const {
    return ChooseExportTable(m_history, m_currentView, m_resultTitles, m_testTitles, m_columnShown,
                             Tr(wxT("ID_IMAGE_OPT_BARCODE_DATA"), wxString(L"数据")));
}

wxString CImageOutPutDlg::CopyText() const { return ExportTableText(ChosenTable()); }

void CImageOutPutDlg::OnCopy() { CopyTextToClipboard(this, CopyText()); }

void CImageOutPutDlg::ExportResults() {
    wxString path;
    if (SaveFileChooser()) {
        path = SaveFileChooser()(this);
    } else {
        // The name typed chooses workbook or text; the replace question is about
        // the file really written (a workbook typed as ".xls" is written as ".xlsx").
        path = ChooseFileToSave(this, wxT("xlsx (*.xlsx)|*.xlsx|txt (*.txt)|*.txt"), SaveFileType::ByExtension,
                                wxString(), ExportFilePath);
    }
    if (!path.empty()) ExportToFile(path);
}

// Returns true only when the file was written. A refused replacement ends without a message, while
// a failed write shows one.
bool CImageOutPutDlg::ExportToFile(const wxString& path) {
    if (!MayReplaceWrittenFile(path, ExportFilePath(path))) return false;
    if (ExportTableToFile(path, ChosenTable())) return true;
    skin::ShowMessage(wxString::Format(Tr(wxT("ID_TEXT_EXPORT_NOT_WRITTEN"), wxString(L"文件未能写入: %s")), path),
                      wxOK | wxICON_ERROR, this);
    return false;
}

void CImageOutPutDlg::OnCustom() {
    if (m_settings.dataOnlyList || m_resultTitles.empty()) return;
    // Choosers work on a copy, so cancelling leaves m_columnShown and the saved choice unchanged.
    std::vector<uint8_t> flags = m_columnShown;
    bool ok = false;
    if (ColumnChooser()) {
        ok = ColumnChooser()(this, m_resultTitles, flags);
    } else {
        CImageOutPutCustomDlg dialog(this, m_resultTitles, m_columnShown);
        ok = dialog.ShowModal() == wxID_OK;
        // After a cancel this still gives the original flags, because only Accept writes them.
        flags = dialog.Flags();
    }
    if (!ok) return;
    m_columnShown = flags;
    SaveColumnChoice(ToolSettingsPath(), m_columnShown);
    SpreadColumns();
}

// Shares the panel's width out among the columns after a new choice, in place of the widths set at
// creation. It stops at the shorter of the width list and the column count.
void CImageOutPutDlg::SpreadColumns() {
    const std::vector<int> widths = SpreadColumnWidths(m_columnShown, GetClientSize().x);
    for (size_t i = 0; i < widths.size() && int(i) < m_resultList->GetColumnCount(); ++i)
        m_resultList->SetColumnWidth(long(i), widths[i]);
}

void CImageOutPutDlg::StartProgress() {
    // Set before RecalcLayout, which reserves room for the bar by this flag. ApplyView uses it
    // too, so the bar survives a change of view.
    m_progressVisible = true;
    m_progress->SetValue(0);
    m_progress->Show();
    RecalcLayout();
    // One tick every 50 ms, so the bar is updated about 20 times a second.
    m_timer->Start(50);
}

void CImageOutPutDlg::StopProgress() {
    m_progressVisible = false;
    m_progress->Hide();
    RecalcLayout();
    m_timer->Stop();
}

// Brings the shared value into the gauge's range: 1200 is shown as 1000, and a negative value as
// 0.
void CImageOutPutDlg::OnTimer(wxTimerEvent&) { m_progress->SetValue(std::clamp(g_learningProgress.load(), 0, 1000)); }

// ----------------------------------------------------------------------------- column chooser

CImageOutPutCustomDlg::CImageOutPutCustomDlg(wxWindow* parent, const std::vector<wxString>& titles,
                                             const std::vector<uint8_t>& shown)
    : CHalvorBaseDlg(parent, 139, Tr(wxT("ID_TEXT_Custom"), wxString(L"自定义"))), m_checks(shown), m_flags(shown) {
    // One flag per title: missing ones count as checked and surplus ones are cut off. With 10
    // titles and 8 flags, the last two start checked.
    m_checks.resize(titles.size(), 1);
    wxArrayString items;
    for (const wxString& t : titles) items.Add(t);
    m_list = new wxCheckListBox(this, 1025, wxDefaultPosition, wxSize(240, 260), items);
    m_all = new wxCheckBox(this, 1676, Tr(wxT("ID_CMP_ALLSELECT"), wxString(L"全选")));
    auto* ok = new wxButton(this, wxID_OK, Tr(wxT("IDOK"), wxString(L"确定")));
    auto* cancel = new wxButton(this, wxID_CANCEL, Tr(wxT("IDCANCEL"), wxString(L"取消")));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(cancel, 0, wxALL, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    sizer->Add(m_all, 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(sizer);
    // Called once the list and the "all" box both exist, to show the starting flags.
    Sync();
    m_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& e) {
        const unsigned i = static_cast<unsigned>(e.GetInt());
        // The box has already changed on screen when the event arrives. SetEntry may reject the
        // change, and its Sync then puts the tick back.
        SetEntry(i, m_list->IsChecked(i));
    });
    m_all->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetAll(m_all->GetValue()); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Accept has to come before EndModal, because OnCustom reads the flags as soon as
        // ShowModal returns.
        Accept();
        EndModal(wxID_OK);
    });
}

void CImageOutPutCustomDlg::ToggleEntry(size_t index) {
    if (index < m_checks.size()) SetEntry(index, !m_checks[index]);
}

// Sets one flag and refreshes the boxes; an index beyond the list is ignored. With flags 0, 1, 0,
// unchecking entry 1 would leave none, so it is set back to 1 and its box ticked again.
void CImageOutPutCustomDlg::SetEntry(size_t index, bool checked) {
    if (index >= m_checks.size()) return;
    m_checks[index] = checked ? 1 : 0;
    bool any = false;
    for (uint8_t c : m_checks) any = any || c;
    // At least one column stays shown.
    if (!any) m_checks[index] = 1;
    Sync();
}

void CImageOutPutCustomDlg::SetAll(bool on) {
    for (auto& c : m_checks) c = on ? 1 : 0;
    Sync();
}

// Decides the state of the "all" box; an empty list counts as all checked.
bool CImageOutPutCustomDlg::AllChecked() const {
    for (uint8_t c : m_checks)
        if (!c) return false;
    return true;
}

// m_checks is the working state and m_flags the result that Flags hands out, so changes without an
// Accept are lost.
void CImageOutPutCustomDlg::Accept() { m_flags = m_checks; }

// Copies m_checks to the boxes, never the other way round, so code that changes the flags has to
// call it afterwards. It relies on the constructor having given m_checks one entry per list item.
void CImageOutPutCustomDlg::Sync() {
    for (size_t i = 0; i < m_checks.size(); ++i) m_list->Check(static_cast<unsigned>(i), m_checks[i] != 0);
    m_all->SetValue(AllChecked());
}
