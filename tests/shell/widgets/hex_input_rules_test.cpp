// Texts of hexadecimal byte strings: the characters of a value, keys appended in
// the hex-input dialog and the text it returns.
#include "shell/widgets/HexInputRules.h"

#include <gtest/gtest.h>

namespace {

TEST(HexInputRules, CharactersOfAValue) {
    struct Case { const wchar_t* value; wxString shown; } cases[] = {
        {L"41424344", wxT("ABCD")},
        {L"4142|43", wxT("AB|C")},
        {L"414", wxString(wxT("A")) + wxChar(64)},  // the missing digit counts as 0
        {L"|41", wxT("A")},                          // an empty first part leaves no separator
        {L"41||42", wxT("A||B")},
        {L"", wxT("")},
        {L"zz", wxString(wxChar((35 * 16 + 35) % 256))},  // letters go on to 35
        {L"4g", wxString(wxChar(4 * 16 + 16))},
        {L"-1", wxString(wxChar(1))},                       // other characters are 0
        {L"c1", wxString(wxChar(0xC1))},                    // codes are taken as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.value).utf8_string());
        EXPECT_EQ(HexTextToCharacters(c.value), c.shown);
    }
}

TEST(HexInputRules, KeysAppendUpToTheMaximum) {
    struct Case { const wchar_t* text; int code; int maxBytes; const wchar_t* after; } cases[] = {
        {L"01020304", 0x05, 4, L"01020304"},  // full: the key is cut off
        {L"010203", 0x0D, 4, L"0102030D"},
        {L"0102030", 0xAB, 4, L"0102030A"},   // an odd text is cut at 2 x maximum digits
        {L"01020304", 0xFF, 0, L"01020304FF"},
        {L"", 0x00, 0, L"00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        EXPECT_EQ(AppendKeyToHexText(c.text, static_cast<std::uint8_t>(c.code), c.maxBytes), c.after);
    }
}

TEST(HexInputRules, ResultKeepsTheRangeAndWholeBytes) {
    struct Case { const wchar_t* text; const wchar_t* min; const wchar_t* max; int maxBytes; const wchar_t* result; } cases[] = {
        {L"41C17F", L"00", L"7F", 0, L"41007F"},   // a key above the range becomes the minimum
        {L"41c1", L"00", L"7F", 0, L"4100"},
        {L"418", L"00", L"7F", 0, L"4108"},        // a final digit is completed
        {L"41C1", L"", L"", 0, L"41C1"},           // no range: nothing checked but the length
        {L"41C1", L"7F", L"7F", 0, L"41C1"},       // equal bounds check nothing
        {L"418", L"", L"", 0, L"4108"},
        {L"0102030405", L"", L"", 4, L"01020304"},
        {L"", L"00", L"7F", 4, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        EXPECT_EQ(HexInputResult(c.text, c.min, c.max, c.maxBytes), c.result);
    }
}

}  // namespace
