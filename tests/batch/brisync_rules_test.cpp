// The text rules of the stored-barcode retrieval: cutting the record stream,
// cells and output lines, file names, options and the date texts.
#include <gtest/gtest.h>

#include "batch/BrisyncRules.h"
#include "common/TestEnvironment.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> Narrow(const std::vector<wxString>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.utf8_string());
    return out;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(BrisyncText, SplitNarrowTextCountsEveryPiece) {
    struct Case { std::string text, separator; Strings pieces; } cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"", ",", {""}},
        {"a\r\nb", "\r\n", {"a", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.separator);
        EXPECT_EQ(SplitNarrowText(c.text, c.separator), c.pieces);
    }
}

TEST(BrisyncText, SplitTextToListWithAndWithoutTheSuffix) {
    struct Case { const char* text; const char* suffix; Strings pieces; std::string rest; } cases[] = {
        {"A1\r\nB2\r\n", "\r\n", {"A1", "B2"}, ""},
        {"A1\r\nB2", "\r\n", {"A1"}, "B2"},
        {"ABC", "\r\n", {}, "ABC"},
        {"\r\n\r\n", "\r\n", {"", ""}, ""},
        {"A1\r\nB2\r\n", "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<wxString> list;
        wxString rest;
        SplitTextToList(wxString::FromUTF8(c.text), wxString::FromUTF8(c.suffix), list, &rest);
        EXPECT_EQ(Narrow(list), c.pieces);
        EXPECT_EQ(rest.utf8_string(), c.rest);
    }
    // Without a place for the rest, a block without the suffix is one piece.
    std::vector<wxString> list;
    SplitTextToList(wxT("ABC"), wxT("\r\n"), list);
    EXPECT_EQ(Narrow(list), Strings{"ABC"});
}

TEST(BrisyncText, HexTextToString) {
    struct Case { const char* hex; std::wstring text; } cases[] = {
        {"0D0A", L"\r\n"}, {"0d0a", L"\r\n"}, {"", L""}, {"414", L"A"}, {"2C3B", L",;"}, {"FF", L"\u00FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(HexTextToString(c.hex).ToStdWstring(), c.text);
    }
}

TEST(BrisyncText, DateParsersAndFormats) {
    struct Case { const char* text; bool compact; DeviceDateTime t; } cases[] = {
        {"20240102102030", true, {2024, 1, 2, 10, 20, 30}},
        {"2024010210203", true, {}},
        {"202401021020300", true, {}},
        {"", true, {}},
        {"2024/01/02,10:20:30", false, {2024, 1, 2, 10, 20, 30}},
        {"2024/01/02,10:20:3", false, {}},
        {"2024/01/02,10:20:30 ", false, {}},
        {"20240102102030", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.compact ? ParseCompactDateTime(c.text) : ParseDeviceDateTime(c.text), c.t);
    }
    EXPECT_EQ(FormatDeviceDateTime({2024, 1, 2, 10, 20, 30}), wxT("2024/01/02,10:20:30"));
    EXPECT_EQ(FormatCompactDateTime({2024, 1, 2, 10, 20, 30}), wxT("20240102102030"));
    // A time text that cannot be read sets the clock to zeros.
    EXPECT_EQ(FormatCompactDateTime(ParseDeviceDateTime(wxT("bad"))), wxT("00000000000000"));
}

TEST(BrisyncRecords, CellsAndOutputLines) {
    struct Case {
        const char* record;
        bool sn, stamp, unixEnd;
        const char* separator;  // the box's text
        std::vector<Strings> cells;  // serial, time, data
        std::string lines;
    } cases[] = {
        {"2024/01/02,10:20:30,ABC123", true, true, false, ",",
         {{"SN0001", "2024/01/02,10:20:30", "ABC123"}}, "SN0001,2024/01/02,10:20:30,ABC123\r\n"},
        {"2024/01/02,10:20:30,ABC123", false, false, false, ",",
         {{"", "", "2024/01/02,10:20:30,ABC123"}}, "2024/01/02,10:20:30,ABC123\r\n"},
        {"2024/01/02,10:20:30,ABC123", true, true, true, "tab",
         {{"SN0001", "2024/01/02,10:20:30", "ABC123"}}, "SN0001\t2024/01/02,10:20:30\tABC123\n"},
        {"2024/01/02,10:20:30,ABC123", true, false, false, "",
         {{"SN0001", "", "2024/01/02,10:20:30,ABC123"}}, "SN0001,2024/01/02,10:20:30,ABC123\r\n"},
        {"NOSTAMP", false, true, false, ";", {{"", "", "NOSTAMP"}}, ";NOSTAMP\r\n"},
        // A line with a first comma but no second ends the record.
        {"OK1\r12,34\rLOST", false, true, true, ",", {{"", "", "OK1"}}, ",OK1\n"},
        // Lines of a record, CR or CR LF apart; one-character codes are kept.
        {"A\rBC\r\nD\r\r\n", false, false, true, ",", {{"", "", "A"}, {"", "", "BC"}, {"", "", "D"}}, "A\nBC\nD\n"},
        {"X\n", false, false, true, ",", {{"", "", "X"}}, "X\n"},
        {"\r", false, false, true, ",", {}, ""},
        {"", false, false, true, ",", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        BrisyncLineRules rules;
        rules.displaySerial = c.sn;
        rules.displayDate = c.stamp;
        rules.unixLineEnd = c.unixEnd;
        rules.separator = SeparatorText(c.separator);
        std::vector<Strings> cells;
        std::string lines;
        for (const auto& e : AppendRecordLines(wxString::FromUTF8(c.record), rules, wxT("SN0001"))) {
            cells.push_back({e.serial.utf8_string(), e.time.utf8_string(), e.data.utf8_string()});
            lines += BuildOutputLine(e, rules).utf8_string();
        }
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(BrisyncRecords, LongRecordStaysWhole) {
    const wxString data(wxT('7'), 30000);
    BrisyncLineRules rules;
    const auto entries = AppendRecordLines(data, rules, wxEmptyString);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data, data);
}

TEST(BrisyncRecords, StreamSplitAcrossReads) {
    struct Case {
        const char* suffixHex;
        Strings reads;
        Strings records;  // from the reads and the stream's end
    } cases[] = {
        {"0D0A", {"A1\r\nB2\r\n"}, {"A1", "B2"}},
        {"0D0A", {"A1\r\nB", "2\r\nC3\r\n"}, {"A1", "B2", "C3"}},
        {"0D0A", {"A1\r", "\nB2\r\n"}, {"A1", "B2"}},
        {"0D0A", {"A1\r\nTAIL"}, {"A1", "TAIL"}},
        {"0D0A", {"NO", "SUFFIX"}, {"NOSUFFIX"}},
        // A character whose UTF-8 bytes two reads share.
        {"0D0A", {"\xE6\x9D", "\xA1\xE7\xA0\x81\r\n"}, {"\xE6\x9D\xA1\xE7\xA0\x81"}},
        {"", {"A1\r\nB2\r\n", "C3"}, {}},
        {"3B", {"X;Y;", "Z"}, {"X", "Y", "Z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffixHex + std::string(" ") + testing::PrintToString(c.reads));
        CRecordStreamSplitter splitter(HexTextToString(c.suffixHex));
        std::vector<wxString> got;
        for (const auto& r : c.reads) {
            for (auto& rec : splitter.Feed(reinterpret_cast<const uint8_t*>(r.data()), r.size())) got.push_back(rec);
        }
        for (auto& rec : splitter.Finish()) got.push_back(rec);
        EXPECT_EQ(Narrow(got), c.records);
    }
}

TEST(BrisyncFiles, OutputFileNames) {
    const std::vector<wxString> folder = {wxT("SN01_20240102_001.txt"), wxT("SN01_20240102_007.TXT"),
                                          wxT("SN01_20240102_009.csv"), wxT("SN01_20240101_050.txt"),
                                          wxT("other.txt")};
    struct Case {
        bool csv, automatic;
        const char* custom;
        const char* serial;
        std::vector<wxString> names;
        const char* name;
        int next;
    } cases[] = {
        {false, true, "", "SN01", folder, "SN01_20240102_008.txt", 9},
        {true, true, "", "SN01", folder, "SN01_20240102_010.csv", 11},
        {false, true, "", "SN01", {}, "SN01_20240102_001.txt", 2},
        // The device's serial number never leaves the folder or adds separators.
        {false, true, "", "../a/b:c", {}, ".._a_b_c_20240102_001.txt", 2},
        {false, true, "", "..", {}, "___20240102_001.txt", 2},
        {true, false, "scan.TXT", "SN01", {}, "scan.csv", 0},
        {false, false, "scan.Csv", "SN01", {}, "scan.txt", 0},
        {false, false, "scan", "SN01", {}, "scan.txt", 0},
        {false, false, "", "SN01", {}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.custom) + "/" + c.serial);
        OutputNameRequest r;
        r.csv = c.csv;
        r.autoNaming = c.automatic;
        r.customName = c.custom;
        r.serialNumber = c.serial;
        r.year = 2024;
        r.month = 1;
        r.day = 2;
        r.folderNames = c.names;
        int next = 0;
        EXPECT_EQ(BuildOutputFileName(r, &next).utf8_string(), c.name);
        EXPECT_EQ(next, c.next);
    }
}

TEST(BrisyncFiles, AppendKeepsWhatTheFileHeld) {
    const std::string dir = testenv::MakeTempDir("brisync_append");
    const std::string path = dir + "/out.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old line\r\n"));
    {
        CAppendFile f;
        ASSERT_TRUE(f.Open(wxString::FromUTF8(path)));
        ASSERT_TRUE(f.Write("new line\r\n"));
    }
    std::string content;
    ASSERT_TRUE(platform::ReadWholeFile(path, content));
    EXPECT_EQ(content, "old line\r\nnew line\r\n");
    EXPECT_EQ(Narrow(ListFolderFiles(wxString::FromUTF8(dir))), Strings{"out.txt"});
    CAppendFile missingFolder;
    EXPECT_FALSE(missingFolder.Open(wxString::FromUTF8(dir + "/no/such/out.txt")));
}

TEST(BrisyncOptions, StoredFormAndDefaults) {
    const wxString ini = wxString::FromUTF8(testenv::MakeTempDir("brisync_ini") + "/zeph.ini");
    const BrisyncOptions defaults = LoadBrisyncOptions(ini);
    EXPECT_EQ(defaults.timeFormat, kTimeFormatCn);
    EXPECT_EQ(defaults.separator, wxT(","));
    EXPECT_FALSE(defaults.saveToFile);

    BrisyncOptions o;
    o.timeFormat = kTimeFormatEu;
    o.time = wxT("2024/01/02,10:20:30");
    o.isText = 1;
    o.saveToFile = true;
    o.filePath = wxT("/data/out");
    o.customFileName = wxT("scan");
    o.autoNaming = true;
    o.isWindows = 1;
    o.separator = wxT("|");
    o.displaySerial = true;
    ASSERT_TRUE(SaveBrisyncOptions(ini, o));
    const std::string path = ini.utf8_string();
    struct Row { const char* key; const char* stored; } rows[] = {
        {"TimeFormat", "EU"}, {"Time", "2024/01/02,10:20:30"}, {"IsText", "1"}, {"IsSaveToFile", "1"},
        {"FilePath", "/data/out"}, {"CustomFileName", "scan"}, {"IsAutoNaming", "1"}, {"IsWindows", "1"},
        {"Sepeartor", "|"}, {"IsDisplaySN", "1"}, {"IsDisplayDate", "0"},
    };
    for (const auto& r : rows) EXPECT_EQ(platform::GetProfileString(path, "Brisync", r.key, "?"), r.stored) << r.key;

    const BrisyncOptions back = LoadBrisyncOptions(ini);
    EXPECT_EQ(back.timeFormat, kTimeFormatEu);
    EXPECT_EQ(back.filePath, o.filePath);
    EXPECT_TRUE(back.autoNaming);
    EXPECT_EQ(back.isWindows, 1);
    // A separator typed by the user is stored but not restored.
    EXPECT_EQ(back.separator, wxT(","));
    for (const char* entry : {";", "tab", ","}) EXPECT_EQ(RestoredSeparatorEntry(entry), wxString(entry));
    EXPECT_EQ(TimeStampFormatDigit(kTimeFormatUs), 2);
    EXPECT_EQ(TimeStampFormatDigit(kTimeFormatEu), 1);
    EXPECT_EQ(TimeStampFormatDigit(kTimeFormatCn), 0);
}
