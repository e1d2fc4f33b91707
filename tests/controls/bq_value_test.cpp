// The quality grading setting's value: its entries, their write-back and the
// stable and unstable grades of a threshold.
#include "controls/model/BQValue.h"

#include <gtest/gtest.h>

namespace {

TEST(BQValue, ReadsEntriesAndWritesThemBackInOrder) {
    struct Case {
        const wchar_t* value;
        std::vector<BQLine> lines;
        const wchar_t* written;
    } cases[] = {
        {L"0N1E3T|1N1E4T|2N0E0T", {{0, 1, 3}, {1, 1, 4}, {2, 0, 0}}, L"0N1E3T|1N1E4T|2N0E0T"},
        // An entry without its T tag is dropped from the value at the next change.
        {L"0N1E3T|1N1E4", {{0, 1, 3}}, L"0N1E3T"},
        {L"", {}, L""},
        {L"|2N1E1T||", {{2, 1, 1}}, L"2N1E1T"},
        // Numbers are read from their leading digits; anything else counts as 0.
        {L"xN1E2T", {{0, 1, 2}}, L"0N1E2T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.value).utf8_string());
        const std::vector<BQLine> lines = ParseBQValue(c.value);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(FormatBQValue(lines), wxString(c.written));
    }
}

TEST(BQValue, LinesShowNamesThresholdsAndGrades) {
    struct Case {
        int standard, threshold;
        const wchar_t *name, *choice, *stable, *unstable;
    } cases[] = {
        {0, 3, L"ISO/IEC 15416", L"B", L"A,B", L"C,D"},
        {1, 4, L"ISO/IEC 15415", L"A", L"A", L"B,C,D"},
        {2, 0, L"ISO/IEC TR 29158(AIM DPM-1-2006)", L"禁用", L"", L""},
        {0, 1, L"ISO/IEC 15416", L"D", L"A,B,C,D", L""},
        {0, 2, L"ISO/IEC 15416", L"C", L"A,B,C", L"D"},
        // Out of range: a line without a name, and a threshold shown disabled.
        {5, 7, L"", L"禁用", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.standard << "/" << c.threshold);
        EXPECT_EQ(BQStandardName(c.standard), wxString(c.name));
        EXPECT_EQ(BQThresholdText(c.threshold), wxString(c.choice));
        EXPECT_EQ(BQStableGrades(c.threshold), wxString(c.stable));
        EXPECT_EQ(BQUnstableGrades(c.threshold), wxString(c.unstable));
    }
}

TEST(BQValue, WrittenBackFromWhatTheTableShows) {
    // A threshold of 7 shows disabled and is written as 0; a line without a
    // name is written as standard 0.
    const std::vector<BQLine> shown = ParseBQValue(wxT("5N1E7T"));
    ASSERT_EQ(shown.size(), 1u);
    const BQLine back{BQStandardFromName(BQStandardName(shown[0].standard)), shown[0].enabled,
                      BQThresholdFromText(BQThresholdText(shown[0].threshold))};
    EXPECT_EQ(FormatBQValue({back}), wxT("0N1E0T"));
    EXPECT_EQ(BQThresholdChoices(), (std::vector<wxString>{wxString(L"禁用"), wxT("A"), wxT("B"), wxT("C"), wxT("D")}));
    for (int t = 0; t <= 4; ++t) EXPECT_EQ(BQThresholdFromText(BQThresholdText(t)), t);
}

}  // namespace
