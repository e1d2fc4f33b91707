// Exports of the decode-result panel's tables: workbooks read back by Python's
// standard library, text files decoded by iconv from the Chinese code page.
#include <gtest/gtest.h>

#include <sstream>

#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "imaging/ResultExport.h"
#include "imaging/ResultHistory.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"

namespace {

// Runs a program with its standard output sent to a file and returns that file's text. A failed
// run is recorded but does not stop the test, since gtest's ASSERT macros cannot be used in a
// function that returns a value; the caller's own checks then run on whatever was written.
std::string RunTool(const std::string& program, const std::vector<std::string>& args) {
    const std::string out = testenv::MakeTempDir("export-read") + "/out.txt";
    platform::SpawnOptions options;
    options.stdoutPath = out;
    // Makes Python print UTF-8 whatever the locale, so that 列 matches the literals in this file;
    // iconv ignores the variable.
    options.extraEnv = {"PYTHONIOENCODING=utf-8"};
    EXPECT_EQ(platform::RunProcess(program, args, 120000, options), std::optional<int>(0));
    std::string text;
    platform::ReadWholeFile(out, text);
    return text;
}

// Each title carries its index from 0, so a column that was dropped or moved shows in the output.
std::vector<wxString> Titles(size_t n) {
    std::vector<wxString> t;
    for (size_t i = 0; i < n; ++i) t.push_back(wxString::Format(L"列%zu", i));
    return t;
}

}  // namespace

