// The action controls' texts: lock, read and write parameter strings, the read
// reply, the write limit, the tag filter, antenna detection with its VSWR and the
// extended antennas' states and settings value.
#include <gtest/gtest.h>

#include "rfid/ReaderReplies.h"

namespace {

using namespace rfidcodec;

TEST(AccessParams, InitialStringsShowTheirFieldsAndChangesGoOutInOrder) {
    // The lock button's first string: match bank EPC, target User, action lock.
    AccessFields lock = ParseAccessParams(wxT("00000000W1M32P96L00V1X0Y1000T1N"), AccessKind::Lock, 4);
    EXPECT_EQ(lock.matchBank, 1);
    EXPECT_EQ(lock.x, 1);
    EXPECT_EQ(lock.lockAction, 0);
    lock.x = 3;  // Kill Password
    lock.lockAction = 3;  // permanent unlock
    EXPECT_EQ(BuildAccessParams(lock, AccessKind::Lock), wxT("00000000W1M32P96L000000000000000000000000V3X3Y1000T1N"));

    const AccessFields read = ParseAccessParams(wxT("00000000W1M32P8L00V2X0Y6Z1000T1N"), AccessKind::Read, 4);
    EXPECT_EQ(read.x, 2);  // TID
    EXPECT_EQ(read.y, wxT("0"));
    EXPECT_EQ(read.z, wxT("6"));
    EXPECT_TRUE(BuildAccessParams(read, AccessKind::Read).EndsWith(wxT("2X0Y6Z1000T1N")));

    // Write data goes out as typed: odd, empty.
    for (const wchar_t* data : {L"ABC", L""}) {
        AccessFields write = ParseAccessParams(wxT("00000000W1M32P8L00V2X0Y00Z1000T1N"), AccessKind::Write, 4);
        write.z = data;
        EXPECT_EQ(BuildAccessParams(write, AccessKind::Write),
                  wxString(wxT("00000000W1M32P8L00V2X0Y")) + data + wxT("Z1000T1N"));
    }
}

TEST(AccessParams, ValuesTheListsDoNotOfferSelectTheFirstEntry) {
    const struct {
        const wchar_t* params;
        AccessKind kind;
        int x, action, antenna, bank;
    } cases[] = {
        {L"00000000W1M0P0L00V7X0Y1000T1N", AccessKind::Lock, 0, 0, 1, 1},
        {L"00000000W1M0P0L00V1X9Y1000T1N", AccessKind::Lock, 1, 0, 1, 1},
        {L"00000000W0M0P0L00V7X0Y6Z1000T5N", AccessKind::Read, 0, 0, 1, 1},   // 4 antennas
        {L"00000000W3M0P0L00V3X0Y6Z1000T4N", AccessKind::Write, 3, 0, 4, 3},
        {L"", AccessKind::Write, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.params));
        const AccessFields f = ParseAccessParams(c.params, c.kind, 4);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.lockAction, c.action);
        EXPECT_EQ(f.antenna, c.antenna);
        EXPECT_EQ(f.matchBank, c.bank);
    }
}

TEST(ReadReply, ResultZeroGivesTheTextAfterTheFirstR) {
    const struct {
        const wchar_t* reply;
        bool ok;
        const wchar_t* data;
    } cases[] = {
        {L"0R1234ABCD", true, L"1234ABCD"},
        {L"0R", true, L""},
        {L"5R", false, L""},
        {L"", false, L""},
        {L"R", false, L""},
        {L"00R12", true, L"12"},
        {L"0R\u4E2D", true, L"\u002D"},  // only each character's low byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.reply));
        const auto data = ParseReadReply(c.reply);
        ASSERT_EQ(data.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*data, wxString(c.data));
        }
    }
}

TEST(WriteLimit, TheStoredLengthReplyOrOneByte) {
    EXPECT_EQ(WriteDataLimit(wxString(wxT("16"))), 16);
    EXPECT_EQ(WriteDataLimit(std::nullopt), 1);
    for (const wchar_t* reply : {L"", L"0", L"x", L"-3"}) EXPECT_EQ(WriteDataLimit(wxString(reply)), 1) << reply;
    EXPECT_EQ(WriteDataLimit(wxString(wxT("99999999999"))), 65535);
}

