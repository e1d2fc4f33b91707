// Request framing and reply splitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/QXDeviceDataStream.h"
#include "connection/ReplyFrames.h"

namespace {

using namespace frames;

// Both headers are kept as std::wstring so that the tables below can build whole frames with +,
// from header, body and control characters.
const std::wstring kHead = kRequestHeader;
const std::wstring kReply = kReplyHeader;
// One-character strings, not bare character constants: in an expression such as L"PRFTXTa;b" + ACK
// a bare constant would be added to the literal's address instead of being appended.
const std::wstring ACK(1, kACK), NAK(1, kNAK), ENQ(1, kENQ), ETX(1, kETX);

// Turns each character below 0x20 into its decimal code in angle brackets, so ETX shows as <3>.
// Frame comparisons run both sides through it, which keeps a failure message readable although
// frames end in control characters.
std::wstring Printable(const std::wstring& s) {
    std::wstring out;
    for (wchar_t c : s) {
        if (c < 0x20) out += L"<" + std::to_wstring(static_cast<int>(c)) + L">";
        else out += c;
    }
    return out;
}

// The table fixes three joining rules. A command that starts with neither '@' nor '#' gets '@' in
// front, and a closing ';' is added just when it is absent. A command that shares its first three
// characters with its predecessor loses them and is joined with ','. So QRYPDN, QRYPSN, BASQSN,
// BASQHN becomes @QRYPDN,PSN;BASQSN,QHN; with the full name again where the group changes.
TEST(ReplyFrames, BuildsRequestFrames) {
    struct Case {
        std::vector<std::wstring> commands;
        std::wstring frame;
    } cases[] = {
        {{L"QRYPDN"}, kHead + L"@QRYPDN;" + ETX},
        {{L"#SCNTRG1"}, kHead + L"#SCNTRG1;" + ETX},
        {{L"@QRYPDN;"}, kHead + L"@QRYPDN;" + ETX},
        {{L"QRYPDN", L"QRYPSN", L"BASQSN", L"BASQHN"}, kHead + L"@QRYPDN,PSN;BASQSN,QHN;" + ETX},
        {{L"@QRYSYS,PDN,PSN,FWV;BASQSY,QSN,QHN,QFW"}, kHead + L"@QRYSYS,PDN,PSN,FWV;BASQSY,QSN,QHN,QFW;" + ETX},
        // Commands of one group join with ','; the reference is the previous command.
        {{L"#IMGROIX0Y0", L"IMGGET1", L"BEPPWM1"}, kHead + L"#IMGROIX0Y0,GET1;BEPPWM1;" + ETX},
        // The grouping compares case-sensitively.
        {{L"IMGROI", L"imgGET"}, kHead + L"@IMGROI;imgGET;" + ETX},
        // A command shorter than three characters never joins.
        {{L"AB", L"AB"}, kHead + L"@AB;AB;" + ETX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.commands));
        std::wstring out;
        // Lists of one go through the single-command builder, so BuildCommandFrame is exercised
        // here with two or more commands.
        int r = c.commands.size() == 1 ? BuildSingleCommandFrame(c.commands[0].c_str(), out)
                                       : BuildCommandFrame(c.commands, out);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(Printable(out), Printable(c.frame));
    }
    std::wstring out;
    // A null command fails with 0, yet the output already holds the header. The return value, not
    // an empty string, tells the caller that there is no frame.
    EXPECT_EQ(BuildSingleCommandFrame(nullptr, out), 0);
    EXPECT_EQ(out, kHead);
    // A frame already holding the header gets the command appended.
    out = kHead + L"@";
    // The '@' is decided from the command alone, without a look at what the frame already ends in,
    // which is why the result holds two of them.
    EXPECT_EQ(BuildSingleCommandFrame(L"QRYPDN", out), 1);
    EXPECT_EQ(Printable(out), Printable(kHead + L"@@QRYPDN;" + ETX));
}

TEST(ReplyFrames, JoinTextRespectsCapacity) {
    wchar_t out[8] = L"keep";
    // Six characters plus one give 7, and with the terminator they fill the 8 places exactly. The
    // result is the joined length, and the old text is replaced.
    EXPECT_EQ(JoinText(L"IMGROI", L"*", out, 8), 7u);
    EXPECT_STREQ(out, L"IMGROI*");
    // A refused join returns 0 and leaves the buffer as it was, so the text of the previous call
    // must still be there.
    EXPECT_EQ(JoinText(L"IMGROI", L"*1", out, 8), 0u);  // 8 characters reach the capacity
    EXPECT_STREQ(out, L"IMGROI*");
}

