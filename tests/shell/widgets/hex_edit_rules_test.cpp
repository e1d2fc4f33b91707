// The hexadecimal edit: typed characters in both input modes, byte ranges, the
// paste check, the commit and the header rule.
#include "shell/widgets/HexEditRules.h"

#include <gtest/gtest.h>

namespace {

HexRange Range(const char* min, const char* max, int limit = 0) {
    HexRange r;
    r.SetCompareValues(min, max);
    r.byteLimit = limit;
    return r;
}

// Types the characters one by one at the end, as the window does.
wxString Type(const wxString& start, const wxString& keys, bool hexInput, const HexRange& range) {
    wxString text = start;
    for (wxChar c : keys) {
        long end = static_cast<long>(text.length());
        HexTypeResult r = HexTypeChar(text, end, end, c, hexInput, range);
        if (r.action == HexTypeResult::Insert) text += r.insert;
        else if (r.action == HexTypeResult::Replace) text = r.text;
    }
    return text;
}

TEST(HexEditRules, TypedCharacters) {
    HexRange any = Range("00", "FF");
    HexRange low = Range("00", "7F");
    struct Case {
        const char* name;
        const char* start;
        const char* keys;
        bool hexInput;
        const HexRange* range;
        const char* result;
    } cases[] = {
        {"hex input turns letters into their codes", "", "AB", true, &any, "4142"},
        {"hex input of digits", "", "1", true, &any, "31"},
        {"a single 8 passes as 08", "", "8", false, &low, "8"},
        {"the pair 80 is refused", "8", "0", false, &low, "8"},
        {"7F passes", "7", "F", false, &low, "7F"},
        {"lower-case digits go in upper-cased", "", "ab", false, &any, "AB"},
        {"G outside hex input is its code", "", "G", false, &any, "47"},
        {"hex input refuses codes out of range", "", "\xE9", true, &low, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Type(wxString::FromUTF8(c.start), wxString::From8BitData(c.keys), c.hexInput, *c.range),
                  wxString(c.result));
    }
}

TEST(HexEditRules, ByteLimitAndEqualBounds) {
    HexRange limited = Range("00", "FF", 1);
    EXPECT_EQ(Type("", "123", false, limited), wxString("12"));
    HexRange same = Range("20", "20");
    EXPECT_FALSE(same.active);  // equal bounds never switch the checks on
    EXPECT_EQ(Type("", "FF", false, same), wxString("FF"));
    EXPECT_TRUE(Range(" 0a ", "ff").SetCompareValues(" 0a ", "0A"));
}

TEST(HexEditRules, CharactersAboveByteRangeAreSwallowedOutsideHexInput) {
    HexRange any = Range("00", "FF");
    EXPECT_EQ(HexTypeChar("", 0, 0, wxChar(0x4E2D), false, any).action, HexTypeResult::Swallow);
}

TEST(HexEditRules, BackspaceAndCutOfThePrefixZero) {
    EXPECT_TRUE(HexBackspaceSwallowed("0x12", 1));
    EXPECT_FALSE(HexBackspaceSwallowed("0x12", 3));
    EXPECT_FALSE(HexBackspaceSwallowed("0012", 1));
    EXPECT_EQ(HexTypeChar("0x12", 1, 1, '\b', false, HexRange()).action, HexTypeResult::Swallow);
    EXPECT_EQ(HexTypeChar("0x12", 4, 4, '\b', false, HexRange()).action, HexTypeResult::PassThrough);
    EXPECT_TRUE(HexCutSwallowed("0x12", 0, 1));
    EXPECT_FALSE(HexCutSwallowed("0x12", 0, 2));
    EXPECT_TRUE(HexDeleteSwallowed("SCNTCT", " 1", 0, 1));
    EXPECT_TRUE(HexDeleteSwallowed("NGRSET", "1 ", 0, 0));
    EXPECT_FALSE(HexDeleteSwallowed("SCNTCT", " 1", 1, 2));
    EXPECT_FALSE(HexDeleteSwallowed("EXPOSE", " 1", 0, 1));
}

TEST(HexEditRules, PasteCheck) {
    struct Case {
        const char* current;
        long from, to;
        const char* clipboard;
        bool accepted;
        const char* pasted;
    } cases[] = {
        {"", 0, 0, "0x1A", true, "0x1A"},
        {"", 0, 0, "12 34", true, "1234"},
        {"", 0, 0, "12G4", false, "12G4"},
        {"", 0, 0, "", true, ""},
        {"0x12", 0, 1, "34", false, "34"},     // nothing may go before the x
        {"0x12", 0, 4, "0x34", true, "0x34"},
        {"0", 1, 1, "x1A", true, "x1A"},
        {"1", 1, 1, "x1A", false, "x1A"},
        {"", 0, 0, "0X0f", true, "0X0f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " <- " + c.clipboard);
        wxString p = HexPasteText(c.clipboard);
        EXPECT_EQ(p, wxString(c.pasted));
        EXPECT_EQ(HexPasteAccepted(c.current, c.from, c.to, p), c.accepted);
    }
}

TEST(HexEditRules, CommitCompletesAndBoundsThePairs) {
    struct Case {
        const char* text;
        const char* min;
        const char* max;
        const char* committed;
    } cases[] = {
        {"7", "00", "FF", "07"},
        {"05A0", "10", "7F", "1010"},  // pairs outside the range become the minimum
        {"8", "10", "7F", "10"},       // 08 is below the range
        {"2", "00", "7F", "02"},
        {"123", "00", "FF", "1203"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexCommitText(c.text, Range(c.min, c.max)), wxString(c.committed));
    }
    EXPECT_EQ(HexCommitText("7", HexRange()), wxString("7"));  // without a range nothing changes
}

TEST(HexEditRules, HeaderRuleOfTheScanContentCommands) {
    EXPECT_FALSE(HexHeaderAllowed("SCNTCT", "3F01"));
    EXPECT_FALSE(HexHeaderAllowed("SCNTCP", "3F"));
    EXPECT_TRUE(HexHeaderAllowed("SCNTCT", "013F"));
    EXPECT_TRUE(HexHeaderAllowed("NGRSET", "3F01"));
}

TEST(HexEditRules, BuddyShowsTheBytesAsCharacters) {
    EXPECT_EQ(HexBuddyText("4142", false), wxString("AB"));
    EXPECT_EQ(HexBuddyText("414", true), wxString("A") + wxString(wxChar(4)));
    EXPECT_EQ(HexBuddyText("414", false), wxString("A"));
    EXPECT_EQ(HexDigitsOfChar('A'), wxString("41"));
}

}  // namespace
