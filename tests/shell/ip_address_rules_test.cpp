// The rules of the dotted IPv4 field without a window: the keys a field takes,
// the number fields' clamp and the device text's fields.
#include "shell/IpAddressRules.h"

#include <wx/defs.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

TEST(IpAddressRules, FieldsTakeDigitsAndEditingKeysOnly) {
    // The key as a character event gives it: keys without a character (arrows,
    // Home, End) carry none.
    const std::pair<int, bool> cases[] = {
        {'0', true},        {'9', true},          {WXK_NONE, true},   {WXK_BACK, true},  {WXK_TAB, true},
        {WXK_RETURN, true}, {WXK_DELETE, true},   {WXK_CONTROL_V, true}, {'a', false},   {'-', false},
        {' ', false},       {':', false},         {0xFF11, false},  // a full-width one from an input method
        {0x0661, false},    // an Arabic-Indic one
    };
    for (const auto& [key, taken] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(AddressFieldTakesKey(key), taken);
    }
}

TEST(IpAddressRules, NumberFieldsNeverShowMoreThan255) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"0", "0"}, {"7", "7"}, {"255", "255"}, {"256", "255"}, {"999", "255"},
        {"012", "12"}, {"1a", "1"}, {"a1", ""}, {"99999999999", "255"},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(ClampAddressField(wxString::FromUTF8(typed)), wxString::FromUTF8(shown));
    }
}

// A digit typed into a field: it takes the place of the selection, and of a 0 the
// field shows wherever the caret stands (before the 0 too), as in the address
// fields users know; a full field takes no more.
TEST(IpAddressRules, ADigitReplacesTheZeroAFieldShows) {
    struct Case {
        const char* what;
        const char* text;
        long from, to;
        char digit;
        std::optional<std::pair<const char*, long>> result;
    } cases[] = {
        {"caret before the 0", "0", 0, 0, '1', std::make_pair("1", 1L)},
        {"caret after the 0", "0", 1, 1, '1', std::make_pair("1", 1L)},
        {"the 0 selected", "0", 0, 1, '7', std::make_pair("7", 1L)},
        {"a 0 typed over a 0", "0", 0, 0, '0', std::make_pair("0", 1L)},
        {"into an empty field", "", 0, 0, '1', std::make_pair("1", 1L)},
        {"after a digit", "1", 1, 1, '2', std::make_pair("12", 2L)},
        {"before a digit", "12", 0, 0, '3', std::make_pair("312", 1L)},
        {"a 0 after a digit stays", "1", 1, 1, '0', std::make_pair("10", 2L)},
        {"between digits", "12", 1, 1, '0', std::make_pair("102", 2L)},
        {"over a selection", "192", 1, 3, '5', std::make_pair("15", 2L)},
        {"over a selection made backwards", "192", 3, 1, '5', std::make_pair("15", 2L)},
        {"a full field", "192", 3, 3, '1', std::nullopt},
        {"a full field, caret first", "255", 0, 0, '1', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<AddressFieldTyping> typed =
            TypeIntoAddressField(wxString::FromUTF8(c.text), c.from, c.to, wxUniChar(c.digit));
        ASSERT_EQ(typed.has_value(), c.result.has_value());
        if (!typed) continue;
        EXPECT_EQ(typed->text, wxString::FromUTF8(c.result->first));
        EXPECT_EQ(typed->caret, c.result->second);
    }
    // 127 typed with the caret before the 0 a field shows.
    wxString field = wxT("0");
    long caret = 0;
    for (char digit : std::string("127")) {
        const std::optional<AddressFieldTyping> typed = TypeIntoAddressField(field, caret, caret, wxUniChar(digit));
        ASSERT_TRUE(typed);
        field = typed->text;
        caret = typed->caret;
    }
    EXPECT_EQ(field, wxT("127"));
}

TEST(IpAddressRules, DeviceTextNeverChangesAPartTheUserLeftAlone) {
    struct Case {
        const char* what;
        const wchar_t* value;
        std::array<wxString, 4> shown;
        std::array<wxString, 4> typed;
        std::optional<wxString> written;
    } cases[] = {
        {"an address shows as it is", L"192.168.1.10", {L"192", L"168", L"1", L"10"}, {L"192", L"168", L"1", L"10"},
         std::nullopt},
        {"clearing the last field writes 0", L"192.168.1.10", {L"192", L"168", L"1", L"10"},
         {L"192", L"168", L"1", L""}, wxString(L"192.168.1.0")},
        {"leading zeros are dropped", L"010.001.000.7", {L"10", L"1", L"0", L"7"}, {L"10", L"1", L"0", L"8"},
         wxString(L"10.1.0.8")},
        {"a typed part above 255 is cut to 255", L"1.2.3.4", {L"1", L"2", L"3", L"4"}, {L"1", L"2", L"3", L"300"},
         wxString(L"1.2.3.255")},
        // The part above 255 is not carried into the next byte: it shows empty and
        // stays what the device holds while another part is edited.
        {"a part above 255 is kept", L"1.2.3.300", {L"1", L"2", L"3", L""}, {L"10", L"2", L"3", L""},
         wxString(L"10.2.3.300")},
        {"and replaced once typed", L"1.2.3.300", {L"1", L"2", L"3", L""}, {L"1", L"2", L"3", L"44"},
         wxString(L"1.2.3.44")},
        {"words are kept too", L"1.x.3.4", {L"1", L"", L"3", L"4"}, {L"1", L"", L"3", L"5"}, wxString(L"1.x.3.5")},
        {"missing parts become 0 once edited", L"1.2.3", {L"1", L"2", L"3", L""}, {L"9", L"2", L"3", L""},
         wxString(L"9.2.3.0")},
        {"extra parts stay with the fourth", L"1.2.3.4.5", {L"1", L"2", L"3", L""}, {L"1", L"2", L"7", L""},
         wxString(L"1.2.7.4.5")},
        {"an empty value shows empty fields", L"", {L"", L"", L"", L""}, {L"", L"", L"", L""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CIpv4Fields f;
        f.Show(c.value);
        EXPECT_EQ(f.Shown(), c.shown);
        EXPECT_EQ(f.Compose(c.typed), c.written);
    }
    CIpv4Fields f;
    f.Show(wxT("10.0.0.1"));
    EXPECT_TRUE(f.IsAddress());
    f.Show(wxT("10.0.0.256"));
    EXPECT_FALSE(f.IsAddress());
}