TEST(FilterValue, FieldsToValueAndBack) {
    const struct {
        FilterFields fields;
        const wchar_t* value;
    } cases[] = {
        {{wxT("00000000"), 1, wxT("32"), wxT("16"), wxT("3000"), false}, L"00000000W1M32P16L3000V0R"},
        {{wxT("12345000"), 2, wxT("0"), wxT("12"), wxT("A"), true}, L"12345000W2M0P12LA000V1R"},  // padded
        {{wxT("12345000"), 3, wxT("0"), wxT("0"), wxT("A"), false}, L"12345000W3M0P0LAV0R"},      // as typed
        {{wxT(""), 1, wxT("0"), wxT("8"), wxT("ABCDEF"), false}, L"W1M0P8LABCDEFV0R"},             // longer: kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.value));
        EXPECT_EQ(BuildFilterValue(c.fields), wxString(c.value));
        const FilterFields back = ParseFilterValue(c.value);
        EXPECT_EQ(back.bank, c.fields.bank);
        EXPECT_EQ(back.inverse, c.fields.inverse);
        EXPECT_EQ(back.length, c.fields.length);
    }
    // The switch is on for "1" only; an unknown bank shows EPC.
    for (const wchar_t* v : {L"W1M0P0LV", L"W1M0P0LV2R", L"W1M0P0LV01R"}) EXPECT_FALSE(ParseFilterValue(v).inverse) << v;
    EXPECT_EQ(ParseFilterValue(wxT("W7M")).bank, 1);
}

TEST(AntennaDetection, RowsAndVswr) {
    const auto rows = ParseDetectionReply(wxT("0R902750150000000000D"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].frequency, wxT("902750"));
    EXPECT_EQ((*rows)[0].returnLoss, 150);
    EXPECT_EQ((*rows)[0].vswr, wxT("1.43"));
    EXPECT_EQ((*rows)[1].frequency, wxT(""));  // "000000"
    EXPECT_EQ((*rows)[1].vswr, wxString(L"\u221E"));  // total reflection, not 0.00

    for (const wchar_t* reply : {L"0R90275015000000000D", L"1R902750150D", L"R902750150D", L"0R", L"0RD",
                                 L"0R9027501x0D"})
        EXPECT_FALSE(ParseDetectionReply(reply)) << reply;

    const struct {
        int rl;
        const char* vswr;
    } figures[] = {{150, "1.43"}, {200, "1.22"}, {60, "3.01"}, {999, "1.00"}};
    for (const auto& f : figures) EXPECT_EQ(VswrText(f.rl), wxString(f.vswr)) << f.rl;
}

TEST(AntennaDetection, AntennaCountFromTheRange) {
    const struct {
        const wchar_t* range;
        int count;
    } cases[] = {{L"1-8A", 8}, {L"", 4}, {L"8A", 4}, {L"1-2-3A", 4}, {L"1-16A0-1B", 16}};
    for (const auto& c : cases) EXPECT_EQ(DetectionAntennaCount(c.range), c.count) << c.range;
}

TEST(ExtendedAntennas, NamesStatesAndSettingsValue) {
    EXPECT_EQ(ExtendedAntennaName(0), wxT("AA"));
    EXPECT_EQ(ExtendedAntennaName(8), wxT("BA"));
    EXPECT_EQ(ExtendedAntennaName(31), wxT("DH"));

    auto states = ExtendedConnectionStates(wxT("1AA0AB"));
    EXPECT_EQ(states[0], kConnected);
    EXPECT_EQ(states[1], kNotConnected);
    for (int i = 2; i < kExtendedAntennas; ++i) EXPECT_EQ(states[i], kClosed) << i;
    states = ExtendedConnectionStates(wxT("2AAxAB"));
    EXPECT_EQ(states[0], kClosed);
    EXPECT_EQ(states[1], kClosed);

    // Only AA..AH available: 8 entries, a missing one on, "0" off.
    const auto available = ExtendedAntennasAvailable(wxT("0-1AA0-1AB0-1AC0-1AD0-1AE0-1AF0-1AG0-1AH"));
    for (int i = 0; i < kExtendedAntennas; ++i) EXPECT_EQ(available[i], i < 8) << i;
    auto checked = ExtendedAntennasChecked(wxT("1AA0AB1BA"), available);
    EXPECT_TRUE(checked[0]);
    EXPECT_FALSE(checked[1]);
    EXPECT_TRUE(checked[2]);   // missing: on
    EXPECT_FALSE(checked[8]);  // not available
    EXPECT_EQ(BuildExtendedAntennaValue(available, checked), wxT("1AA0AB1AC1AD1AE1AF1AG1AH"));
    EXPECT_EQ(BuildExtendedAntennaValue(ExtendedAntennasAvailable(wxT("")), checked), wxT(""));
}

}  // namespace
