// The quick configuration view's rules without a display: the configuration
// number in the self-learning parameters, the button column, the texts that
// report self-learning, the automatic test's list, the test counts and the
// grading panel's rows.
#include "pages/devicemain/QualityGrades.h"
#include "pages/devicemain/QuickRules.h"

#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <fstream>

namespace {

TEST(QuickRules, LearningParametersTakeTheConfigurationNumber) {
    struct Case {
        const char* parameters;
        int index;
        const char* expected;
    } cases[] = {
        {"5AM20X", 2, "3AM20X"},  {"5AM20X", 255, "0AM20X"}, {"12X7AM", 0, "12X1AM"},
        {"12XAM", 0, "12X1AM"},   {"12X20Y", 3, "12X20Y"},   {"AM", 9, "10AM"},
        {"3AM4AM", 0, "1AM4AM"},  {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parameters << " " << c.index);
        EXPECT_EQ(SetLearningConfiguration(wxString(c.parameters), c.index), wxString(c.expected));
    }
}

TEST(QuickRules, ColumnShowsTheSupportedButtonsOneBelowTheOther) {
    // A device without FOCAUT, ATLSTP, TESLIB/TESSRN and SCNITG: the preview button alone, at the top.
    std::vector<QuickButtonRect> r = QuickButtonLayout(QuickButtonsShown({}), 200, 1440, 900);
    EXPECT_TRUE(r[kQuickPreview].shown);
    EXPECT_EQ(r[kQuickPreview].y, 24);
    EXPECT_EQ(r[kQuickPreview].x, 24);
    EXPECT_EQ(r[kQuickPreview].width, 152);
    EXPECT_EQ(r[kQuickPreview].height, 60);
    for (int b : {kQuickFocus, kQuickLearning, kQuickTest, kQuickTrigger}) EXPECT_FALSE(r[size_t(b)].shown);

    // Learning and trigger only: hidden buttons take no room; tall screens get ScaleToScreen(80).
    QuickSupport s;
    s.learning = s.trigger = true;
    r = QuickButtonLayout(QuickButtonsShown(s), 200, 2880, 1200);
    EXPECT_EQ(r[kQuickPreview].height, 160);
    EXPECT_EQ(r[kQuickLearning].y, 24 + 160 + 24);
    EXPECT_EQ(r[kQuickTrigger].y, 24 + 2 * (160 + 24));
    EXPECT_FALSE(r[kQuickFocus].shown);

    // Either test command shows the test button.
    for (bool debug : {false, true}) {
        QuickSupport t;
        (debug ? t.debugTest : t.autoTest) = true;
        EXPECT_TRUE(QuickButtonsShown(t)[kQuickTest]);
    }
    EXPECT_FALSE(FocusButtonHasArrow(false, 0));
    EXPECT_TRUE(FocusButtonHasArrow(true, 0));
    EXPECT_TRUE(FocusButtonHasArrow(false, 2));
}

TEST(QuickRules, Captions) {
    struct Case {
        QuickCaption caption;
        const wchar_t* key;
    } cases[] = {
        {PreviewCaption(true, true, true, true), L"ID_PREVIEW_STOP"},
        {PreviewCaption(true, true, false, true), L"ID_IMAGE_STOPPLAY"},
        {PreviewCaption(true, true, true, false), L"ID_IMAGE_STOPPLAY"},
        {PreviewCaption(true, false, false, true), L"ID_PREVIEW_START"},
        {PreviewCaption(true, false, false, false), L"ID_IMAGE_PLAY"},
        {PreviewCaption(false, true, true, true), L"ID_IMAGE_PLAY"},
        {LearningCaption(false), L"ID_SELF_LEARNING_START"},
        {LearningCaption(true), L"ID_SELF_LEARNING_STOP"},
        {TestCaption(false, true), L"ID_TEXT_START_DBG"},
        {TestCaption(false, false), L"ID_TEXT_TEST_AUTO_START"},
        {TestCaption(true, true), L"ID_TEXT_STOP_DBG"},
        {TestCaption(true, false), L"ID_TEXT_TEST_AUTO_STOP"},
        {TriggerCaption(false), L"ID_TEXT_START_TRIGGER"},
        {TriggerCaption(true), L"ID_TEXT_STOP_TRIGGER"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.caption.key, c.key);
}

TEST(QuickRules, LearningOutcomeTexts) {
    const wxString mismatch = wxString(L"学习失败,多码个数设置值为3,实际学习到条码数量为2,") +
                              L"请调整多码设置中的个数限制,再重新尝试自学习!";
    struct Case {
        LearningReport report;
        wxString text;
    } cases[] = {
        {{1, 3, 2, 0, 255, false, {}}, mismatch},
        {{1, 3, 0, 0, 255, false, {}}, wxString(L"自动学习失败!")},
        {{1, 3, 3, 0, 255, false, {}}, wxString(L"自动学习失败!")},
        {{2, 0, 0, 0, 255, false, {}}, wxString(L"自动学习成功.")},
        {{2, 0, 0, 2, 255, false, {}}, wxString(L"自动学习成功\r\n自学习结果已经添加至 [ ]")},
        {{2, 0, 0, 2, 255, true, {}}, wxString(L"自动学习成功\r\n自学习结果已经添加至 [当前配置]")},
        {{2, 0, 0, 2, 1, true, wxT("B")}, wxString(L"自动学习成功\r\n自学习结果已经添加至 [B]")},
        {{3, 0, 0, 0, 255, false, {}}, wxString(L"多区域解码不支持自学习!")},
        {{3, 3, 2, 0, 255, false, {}}, mismatch},
        {{4, 0, 0, 0, 255, false, {}}, wxString(L"突发模式不支持自学习!")},
        {{-1, 3, 2, 0, 255, false, {}}, wxString(L"自动学习终止!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.utf8_string());
        EXPECT_EQ(LearningOutcomeText(c.report), c.text);
    }
}

TEST(QuickRules, TestCountsInTheSettingsFile) {
    const wxString path = wxString::FromUTF8(testenv::SettingsDir()) + wxT("/counts.ini");
    wxRemoveFile(path);
    TestCounts counts = LoadTestCounts(path);
    EXPECT_EQ(counts.debugCount, 1000);
    EXPECT_EQ(counts.triggerCount, 1000);
    ASSERT_TRUE(SaveTestCounts(path, {25, 7}));
    counts = LoadTestCounts(path);
    EXPECT_EQ(counts.debugCount, 25);
    EXPECT_EQ(counts.triggerCount, 7);
    std::ifstream file(path.utf8_string());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[testEx]"), std::string::npos);
    EXPECT_NE(text.find("[Trigger]"), std::string::npos);
}

TEST(QuickRules, AutoTestList) {
    const std::vector<AutoTestChoice> list = AutoTestChoices(true, {wxT("A"), wxT("B")});
    ASSERT_EQ(list.size(), 4u);
    const std::pair<wxString, int> expected[] = {
        {wxString(L"当前配置"), 0}, {wxT("A"), 1}, {wxT("B"), 2}, {wxString(L"轮循配置库(不含当前库)"), 255}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].text, expected[i].first);
        EXPECT_EQ(list[i].data, expected[i].second);
    }
    EXPECT_EQ(AutoTestChoiceIndex(list, 2), 2);
    EXPECT_EQ(AutoTestChoiceIndex(list, 255), 3);
    EXPECT_EQ(AutoTestChoiceIndex(list, 9), 0);
    EXPECT_EQ(AutoTestChoices(false, {wxT("A")}).front().data, 1);
    EXPECT_EQ(DecimalOrZero(wxT("")), 0);
    EXPECT_EQ(DecimalOrZero(wxT("250")), 250);
    EXPECT_EQ(DecimalOrZero(wxT("x")), 0);
}

// Grade blocks of one result, each overall grade first.
struct Blocks {
    int32_t linear[kBlock1D], iso15415[kBlock15415], dpm[kBlockDpm];
    Blocks() {
        std::fill(std::begin(linear), std::end(linear), -1);
        std::fill(std::begin(iso15415), std::end(iso15415), -1);
        std::fill(std::begin(dpm), std::end(dpm), -1);
    }
};

TEST(QualityGrades, RowsLettersAndColours) {
    struct Case {
        int grade;
        const char *number, *letter;
        uint32_t colour;
    } cases[] = {{-1, "-", "-", kGradeGrey}, {4, "4", "A", kGradeGreen}, {2, "2", "C", kGradeYellow},
                 {0, "0", "F", kGradeYellow}, {3, "3", "B", kGradeYellow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        const GradeRow row = MakeGradeRow(wxT("Decode"), c.grade);
        EXPECT_EQ(row.number, wxString(c.number));
        EXPECT_EQ(row.letter, wxString(c.letter));
        EXPECT_EQ(row.colour, c.colour);
    }
}

TEST(QualityGrades, PanelShowsTheBlockOfTheResult) {
    g_gradeDpmSelected = 0;
    CGradePanelModel model;
    EXPECT_TRUE(model.OneDMode());
    EXPECT_EQ(model.Rows().RowsInUse(), 9u);
    EXPECT_EQ(model.OverallLetter(), wxT("-"));

    // Linear grades: the ISO/IEC 15416 rows.
    Blocks linear;
    linear.linear[0] = 4;
    linear.linear[2] = 2;
    model.SetGrades(linear.linear, linear.iso15415, linear.dpm);
    EXPECT_TRUE(model.OneDMode());
    ASSERT_EQ(model.Rows().RowsInUse(), 9u);
    EXPECT_EQ(model.Rows().Row(1).name, wxT("Edge Determination"));
    EXPECT_EQ(model.Rows().Row(1).letter, wxT("C"));
    EXPECT_EQ(model.OverallColour(), kGradeGreen);

    // No linear grades, ISO/IEC 15415 chosen and present: its 12 rows; records
    // grow and stay allocated when fewer are used again.
    Blocks twoD;
    twoD.iso15415[0] = 2;
    twoD.iso15415[12] = 4;
    twoD.dpm[0] = 3;
    model.SetGrades(twoD.linear, twoD.iso15415, twoD.dpm);
    EXPECT_FALSE(model.OneDMode());
    ASSERT_EQ(model.Rows().RowsInUse(), 12u);
    EXPECT_EQ(model.Rows().Row(11).name, wxT("Print Growth Vertical"));
    EXPECT_EQ(model.Rows().Row(11).colour, kGradeGreen);
    EXPECT_EQ(model.OverallLetter(), wxT("C"));

    // The DPM standard chosen: 13 rows, and the choice outlives the panel.
    model.Choose2DStandard(1);
    EXPECT_EQ(g_gradeDpmSelected.load(), 1);
    EXPECT_EQ(model.Rows().RowsInUse(), 13u);
    EXPECT_EQ(model.Rows().Row(12).name, wxT("Minimum Reflectance"));
    EXPECT_EQ(CGradePanelModel().Standard2D(), 1);

    // Without linear grades and without the chosen block's overall grade the rows stay.
    Blocks onlyOther;
    onlyOther.iso15415[0] = 1;
    model.SetGrades(onlyOther.linear, onlyOther.iso15415, onlyOther.dpm);
    EXPECT_EQ(model.Rows().RowsInUse(), 13u);
    EXPECT_EQ(model.Rows().Row(1).name, wxT("Cell Contrast"));

    model.SetGrades(linear.linear, linear.iso15415, linear.dpm);
    EXPECT_EQ(model.Rows().RowsInUse(), 9u);
    EXPECT_EQ(model.Rows().Allocated(), 13u);
    g_gradeDpmSelected = 0;
}

TEST(QualityGrades, NameColumnNeverNarrows) {
    CGradeRows rows;
    EXPECT_EQ(rows.GrowNameColumn(150), 170);
    EXPECT_EQ(rows.GrowNameColumn(60), 170);
    EXPECT_EQ(rows.GrowNameColumn(200), 220);
}

}  // namespace
