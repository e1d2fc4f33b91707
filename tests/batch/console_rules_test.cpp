// The command console's and the device log's rules without a device or window.
#include "batch/ConsoleText.h"
#include "batch/DeviceLog.h"
#include "common/TestEnvironment.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Calls the text rules of the console and the device log directly on literal input and compares
// the results with exact strings, so no port, thread or window takes part. Most tests walk a table
// of cases, with a trace naming the failing one. The log tests go further along the path of an
// entry: it enters the reader under a fixed clock, passes the filter into the rows, and goes from
// the store into a saved file. W decodes UTF-8 literals, so Chinese text compares as wide
// characters.
wxString W(const char* utf8) { return wxString::FromUTF8(utf8); }

}  // namespace

TEST(ConsoleText, NamesControlCharacters) {
    struct Case {
        wxString in, out;
    } cases[] = {
        {wxString(wxUniChar(0)), wxT("<NUL>")},
        {wxString(wxUniChar(27)), wxT("<ESC>")},
        {wxString(wxUniChar(127)), wxT("<DEL>")},
        {wxString(wxUniChar(31)), wxT("<US>")},
        {wxT("A\r\n"), wxT("A<CR><LF>")},
        {W("码 ~"), W("码 ~")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.ToStdString(wxConvUTF8));
        EXPECT_EQ(ExpandControlChars(c.in), c.out);
    }
}

TEST(ConsoleText, HexTextBothWays) {
    const uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x51};
    EXPECT_EQ(HexBytesText(bytes, 4), wxT("00 0A FF 51"));
    // No bytes give an empty text, without a stray separator.
    EXPECT_EQ(HexBytesText(bytes, 0), wxT(""));

    // Switching hex send on and off.
    EXPECT_EQ(TextToHexDigits(wxT("QRY\r")), wxT("51 52 59 0D"));
    struct Case {
        wxString hex, text;
    } back[] = {
        {wxT("51 52 59 50 44 4E"), wxT("QRYPDN")},
        {wxT("515259"), wxT("QRY")},
        {wxT("5 41"), wxString(wxUniChar(5)) + wxT("A")},  // a digit before a space is one value
        {wxT("414"), wxT("A@")},                            // a lone last digit is the high digit
        {wxT(""), wxT("")},
    };
    for (const Case& c : back) {
        SCOPED_TRACE(c.hex.ToStdString());
        EXPECT_EQ(HexDigitsToText(c.hex), c.text);
    }
    // As sent: spaces gone, a last single digit dropped, a non-digit counts 0.
    EXPECT_EQ(HexCommandToText(wxT("51 52 59 50 44 4E")), wxT("QRYPDN"));
    // The lone digit is treated differently here than in the conversion above, where "414" still
    // yields a second character.
    EXPECT_EQ(HexCommandToText(wxT("41 4")), wxT("A"));
    // The Z counts as 0, so the pair is 4 * 16 + 0 = 0x40, which is "@".
    EXPECT_EQ(HexCommandToText(wxT("4Z")), wxT("@"));
}

TEST(ConsoleText, CommandsThatGetNoReply) {
    // Stored in lower case, while the typed form is upper case with spaces in other places; the
    // two match only because the comparison ignores both.
    const wxString ct = wxT("7e0130303030235343414e;03"), cp = wxT("AB");
    struct Case {
        wxString typed;
        const wxString* ctValue;
        const wxString* cpValue;
        bool noReply;
    } cases[] = {
        {wxT("7E 01 30 30 30 30 23 53 43 41 4E ;0 3"), &ct, &cp, true},
        {wxT("a b"), &ct, &cp, true},
        {wxT("AC"), &ct, &cp, false},
        {wxT("AB"), nullptr, &cp, false},  // both items must exist
        {wxT("AB"), &ct, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.ToStdString());
        EXPECT_EQ(IsNoReplyCommand(c.typed, c.ctValue, c.cpValue), c.noReply);
    }
}

