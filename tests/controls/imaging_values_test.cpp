// The imaging setting values without windows: exposure-and-gain lists, image
// pre-processing chains, focus position and distance, self-learning parameters.
#include "controls/model/ExpGainValue.h"
#include "controls/model/FocusDistance.h"
#include "controls/model/PreprocessValue.h"
#include "controls/model/SelfLearningModel.h"

#include <gtest/gtest.h>

namespace {

std::vector<ExpGainRowState> Filled(const std::vector<ExpGainUnit>& units) {
    std::vector<ExpGainRowState> rows;
    for (const ExpGainUnit& u : units) rows.push_back({true, u});
    return rows;
}

TEST(ExpGainValue, ReadsAndWritesUnits) {
    struct Case {
        const wchar_t* value;
        bool maskMode;
        std::vector<ExpGainUnit> units;
        const wchar_t* rebuilt;
    } cases[] = {
        {L"1404_1", true, {{20, 4, true}}, L"1404_1"},
        {L"1404", false, {{20, 4, true}}, L"1404"},
        {L"6408", false, {{100, 8, true}}, L"6408"},
        {L"640814", false, {{100, 8, true}}, L"6408"},  // an incomplete last group is ignored
        {L"14041E02_2", true, {{20, 4, false}, {30, 2, true}}, L"14041E02_2"},
        {L"14041E02", true, {{20, 4, true}, {30, 2, true}}, L"14041E02_3"},  // mode on, no mask: all enabled
        {L"14041E02_1", false, {{20, 4, true}, {30, 2, true}}, L"14041E02"},  // mask ignored without the mode
        // mask digits from the last: "1F" is units 0..4 on, the rest padded off
        {L"0101020203030404050506060707_1F", true,
         {{1, 1, true}, {2, 2, true}, {3, 3, true}, {4, 4, true}, {5, 5, true}, {6, 6, false}, {7, 7, false}},
         L"0101020203030404050506060707_1F"},
        {L"1404_", true, {{20, 4, false}}, L"1404_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.value).utf8_string());
        std::vector<ExpGainUnit> units;
        ASSERT_TRUE(ParseExpGainValue(c.value, c.maskMode, units));
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(BuildExpGainValue(Filled(units), c.maskMode), c.rebuilt);
    }
    std::vector<ExpGainUnit> kept = {{1, 1, true}};
    for (const wchar_t* bad : {L"", L"1404_1_2"}) {
        EXPECT_FALSE(ParseExpGainValue(bad, true, kept)) << wxString(bad);
        EXPECT_EQ(kept.size(), 1u);
    }
}

TEST(ExpGainValue, EnableMask) {
    struct Case { int enabledUnits, units; const wchar_t* mask; } cases[] = {
        {5, 5, L"1F"}, {4, 4, L"F"}, {0, 4, L"0"}, {0, 0, L"0"}, {1, 3, L"1"}, {8, 8, L"FF"}, {2, 6, L"03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        std::vector<ExpGainRowState> rows;
        for (int i = 0; i < c.units; ++i) rows.push_back({true, {10, 1, i < c.enabledUnits}});
        rows.insert(rows.begin() + rows.size() / 2, ExpGainRowState{});  // an empty row is skipped
        const wxString value = BuildExpGainValue(rows, true);
        EXPECT_EQ(value.AfterLast('_'), c.mask);
        EXPECT_EQ(value.BeforeLast('_').length(), size_t(4 * c.units));
    }
}

TEST(ExpGainValue, MaskModeDecision) {
    ExpGainMaskMode online;
    online.Decide(true, wxT("1404_1"), 1);
    EXPECT_TRUE(online.IsOn());
    online.Decide(true, wxT("1404"), 1);  // decided for the editor's life
    EXPECT_TRUE(online.IsOn());
    ExpGainMaskMode offline;
    offline.Decide(false, wxT("1404_1"), 1);
    EXPECT_FALSE(offline.IsOn());
    offline.Decide(false, wxString(), 2);
    EXPECT_TRUE(offline.IsOn());
    EXPECT_FALSE(offline.IsDecided());
}

TEST(ExpGainValue, SettingsList) {
    EXPECT_EQ(RewriteExpGainSettingsList(wxT("0001-6408")), wxT("00-64_1|2|4|8_1-8_22"));
    EXPECT_EQ(RewriteExpGainSettingsList(wxT("00-64_1|2_1-8_22")), wxT("00-64_1|2_1-8_22"));
    struct Case {
        const wchar_t* text;
        int expMin, expMax;
        std::vector<wxString> gains;
        int minRows, maxRows;
    } cases[] = {
        {L"00-64_1|2|4|8_1-8_22", 0, 100, {wxT("1"), wxT("2"), wxT("4"), wxT("8")}, 1, 8},
        {L"10-99_1_2-4_0", 16, 153, {wxT("1")}, 2, 4},
        {L"0001-6408", 0, 100, {}, 1, 8},               // not four fields: defaults
        {L"00_1|2_1-8_22", 0, 100, {wxT("1"), wxT("2")}, 1, 8},  // range of one part keeps its default
        // a three-digit bound reads far above a byte, and a gain above 99 needs three digits
        {L"00-999_1|99|100|250_1-8_22", 0, 255, {wxT("1"), wxT("99")}, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        ExpGainLayout layout;
        ParseExpGainSettingsList(c.text, layout);
        EXPECT_EQ(layout.exposureMinimum, c.expMin);
        EXPECT_EQ(layout.exposureMaximum, c.expMax);
        EXPECT_EQ(layout.gainTexts, c.gains);
        EXPECT_EQ(layout.minimumRows, c.minRows);
        EXPECT_EQ(layout.maximumRows, c.maxRows);
    }
    ExpGainLayout rewritten;
    ParseExpGainSettingsList(RewriteExpGainSettingsList(wxT("0001-6408")), rewritten);
    EXPECT_EQ(ExpGainExposureHeader(wxT("T"), rewritten), wxT("T[0-100]"));
    EXPECT_EQ(ExpGainBoundValue(64), 100);
}

TEST(ExpGainValue, RowsForUnits) {
    ExpGainLayout layout;  // 1..8 rows
    struct Case { int current, units, rows; } cases[] = {
        {0, 1, 2}, {2, 2, 3}, {5, 1, 2}, {0, 8, 8}, {8, 9, 8}, {3, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpGainRowsFor(c.current, c.units, layout), c.rows) << c.current << " " << c.units;
    EXPECT_EQ(ExpGainEditorHeight(30, 2), 36 * 2 + 66);
}

const wchar_t* const kRange = L"1-2ZI1-3ZS1|2|13ZF0AB3|5|7|9AC0AN";

TEST(PreprocessValue, RangeTextOffersGroupsPositionsAndMethods) {
    wxArrayString names;
    FillPreprocessMethodNames(names);
    ASSERT_EQ(names.size(), 17u);
    PreproRanges r;
    ASSERT_TRUE(ParsePreproRanges(kRange, names, r));
    EXPECT_EQ(r.Groups(), 2);
    EXPECT_EQ(r.Positions(), 3);
    ASSERT_EQ(r.methods.size(), 3u);
    EXPECT_EQ(r.methods[0].name, wxString(L"原始图像"));
    EXPECT_EQ(r.methods[0].strengthMinimum, r.methods[0].strengthMaximum);
    EXPECT_EQ(r.methods[1].name, wxString(L"高斯滤波"));
    EXPECT_EQ(r.methods[1].strengthMinimum, 3);
    EXPECT_EQ(r.methods[1].strengthMaximum, 9);
    EXPECT_EQ(r.methods[2].name, wxString(L"gamma变化"));
    wxArrayString strengths;
    FillPreprocessStrengthNames(strengths);
    std::vector<wxString> labels;
    for (int s : PreproStrengths(r.methods[1])) labels.push_back(GetPreprocessOptionText(strengths, s));
    EXPECT_EQ(labels, (std::vector<wxString>{wxT("Low"), wxT("Middle"), wxT("High"), wxT("Highest")}));
    EXPECT_EQ(GetPreprocessOptionText(strengths, 12), wxT("12"));
    EXPECT_TRUE(PreproStrengths(r.methods[0]).empty());

    // An id of 20 appends generic names for 17 to 20.
    ASSERT_TRUE(ParsePreproRanges(wxT("1-1ZI1-2ZS20ZF"), names, r));
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names[17], wxString(L"预处理方法17"));
    EXPECT_EQ(names[20], wxString(L"预处理方法20"));
    EXPECT_EQ(r.methods[0].name, names[20]);
}

TEST(PreprocessValue, MalformedOrOversizedRangeGivesNoGroup) {
    const wchar_t* bad[] = {
        L"1-3ZS1ZF", L"1-2ZI1ZF", L"1-2ZI1-3ZS", L"1ZI1-3ZS1ZF", L"2-1ZI1-3ZS1ZF", L"",
        // sizes that would build thousands of windows or a value of megabytes
        L"1-100000ZI1-3ZS1ZF", L"1-2ZI1-100000ZS1ZF", L"1-2ZI1-3ZS0-100000ZF", L"1-2ZI1-3ZS700ZF",
        L"1-2ZI1-3ZS2ZF0-100000AC",
    };
    for (const wchar_t* text : bad) {
        SCOPED_TRACE(wxString(text).utf8_string());
        wxArrayString names;
        FillPreprocessMethodNames(names);
        PreproRanges r;
        EXPECT_FALSE(ParsePreproRanges(text, names, r));
        EXPECT_TRUE(r.methods.empty());
    }
    wxArrayString names;
    PreproRanges r;
    EXPECT_TRUE(ParsePreproRanges(wxT("1-16ZI1-64ZS0-255ZF"), names, r));  // the largest that is accepted
}

TEST(PreprocessValue, GroupsAndEntries) {
    struct Case { const wchar_t* value; std::vector<wxString> groups; } cases[] = {
        {L"1ZI3ZS2ZF5AC0ZF0AA0ZF0AA", {wxT("1ZI3ZS2ZF5AC0ZF0AA0ZF0AA")}},
        {L"1ZI2ZS1ZF0AB0ZF0AA2ZI2ZS13ZF0AN0ZF0AA", {wxT("1ZI2ZS1ZF0AB0ZF0AA"), wxT("2ZI2ZS13ZF0AN0ZF0AA")}},
        {L"", {}},
        {L"junk", {wxT("junk")}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitPreproGroups(c.value), c.groups) << wxString(c.value);

    int group = 0;
    std::vector<int> methods, strengths;
    ASSERT_TRUE(ParsePreprocessStep(wxT("12ZI3ZS2ZF5AC13ZF0AN0ZF0AA"), group, methods, strengths));
    EXPECT_EQ(group, 12);
    EXPECT_EQ(methods, (std::vector<int>{2, 13, 0}));
    EXPECT_EQ(strengths, (std::vector<int>{5, 0, 0}));
    EXPECT_FALSE(ParsePreprocessStep(wxT("1ZI3"), group, methods, strengths));
    EXPECT_FALSE(ParsePreprocessStep(wxT("3ZS1ZI"), group, methods, strengths));  // ZS only after ZI counts
}

TEST(PreprocessValue, GroupStepsAndValue) {
    wxArrayString names;
    FillPreprocessMethodNames(names);
    PreproRanges r;
    ASSERT_TRUE(ParsePreproRanges(kRange, names, r));
    const PreproMethod* gauss = r.Find(2);
    const PreproMethod* original = r.Find(1);
    wxArrayString strengthNames;
    FillPreprocessStrengthNames(strengthNames);
    EXPECT_EQ(FormatPreproStepLabel({5, gauss}, GetPreprocessOptionText(strengthNames, 5)), wxString(L"高斯滤波(Middle)"));
    EXPECT_EQ(FormatPreproStepLabel({0, original}, wxT("0")), wxString(L"原始图像"));

    PreproGroupModel g(&r, 1);
    EXPECT_EQ(g.BuildValue(), wxT("1ZI3ZS0ZF0AA0ZF0AA0ZF0AA"));  // an empty group
    auto b = g.ButtonStates();
    EXPECT_TRUE(b.add);
    EXPECT_FALSE(b.del || b.up || b.down || b.update);

    // Steps of a method not offered (10) or a strength outside the range (11) are dropped.
    g.SetValue(wxT("2ZI3ZS2ZF5AC10ZF0AK2ZF11AC1ZF0AB"));
    EXPECT_EQ(g.Group(), 2);
    ASSERT_EQ(g.Steps().size(), 2u);
    EXPECT_EQ(g.BuildValue(), wxT("2ZI3ZS2ZF5AC1ZF0AB0ZF0AA"));
    EXPECT_EQ(g.Selection(), 1);
    EXPECT_TRUE(g.Up());
    EXPECT_FALSE(g.Up());  // already first
    EXPECT_EQ(g.BuildValue(), wxT("2ZI3ZS1ZF0AB2ZF5AC0ZF0AA"));
    EXPECT_TRUE(g.Add(gauss, 9));
    b = g.ButtonStates();
    EXPECT_FALSE(b.add);  // as many steps as positions
    EXPECT_FALSE(b.down);
    EXPECT_TRUE(b.up && b.del && b.update);
    EXPECT_FALSE(g.Add(gauss, 3));
    g.Select(0);
    EXPECT_TRUE(g.Down());
    EXPECT_EQ(g.BuildValue(), wxT("2ZI3ZS2ZF5AC1ZF0AB2ZF9AC"));
    EXPECT_TRUE(g.Update(gauss, 7));
    EXPECT_TRUE(g.Delete());
    EXPECT_EQ(g.Selection(), 1);
    EXPECT_EQ(g.BuildValue(), wxT("2ZI3ZS2ZF5AC2ZF9AC0ZF0AA"));
    g.Select(1);
    EXPECT_TRUE(g.Delete());
    EXPECT_EQ(g.Selection(), 0);  // the new last one
    EXPECT_TRUE(g.Delete());
    EXPECT_EQ(g.Selection(), -1);
    EXPECT_FALSE(g.Delete());
}

TEST(FocusDistance, TableBothWays) {
    struct Case { int position, distance; } exact[] = {{1900, 1100}, {3000, 75}, {1800, 1500}, {4700, 20}, {2400, 200}};
    for (const Case& c : exact) {
        EXPECT_EQ(PositionToDistance(c.position), c.distance) << c.position;
        EXPECT_EQ(DistanceToPosition(c.distance), c.position) << c.distance;
    }
    struct Clamp { int in, out; } toDistance[] = {{0, 1500}, {1799, 1500}, {4701, 20}, {60000, 20}};
    for (const Clamp& c : toDistance) EXPECT_EQ(PositionToDistance(c.in), c.out) << c.in;
    struct Clamp toPosition[] = {{0, 4700}, {19, 4700}, {1501, 1800}, {9999, 1800}};
    for (const Clamp& c : toPosition) EXPECT_EQ(DistanceToPosition(c.in), c.out) << c.in;
    EXPECT_EQ(PositionToDistance(2050), 550);  // (2000-2050)*(700-400)/100 + 700
}

TEST(SelfLearningModel, OfferedRowsAndResult) {
    SelfLearningModel m;
    m.ApplyRange(wxT("0-1AA1-20AB"));
    m.ApplyValues(wxT("0AA5AB"));
    m.ApplyBrightnessRule(0);
    m.ApplyFormRule(m.Find(wxT("AA"))->value);
    EXPECT_TRUE(m.Find(wxT("AA"))->shown);
    EXPECT_FALSE(m.Find(wxT("AB"))->shown);
    EXPECT_TRUE(m.Find(wxT("AB"))->offered);
    EXPECT_FALSE(m.Find(wxT("AC"))->offered);
    EXPECT_EQ(m.BuildResult(), wxT("0AA5AB"));
    m.ApplyFormRule(1);
    EXPECT_TRUE(m.Find(wxT("AB"))->shown);
    EXPECT_FALSE(m.Find(wxT("AC"))->shown);  // a row that is not offered stays hidden
}

TEST(SelfLearningModel, RangesValuesAndOrder) {
    SelfLearningModel m;
    m.ApplyRange(wxT("0-1AL0-2AN1-3AM"));
    m.ApplyValues(wxT("1AL2AN3AM"));
    EXPECT_EQ(m.BuildResult(), wxT("1AL3AM2AN"));  // AM between AL and AN

    SelfLearningModel sliders;
    sliders.ApplyRange(wxT("10-200AF10-200AG0-1AE5AH1-AI"));  // AH one number, AI no maximum
    sliders.ApplyValues(wxT("500AF5AG1AE"));
    EXPECT_EQ(sliders.Find(wxT("AF"))->value, 200);  // clamped
    EXPECT_EQ(sliders.Find(wxT("AG"))->value, 10);
    EXPECT_FALSE(sliders.Find(wxT("AH"))->offered);
    EXPECT_FALSE(sliders.Find(wxT("AI"))->offered);
    EXPECT_EQ(sliders.BuildResult(), wxT("1AE200AF10AG"));

    SelfLearningModel none;
    none.ApplyRange(wxT("garbage"));
    for (const SelfLearningRow& r : none.Rows()) EXPECT_FALSE(r.offered || r.shown) << r.Tag().utf8_string();
    EXPECT_EQ(none.BuildResult(), wxString());

    SelfLearningModel modes;
    modes.ApplyRange(wxT("1-2AN"));
    EXPECT_EQ(modes.ModeValues(), (std::vector<int>{1, 2}));
    modes.ApplyRange(wxT("0-9AN"));
    EXPECT_EQ(modes.ModeValues(), (std::vector<int>{0, 1, 2}));

    SelfLearningModel library(true);
    library.ApplyRange(wxT("1-3AM"));
    EXPECT_TRUE(library.Find(wxT("AM"))->offered);
    EXPECT_FALSE(library.Find(wxT("AM"))->shown);
    SelfLearningModel numbers;
    numbers.ApplyRange(wxT("2-4AM"));
    EXPECT_EQ(numbers.ComboNumbers(), (std::vector<int>{2, 3, 4}));
}

TEST(SelfLearningModel, CoupledMinimumAndMaximum) {
    EXPECT_EQ(CoupledSliderPosition(true, 80, 50), 50);
    EXPECT_EQ(CoupledSliderPosition(true, 30, 50), 30);
    EXPECT_EQ(CoupledSliderPosition(false, 30, 50), 50);
    struct Case { bool isMinimum; long typed; int partner; bool ok; int result; } cases[] = {
        {true, 150, 100, true, 100},   // a minimum above the maximum's position is lowered to it
        {true, 40, 100, true, 40},
        {false, 40, 60, true, 60},     // a maximum below the minimum's position is raised to it
        {true, 500, 100, false, 0},    // outside the slider's range: refused
        {false, 5, 60, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int result = 0;
        EXPECT_EQ(CoupledEditValue(c.isMinimum, true, c.typed, 10, 200, c.partner, result), c.ok);
        if (c.ok) {
            EXPECT_EQ(result, c.result);
        }
    }
    int result = 0;
    EXPECT_TRUE(CoupledEditValue(true, false, 150, 10, 200, 0, result));
    EXPECT_EQ(result, 150);
}

}  // namespace
