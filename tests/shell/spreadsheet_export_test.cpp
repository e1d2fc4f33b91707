#include "shell/SpreadsheetExport.h"

#include "common/TestEnvironment.h"

#include "platform/FileUtil.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Reads the workbook back with Python's zipfile and XML parser; returns the
// lines of tests/shell/read_xlsx.py ("sheet <name> <rows>", "cell <sheet> <ref> <text>").
std::vector<std::string> ReadBack(const std::string& path, const std::vector<std::string>& cells) {
    std::string out = testenv::MakeTempDir("xlsx-read") + "/out.txt";
    platform::SpawnOptions options;
    options.stdoutPath = out;
    options.extraEnv = {"PYTHONIOENCODING=utf-8"};
    std::vector<std::string> args = {testenv::SourceDir() + "/tests/shell/read_xlsx.py", path};
    args.insert(args.end(), cells.begin(), cells.end());
    auto rc = platform::RunProcess("python3", args, 60000, options);
    std::string text;
    platform::ReadWholeFile(out, text);
    EXPECT_EQ(rc, std::optional<int>(0)) << text;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<wxString> Texts(std::initializer_list<const char*> list) {
    std::vector<wxString> out;
    for (const char* s : list) out.push_back(wxString::FromUTF8(s));
    return out;
}

}  // namespace

TEST(SpreadsheetExport, ShortLastRowAndChineseTexts) {
    std::string path = testenv::MakeTempDir("xlsx") + "/codes.xlsx";
    ASSERT_TRUE(ExportXlsTable(Texts({"序号", "条码", "时间"}), wxString::FromUTF8(path),
                               Texts({"1", "条码一", "t1", "2", "B", "t2", "3"})));
    auto lines = ReadBack(path, {"barcode!A1", "barcode!B2", "barcode!C3", "barcode!A4", "barcode!B4"});
    std::vector<std::string> expected = {
        "sheet barcode 4",
        "cell barcode A1 序号",
        "cell barcode B2 条码一",
        "cell barcode C3 t2",
        "cell barcode A4 3",
        "cell barcode B4 <none>",
    };
    EXPECT_EQ(lines, expected);
}

TEST(SpreadsheetExport, NoCellsGiveTheTitleRowOnly) {
    std::string path = testenv::MakeTempDir("xlsx") + "/empty.xlsx";
    ASSERT_TRUE(ExportXlsTable(Texts({"a", "b"}), wxString::FromUTF8(path), {}));
    EXPECT_EQ(ReadBack(path, {"barcode!B1"}), (std::vector<std::string>{"sheet barcode 1", "cell barcode B1 b"}));
}

TEST(SpreadsheetExport, SixtyThousandRowsSpillIntoASecondSheetWithTheTitles) {
    std::vector<wxString> titles = Texts({"编号", "内容"});
    std::vector<wxString> cells;
    cells.reserve(120000);
    for (int i = 1; i <= 60000; ++i) {
        cells.push_back(wxString::Format(wxT("%d"), i));
        cells.push_back(wxString::FromUTF8("码") + wxString::Format(wxT("%d"), i));
    }
    std::string path = testenv::MakeTempDir("xlsx") + "/big.xlsx";
    ASSERT_TRUE(ExportXlsTable(titles, wxString::FromUTF8(path), cells));
    auto lines = ReadBack(path, {"barcode!A60000", "barcode!B60000", "barcode1!A1", "barcode1!B1", "barcode1!A2",
                                 "barcode1!B2"});
    std::vector<std::string> expected = {
        "sheet barcode 60000",  // the title row and 59999 data rows
        "cell barcode A60000 59999",
        "cell barcode B60000 码59999",
        "sheet barcode1 2",
        "cell barcode1 A1 编号",
        "cell barcode1 B1 内容",
        "cell barcode1 A2 60000",
        "cell barcode1 B2 码60000",
    };
    EXPECT_EQ(lines, expected);
}

TEST(SpreadsheetExport, ChosenColumnsArePackedToTheLeft) {
    std::string path = testenv::MakeTempDir("xlsx") + "/cols.xlsx";
    ASSERT_TRUE(ExportXlsTableColumns(Texts({"a", "b", "c"}), wxString::FromUTF8(path),
                                      Texts({"a1", "b1", "c1", "a2", "b2", "c2"}), {0, 2, 1}));
    // Only the flag 1 counts: column c alone, in sheet column A.
    EXPECT_EQ(ReadBack(path, {"barcode!A1", "barcode!A3", "barcode!B1"}),
              (std::vector<std::string>{"sheet barcode 3", "cell barcode A1 c", "cell barcode A3 c2",
                                        "cell barcode B1 <none>"}));
}

TEST(SpreadsheetExport, AFailedWriteIsReportedAndLeavesTheOldFile) {
    std::string dir = testenv::MakeTempDir("xlsx");
    EXPECT_FALSE(ExportXlsTable(Texts({"a"}), wxString::FromUTF8(dir + "/no/such/folder/x.xlsx"), Texts({"1"})));

    // The target is a folder: the workbook cannot take its place.
    platform::MakeDirectories(dir + "/taken.xlsx");
    EXPECT_FALSE(ExportXlsTable(Texts({"a"}), wxString::FromUTF8(dir + "/taken.xlsx"), Texts({"1"})));
    EXPECT_FALSE(platform::FileExists(dir + "/taken.xlsx.part"));

    std::string old = dir + "/old.xlsx";
    ASSERT_TRUE(ExportXlsTable(Texts({"old"}), wxString::FromUTF8(old), {}));
    std::string before;
    platform::ReadWholeFile(old, before);
    std::vector<wxString> tooLong = {wxString(wxT('x'), 40000)};  // beyond a cell's limit
    EXPECT_FALSE(ExportXlsTable(Texts({"new"}), wxString::FromUTF8(old), tooLong));
    std::string after;
    platform::ReadWholeFile(old, after);
    EXPECT_EQ(before, after);
}
