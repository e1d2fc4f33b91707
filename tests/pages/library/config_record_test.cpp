/*
 * Checks how a configuration set is turned into the hex text of a device record and read back. The
 * tests start from one golden set, change a single aspect, encode it and compare the digits at
 * fixed offsets, the decoded values, or both. Two tests also give the record to a Python reader,
 * so the layout is confirmed by something other than the code that wrote it. Refusals show as an
 * empty record plus an error text naming the offending part, while bad input makes the decoder
 * return false.
 */
#include "pages/library/ConfigRecord.h"

#include "platform/CodePage.h"
#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using configrecord::RecordValues;

RecordValues GoldenSet() {
    RecordValues v;
    v.number = 0;
    v.name = wxT("A");
    v.enabled = true;
    v.retry = 3;
    v.commands = {{wxT("EXPFGN"), wxT("1")}, {wxT("EXPFET"), wxT("20")}};
    return v;
}

// Two upper-case digits per byte, so byte n of a record stands at text offset 2n; the offsets in
// the tests below rely on this.
wxString Hex(const std::string& bytes) {
    wxString out;
    for (unsigned char b : bytes) out << wxString::Format(wxT("%02X"), b);
    return out;
}

// Zero bytes fill the front up to byte 36, where the four-byte text length begins. The front is
// number, retry, enable flag and name, and must not exceed 36 bytes, because resize would cut it.
std::string Header(const std::string& front, const std::string& rest) {
    std::string bytes = front;
    bytes.resize(36, '\0');
    return bytes + rest;
}

std::string RunStructReader(const wxString& record) { return RecordFieldsByPython(record.ToStdString()); }

TEST(ConfigRecord, GoldenRecordMatchesTheDeviceLayout) {
    const wxString record = configrecord::Encode(GoldenSet());
    // The explicit lengths 5 and 4 keep the zero bytes, at which a plain literal would end. 0E is
    // 14, the length of the command text, and the eight nines fill group, task and the reserved
    // field when neither group nor task is set.
    const std::string header = Header(std::string("\x00\x00\x03\x31\x41", 5), std::string("\x0E\x00\x00\x00", 4)) +
                               std::string(8, '9');
    EXPECT_EQ(record, Hex(header + "EXPFGN1,FET20;"));
    // The header has 36 + 4 + 8 = 48 bytes, or 96 digits, and the 14 text bytes add 28, which
    // makes 124.
    EXPECT_EQ(record.length(), 124u);
    EXPECT_EQ(RunStructReader(record),
              "number=0 retry=3 enable=1 name=A length=14 group=3939 task=3939 reserved=9999 "
              "text=EXPFGN1,FET20;\n");

    RecordValues back;
    ASSERT_TRUE(configrecord::Decode(record, back));
    EXPECT_EQ(back.name, wxT("A"));
    EXPECT_EQ(back.retry, 3);
    EXPECT_TRUE(back.enabled);
    EXPECT_FALSE(back.hasGroup);
    EXPECT_FALSE(back.hasTask);
    ASSERT_EQ(back.commands.size(), 2u);
    EXPECT_EQ(back.commands[1].first, wxT("EXPFET"));
    EXPECT_EQ(back.commands[1].second, wxT("20"));
    // Lower-case digits are read as well.
    EXPECT_TRUE(configrecord::Decode(record.Lower(), back));
}

// Neighbouring commands with the same first three characters share them: the second entry of a
// group drops them and follows a comma, and a semicolon closes the group.
TEST(ConfigRecord, CommandTextGroupsByPrefix) {
    EXPECT_EQ(configrecord::CommandText({{wxT("EXPFGN"), wxT("1")}, {wxT("EXPFET"), wxT("20")},
                                         {wxT("FOCPOS"), wxT("300")}}),
              wxT("EXPFGN1,FET20;FOCPOS300;"));
    EXPECT_EQ(configrecord::QueryCommand(10), wxT("MPCQRY10"));
    EXPECT_EQ(configrecord::QueryCommand(0), wxT("MPCQRY00"));
}

