/*
 * Shapes decode results and read tests into table rows, keeps them within size limits, and
 * computes the panel's columns, layout and statistics text. BuildDecodeRow and BuildTestRows
 * produce cells whose order has to match ResultColumns and TestColumns. CResultHistory stores
 * those cells as flat lists and counts the rows of the visible tables separately, so a cleared
 * list does not imply a cleared table. ComputeViewState decides what a view shows, and
 * ComputePanelLayout finds the places for it.
 */
#include "imaging/ResultHistory.h"

#include "connection/DecodeResult.h"
#include "connection/PushedData.h"
#include "connection/QXDeviceDataStream.h"
#include "description/Symbologies.h"
#include "imaging/ReadTestResult.h"
#include "shell/Utilities.h"

#include <algorithm>

// The order is a contract: BuildDecodeRow fills its cells by the same positions, and TestColumns
// drops columns 4 to 6 by index. Moving or adding a column here means changing both, and the
// network cells of BuildTestRows too.
std::vector<ColumnDef> ResultColumns(bool qualityInspection, const TranslateFn& tr) {
    return {{tr(wxT("ID_IMAGE_OPT_BARCODE_TYPE"), wxString(L"类型")), 100},
            {tr(wxT("ID_IMAGE_OPT_BARCODE_DATA"), wxString(L"数据")), 200},
            {tr(wxT("ID_IMAGE_OPT_BARCODE_LEN"), wxString(L"长度")), 100},
            {tr(wxT("ID_IMAGE_OPT_BARCODE_PPM"), wxString(L"PPM")), 100},
            {wxT("IP"), 140},
            {wxT("MAC"), 140},
            {tr(wxT("Serial Number"), wxString(L"序列号")), 140},
            {QualityTitle(qualityInspection, tr), 140},
            {tr(wxT("ID_TEXT_BARCODE_TIME"), wxString(L"解码时间(ms)")), 100},
            {tr(wxT("ID_CFG_LIB_INDEX"), wxString(L"配置库")), 100},
            {tr(wxT("ID_TEXT_AI"), wxString(L"AI")), 100}};
}

std::vector<ColumnDef> TestColumns(const OutPutSettings& s, const TranslateFn& tr) {
    if (!s.extendedTestLayout)
        return {{tr(wxT("ID_TEST_NO"), wxString(L"序号")), 100},
                {tr(wxT("ID_TEST_RESULT_READ"), wxString(L"读取结果")), 200},
                {tr(wxT("ID_TEXT_IMAGE_BARCODE_CONTENT"), wxString(L"条码内容")), 100},
                {tr(wxT("ID_TEXT_ARRANGE_BARCODE"), wxString(L"码制")), 100},
                {tr(wxT("ID_TEST_RESULT_READ_RATE"), wxString(L"当前读取率")), 140},
                {tr(wxT("ID_TEXT_BARCODE_TIME"), wxString(L"解码时间(ms)")), 140},
                {QualityTitle(s.qualityInspection, tr), 140}};
    std::vector<ColumnDef> all = ResultColumns(s.qualityInspection, tr);
    // Relies on the AI column being the last one of ResultColumns.
    all.back().title = tr(wxT("ID_TEXT_AI"), wxString(L"AI定位"));
    // The range is half open, so IP, MAC and serial number (4, 5, 6) go and eight of the eleven
    // columns remain. BuildTestRows leaves out the same three cells when the output is not
    // network.
    if (!s.IsNetwork()) all.erase(all.begin() + 4, all.begin() + 7);
    return all;
}

wxString QualityTitle(bool qualityInspection, const TranslateFn& tr) {
    return qualityInspection ? tr(wxT("ID_QUALITY_ENG"), wxString(L"刻印质量"))
                             : tr(wxT("ID_TEXT_IMAGE_BARCODE_QUALITY"), wxString(L"条码质量"));
}

int ScaleColumnWidth(int baseWidth, int screenWidth) {
    // Multiplying before dividing keeps the precision of the integer arithmetic: a base of 100 on
    // a 2560 wide screen gives 256000 / 1440 = 177. Up to 1920 the base width is used as it is.
    return screenWidth > 1920 ? baseWidth * screenWidth / 1440 : baseWidth;
}

wxString LibraryCell(int32_t libraryId, const LibraryNaming& naming) {
    // Ids below 1 name no library entry. They show the current text, except when there is a device
    // window whose current-settings flag is off; then the cell is a blank.
    if (libraryId < 1)
        return !naming.hasDeviceWindow || naming.currentSettingsFlag ? naming.currentText : wxString(wxT(" "));
    if (!naming.hasDeviceWindow) return wxString::Format(wxT("%d"), libraryId);
    // Ids count from 1, entries from 0, so id 3 reads entry 2. An id past the end of the names
    // gives an empty cell.
    const size_t index = static_cast<size_t>(libraryId - 1);
    return index < naming.entryNames.size() ? naming.entryNames[index] : wxString();
}

