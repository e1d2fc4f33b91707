// The rules of the structured-value editors: symbology and function orders,
// the code tables, the region of interest and the output order.
#include "controls/model/CodeTables.h"
#include "controls/model/OrderedLists.h"
#include "controls/model/OutputOrder.h"
#include "description/RoiValue.h"
#include "common/TestEnvironment.h"

#include <wx/ffile.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

namespace {

void WriteEditorConfigFile(const wxString& name, const char* text) {
    const wxString folder = wxString::FromUTF8(testenv::ProgramDir() + "/Config");
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFFile(folder + wxT("/") + name, wxT("w")).Write(wxString::FromUTF8(text));
}

wxString Names(const SymbologyOrder& order, const std::vector<int>& entries) {
    wxString out;
    for (int e : entries) out += order.Entries()[e].name + wxT(",");
    return out;
}

SymbologyOrder OrderOf(const wxString& range) {
    SymbologyOrder order;
    order.Init(range, [](int id) {
        return id == 1 || id == 2 || id == 3 || id == 8 ? wxString::Format(wxT("S%d"), id) : wxString(wxT("Unknown"));
    });
    return order;
}

}  // namespace

TEST(SymbologyOrder, UnnamedIdsAreDroppedButCountTowardsTheLimit) {
    SymbologyOrder order = OrderOf(wxT("1-4|8"));
    EXPECT_EQ(Names(order, order.Available()), wxT("S1,S2,S3,S8,"));
    EXPECT_EQ(order.PermittedCount(), 5);

    order.Load(wxT("8F2F"));
    EXPECT_EQ(Names(order, order.Chosen()), wxT("S8,S2,"));
    EXPECT_EQ(Names(order, order.Available()), wxT("S1,S3,"));
    EXPECT_TRUE(order.MoveUp(1));
    EXPECT_EQ(order.Build(), wxT("2F8F"));
    EXPECT_FALSE(order.MoveUp(0));
    EXPECT_FALSE(order.MoveDown(1));

    // Another value re-marks every entry; ids without an entry or repeated are dropped.
    order.Load(wxT("3F4F9F3F"));
    EXPECT_EQ(Names(order, order.Chosen()), wxT("S3,"));
    EXPECT_EQ(Names(order, order.Available()), wxT("S1,S2,S8,"));
    EXPECT_TRUE(order.Choose(0));
    EXPECT_FALSE(order.Choose(0));
    EXPECT_EQ(order.Build(), wxT("3F1F"));
    EXPECT_TRUE(order.Unchoose(0));
    EXPECT_EQ(order.Build(), wxT("1F"));
    EXPECT_TRUE(order.Clear());
    EXPECT_FALSE(order.Clear());
    EXPECT_EQ(order.Build(), wxT(""));
    EXPECT_EQ(order.Available().size(), 4u);
}