// Command lists whose grouped text the reader used to take back as other commands:
// an entry holding its group's three first characters anywhere after them is
// read as a whole entry, so it must open a group of its own.
TEST(ConfigRecord, EveryCommandListReadsBackAsItWasWritten) {
    using Commands = std::vector<std::pair<wxString, wxString>>;
    // Each text is compared first and then read back, so a change in grouping shows up even where
    // the reader would still understand it. In the second case FET2999 contains 999 and therefore
    // starts a new group, written in full.
    struct Case {
        const char* what;
        Commands commands;
        const wxChar* text;
    } cases[] = {
        {"digits of the name after a value of nines",
         {{wxT("P99ABC"), wxT("9999")}, {wxT("P99FET"), wxT("299")}, {wxT("P99GHI"), wxT("1P99")}},
         wxT("P99ABC9999,FET299;P99GHI1P99;")},
        {"name of digits inside a value",
         {{wxT("999ABC"), wxT("1")}, {wxT("999FET"), wxT("2999")}},
         wxT("999ABC1;999FET2999;")},
        {"group letters in the value", {{wxT("EXPFGN"), wxT("1")}, {wxT("EXPFET"), wxT("EXP1")}},
         wxT("EXPFGN1;EXPFETEXP1;")},
        {"group letters across name and value", {{wxT("EXPFGN"), wxT("1")}, {wxT("EXPFEX"), wxT("P2")}},
         wxT("EXPFGN1;EXPFEXP2;")},
        {"the group goes on after a whole entry",
         {{wxT("EXPFGN"), wxT("1")}, {wxT("EXPFET"), wxT("EXP")}, {wxT("EXPGAI"), wxT("4")}},
         wxT("EXPFGN1;EXPFETEXP,GAI4;")},
        {"short names without value", {{wxT("AB"), wxT("")}, {wxT("ABCD"), wxT("")}, {wxT("ABCE"), wxT("")}},
         wxT("AB;ABCD,E;")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(configrecord::CommandText(c.commands), wxString(c.text)) << c.what;
        RecordValues v = GoldenSet();
        v.commands = c.commands;
        const wxString record = configrecord::Encode(v);
        RecordValues back;
        ASSERT_TRUE(configrecord::Decode(record, back)) << c.what;
        EXPECT_EQ(back.commands, c.commands) << c.what;
    }
}

// The reader takes six characters as the name when a value follows. EXPFG with value 1 would come
// back as EXPFG1 without a value, and EXPFGNX as EXPFGN with value X1. For the empty name the
// error text is empty too, so only the empty record tells of the refusal.
TEST(ConfigRecord, NamesTheReaderCannotTakeBackAreRefused) {
    for (const wxChar* name : {wxT("EXPFG"), wxT("EXPFGNX"), wxT(""), wxT("EX;FGN")}) {
        RecordValues v = GoldenSet();
        v.commands.push_back({name, wxT("1")});
        wxString error;
        EXPECT_TRUE(configrecord::Encode(v, &error).empty()) << name;
        EXPECT_EQ(error, wxString(name)) << name;
    }
}

TEST(ConfigRecord, ImageGroupAndTaskFields) {
    RecordValues v = GoldenSet();
    v.number = 10;
    v.hasGroup = true;
    v.group = 3;
    v.hasTask = true;
    v.task = 258;
    const wxString record = configrecord::Encode(v);
    EXPECT_EQ(record.Mid(0, 4), wxT("0A00"));
    // Both fields are stored low byte first: 258 is 0x0102 and appears as 0201. Digit 80 is byte
    // 40, directly after the text length.
    EXPECT_EQ(record.Mid(80, 8), wxT("0300") wxT("0201"));
    EXPECT_NE(RunStructReader(record).find("group=0300 task=0201"), std::string::npos);

    struct Case {
        const char* field;
        bool has;
        // Only two nines together mean that no group is set. 3900 has a single 39 byte and is the
        // real group 57 (0x39).
        int value;
    } cases[] = {{"3939", false, 0}, {"3900", true, 57}, {"0300", true, 3}};
    for (const Case& c : cases) {
        wxString edited = record;
        edited.replace(80, 4, wxString(c.field));
        RecordValues back;
        ASSERT_TRUE(configrecord::Decode(edited, back)) << c.field;
        EXPECT_EQ(back.hasGroup, c.has) << c.field;
        if (c.has) {
            EXPECT_EQ(back.group, c.value) << c.field;
        }
        EXPECT_EQ(back.task, 258);
    }
}

// A name of 32 bytes leaves no room for a terminating zero, so the reader must stop at the field's
// end and not run into the length behind it. One more byte is refused, not cut off.
TEST(ConfigRecord, NameOfThirtyTwoBytesFillsTheField) {
    RecordValues v = GoldenSet();
    v.name = wxString(wxT('N'), 32);
    const wxString record = configrecord::Encode(v);
    ASSERT_FALSE(record.empty());
    wxString nameField;
    for (int i = 0; i < 32; ++i) nameField << wxT("4E");
    EXPECT_EQ(record.Mid(8, 64), nameField);
    EXPECT_EQ(record.Mid(72, 8), wxT("0E000000"));
    RecordValues back;
    ASSERT_TRUE(configrecord::Decode(record, back));
    EXPECT_EQ(back.name, v.name);

    v.name += wxT("N");
    wxString error;
    EXPECT_TRUE(configrecord::Encode(v, &error).empty());
    EXPECT_EQ(error, wxT("name"));
}

TEST(ConfigRecord, NonAsciiNameRoundTripsInOneCodePage) {
    RecordValues v = GoldenSet();
    v.name = wxString::FromUTF8("配置一");
    const wxString record = configrecord::Encode(v);
    ASSERT_FALSE(record.empty());
    RecordValues back;
    ASSERT_TRUE(configrecord::Decode(record, back));
    EXPECT_EQ(back.name, v.name);
    // The limit of the name field counts bytes in the OEM code page, not characters, so the count
    // must come from the same conversion that the record uses.
    EXPECT_EQ(configrecord::NameByteCount(v.name),
              int(platform::WideToCodePage(v.name.ToStdWstring(), platform::OemCodePage()).size()));
}

// A comma or semicolon in a value would end the entry early and turn the rest into another
// command. A set without commands is refused as well.
TEST(ConfigRecord, ValueHoldingASeparatorIsRefusedNamingTheCommand) {
    for (const wxChar* value : {wxT("1,2"), wxT("a;b")}) {
        RecordValues v = GoldenSet();
        v.commands.push_back({wxT("PREFIX"), value});
        wxString error;
        EXPECT_TRUE(configrecord::Encode(v, &error).empty()) << value;
        EXPECT_EQ(error, wxT("PREFIX")) << value;
    }
    RecordValues empty = GoldenSet();
    empty.commands.clear();
    EXPECT_TRUE(configrecord::Encode(empty).empty());
}

TEST(ConfigRecord, MalformedRecordsAreRejected) {
    const wxString golden = configrecord::Encode(GoldenSet());
    wxString manyCommands = golden.Left(96);
    std::string text = "EXPFGN1";
    // One entry plus 1024 repeats gives 1025, one above the limit.
    for (int i = 0; i < 1024; ++i) text += ",FGN1";
    text += ";";
    manyCommands += Hex(text);
    wxString nonHex = golden;
    // Digit 100 lies in the command text, behind the 96 header digits. The blank case below
    // replaces two digits there and keeps the length even, so the blank itself has to be noticed.
    nonHex[100] = wxT('G');
    struct Case {
        const char* what;
        wxString record;
    } cases[] = {
        {"empty", wxString()},
        {"odd length", golden.Left(123)},
        {"header only", golden.Left(96)},
        {"shorter than a header", golden.Left(60)},
        {"not hex", nonHex},
        {"blank inside", golden.Left(100) + wxT(" 1") + golden.Mid(102)},
        {"more than 1024 commands", manyCommands},
    };
    for (const Case& c : cases) {
        RecordValues back;
        back.name = wxT("untouched");
        EXPECT_FALSE(configrecord::Decode(c.record, back)) << c.what;
    }
    // A header alone sets its fields but is no set.
    RecordValues back;
    EXPECT_FALSE(configrecord::Decode(golden.Left(96), back));
    EXPECT_EQ(back.name, wxT("A"));
}

TEST(ConfigRecord, LibraryTextSkipsShortPieces) {
    const wxString record = configrecord::Encode(GoldenSet());
    // Empty pieces and the short one are dropped, but equal records both stay: the split does not
    // remove duplicates.
    const auto pieces = configrecord::SplitLibrary(wxT("|") + record + wxT("||short|") + record);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(configrecord::JoinLibrary(pieces), record + wxT("|") + record);
}

}  // namespace
