// The option, selection and switch rules of the list and switch rows, and the
// update button's hex answer.
#include "controls/model/ChoiceRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

wxArrayString Bar(const wxString& text) {
    wxArrayString parts;
    SplitBarList(text, parts);
    return parts;
}

std::vector<wxString> Texts(const ComboFill& fill) {
    std::vector<wxString> texts;
    for (const ComboOption& o : fill.options) texts.push_back(o.text);
    return texts;
}

}  // namespace

TEST(ComboRules, OffersPermittedAndCurrentUnsupportedEntriesByText) {
    struct Case {
        const char* what;
        const wchar_t* list;
        const wchar_t* permitted;
        const wchar_t* unsupported;
        long current;
        std::vector<wxString> offered;
        int selected;
    } cases[] = {
        // The value the device holds is not offered: nothing is selected.
        {"current not permitted", L"0:Off|1:On|2:Auto", L"0|1", L"", 2, {L"Off", L"On"}, -1},
        {"unsupported current offered", L"0:Off|1:On|2:Auto", L"0|1", L"2", 2, {L"Off", L"On", L"Auto"}, 2},
        {"unsupported not current", L"0:Off|1:On|2:Auto", L"0|1", L"2", 1, {L"Off", L"On"}, 1},
        {"text not number", L"01:One|2:Two", L"1|2", L"", 2, {L"Two"}, 0},
        {"no permitted values", L"0:Off|1:On", L"", L"", 0, {}, -1},
        {"later equal entry wins", L"1:A|1:B", L"1", L"", 1, {L"A", L"B"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsItemList entries;
        ParseSettingsList(c.list, entries);
        ComboFill fill = FilterComboOptions(entries, Bar(c.permitted), Bar(c.unsupported), c.current);
        EXPECT_EQ(Texts(fill), c.offered);
        EXPECT_EQ(fill.selected, c.selected);
        ClearSettingsItems(entries);
    }
}

TEST(ComboRules, EditableListOffersEveryEntry) {
    SettingsItemList entries;
    ParseSettingsItems(wxT("0:Off|1:On|2:Auto"), entries, false);
    ComboFill fill = FilterComboOptions(entries, Bar(wxT("0")), wxArrayString(), 2, false);
    EXPECT_EQ(Texts(fill), (std::vector<wxString>{wxT("Off"), wxT("On"), wxT("Auto")}));
    EXPECT_EQ(fill.selected, 2);
    ClearSettingsItems(entries);
}

TEST(ComboRules, ListHeights) {
    EXPECT_EQ(ComboListHeight(0), 300);
    EXPECT_EQ(ComboListHeight(1), 300);
    EXPECT_EQ(ComboListHeight(4), 120);
    EXPECT_EQ(ComboListHeight(20), 300);
}

TEST(ComboRules, CustomEntryAndItsSelection) {
    // Offline or without a device the free number is offered; online only for a
    // "range_list" reply.
    EXPECT_TRUE(OffersCustomEntry(false, false, false));
    EXPECT_TRUE(OffersCustomEntry(true, false, false));
    EXPECT_TRUE(OffersCustomEntry(true, true, true));
    EXPECT_FALSE(OffersCustomEntry(true, true, false));

    const std::vector<ComboOption> withCustom{{wxT("1"), 1}, {wxT("2"), 2}, {wxT("5"), 5}, {wxT("Custom"), 0xFFFF}};
    EXPECT_EQ(CustomComboSelection(withCustom, 37), 3);
    EXPECT_EQ(CustomComboSelection(withCustom, 2), 1);
    // The last entry is never matched: without the custom entry 5 is selected
    // as the fallback for 37, and also for 5.
    const std::vector<ComboOption> plain{{wxT("1"), 1}, {wxT("2"), 2}, {wxT("5"), 5}};
    EXPECT_EQ(CustomComboSelection(plain, 37), 2);
    EXPECT_EQ(CustomComboSelection(plain, 1), 0);
    EXPECT_EQ(CustomComboSelection({}, 1), -1);
}

TEST(SwitchRules, StatesComeFromTwoEntriesHeldToTheRange) {
    SwitchStates s = MakeSwitchStates(wxT("0:Off|1:On"), true, 0, 1);
    EXPECT_EQ(s.off, 0);
    EXPECT_EQ(s.on, 1);
    EXPECT_EQ(s.offText, wxT("Off"));
    EXPECT_TRUE(s.IsOn(wxT("1")));
    EXPECT_FALSE(s.IsOn(wxT("0")));

    // Online, numbers outside the range become its ends; texts stay.
    s = MakeSwitchStates(wxT("0:Closed|9:Open"), true, 1, 4);
    EXPECT_EQ(s.off, 1);
    EXPECT_EQ(s.on, 4);
    EXPECT_EQ(s.onText, wxT("Open"));
    // Offline they stand as written.
    s = MakeSwitchStates(wxT("0:Closed|9:Open"), false, 1, 4);
    EXPECT_EQ(s.off, 0);
    EXPECT_EQ(s.on, 9);
    // Any other number of entries keeps Off 0 / On 1.
    s = MakeSwitchStates(wxT("0:A|1:B|2:C"), true, 0, 2);
    EXPECT_EQ(s.offText, wxT("Off"));
    EXPECT_EQ(s.on, 1);
}

TEST(UpdateAnswer, OnlyAnEvenAnswerNotStartingWithZeroCarriesAReply) {
    EXPECT_FALSE(DecodeUpdateAnswer(wxT("")));
    EXPECT_FALSE(DecodeUpdateAnswer(wxT("313")));
    EXPECT_FALSE(DecodeUpdateAnswer(wxT("304142")));
    auto text = DecodeUpdateAnswer(wxT("31") + wxString(wxT("4142433B")));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, wxT("ABC;"));
}
