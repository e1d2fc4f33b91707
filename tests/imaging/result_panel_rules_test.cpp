// The decode-result panel's rules: row cells, limits, test rows, views, layout,
// column widths, text tables and the remembered column choice.
#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "connection/DecodeResult.h"
#include "imaging/ReadTestResult.h"
#include "imaging/ResultExport.h"
#include "imaging/ResultHistory.h"
#include "platform/FileUtil.h"
#include "sim/ScannerSim.h"

namespace {

wxString Plain(const wxString&, const wxString& text) { return text; }

DecodeResult NetworkResult(int quality, const wxString& time) {
    DecodeResult r;
    r.dataText = L"ABC";
    r.dataLength = 3;
    r.symbologyId = -1;
    r.ppmText = wxT("2.50");
    r.ownerIp = wxT("10.0.0.1");
    r.ownerMac = wxT("M");
    r.ownerSerial = wxT("S");
    r.quality = quality;
    r.timeText = time;
    return r;
}

}  // namespace

TEST(ResultPanelRules, NetworkRowCells) {
    RowContext ctx;
    ctx.library.currentText = wxT("cur");
    struct Case { int quality; const char* time; const char* q; const char* t; } cases[] = {
        {0, "", "\\", "\\"}, {90, "12", "A", "12"}, {60, "3", "C", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        const auto row = BuildDecodeRow(NetworkResult(c.quality, wxString(c.time)), ctx);
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[0], wxString());
        EXPECT_EQ(row[1], wxT("ABC"));
        EXPECT_EQ(row[2], wxT("3"));
        EXPECT_EQ(row[4], wxT("10.0.0.1"));
        EXPECT_EQ(row[7], wxString(c.q));
        EXPECT_EQ(row[8], wxString(c.t));
        EXPECT_EQ(row[9], wxT("cur"));
    }
}