TEST(ResultExport, SixtyThousandTestRowsSpanTwoSheets) {
    OutPutSettings s;
    CResultHistory h(s);
    // The first cell holds the row's number, so a cell read back tells which row landed there. One
    // sheet takes a title and 59999 rows, 0 to 59998; rows 59999 and 60000 go to the second.
    for (int i = 0; i < 60001; ++i) {
        TestRow row;
        row.kept = {wxString::Format(wxT("%d"), i), wxT("OK"), wxT("c"), wxT("t"), wxT("r"), wxT("d"), wxT("A")};
        h.AddTestRows({row});
    }
    // The list is flat, seven cells to a row.
    ASSERT_EQ(h.TestRowList().size(), 60001u * 7);
    const ExportTable table = ChooseExportTable(h, kViewTests, {}, Titles(7), {}, wxString());
    // A name typed with ".XLS" is written as what it is, an XLSX workbook.
    const std::string dir = testenv::MakeTempDir("xlsx");
    ASSERT_TRUE(ExportTableToFile(wxString::FromUTF8(dir + "/tests.XLS"), table));
    EXPECT_FALSE(platform::FileExists(dir + "/tests.XLS"));
    const std::string path = dir + "/tests.xlsx";
    // The zipfile check prints an extra line for a corrupted member, so the whole output is
    // compared, not searched.
    EXPECT_EQ(RunTool("python3", {"-m", "zipfile", "-t", path}), "Done testing\n");
    const std::string text = RunTool("python3", {testenv::SourceDir() + "/tests/shell/read_xlsx.py", path,
                                             "barcode!A1", "barcode1!A1", "barcode1!A3", "barcode!A60000"});
    EXPECT_NE(text.find("sheet barcode 60000\n"), std::string::npos) << text;
    // Three rows: the repeated title and the two rows left over.
    EXPECT_NE(text.find("sheet barcode1 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("cell barcode A1 列0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("cell barcode1 A1 列0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("cell barcode1 A3 60000\n"), std::string::npos) << text;
    // Row 1 is the title and row 2 holds 0, so row 60000 holds 59998.
    EXPECT_NE(text.find("cell barcode A60000 59998\n"), std::string::npos) << text;
}

// An .xlsx ending is kept in the case it was typed, .xls in any case is replaced, and a name
// without an extension gets one. The dot in the folder v1.2 does not count as an extension.
TEST(ResultExport, WorkbooksAreNamedAsXlsx) {
    struct Case {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/d/codes.xlsx", "/d/codes.xlsx"}, {"/d/codes.XLSX", "/d/codes.XLSX"}, {"/d/codes.xls", "/d/codes.xlsx"},
        {"/d/codes.Xls", "/d/codes.xlsx"},  {"/d/codes", "/d/codes.xlsx"},      {"/d/v1.2/codes", "/d/v1.2/codes.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(WorkbookPath(wxString::FromUTF8(c.chosen)), wxString::FromUTF8(c.written));
    }
}

TEST(ResultExport, ReplacingAFileOfAnotherNameThanTheChosenOneIsAsked) {
    // The save dialog asked about the name typed; the file written may be another.
    const std::string dir = testenv::MakeTempDir("replace");
    // Only these two files exist, so new.xls leads to new.xlsx without a question.
    ASSERT_TRUE(platform::WriteFileAtomically(dir + "/old.xlsx", "old workbook"));
    ASSERT_TRUE(platform::WriteFileAtomically(dir + "/old.txt", "old text"));
    struct Case {
        const char* chosen;
        const char* written;
        int answer;  // 0: no question expected
        bool agreed;
    } cases[] = {
        {"old.xls", "old.xlsx", IDNO, false}, {"old.XLS", "old.xlsx", IDYES, true},
        {"old", "old.xlsx", IDNO, false},  // the evaluation tool's workbook
        {"old.xlsx", "old.xlsx", 0, true},    {"old.txt", "old.txt", 0, true},
        {"new.xls", "new.xlsx", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // A fresh recorder for each case, so the message count starts at zero.
        CRecordingUiServices ui;
        ui.defaultAnswer = c.answer;
        const wxString chosen = wxString::FromUTF8(dir + "/" + c.chosen);
        const wxString written = wxString::FromUTF8(dir + "/" + c.written);
        EXPECT_EQ(MayReplaceWrittenFile(chosen, written), c.agreed);
        // Must stop the test on a mismatch, because the first message is indexed below.
        ASSERT_EQ(ui.Messages().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_TRUE(ui.Messages()[0].text.Contains(written)) << ui.Messages()[0].text;
            // The mask leaves only the button set, so an icon or default button in the style does
            // not matter.
            EXPECT_EQ(ui.Messages()[0].style & MB_TYPEMASK, MB_YESNO);
        }
    }
    // The result panel's files: a workbook for ".xls", a text file for other names.
    EXPECT_EQ(ExportFilePath(wxString::FromUTF8(dir + "/old.Xls")), wxString::FromUTF8(dir + "/old.xlsx"));
    // Without an extension the panel writes text under the name as typed, where WorkbookPath would
    // add .xlsx.
    EXPECT_EQ(ExportFilePath(wxString::FromUTF8(dir + "/old")), wxString::FromUTF8(dir + "/old"));
    EXPECT_EQ(ExportFilePath(wxString::FromUTF8(dir + "/old.txt")), wxString::FromUTF8(dir + "/old.txt"));
}

TEST(ResultExport, TextFileInTheChineseCodePageWithHiddenColumns) {
    OutPutSettings s;
    // With this type the results view is a table; default settings give the text log instead.
    s.connectionType = 2;
    CResultHistory h(s);
    for (int r = 0; r < 3; ++r) {
        std::vector<wxString> row;
        for (int c = 0; c < 11; ++c) row.push_back(wxString::Format(L"值%d_%d", r, c));
        h.AddResultRow(row);
    }
    // One flag per column; columns 2 and 5 are hidden, which leaves nine of eleven.
    std::vector<uint8_t> shown(11, 1);
    shown[2] = shown[5] = 0;
    const ExportTable table = ChooseExportTable(h, kViewResults, Titles(11), {}, shown, wxString());
    const std::string dir = testenv::MakeTempDir("txt");
    const std::string path = dir + "/codes.csv";
    ASSERT_TRUE(ExportTableToFile(wxString::FromUTF8(path), table));
    // iconv exits with an error on bytes that are not valid GBK, and RunTool reports that.
    const std::string decoded = RunTool("iconv", {"-f", "GBK", "-t", "UTF-8", path});
    EXPECT_EQ(wxString::FromUTF8(decoded), ExportTableText(table));
    // Each cell names its row and column, so these two searches cover both hidden columns, in
    // different rows.
    EXPECT_EQ(decoded.find("值0_2"), std::string::npos);
    EXPECT_EQ(decoded.find("值1_5"), std::string::npos);
    // The last cell is followed directly by the line end, with no separator after it.
    EXPECT_NE(decoded.find("值2_10\r\n"), std::string::npos);
    std::istringstream lines(decoded);
    std::string line;
    std::getline(lines, line);
    // getline cuts at the line feed, so the carriage return stays on the line.
    EXPECT_EQ(line, "列0    列1    列3    列4    列6    列7    列8    列9    列10\r");

    // A folder that does not exist: the export says so and leaves nothing behind.
    EXPECT_FALSE(ExportTableToFile(wxString::FromUTF8(dir + "/missing/codes.txt"), table));
    EXPECT_FALSE(platform::FileExists(dir + "/missing/codes.txt"));
}