TEST(OrderTable, FileFollowsTheMaximumAndUnlistedOrdersKeepTheValue) {
    EXPECT_EQ(OrderTableFileName(5), wxT("allmsp.xml"));
    EXPECT_EQ(OrderTableFileName(6), wxT("allmsp5.xml"));
    WriteEditorConfigFile(wxT("t.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<cfg><types><type ID="A" value="1"/><type ID="B" value="2"/><type ID="C" value="3"/><other/></types>
<values><value key="0" seq="1,2,3"/><value key="1" seq="2,1,3"/><value key="4" seq="1,3,2"/></values></cfg>)");
    OrderTable table;
    ASSERT_TRUE(LoadOrderTable(wxT("t.xml"), table, [](const wxString& id) { return wxT("name ") + id; }));
    ASSERT_EQ(table.types.size(), 3u);
    std::vector<OrderRow> rows = OrderRowsOf(table, wxT("1"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, wxT("name B"));
    EXPECT_EQ(rows[0].number, 2);

    EXPECT_EQ(MoveOrderRow(table, rows, 1, -1), std::optional<wxString>(wxT("0")));  // 1,2,3
    EXPECT_EQ(MoveOrderRow(table, rows, 2, 1), std::nullopt);                     // past the end
    // 2,1,3 → listed; 1,3,2 → listed; 3,1,2 is not: the order stays 1,3,2.
    EXPECT_EQ(MoveOrderRow(table, rows, 1, 1), std::optional<wxString>(wxT("4")));
    EXPECT_EQ(MoveOrderRow(table, rows, 1, -1), std::nullopt);
    EXPECT_EQ(KeyOfOrder(table, rows), std::optional<wxString>(wxT("4")));
    EXPECT_TRUE(OrderRowsOf(table, wxT("9")).empty());

    WriteEditorConfigFile(wxT("bad.xml"), "<other><types><type ID=\"A\" value=\"1\"/></types></other>");
    EXPECT_FALSE(LoadOrderTable(wxT("bad.xml"), table, [](const wxString& id) { return id; }));
    EXPECT_TRUE(table.types.empty());
}

TEST(MultiCodeTable, RangeValueAndRows) {
    const std::vector<SymbologyPair> symbologies{
        {wxT("All Symbologies"), wxT("0")}, {wxT("One"), wxT("1")}, {wxT("Five"), wxT("5")}, {wxT("Seven"), wxT("7")}};
    const MultiCodeRange range = ParseMultiCodeRange(wxT("1-10ZH1ZI0-99ZJ1|5-7ZL"));
    ASSERT_TRUE(range.complete);
    EXPECT_EQ(range.firstId, 1);
    EXPECT_EQ(range.allowed, (std::vector<wxString>{wxT("1"), wxT("5"), wxT("6"), wxT("7")}));
    MultiCodeTable table(symbologies, range);
    ASSERT_EQ(table.Offered().size(), 3u);  // "All Symbologies" only when 0 is allowed
    EXPECT_EQ(table.MaxRows(), 10);

    const wxString value = wxT("2ZH1ZI10ZJ41ZK5ZL2ZI0ZJ0ZK7ZL");
    table.Show(value);
    ASSERT_EQ(table.Rows().size(), 2u);
    EXPECT_EQ(table.Rows()[0].character, wxT("A"));
    EXPECT_EQ(table.Rows()[1].character, wxT(""));
    EXPECT_EQ(table.Build(), value);

    table.AddRow();
    table.Rows()[2].length = wxT("");  // an empty length reads "0"
    table.Rows()[2].type = 0;
    EXPECT_EQ(table.Build(), wxT("3ZH1ZI10ZJ41ZK5ZL2ZI0ZJ0ZK7ZL3ZI0ZJ0ZK1ZL"));
    EXPECT_TRUE(table.DeleteRow(1));  // the middle of three: the rows after it are renumbered
    EXPECT_EQ(table.Build(), wxT("2ZH1ZI10ZJ41ZK5ZL2ZI0ZJ0ZK1ZL"));
    EXPECT_FALSE(table.MoveUp(0));
    EXPECT_FALSE(table.MoveDown(1));
    EXPECT_TRUE(table.MoveDown(0));
    EXPECT_EQ(table.Build(), wxT("2ZH1ZI0ZJ0ZK1ZL2ZI10ZJ41ZK5ZL"));
    table.Rows()[0].type = -1;  // no type: left out, the next row takes its number
    EXPECT_EQ(table.Build(), wxT("1ZH1ZI10ZJ41ZK5ZL"));

    // Unreadable parts reset the row; a one-digit character part shows no character.
    MultiCodeRow row;
    table.SetRowText(row, wxT("3ZJ4ZK7ZL"));
    EXPECT_EQ(row.length, wxT("3"));
    EXPECT_EQ(row.character, wxT(""));
    EXPECT_EQ(row.type, 2);
    for (const wxChar* broken : {wxT("ZJ41ZK5ZL"), wxT("3ZJ41ZK"), wxT("3ZJ41ZKZL")}) {
        table.SetRowText(row, broken);
        EXPECT_EQ(table.RowText(row), wxT("0ZJ0ZK1ZL")) << broken;
    }

    table.Show(wxString());
    EXPECT_TRUE(table.Rows().empty());
    EXPECT_EQ(table.Build(), wxT("0ZH"));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(table.AddRow());
    EXPECT_FALSE(table.AddRow());  // at the maximum
}

TEST(MultiCodeTable, WithoutBoundsTheValueIsNeitherCutNorRewritten) {
    for (const wxChar* text : {wxT(""), wxT("1ZH1ZI0-99ZJ5ZL"), wxT("1-2ZH0-99ZJ5ZL"), wxT("1-2ZH1ZI5ZL")}) {
        SCOPED_TRACE(wxString(text));
        MultiCodeTable table({{wxT("Five"), wxT("5")}}, ParseMultiCodeRange(text));
        EXPECT_FALSE(table.RewritesShownValue());
        table.Show(wxT("3ZH1ZI1ZJ0ZK5ZL2ZI1ZJ0ZK5ZL3ZI1ZJ0ZK5ZL"));
        EXPECT_EQ(table.Rows().size(), 3u);
    }
    MultiCodeTable bounded({{wxT("Five"), wxT("5")}}, ParseMultiCodeRange(wxT("1-2ZH1ZI0-9ZJ5ZL")));
    EXPECT_TRUE(bounded.RewritesShownValue());
    bounded.Show(wxT("3ZH1ZI1ZJ0ZK5ZL2ZI1ZJ0ZK5ZL3ZI1ZJ0ZK5ZL"));
    EXPECT_EQ(bounded.Rows().size(), 2u);
}

TEST(MultiCodeTable, TextFieldTakesOnePrintableCharacter) {
    struct Case { const wchar_t* text; bool accepted; } cases[] = {
        {L"", true}, {L"A", true}, {L" ", true}, {L"~", true}, {L"AB", false}, {L"\x1f", false}, {L"\x7f", false},
        {L"\u00e9", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAcceptedCodeCharacter(c.text), c.accepted) << c.text;
}

TEST(CodeListTable, ValueRowsAndTheBlankRow) {
    const std::vector<SymbologyPair> symbologies{{wxT("One"), wxT("1")}, {wxT("Five"), wxT("5")}, {wxT("Seven"), wxT("7")}};
    CodeListTable table(symbologies, 3);
    table.Show(wxString());
    ASSERT_EQ(table.Rows().size(), 1u);
    EXPECT_EQ(table.Build(), wxT("0N"));

    const wxString value = wxT("2N1P5C20L4M2P7C10L1M");
    table.Show(value);
    ASSERT_EQ(table.Rows().size(), 3u);  // two entries and the blank row
    EXPECT_EQ(table.Build(), value);

    // Typing into the blank row: a row is added once both lengths hold text; the table is full then.
    CodeListRow& blank = table.Rows()[2];
    blank.maxText = wxT("8");
    EXPECT_FALSE(table.OnLengthTyped());
    table.Rows()[2].minText = wxT("9");
    EXPECT_FALSE(table.OnLengthTyped());  // already three rows
    table.OnLengthLeft(2);
    EXPECT_EQ(table.Rows()[2].minText, wxT("8"));  // a minimum above the maximum takes it
    EXPECT_EQ(table.Build(), wxT("3N1P5C20L4M2P7C10L1M3P1C8L8M"));

    // Full table: a cleared middle row becomes the blank row at the end.
    table.Rows()[1].maxText.clear();
    table.OnLengthLeft(1);
    ASSERT_EQ(table.Rows().size(), 3u);
    EXPECT_FALSE(table.Rows()[2].IsComplete());
    EXPECT_EQ(table.Build(), wxT("2N1P5C20L4M2P1C8L8M"));
    // With a blank row at the end a cleared row leaves the table.
    table.Rows()[0].minText.clear();
    table.OnLengthLeft(0);
    ASSERT_EQ(table.Rows().size(), 2u);
    EXPECT_EQ(table.Build(), wxT("1N1P1C8L8M"));

    // Typing into the blank row of a table with room adds the next blank row.
    CodeListTable roomy(symbologies, 5);
    roomy.Show(wxString());
    roomy.Rows()[0].maxText = wxT("4");
    EXPECT_FALSE(roomy.OnLengthTyped());
    roomy.Rows()[0].minText = wxT("2");
    EXPECT_TRUE(roomy.OnLengthTyped());
    ASSERT_EQ(roomy.Rows().size(), 2u);
    EXPECT_FALSE(roomy.Rows()[1].IsComplete());
    EXPECT_EQ(roomy.Build(), wxT("1N1P1C4L2M"));

    // More entries than rows: no blank row follows.
    table.Show(wxT("4N1P1C1L1M2P1C2L1M3P1C3L1M4P1C4L1M"));
    EXPECT_EQ(table.Rows().size(), 3u);
    EXPECT_EQ(table.Build(), wxT("3N1P1C1L1M2P1C2L1M3P1C3L1M"));
}

TEST(CodeListTable, RowTextsAndLengthCorrections) {
    CodeListTable table({{wxT("One"), wxT("1")}, {wxT("Five"), wxT("5")}}, 0);
    EXPECT_EQ(table.MaxRows(), CodeListTable::kDefaultMaxRows);  // no bounds: the default, never unlimited
    CodeListRow row{1, wxT("9"), wxT("2")};
    table.SetRowText(row, wxT("20L4M"));  // no type: the lengths go, the type stays
    EXPECT_EQ(row.type, 1);
    EXPECT_TRUE(row.maxText.empty() && row.minText.empty());
    table.SetRowText(row, wxT("5C20L"));
    EXPECT_EQ(row.type, 0);
    table.SetRowText(row, wxT("9C20L4M"));  // an unknown type: the first one
    EXPECT_EQ(table.RowText(row), wxT("1C20L4M"));

    struct Case { const wchar_t *max, *min, *newMax, *newMin; } cases[] = {
        {L"0", L"5", L"1", L"1"}, {L"10", L"0", L"10", L"1"}, {L"10", L"12", L"10", L"10"},
        {L"10", L"3", L"10", L"3"}, {L"", L"0", L"", L"0"},
    };
    for (const Case& c : cases) {
        wxString max = c.max, min = c.min;
        CorrectCodeLengths(max, min);
        EXPECT_EQ(max, c.newMax) << c.max << "/" << c.min;
        EXPECT_EQ(min, c.newMin) << c.max << "/" << c.min;
    }
}

TEST(RoiRegion, LimitsNormalisingAndDefaults) {
    RoiLimits limits;
    ASSERT_TRUE(ParseImageRoiLimits(wxT("0-1264X0-956Y16-1280W4-960H"), limits));
    EXPECT_EQ(limits.xMax, 1264);
    EXPECT_EQ(limits.heightMin, 4);
    RoiLimits partial{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(ParseImageRoiLimits(wxT("16-1280W4-960H0-1264X"), partial));  // Y missing
    EXPECT_EQ(partial.xMax, 1264);
    EXPECT_EQ(partial.yMax, 4);

    struct Case { const wchar_t* fields[4]; RoiRegion out; } cases[] = {
        {{L"0", L"0", L"1000", L"601"}, {0, 0, 1008, 604}},
        {{L"0", L"0", L"1280", L"800"}, {0, 0, 1280, 800}},
        {{L"500", L"", L"992", L"800"}, {288, 0, 992, 800}},
        {{L"500", L"0", L"1000", L"800"}, {272, 0, 1008, 800}},
        {{L"", L"", L"", L""}, {0, 0, 16, 4}},
        {{L"0", L"0", L"1279", L"959"}, {0, 0, 1280, 960}},
    };
    for (const Case& c : cases) {
        const wxString fields[4] = {c.fields[0], c.fields[1], c.fields[2], c.fields[3]};
        EXPECT_EQ(NormaliseRoi(fields, limits), c.out) << ComposeRoiValue(c.out);
    }
    EXPECT_EQ(FitRoiStart(500, 1000, 1280), 280);
    // Rounding up past the maximum never moves the start below its minimum.
    RoiLimits tight{8, 100, 4, 100, 16, 1000, 4, 600};
    const wxString wide[4] = {wxT("8"), wxT("4"), wxT("999"), wxT("599")};
    EXPECT_EQ(NormaliseRoi(wide, tight), (RoiRegion{8, 4, 1008, 600}));

    EXPECT_EQ(DefaultRoi(limits), (RoiRegion{0, 0, 1280, 960}));
    EXPECT_EQ(ShownRoi(wxT("8X4Y640W480H"), limits), (RoiRegion{8, 4, 640, 480}));
    EXPECT_EQ(ShownRoi(wxT("8X4Y640W"), limits), (RoiRegion{0, 0, 1264, 956}));
    EXPECT_EQ(ComposeRoiValue({0, 0, 1280, 800}), wxT("0X0Y1280W800H"));
}

TEST(OutputOrder, ChoosingAndPreview) {
    OutputOrder order;
    order.SetOffered(wxT("JIHGFEDCBA"));
    EXPECT_EQ(order.Offered().size(), 10u);
    order.Show(wxT("B"));
    EXPECT_TRUE(order.Toggle(wxT('C'), true));
    EXPECT_TRUE(order.Toggle(wxT('A'), true));
    EXPECT_EQ(order.Value(), wxT("BCA"));
    EXPECT_TRUE(order.Toggle(wxT('C'), false));
    EXPECT_TRUE(order.Toggle(wxT('B'), false));
    EXPECT_FALSE(order.Toggle(wxT('A'), false));  // the only one stays
    EXPECT_EQ(order.Value(), wxT("A"));

    order.SetOffered(wxT("ACE"));
    order.Show(wxT("XAA"));
    EXPECT_EQ(order.Value(), wxT("A"));
    order.Show(wxT("EB"));
    EXPECT_EQ(order.Value(), wxT("E"));
    EXPECT_FALSE(order.Toggle(wxT('B'), true));  // not offered
    order.Show(wxT(""));
    EXPECT_EQ(order.Value(), wxT("A"));
    order.SetOffered(wxT("BC"));
    order.Show(wxT(""));
    EXPECT_EQ(order.Value(), wxT(""));

    EXPECT_EQ(OutputPreview({wxT("Data"), wxT("PPM")}), wxT(" [Data] \r\n [PPM] \r\n"));
}