// A USB or serial result whose bytes are binary result packets (as they come
// when the device sent them around a reply) shows each packet's code in the log;
// any other result shows its text, a 0 as a blank.
TEST(ResultPanelRules, LogTextsOfAResult) {
    using sim::BinaryResultPacket;
    const std::string badCheck = [] {
        std::string p = BinaryResultPacket(';', "CODE9");
        p.back() ^= 1;
        return p;
    }();
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring text;
        std::vector<wxString> shown;
    } cases[] = {
        {"two packets", BinaryResultPacket(';', "CODE9") + BinaryResultPacket(';', "CODE9", sim::ResultLength::BodyOnly),
         L"", {wxT("CODE9"), wxT("CODE9")}},
        {"a code with a 0 inside", BinaryResultPacket('6', std::string("A\0B", 3)), L"", {wxT("A B")}},
        // Not a packet: the result's own text (here a stand-in for what was received).
        {"a bad check byte", badCheck, L"as received", {wxT("as received")}},
        {"plain text with a 0", std::string("CO\0DE9", 6), std::wstring(L"CO\0DE9", 6), {wxT("CO DE9")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult r;
        r.dataBytes.assign(c.bytes.begin(), c.bytes.end());
        r.dataText = c.text;
        EXPECT_EQ(LogTextsOf(r), c.shown);
    }
}

TEST(ResultPanelRules, LibraryCell) {
    LibraryNaming none;
    none.currentText = wxT("cur");
    LibraryNaming window = none;
    window.hasDeviceWindow = true;
    window.entryNames = {wxT("one"), wxT("two")};
    LibraryNaming windowCurrent = window;
    windowCurrent.currentSettingsFlag = true;
    EXPECT_EQ(LibraryCell(0, none), wxT("cur"));
    EXPECT_EQ(LibraryCell(2, none), wxT("2"));
    EXPECT_EQ(LibraryCell(0, window), wxT(" "));
    EXPECT_EQ(LibraryCell(0, windowCurrent), wxT("cur"));
    EXPECT_EQ(LibraryCell(2, window), wxT("two"));
    EXPECT_EQ(LibraryCell(9, window), wxString());
}

TEST(ResultPanelRules, LimitsOfTablesListsAndLog) {
    OutPutSettings s;
    s.connectionType = 2;
    CResultHistory h(s);
    const std::vector<wxString> row(11, wxT("x"));
    for (size_t i = 0; i <= kMaxTableRows; ++i) ASSERT_FALSE(h.AddResultRow(row).tableCleared);
    EXPECT_EQ(h.ResultTableRows(), kMaxTableRows + 1);
    // More than 10000 rows: the next row empties the table first; the list is kept.
    EXPECT_TRUE(h.AddResultRow(row).tableCleared);
    EXPECT_EQ(h.ResultTableRows(), 1u);
    EXPECT_EQ(h.ResultRows().size(), (kMaxTableRows + 2) * 11);
    // The list starts again only above 600000 cells.
    while (h.ResultRows().size() <= kMaxRowCells) h.AddResultRow(row);
    h.AddShortRow(wxT("a"), wxT("b"), wxT("c"));
    ASSERT_EQ(h.ResultRows().size(), 11u);
    EXPECT_EQ(h.ResultRows()[3], wxT(" "));

    CResultHistory usb(OutPutSettings{});
    usb.AddLogText(wxT("ABC"));
    usb.AddLogText(wxT("DEF\r\n"));
    EXPECT_EQ(usb.LogText(), wxT("ABC\r\nDEF\r\n"));
    EXPECT_EQ(usb.ResultRows().size(), 2u);
    while (usb.LogText().length() <= kMaxLogChars) usb.AddLogText(wxString(wxT('x'), 1000));
    EXPECT_TRUE(usb.AddLogText(wxT("new")));
    EXPECT_EQ(usb.LogText(), wxT("new\r\n"));
}

TEST(ResultPanelRules, TestRows) {
    ReadTestResult t;
    t.Reset();
    t.result = 0;
    t.ip = wxT("1.2.3.4");
    auto code = std::make_unique<ReadTestCode>();
    code->ppmText = wxT("1.00");
    code->qualityScore = 0;
    code->timeText = wxT("3.00ms");
    t.codes.push_back(std::move(code));
    OutPutSettings s;
    s.extendedTestLayout = true;
    s.connectionType = 2;
    RowContext ctx;
    auto rows = BuildTestRows(t, s, ctx, Plain);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].shown.size(), 11u);
    EXPECT_EQ(rows[0].shown[0], wxString());
    EXPECT_EQ(rows[0].kept[0], wxT(" "));
    EXPECT_EQ(rows[0].shown[1], wxT("NG"));
    EXPECT_EQ(rows[0].shown[2], wxT("0"));
    EXPECT_EQ(rows[0].shown[4], wxT("1.2.3.4"));
    EXPECT_EQ(rows[0].shown[7], wxT("\\"));
    EXPECT_EQ(rows[0].shown[8], wxString());  // no time for a failed read
    s.connectionType = 0;
    EXPECT_EQ(BuildTestRows(t, s, ctx, Plain)[0].shown.size(), 8u);
    EXPECT_EQ(TestColumns(s, Plain).size(), 8u);
    EXPECT_EQ(TestColumns(s, Plain).back().title, wxString(L"AI定位"));

    s.extendedTestLayout = false;
    t.result = 1;
    rows = BuildTestRows(t, s, ctx, Plain);
    ASSERT_EQ(rows[0].shown.size(), 7u);
    EXPECT_EQ(rows[0].shown[1], wxString(L"读取成功"));
    EXPECT_EQ(rows[0].kept[1], wxT("OK"));
}

TEST(ResultPanelRules, ViewsAndLayout) {
    OutPutSettings net;
    net.connectionType = 2;
    net.statisticsAvailable = true;
    ViewState v0 = ComputeViewState(kViewResults, net);
    EXPECT_TRUE(v0.resultTable && !v0.textLog && v0.custom && v0.copy && !v0.reset);
    ViewState v1 = ComputeViewState(kViewStatistics, net);
    EXPECT_TRUE(v1.statistics && v1.reset && !v1.copy && !v1.report && !v1.resultTable);
    ViewState v2 = ComputeViewState(kViewTests, OutPutSettings{});
    EXPECT_TRUE(v2.testTable && !v2.textLog && !v2.custom);
    EXPECT_TRUE(ComputeViewState(kViewResults, OutPutSettings{}).textLog);

    const std::vector<PanelTab> tabs = {{60, 50, true}, {60, 50, false}, {60, 50, true}};
    const PanelLayout l = ComputePanelLayout(800, 230, kViewResults, net, true, tabs);
    EXPECT_EQ(l.custom.x, 758);
    EXPECT_EQ(l.report.x, 716);
    EXPECT_EQ(l.copy.x, 674);
    EXPECT_EQ(l.clear.x, 632);
    EXPECT_EQ(l.reset.x, 590);
    EXPECT_FALSE(l.reset.shown);
    EXPECT_EQ(l.tabs[2].x, 76);
    EXPECT_EQ(l.tabs[2].width, 60);
    EXPECT_EQ(l.rows, 1);
    EXPECT_EQ(l.content.y, 60);
    EXPECT_EQ(l.content.y + l.content.height, 230 - 18);
    EXPECT_EQ(l.progress.height, 10);
}

