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

TEST(HexInputRules, TheDialogFitsTheScreenWithItsButtons) {
    // The layout of a font whose dialog units make the dialog 1030 x 560 pixels.
    const HexInputPlaces designed{{1030, 560},
                                  {14, 14, 1002, 28},
                                  {14, 44, 1002, 28},
                                  {14, 84, 1002, 405},
                                  {796, 514, 100, 28},
                                  {916, 514, 100, 28}};
    struct Case {
        const char* what;
        wxSize room;
        int across, down;  // what comes off the width and the height
    } cases[] = {
        {"a screen with room to spare", {1280, 990}, 0, 0},
        {"no limit", {0, 0}, 0, 0},
        {"2 px too narrow", {1028, 990}, 2, 0},
        {"a small screen", {800, 452}, 230, 108},
        {"lower than the keyboard can give", {1030, 100}, 0, 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HexInputPlaces p = FitHexInput(designed, c.room);
        EXPECT_EQ(p.client, designed.client - wxSize(c.across, c.down));
        EXPECT_EQ(p.keyboard, wxRect(14, 84, 1002 - c.across, 405 - c.down));
        for (const wxRect* edit : {&p.edit, &p.view}) EXPECT_EQ(edit->width, 1002 - c.across);
        // The buttons keep their corner, inside the dialog.
        EXPECT_EQ(p.cancel, wxRect(916 - c.across, 514 - c.down, 100, 28));
        EXPECT_EQ(p.ok.GetRight(), p.cancel.x - 21);
        EXPECT_TRUE(wxRect(p.client).Contains(p.cancel));
        EXPECT_LE(p.keyboard.GetBottom(), p.ok.y);
    }
}

}  // namespace