TEST(ConsoleText, ReplyFrameShownFromItsFirstItem) {
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // so "\x010000" would be read as one character.
    const wxString frame = wxString(wxT("\x02\x01")) + wxT("0000@QRYPDNZEPH-HS100") + wxUniChar(6) + wxT(";\x03");
    wxString text = frame;
    std::string bytes = frame.ToStdString();
    // Text and raw bytes are cut together, so the text and the hexadecimal view stay in step. The
    // seven characters up to and including "@" go, and so does the final ETX.
    ASSERT_TRUE(StripReplyFrame(text, bytes));
    EXPECT_EQ(ExpandControlChars(text), wxT("QRYPDNZEPH-HS100<ACK>;"));
    EXPECT_EQ(bytes, std::string("QRYPDNZEPH-HS100\x06;"));
    // Expanded, the whole frame is shown.
    EXPECT_EQ(ExpandControlChars(frame), wxT("<STX><SOH>0000@QRYPDNZEPH-HS100<ACK>;<ETX>"));
    // Not a frame, or too short: shown as it came.
    for (const wxString& other : {wxString(wxT("PLAIN TEXT")), wxString(wxT("\x02\x01") wxT("0000@\x03"))}) {
        wxString t = other;
        std::string b = other.ToStdString();
        EXPECT_FALSE(StripReplyFrame(t, b));
        // A refused strip must leave the text untouched, since the caller then shows it as it is.
        EXPECT_EQ(t, other);
    }
}

TEST(DeviceLogRules, LevelNamesAndFilter) {
    struct Case {
        int level;
        const char* name;
    } cases[] = {{0, "异常"}, {1, "错误"}, {2, "警告"}, {3, "信息"}, {4, "调试"}, {5, "详细"}, {7, "全部"}, {255, "全部"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LogLevelText(c.level), W(c.name));
    }
    EXPECT_TRUE(LogFilterShows(255, 7));
    EXPECT_FALSE(LogFilterShows(1, 7));
    // Level 7 shares its name with 255, yet a filter of 1 does not let it through.
    EXPECT_FALSE(LogFilterShows(1, 3));
    EXPECT_TRUE(LogFilterShows(3, 3));
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 0 prints as 01.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(FormatLogTime(t), wxT("2026-01-02_03:04:05"));
}

TEST(DeviceLogRules, EntriesAreStoredFilteredAndSavedInTheOemCodePage) {
    CDeviceLogReader reader;
    std::tm fixed{};
    fixed.tm_year = 126;
    // The month stays 0 for January, but the day must be set because tm_mday counts from 1.
    fixed.tm_mday = 1;
    // The clock is set before any entry is added, which makes the time stamps in the saved file
    // predictable.
    reader.SetClock([fixed] { return fixed; });
    reader.SetFilter(1);  // "错误"
    reader.AddLogEntry(3, wxT("info line"));
    reader.AddLogEntry(1, W("错误\r\n第二行"));
    reader.AddLogEntry(7, wxT("level seven"));
    std::vector<LogRow> rows;
    // False because nothing was cleared; after a clear the call returns true.
    EXPECT_FALSE(reader.TakeRows(rows));
    ASSERT_EQ(rows.size(), 1u);  // level 3 and 7 stored, not listed
    EXPECT_EQ(rows[0].level, W("错误"));
    // A list row is a single line, so the break is removed here, while the store keeps it, as the
    // saved file shows.
    EXPECT_EQ(rows[0].text, W("错误第二行"));
    ASSERT_EQ(reader.Store().Size(), 3u);

    const std::string path = testenv::ProgramDir() + "/device.log";
    ASSERT_TRUE(reader.Store().SaveOem(path));
    // Binary mode keeps the stream from translating \r\n, which the comparison below needs.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const wxString decoded(platform::CodePageToWide(bytes, platform::OemCodePage()));
    EXPECT_EQ(decoded, W("2026-01-01_00:00:00\t信息\tinfo line\r\n"
                         "2026-01-01_00:00:00\t错误\t错误\r\n第二行\r\n"
                         "2026-01-01_00:00:00\t全部\tlevel seven\r\n"));
}

TEST(DeviceLogRules, StoreKeepsTheNewestLines) {
    CDeviceLogStore store;
    for (size_t i = 0; i <= CDeviceLogStore::kMaxLines; ++i) store.Add(wxString::Format(wxT("%zu\r\n"), i));
    EXPECT_EQ(store.Size(), CDeviceLogStore::kMaxLines);
    EXPECT_EQ(store.Front(), wxT("1\r\n"));
}