// A panel too narrow for its tabs beside its buttons: the tabs wrap, at their
// least widths where that saves a row, kept whole in the rows above the buttons'
// where that takes no more rows; the separator and the content move down by the
// rows added, the same in every view.
TEST(ResultPanelRules, CrowdedTabsAndButtonsTakeRows) {
    OutPutSettings serial;
    serial.connectionType = 1;
    serial.statisticsAvailable = true;
    serial.testTabAvailable = true;
    // Tabs as wide as their captions with the margin, and the toolkit's least.
    const std::vector<PanelTab> narrow = {{90, 80, true}, {155, 145, true}, {111, 101, true}};
    const std::vector<PanelTab> wide = {{100, 90, true}, {180, 170, true}, {134, 124, true}};
    struct Case {
        const std::vector<PanelTab>& tabs;
        int width;
        int rows;
        std::vector<int> tabX, tabY, tabWidth;
        int buttonsY;
    } cases[] = {
        // One row: the last tab ends 8 before Clear (width - 126).
        {narrow, 514, 1, {8, 106, 269}, {8, 8, 8}, {90, 155, 111}, 8},
        // Tabs at their least widths keep the one row.
        {narrow, 513, 1, {8, 96, 249}, {8, 8, 8}, {80, 145, 101}, 8},
        {narrow, 484, 1, {8, 96, 249}, {8, 8, 8}, {80, 145, 101}, 8},
        // The buttons take a row below; the tabs keep theirs.
        {narrow, 483, 2, {8, 106, 269}, {8, 8, 8}, {90, 155, 111}, 52},
        // The last tab wraps, and the buttons end its row.
        {narrow, 383, 2, {8, 106, 8}, {8, 8, 52}, {90, 155, 111}, 52},
        // Only at their least widths do the tabs leave room for the buttons on the second row.
        {narrow, 251, 2, {8, 96, 8}, {8, 8, 52}, {80, 145, 101}, 52},
        // Wider captions: the buttons keep the first row beside the first tab.
        {wide, 250, 3, {8, 8, 8}, {8, 52, 96}, {100, 180, 134}, 8},
        // So narrow that every tab takes a row of its own, the buttons one below.
        {narrow, 200, 4, {8, 8, 8}, {8, 52, 96}, {90, 155, 111}, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        for (int view : {kViewResults, kViewStatistics, kViewTests}) {
            SCOPED_TRACE(view);
            const PanelLayout l = ComputePanelLayout(c.width, 214, view, serial, false, c.tabs);
            EXPECT_EQ(l.rows, c.rows);
            for (size_t i = 0; i < c.tabs.size(); ++i) {
                EXPECT_EQ(l.tabs[i].x, c.tabX[i]) << i;
                EXPECT_EQ(l.tabs[i].y, c.tabY[i]) << i;
                EXPECT_EQ(l.tabs[i].width, c.tabWidth[i]) << i;
            }
            EXPECT_EQ(l.clear.y, c.buttonsY);
            EXPECT_EQ(l.clear.x, c.width - (view == kViewStatistics ? 42 : 126));
            EXPECT_EQ(l.separatorY, 43 + 44 * (c.rows - 1));
            EXPECT_EQ(l.content.y, 60 + 44 * (c.rows - 1));
            EXPECT_EQ(l.content.Bottom(), 214 - 8);
        }
    }
}

TEST(ResultPanelRules, ColumnWidths) {
    const auto cols = ResultColumns(false, Plain);
    ASSERT_EQ(cols.size(), 11u);
    EXPECT_EQ(ScaleColumnWidth(cols[1].baseWidth, 2880), 400);
    EXPECT_EQ(ScaleColumnWidth(cols[4].baseWidth, 2880), 280);
    EXPECT_EQ(ScaleColumnWidth(cols[1].baseWidth, 1920), 200);
    EXPECT_EQ(QualityTitle(true, Plain), wxString(L"刻印质量"));

    std::vector<uint8_t> shown(11, 1);
    shown[2] = shown[5] = 0;
    const auto widths = SpreadColumnWidths(shown, 1030);
    EXPECT_EQ(widths[1], 200);
    EXPECT_EQ(widths[0], 100);
    EXPECT_EQ(widths[2], 0);
    EXPECT_TRUE(SpreadColumnWidths(std::vector<uint8_t>(11, 0), 1030).empty());
}

TEST(ResultPanelRules, TextTables) {
    const std::vector<wxString> titles = {wxT("a"), wxT("b"), wxT("c")};
    wxString out;
    BuildTextTable(titles, {wxT(""), wxT("2"), wxT("3"), wxT("4")}, out);
    // An empty first cell keeps its place: the next cell still follows a separator.
    EXPECT_EQ(out, wxT("a    b    c\r\n    2    3\r\n4\r\n"));

    std::vector<wxString> cells;
    for (int i = 0; i < 11; ++i) cells.push_back(wxString::Format(wxT("%d"), i));
    std::vector<wxString> t11(11, wxT("T"));
    std::vector<uint8_t> flags(11, 1);
    flags[2] = flags[5] = 0;
    BuildTextTableColumns(t11, cells, flags, out);
    EXPECT_EQ(out.AfterFirst(wxT('\n')), wxT("0    1    3    4    6    7    8    9    10\r\n"));

    std::vector<wxString> fifteen(15, wxT("x"));
    BuildTextTable(std::vector<wxString>(7, wxT("t")), fifteen, out);
    EXPECT_EQ(out.Freq(wxT('\n')), 4u);

    // An empty text panel copies its title line only.
    OutPutSettings usb;
    CResultHistory h(usb);
    const ExportTable table = ChooseExportTable(h, kViewResults, {}, {}, {}, wxString(L"数据"));
    EXPECT_EQ(ExportTableText(table), wxString(L"数据\r\n"));
}

TEST(ResultPanelRules, ColumnChoiceInSettings) {
    const wxString ini = wxString::FromUTF8(testenv::SettingsDir() + "/zeph.ini");
    std::string text = "[output]\nCnt=20\n";
    for (int i = 0; i < 20; ++i) text += "check" + std::to_string(i) + "=" + (i % 2 ? "0" : "1") + "\n";
    ASSERT_TRUE(platform::WriteFileAtomically(std::string(ini.utf8_str()), text));
    std::vector<uint8_t> shown(11, 1);
    LoadColumnChoice(ini, shown);
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(shown[i], i % 2 ? 0 : 1) << i;
    shown.assign(11, 1);
    shown[3] = 0;
    ASSERT_TRUE(SaveColumnChoice(ini, shown));
    std::vector<uint8_t> back(11, 1);
    LoadColumnChoice(ini, back);
    EXPECT_EQ(back, shown);
}

TEST(ResultPanelRules, ReadCountersAndTheirText) {
    ReadCounters c;
    ASSERT_TRUE(ParseReadCounters(wxT("7M10N3D120T"), c));
    EXPECT_EQ(c.success, 7);
    EXPECT_EQ(c.total, 10);
    EXPECT_EQ(c.timeSum, 120);
    for (const char* bad : {"7M10N3D", "7M10N120T", "", "xM1N2D3T"}) {
        ReadCounters d;
        d.success = 99;
        EXPECT_FALSE(ParseReadCounters(wxString(bad), d)) << bad;
        EXPECT_EQ(d.success, 99);
    }
    EXPECT_EQ(CountsText(7, 10, 120, Plain),
              wxString(L"总数:10\r\n成功数量:7\r\n解码成功率:70.00\r\n解码平均时间(ms):17.14\r\n"));
    EXPECT_EQ(CountsText(0, 0, 0, Plain), wxString(L"总数:0\r\n成功数量:0\r\n解码成功率:0.00\r\n解码平均时间(ms):0.00\r\n"));
}