// The result is the index of the header's first character, 3 after the prefix 123. A header cut
// off after five characters counts as not found, while a complete header with nothing behind it is
// enough.
TEST(ReplyFrames, FindsReplyHeader) {
    struct Case {
        std::wstring text;
        int position;
    } cases[] = {
        {kReply + L"@X" + ETX, 0},
        {L"123" + kReply + L"@X" + ETX, 3},
        {L"12345", -1},
        {std::wstring(kReply), 0},
        {kReply.substr(0, 5), -1},
        {L"garbage without header", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(Printable(c.text)));
        EXPECT_EQ(FindReplyHeaderText(c.text.c_str(), static_cast<int>(c.text.size())), c.position);
    }
}

struct ExpectedItem {
    std::wstring name;
    wchar_t status;
    std::wstring value;
    // The table expects 11 for the value 10-20 and 10 for the other values, the empty one
    // included.
    int kind;
    // 1 when the item arrived without its group prefix and the parser completed the name: PSN
    // after QRYPDN is reported as QRYPSN.
    int shortForm;
};

// An item runs up to its status character, so separators before it belong to the value:
// PRFTXTa;b,c followed by ACK is one item with the value a;b,c. A name takes six characters and
// the rest is the value. A last piece without a status character is dropped, and the reply still
// parses.
TEST(ReplyFrames, ParsesReplies) {
    struct Case {
        const char* what;
        std::wstring text;
        bool leading;
        std::vector<ExpectedItem> items;
    } cases[] = {
        {"one item without value", kReply + L"@ATLSTP" + ACK + L";" + ETX, false,
         {{L"ATLSTP", kACK, L"", 10, 0}}},
        {"short names and a range value", kReply + L"@BASQSY1" + ACK + L",QHN10-20" + ACK + L";" + ETX, false,
         {{L"BASQSY", kACK, L"1", 10, 0}, {L"BASQHN", kACK, L"10-20", 11, 1}}},
        {"NAK and ENQ", kReply + L"@QRYPDNX" + ACK + L",PSN" + NAK + L";FOOBAR" + ENQ + L";" + ETX, false,
         {{L"QRYPDN", kACK, L"X", 10, 0}, {L"QRYPSN", kNAK, L"", 10, 1}, {L"FOOBAR", kENQ, L"", 10, 0}}},
        {"leading pushed data", L"4711\r\n" + kReply + L"@QRYPDNX" + ACK + L";" + ETX, true,
         {{L"QRYPDN", kACK, L"X", 10, 0}}},
        {"value holding ';' and ','", kReply + L"@PRFTXTa;b,c" + ACK + L",BEPx,y" + ACK + L";" + ETX, false,
         {{L"PRFTXT", kACK, L"a;b,c", 10, 0}, {L"PRFBEP", kACK, L"x,y", 10, 1}}},
        {"later item with full name", kReply + L"@IMGROI1" + ACK + L",IMGGET2" + ACK + L";" + ETX, false,
         {{L"IMGROI", kACK, L"1", 10, 0}, {L"IMGGET", kACK, L"2", 10, 0}}},
        {"value holding the group prefix", kReply + L"@IMGROI1" + ACK + L",GETxIMG" + ACK + L";" + ETX, false,
         {{L"IMGROI", kACK, L"1", 10, 0}, {L"GETxIM", kACK, L"G", 10, 0}}},
        {"no ETX: last character lost all the same", kReply + L"@ATLSTP" + ACK + L";X", false,
         {{L"ATLSTP", kACK, L"", 10, 0}}},
        {"incomplete last group dropped", kReply + L"@ATLSTP" + ACK + L";BEPPWM1;" + ETX, false,
         {{L"ATLSTP", kACK, L"", 10, 0}}},
        {"empty groups and items skipped", kReply + L"@;;ATLSTP" + ACK + L",,STQ" + ACK + L";;" + ETX, false,
         {{L"ATLSTP", kACK, L"", 10, 0}, {L"ATLSTQ", kACK, L"", 10, 1}}},
        {"header only", kReply + L"@" + ETX, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring text = c.text;
        ReplyItem items[8];
        int count = -1;
        bool leading = false;
        ASSERT_TRUE(ParseReply(text.data(), static_cast<int>(text.size()), items, 8, &count, &leading));
        EXPECT_EQ(leading, c.leading);
        // This must stop the test on a mismatch, because the loop below uses count to index the
        // expected items as well.
        ASSERT_EQ(count, static_cast<int>(c.items.size()));
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(std::wstring(items[i].name), c.items[i].name);
            EXPECT_EQ(items[i].status, c.items[i].status);
            EXPECT_EQ(std::wstring(items[i].value), c.items[i].value);
            EXPECT_EQ(items[i].valueKind, c.items[i].kind);
            EXPECT_EQ(items[i].shortForm, c.items[i].shortForm);
        }
    }
}