// Returns one cell for each column of ResultColumns, in that order. A backslash stands for a
// missing score or time, and the type stays empty for symbology -1 or when there is no symbology
// list.
std::vector<wxString> BuildDecodeRow(const DecodeResult& r, const RowContext& ctx) {
    wxString quality;
    if (ctx.qualityInspection)
        quality = OverallGradeText(SelectOverallGrade(r, ctx.symbologies));
    else
        quality = r.quality < 1 ? wxString(wxT("\\")) : ScoreToGradeLetter(r.quality);
    const wxString type =
        r.symbologyId == -1 || !ctx.symbologies ? wxString() : ctx.symbologies->GetName(r.symbologyId);
    return {type,
            r.GetText(),
            wxString::Format(wxT("%d"), r.dataLength),
            r.ppmText,
            r.ownerIp,
            r.ownerMac,
            r.ownerSerial,
            quality,
            r.timeText.empty() ? wxString(wxT("\\")) : r.timeText,
            LibraryCell(r.configLibraryId, ctx.library),
            r.aiText};
}

std::vector<wxString> LogTextsOf(const DecodeResult& r) {
    std::vector<BinaryResultBody> bodies;
    // Data that is not a splittable block is logged as one text; otherwise each body becomes a
    // text of its own.
    if (!SplitBinaryResultBlock(r.dataBytes.data(), r.dataBytes.size(), bodies)) return {r.GetText()};
    std::vector<wxString> texts;
    for (const BinaryResultBody& b : bodies) {
        DecodeResult code;
        // The body's offset counts from the start of dataBytes. The temporary result is there so
        // that a body passes through the same GetText as unsplit data.
        code.dataText = DeviceBytesToText(r.dataBytes.data() + b.at, b.length);
        texts.push_back(code.GetText());
    }
    return texts;
}

// Each row comes in two versions: shown for the visible table and kept for the stored list that
// exports read. The simple layout gives exactly one row for a test; the extended one gives a row
// for each code, hence none when the test has no codes.
std::vector<TestRow> BuildTestRows(const ReadTestResult& t, const OutPutSettings& s, const RowContext& ctx,
                                   const TranslateFn& tr) {
    std::vector<TestRow> rows;
    if (!s.extendedTestLayout) {
        TestRow row;
        const wxString quality =
            ctx.qualityInspection
                ? OverallGradeText(
                      SelectOverallGrade(t.symbologyId, t.iso29158, t.iso15416, t.iso15415, ctx.symbologies))
                : t.qualityText;
        // The number is the table's row count, filled in when the row is added.
        row.shown = {wxString(),
                     t.result ? tr(wxT("ID_TEST_RESULT_READ_OK"), wxString(L"读取成功"))
                              : tr(wxT("ID_TEST_RESULT_READ_ERROR"), wxString(L"未识别!")),
                     t.codeText,
                     t.symbologyName,
                     t.readRateText,
                     t.decodeTimeText,
                     quality};
        row.kept = row.shown;
        // The stored row holds OK or NG whatever the interface language, unlike the translated
        // text in the shown one.
        row.kept[1] = t.result ? wxT("OK") : wxT("NG");
        rows.push_back(std::move(row));
        return rows;
    }
    for (const auto& code : t.codes) {
        TestRow row;
        if (t.result) {
            row.shown = {code->symbologyName, code->codeText, wxString::Format(wxT("%d"), code->length)};
            row.kept = row.shown;
        } else {
            // A failed test still gets full-length rows: the first three cells are replaced here
            // and the time is left empty below, so later cells stay under their titles.
            row.shown = {wxString(), wxT("NG"), wxT("0")};
            row.kept = {wxT(" "), wxT("NG"), wxT("0")};
        }
        // These cells are the same in both versions. With the three before them they make 11 on a
        // network output and 8 otherwise, as TestColumns expects.
        std::vector<wxString> rest = {code->ppmText};
        if (s.IsNetwork()) rest.insert(rest.end(), {t.ip, t.mac, t.serialNumber});
        wxString quality;
        // The grades belong to the whole test, not to the code; only the symbology that selects
        // among them differs from row to row.
        if (ctx.qualityInspection)
            quality = OverallGradeText(
                SelectOverallGrade(code->symbologyId, t.iso29158, t.iso15416, t.iso15415, ctx.symbologies));
        else
            quality = code->qualityScore > 0 ? ScoreToGradeLetter(code->qualityScore) : wxString(wxT("\\"));
        rest.push_back(quality);
        rest.push_back(t.result ? code->timeText : wxString());
        rest.push_back(LibraryCell(code->libraryIndex, ctx.library));
        rest.push_back(code->aiText);
        row.shown.insert(row.shown.end(), rest.begin(), rest.end());
        row.kept.insert(row.kept.end(), rest.begin(), rest.end());
        rows.push_back(std::move(row));
    }
    return rows;
}

