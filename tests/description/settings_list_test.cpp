/*
 * Checks how settings list text is cut into entries of number, value, display and extra, and how
 * plain bar lists are split. The parsers fill a list of pointers, which the tests empty through
 * ClearSettingsItems.
 */
#include "description/SettingsList.h"

#include <gtest/gtest.h>

TEST(SettingsList, ParsesNormalAndReversedParts) {
    // The number comes from the leading digits, so "12abc" gives 12 and "abc" gives 0. A part
    // without a colon serves as both value and display when reversed, but leaves the display empty
    // otherwise.
    struct Expect { long number; const char* value; const char* display; const char* extra; };
    struct Case { const char* text; bool reversed; std::vector<Expect> entries; } cases[] = {
        {"0:Off|1:On", false, {{0, "0", "Off", ""}, {1, "1", "On", ""}}},
        {"Off:0", true, {{0, "0", "Off", ""}}},
        {"Solo", true, {{0, "Solo", "Solo", ""}}},
        {"Solo", false, {{0, "Solo", "", ""}}},
        {"12abc:Twelve:x", false, {{12, "12abc", "Twelve", "x"}}},
        {"abc:None", false, {{0, "abc", "None", ""}}},
        {"|1:A", false, {{0, "", "", ""}, {1, "1", "A", ""}}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsItemList list;
        ParseSettingsItems(wxString::FromUTF8(c.text), list, c.reversed);
        ASSERT_EQ(list.size(), c.entries.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->number, c.entries[i].number);
            EXPECT_EQ(list[i]->value, wxString::FromUTF8(c.entries[i].value));
            EXPECT_EQ(list[i]->display, wxString::FromUTF8(c.entries[i].display));
            EXPECT_EQ(list[i]->extra, wxString::FromUTF8(c.entries[i].extra));
        }
        ClearSettingsItems(list);
        EXPECT_TRUE(list.empty());
    }
}

TEST(SettingsList, NumericPartAfterUnderscoreAppendsExpandedValues) {
    SettingsItemList list;
    // The part after the underscore is expanded and appended behind the named entries: "1-3|8"
    // becomes 1, 2, 3 and 8, each displayed as its own number.
    ParseSettingsList(wxT("0:Off|255:Auto_1-3|8"), list);
    std::vector<wxString> values;
    for (auto* e : list) values.push_back(e->value + wxT("=") + e->display);
    EXPECT_EQ(values, (std::vector<wxString>{wxT("0=Off"), wxT("255=Auto"), wxT("1=1"), wxT("2=2"), wxT("3=3"),
                                             wxT("8=8")}));
    EXPECT_EQ(list.back()->number, 8);
    ClearSettingsItems(list);
}

TEST(SettingsList, SplitBarKeepsInnerEmptyPartsOnly) {
    wxArrayString parts;
    SplitBarList(wxT("a||b|"), parts);
    ASSERT_EQ(parts.GetCount(), 3u);
    EXPECT_EQ(parts[1], wxT(""));
    // The array still holds three parts here, so a count of zero shows that it is cleared first.
    SplitBarList(wxT(""), parts);
    EXPECT_EQ(parts.GetCount(), 0u);
}
