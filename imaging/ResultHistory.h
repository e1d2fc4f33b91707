#pragma once
// The decode-result panel's rules without windows: its settings, column sets and
// widths, the cells of result and test rows, the row lists with their limits, and
// the views. The panel's window draws this state on the user-interface thread;
// the worker only builds row texts (BuildDecodeRow) and posts them.
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

class CSymbologies;
struct DecodeResult;
struct ReadTestResult;

constexpr int kConnectionTypeNetwork = 2;
constexpr size_t kMaxRowCells = 600000;
constexpr size_t kMaxTableRows = 10000;
constexpr size_t kMaxLogChars = 65534;
constexpr int kResultColumns = 11;
constexpr int kResultDataColumn = 1;
constexpr size_t kLibraryCell = 9;  // the library column of a network result

enum : int { kViewResults = 0, kViewStatistics = 1, kViewTests = 2 };

struct OutPutSettings {
    int connectionType = -1;
    bool statisticsAvailable = false;
    bool dataOnlyList = false;
    bool testTabAvailable = false;
    bool qualityInspection = false;
    bool extendedTestLayout = false;

    bool IsNetwork() const { return connectionType == kConnectionTypeNetwork; }
};

struct ColumnDef {
    wxString title;
    int baseWidth = 100;
};

// Texts go through the translation table with the Chinese text as default.
using TranslateFn = std::function<wxString(const wxString& key, const wxString& text)>;

std::vector<ColumnDef> ResultColumns(bool qualityInspection, const TranslateFn& tr);
std::vector<ColumnDef> TestColumns(const OutPutSettings& settings, const TranslateFn& tr);
wxString QualityTitle(bool qualityInspection, const TranslateFn& tr);
// Wider than 1920 pixels: base × screen / 1440; otherwise the base width.
int ScaleColumnWidth(int baseWidth, int screenWidth);

// What names the library column: the device window's library entries, when the
// panel sits in one.
struct LibraryNaming {
    bool hasDeviceWindow = false;
    bool currentSettingsFlag = false;
    wxString currentText;
    std::vector<wxString> entryNames;
};
wxString LibraryCell(int32_t libraryId, const LibraryNaming& naming);

struct RowContext {
    const CSymbologies* symbologies = nullptr;
    bool qualityInspection = false;
    LibraryNaming library;
};
// The 11 cells of a network result: type, data, length, PPM, IP, MAC, serial
// number, quality, time, library, AI.
std::vector<wxString> BuildDecodeRow(const DecodeResult& r, const RowContext& ctx);
// What a result of a USB or serial device adds to the text log: the code of each
// binary result packet when its bytes are such packets (they reach the panel
// whole when they came around a reply), else its text.
std::vector<wxString> LogTextsOf(const DecodeResult& r);

// One test-table row: what the table shows and what the row list keeps.
struct TestRow {
    std::vector<wxString> shown;
    std::vector<wxString> kept;
};
std::vector<TestRow> BuildTestRows(const ReadTestResult& t, const OutPutSettings& settings, const RowContext& ctx,
                                   const TranslateFn& tr);

// What a window must do after a change of the lists.
struct TableChange {
    bool tableCleared = false;  // delete every row of the table first
};

class CResultHistory {
public:
    explicit CResultHistory(const OutPutSettings& settings) : m_settings(settings) {}

    const OutPutSettings& Settings() const { return m_settings; }

    // Result table rows (network devices and the engine's own rows).
    TableChange AddResultRow(const std::vector<wxString>& cells);
    // Engine rows: three cells shown, eight blanks after them in the row list.
    TableChange AddShortRow(const wxString& a, const wxString& b, const wxString& c);
    // Text log lines; true when the log was emptied first.
    bool AddLogText(const wxString& text);
    // Test rows: plain layout inserts at the top, extended appends.
    TableChange AddTestRows(const std::vector<TestRow>& rows);
    bool TestRowsAtTop() const { return !m_settings.extendedTestLayout; }

    void ClearAll();
    void ClearTests();

    const std::vector<wxString>& ResultRows() const { return m_resultRows; }
    const std::vector<wxString>& TestRowList() const { return m_testRows; }
    const wxString& LogText() const { return m_log; }
    size_t ResultTableRows() const { return m_resultTableRows; }
    size_t TestTableRows() const { return m_testTableRows; }

private:
    OutPutSettings m_settings;
    std::vector<wxString> m_resultRows;
    std::vector<wxString> m_testRows;
    wxString m_log;
    size_t m_resultTableRows = 0;
    size_t m_testTableRows = 0;
};

// Which windows a view shows.
struct ViewState {
    bool textLog = false, resultTable = false, testTable = false, statistics = false;
    bool custom = false, reset = false, report = false, copy = false;
    int selectedTab = 0;
};
ViewState ComputeViewState(int view, const OutPutSettings& settings);

// Where the panel's children go.
struct PanelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool shown = false;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};
// A view tab: its width (its caption with the tab's margin) and the least width
// that still shows its caption whole.
struct PanelTab {
    int width = 0;
    int least = 0;
    bool shown = false;
};
struct PanelLayout {
    PanelRect custom, report, copy, clear, reset, content, progress;
    std::vector<PanelRect> tabs;
    int separatorY = 43, separatorLeft = 8, separatorRight = 0;
    int rows = 1;  // rows of tabs and buttons above the separator
};
// The tabs run from the left and the view's buttons from the right edge, in one
// row. Where the tabs would reach the buttons of any of the panel's views (a
// narrow panel, long captions), they take the fewest rows they can: the tabs wrap
// onto further rows, at their least widths when that takes fewer rows, and the
// buttons end a row, below the tabs where that takes no more rows; the content
// starts below the rows. The rows are the same in every view, so that choosing a
// view moves no tab and no content.
PanelLayout ComputePanelLayout(int width, int height, int view, const OutPutSettings& settings, bool progressVisible,
                               const std::vector<PanelTab>& tabs);

// Column widths that share the client width: weight 1 per shown column, 2 for the
// data column; unchanged (empty result) when nothing is shown.
std::vector<int> SpreadColumnWidths(const std::vector<uint8_t>& shown, int clientWidth);

// The read counters of a "#DBGCNT" reply ("7M10N3D120T": each number before its
// letter, in the order M, N, D, T); false unless all four are there.
struct ReadCounters {
    long success = 0, total = 0, decoded = 0, timeSum = 0;
};
bool ParseReadCounters(const wxString& value, ReadCounters& counters);
// The statistics page's four lines; the quotients in single precision.
wxString CountsText(long success, long total, long timeSum, const TranslateFn& tr);