// Both limits are tested before the row is added and with "greater than", so the table reaches
// kMaxTableRows + 1 rows and the next call restarts the count at 1. tableCleared tells the caller
// to empty the visible table; clearing the stored cells is not reported.
TableChange CResultHistory::AddResultRow(const std::vector<wxString>& cells) {
    TableChange change;
    if (m_resultRows.size() > kMaxRowCells) m_resultRows.clear();
    if (m_resultTableRows > kMaxTableRows) {
        m_resultTableRows = 0;
        change.tableCleared = true;
    }
    ++m_resultTableRows;
    m_resultRows.insert(m_resultRows.end(), cells.begin(), cells.end());
    return change;
}

TableChange CResultHistory::AddShortRow(const wxString& a, const wxString& b, const wxString& c) {
    std::vector<wxString> cells = {a, b, c};
    // Padding to the full column count keeps the flat list aligned; three cells alone would shift
    // each later row under the wrong titles.
    cells.resize(kResultColumns, wxT(" "));
    return AddResultRow(cells);
}

bool CResultHistory::AddLogText(const wxString& text) {
    bool cleared = false;
    if (m_resultRows.size() > kMaxRowCells) m_resultRows.clear();
    if (m_log.length() > kMaxLogChars) {
        m_log.clear();
        cleared = true;
    }
    m_log += text;
    // A line end is added only to text without any line break of its own.
    if (text.Find(wxT('\n')) == wxNOT_FOUND && text.Find(wxT('\r')) == wxNOT_FOUND) m_log += wxT("\r\n");
    // One cell for each text, not a full row, so the stored list has to be read with a single
    // column.
    m_resultRows.push_back(text);
    return cleared;
}

TableChange CResultHistory::AddTestRows(const std::vector<TestRow>& rows) {
    TableChange change;
    // The limits are tested once for the whole batch, so the rows of one test are not split by a
    // clear; the table may pass its limit by the size of the batch.
    if (m_testRows.size() > kMaxRowCells) m_testRows.clear();
    if (m_testTableRows > kMaxTableRows) {
        m_testTableRows = 0;
        change.tableCleared = true;
    }
    for (const TestRow& row : rows) {
        ++m_testTableRows;
        m_testRows.insert(m_testRows.end(), row.kept.begin(), row.kept.end());
    }
    return change;
}

// Clears the stored data and row counts only; the visible tables are left to the caller.
void CResultHistory::ClearAll() {
    m_resultRows.clear();
    m_log.clear();
    m_resultTableRows = 0;
    ClearTests();
}

void CResultHistory::ClearTests() {
    m_testRows.clear();
    m_testTableRows = 0;
}

ViewState ComputeViewState(int view, const OutPutSettings& s) {
    ViewState v;
    v.selectedTab = view;
    // Reset and the statistics page need both the statistics view and its availability; selecting
    // the view alone turns neither on.
    v.reset = view == kViewStatistics && s.statisticsAvailable;
    v.statistics = view == kViewStatistics && s.statisticsAvailable;
    v.report = v.copy = view != kViewStatistics;
    if (view == kViewResults) {
        v.custom = s.IsNetwork() && !s.dataOnlyList;
        v.resultTable = s.IsNetwork();
        v.textLog = !s.IsNetwork();
    } else if (view == kViewTests) {
        v.testTable = true;
    }
    return v;
}