// Count and leading start with values that a failure must not leave behind, so the checks show
// that a refusal resets both.
TEST(ReplyFrames, RefusesTextWithoutReply) {
    for (std::wstring text : {std::wstring(L"ab"), std::wstring(L"no reply header here"), std::wstring()}) {
        ReplyItem items[2];
        int count = 5;
        bool leading = true;
        EXPECT_FALSE(ParseReply(text.data(), static_cast<int>(text.size()), items, 2, &count, &leading));
        EXPECT_EQ(count, 0);
        EXPECT_FALSE(leading);
    }
    // With null text the length is not relied on, and null output pointers are accepted.
    EXPECT_FALSE(ParseReply(nullptr, 5, nullptr, 0, nullptr, nullptr));
}

// With a null array and capacity 0 the parser only counts. The items answered with NAK and ENQ
// count like the one with ACK, which makes three.
TEST(ReplyFrames, CountsWithoutStoring) {
    std::wstring text = kReply + L"@QRYPDNX" + ACK + L",PSN" + NAK + L";FOOBAR" + ENQ + L";" + ETX;
    int count = 0;
    EXPECT_TRUE(ParseReply(text.data(), static_cast<int>(text.size()), nullptr, 0, &count, nullptr));
    EXPECT_EQ(count, 3);
}

// The array has five places but the parser is told four, so the fifth shows any write past the
// limit. Of the 50 items in the text count reports the 4 stored; the full number needs the
// counting call without an array.
TEST(ReplyFrames, NeverWritesPastTheItemArray) {
    std::wstring text = kReply + L"@";
    for (int i = 0; i < 50; ++i) text += L"ABC" + std::to_wstring(100 + i) + ACK + L";";
    text += ETX;
    ReplyItem items[5];
    int count = 0;
    ASSERT_TRUE(ParseReply(text.data(), static_cast<int>(text.size()), items, 4, &count, nullptr));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(items[4].name[0], 0);  // untouched
}

TEST(ReplyFrames, StatusCheckOffTakesPiecesUnchanged) {
    // No joining: the ';' inside the value cuts it, and the status stays in the value.
    std::wstring body = L"PRFTXTa;b" + ACK + L";BEPPWM1" + ACK + L",FQ1" + ACK;
    ReplyItem items[8];
    int count = 0;
    // The body has no header and splits into PRFTXTa, b with ACK, BEPPWM1 with ACK and FQ1 with
    // ACK. With the check off, the status is simply the last character of a piece, even an
    // ordinary letter such as 'a'. Short names are still completed, so FQ1 becomes BEPFQ1.
    EXPECT_EQ(ParseReplyItems(body.data(), items, 8, &count, false), 4);
    EXPECT_EQ(std::wstring(items[0].name), L"PRFTXT");
    EXPECT_EQ(items[0].status, L'a');
    EXPECT_EQ(std::wstring(items[0].value), L"a");
    EXPECT_EQ(std::wstring(items[2].name), L"BEPPWM");
    EXPECT_EQ(items[2].status, kACK);
    EXPECT_EQ(std::wstring(items[2].value), L"1" + ACK);
    EXPECT_EQ(std::wstring(items[3].name), L"BEPFQ1");
    EXPECT_EQ(std::wstring(items[3].value), ACK);
}

// The end is the index just past the ETX: with two bytes in front, the 11-byte reply spans 2 to 13
// and the tail stays outside. The literals are split after \x01 because a hex escape would swallow
// the following zeros as further digits.
TEST(ReplyFrames, FindsReplyBoundsInBytes) {
    struct Case {
        std::string bytes;
        int start, end;
    } cases[] = {
        {std::string("\x02\x01" "0000@X\x06;\x03", 11), 0, 11},
        {std::string("ab\x02\x01" "0000@X\x06;\x03tail", 17), 2, 13},
        {std::string("\x02\x01" "0000;\x03", 8), 0, 8},
        {std::string(";\x03\x02\x01" "0000@X", 11), -1, -1},  // an end mark before the header does not count
        {std::string("\x02\x01" "0000@X\x06;", 10), -1, -1},
        {std::string("no header;\x03", 11), -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Both start at 0 so that the expected -1 proves that a failed search writes them.
        int start = 0, end = 0;
        const bool found = CQXDeviceDataStream::FindReplyBounds(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                                static_cast<uint32_t>(c.bytes.size()), &start, &end);
        EXPECT_EQ(found, c.start >= 0);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

}  // namespace