namespace {

constexpr int kPanelEdge = 8, kPanelRightInset = 4, kTabHeight = 36, kTabGap = 8, kPanelRowPitch = 44;
constexpr int kButtonWidth = 38, kButtonHeight = 35, kButtonPitch = 42;

// The view's buttons at the right end of a row whose top is `y`; `left` is where
// the leftmost shown one starts (the right edge when none shows).
struct PanelButtons {
    PanelRect custom, report, copy, clear, reset;
    int left = 0;
};

// Places buttons from the right edge inwards. For width 500 in a network result view with the
// custom button, custom is at 458, report at 416, copy at 374 and clear at 332, which is then the
// left end.
PanelButtons PlaceButtons(int width, int y, const ViewState& view, bool statisticsAvailable) {
    auto button = [y](int x, bool shown) { return PanelRect{x, y, kButtonWidth, kButtonHeight, shown}; };
    PanelButtons b;
    int a = width;
    if (view.custom) {
        b.custom = button(a - kButtonPitch, true);
        a -= kButtonPitch;
    }
    if (view.selectedTab != kViewStatistics) {
        b.report = button(a - kButtonPitch, view.report);
        b.copy = button(a - 2 * kButtonPitch, view.copy);
        a -= 2 * kButtonPitch;
    }
    b.clear = button(a - kButtonPitch, true);
    if (statisticsAvailable) b.reset = button(a - 2 * kButtonPitch, view.reset);
    b.left = width;
    // Hidden buttons are skipped, so a reset button that has a place but is not shown takes no
    // room from the tabs.
    for (const PanelRect* r : {&b.custom, &b.report, &b.copy, &b.clear, &b.reset})
        if (r->shown) b.left = std::min(b.left, r->x);
    return b;
}

struct TabRows {
    std::vector<PanelRect> tabs;
    int rows = 1;  // with the buttons' row
};

// The tabs from the left, at their own or their least widths, a shown tab that
// would pass the row's end starting the next row. The buttons take the right end
// of row `buttonRow`, whose tabs must end a gap before `buttonsLeft`; when that
// row has no room even for its first tab, it holds the buttons alone.
TabRows FlowTabs(const std::vector<PanelTab>& tabs, bool least, int width, int buttonRow, int buttonsLeft) {
    // The row with the buttons ends earlier than the others, which run almost to the panel's edge.
    auto end = [&](int row) { return row == buttonRow ? buttonsLeft - kTabGap : width - kPanelRightInset; };
    TabRows t;
    int x = kPanelEdge, row = 0, last = 0;
    for (const PanelTab& tab : tabs) {
        const int w = least ? std::min(tab.least, tab.width) : tab.width;
        if (tab.shown) {
            // A tab too wide for an ordinary row stays at its start, which ends the loop; without
            // the test on x it would wrap forever. On the button row even a first tab moves on,
            // since it must not cover the buttons.
            while (x + w > end(row) && (x > kPanelEdge || row == buttonRow)) {
                ++row;
                x = kPanelEdge;
            }
        }
        // Hidden tabs get an entry too, so that the result keeps the index of each input tab, but
        // they do not advance x.
        t.tabs.push_back(PanelRect{x, kPanelEdge + row * kPanelRowPitch, w, kTabHeight, tab.shown});
        if (!tab.shown) continue;
        last = row;
        x += w + kTabGap;
    }
    // The button row counts even when no tab stands in it.
    t.rows = std::max(last, buttonRow) + 1;
    return t;
}

}  // namespace

PanelLayout ComputePanelLayout(int width, int height, int view, const OutPutSettings& settings, bool progressVisible,
                               const std::vector<PanelTab>& tabs) {
    PanelLayout l;
    l.separatorRight = width - kPanelRightInset;
    // The buttons take the most room in the view with the most of them.
    int buttonsLeft = width;
    // Room is reserved for the widest button group of all available views, not the current one, so
    // the tabs stay in place when the user switches views.
    for (int v : {kViewResults, kViewStatistics, kViewTests}) {
        if (v == kViewStatistics && !settings.statisticsAvailable) continue;
        buttonsLeft = std::min(
            buttonsLeft, PlaceButtons(width, 0, ComputeViewState(v, settings), settings.statisticsAvailable).left);
    }
    // The fewest rows; among those the tabs at their own widths, then whole in
    // their rows above the buttons rather than beside them. Where the tabs fit
    // beside the buttons in one row, that is the one row as ever.
    int shownTabs = 0;
    // Each shown tab can need a row of its own at worst, so button rows from 0 to this count are
    // tried.
    for (const PanelTab& t : tabs) shownTabs += t.shown ? 1 : 0;
    TabRows chosen;
    int buttonRow = 0;
    bool chosenLeast = false;
    bool any = false;
    for (bool least : {false, true})
        for (int row = 0; row <= shownTabs; ++row) {
            TabRows t = FlowTabs(tabs, least, width, row, buttonsLeft);
            // Own widths are tried first, so least widths win only by saving a row. Within the
            // same widths an equal row count prefers the lower button row: if three tabs fit in a
            // row only without the buttons, row 1 replaces row 0 and the buttons go below them.
            const bool better = !any || t.rows < chosen.rows ||
                                (t.rows == chosen.rows && least == chosenLeast && row > buttonRow);
            if (!better) continue;
            chosen = std::move(t);
            buttonRow = row;
            chosenLeast = least;
            any = true;
        }
    l.rows = chosen.rows;
    l.tabs = chosen.tabs;
    // Each row beyond the first pushes the separator and the content down by one pitch; two rows
    // put them at 87 and 104.
    const int below = (l.rows - 1) * kPanelRowPitch;
    const PanelButtons b = PlaceButtons(width, kPanelEdge + buttonRow * kPanelRowPitch,
                                        ComputeViewState(view, settings), settings.statisticsAvailable);
    l.custom = b.custom;
    l.report = b.report;
    l.copy = b.copy;
    l.clear = b.clear;
    l.reset = b.reset;
    l.separatorY = 43 + below;
    // A visible progress bar takes 10 pixels above the 8 pixel margin. With height 400 and one
    // row, the content is 332 high without the bar and 322 with it.
    const int bottom = height - (progressVisible ? 18 : 8);
    const int top = 60 + below;
    l.content = PanelRect{kPanelEdge, top, width - 2 * kPanelEdge, std::max(0, bottom - top), true};
    l.progress = PanelRect{kPanelEdge, bottom, width - 2 * kPanelEdge, 10, progressVisible};
    return l;
}

// The data column counts twice. With three columns shown, data among them, and a client width of
// 430, the sum is 4 and the unit 400 / 4 = 100, giving 200 for data and 100 for the others; hidden
// columns get 0.
std::vector<int> SpreadColumnWidths(const std::vector<uint8_t>& shown, int clientWidth) {
    int sum = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]) sum += i == kResultDataColumn ? 2 : 1;
    // Avoids a division by zero; the caller gets an empty list instead of one width for each
    // column.
    if (sum == 0) return {};
    const int unit = (clientWidth - 30) / sum;
    std::vector<int> widths;
    for (size_t i = 0; i < shown.size(); ++i) widths.push_back(shown[i] ? (i == kResultDataColumn ? 2 * unit : unit) : 0);
    return widths;
}

// Each number stands before its letter, in the fixed order M, N, D, T: "12M15N15D340T" gives
// success 12, total 15, decoded 15 and time sum 340. "15N12M" fails, because "15N12" before the M
// is no number.
bool ParseReadCounters(const wxString& value, ReadCounters& counters) {
    long* fields[] = {&counters.success, &counters.total, &counters.decoded, &counters.timeSum};
    const wxChar letters[] = {wxT('M'), wxT('N'), wxT('D'), wxT('T')};
    ReadCounters read;
    long* readFields[] = {&read.success, &read.total, &read.decoded, &read.timeSum};
    wxString rest = value;
    for (int i = 0; i < 4; ++i) {
        const int at = rest.Find(letters[i]);
        if (at == wxNOT_FOUND) return false;
        const wxString number = rest.Left(size_t(at)).Trim().Trim(false);
        if (number.empty() || !number.ToLong(readFields[i])) return false;
        rest = rest.Mid(size_t(at) + 1);
    }
    // Copied only after all four were read, so a false return leaves the caller's counters as they
    // were.
    for (int i = 0; i < 4; ++i) *fields[i] = *readFields[i];
    return true;
}

wxString CountsText(long success, long total, long timeSum, const TranslateFn& tr) {
    wxString text;
    text += wxString::Format(wxT("%s:%ld\r\n"), tr(wxT("ID_TEXT_TOTAL_COUNT"), wxString(L"总数")), total);
    text += wxString::Format(wxT("%s:%ld\r\n"), tr(wxT("ID_TEXT_SUCCESS_COUNT"), wxString(L"成功数量")), success);
    const wxString rate = tr(wxT("ID_TEXT_GOOD_READ_PERCENT"), wxString(L"解码成功率"));
    // The zero cases are written out to avoid dividing by zero. 3 successes of 4 give 75.00.
    text += total == 0 ? wxString::Format(wxT("%s:0.00\r\n"), rate)
                       : wxString::Format(wxT("%s:%.2f\r\n"), rate, double(float(success) * 100.0f / float(total)));
    const wxString average = tr(wxT("ID_TEXT_AVG_DECODE_TIME"), wxString(L"解码平均时间(ms)"));
    // The mean is taken over the successful reads, not the total: a time sum of 100 over 3
    // successes gives 33.33.
    text += success == 0 ? wxString::Format(wxT("%s:0.00\r\n"), average)
                         : wxString::Format(wxT("%s:%.2f\r\n"), average, double(float(timeSum) / float(success)));
    return text;
}
