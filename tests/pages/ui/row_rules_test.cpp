// Row geometry, label measuring, window ids and the control registry.
#include "pages/ui/ControlBase.h"
#include "pages/ui/ControlLayout.h"
#include "pages/ui/CreateObject.h"
#include "shell/LayoutMetrics.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <memory>
#include <vector>

TEST(RowRules, LabelAndValueColumns) {
    struct Case {
        const char* what;
        RowLayoutInput in;
        WindowBox label, value;
        int rowLeft, rowRight;
    } cases[] = {
        // label 120, indent 28, a row from 0 to 600 of 40 pixels, value windows 24 high
        {"common label column", {{0, 0, 600, 1}, {0, 0, 800, 500}, {0, 0, 600, 40}, 0, 28, 120, 24, true},
         {28, 0, 120, 40}, {158, 8, 432, 24}, 0, 600},
        {"placed lower on the page", {{0, 0, 600, 1}, {0, 0, 800, 500}, {0, 0, 600, 40}, 100, 28, 120, 24, true},
         {28, 100, 120, 40}, {158, 108, 432, 24}, 0, 600},
        // without a common column the label takes two thirds: q = (2 * (600 - 28) - 60) / 3 = 361
        {"no label width yet", {{0, 0, 600, 1}, {0, 0, 800, 500}, {0, 0, 600, 40}, 0, 28, 0, 24, true},
         {28, 0, 323, 40}, {361, 8, 229, 24}, 0, 600},
        {"empty rectangle: the page's width from the row's left",
         {{}, {0, 0, 300, 500}, {50, 0, 0, 40}, 0, 8, 100, 24, true}, {58, 0, 100, 40}, {168, 8, 172, 24}, 50, 350},
        {"no label: the value fills the row's height", {{0, 0, 600, 1}, {}, {0, 0, 600, 60}, 20, 8, 100, 24, false},
         {8, 20, 100, 60}, {118, 20, 472, 60}, 0, 600},
        {"odd space is centred downwards", {{10, 0, 610, 1}, {}, {0, 0, 600, 41}, 0, 28, 120, 24, true},
         {38, 0, 120, 41}, {168, 8, 432, 24}, 10, 610},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowLayout out = ComputeRowLayout(c.in);
        EXPECT_EQ(out.label, c.label);
        EXPECT_EQ(out.value, c.value);
        EXPECT_EQ(out.rowLeft, c.rowLeft);
        EXPECT_EQ(out.rowRight, c.rowRight);
    }
}

TEST(RowRules, LabelsWiderThanTheColumnWrap) {
    struct Case {
        TextExtent text;
        int rowHeight;
        int width, newRowHeight;
    } cases[] = {
        {{60, 18}, 10, 60, 20},     // one line: at least the text height + 2
        {{60, 18}, 48, 60, 48},     // never lower than it was
        {{169, 18}, 10, 169, 20},   // still below the column + 10
        {{170, 18}, 10, 160, 40},   // from the column + 10 on the label wraps
        {{320, 18}, 10, 160, 40},   // exactly two columns: 2 lines
        {{321, 18}, 10, 160, 60},
        {{330, 18}, 10, 160, 60},   // 3 lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.width << " x " << c.text.height);
        LabelMeasure m = MeasureLabelRule(c.text, 160, c.rowHeight);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.rowHeight, c.newRowHeight);
    }

    // Where the words end the lines: a label 240 wide whose words make three lines
    // at the column's width gets three lines' height, not the two its width alone suggests.
    struct WordCase {
        int width, linesOfWords, newRowHeight;
    } words[] = {
        {240, 3, 60},
        {240, 1, 40},   // never fewer lines than its width takes
        {100, 3, 20},   // a label that keeps one line is not wrapped
    };
    for (const WordCase& c : words) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.linesOfWords << " lines of words");
        int askedAt = 0;
        LabelMeasure m = MeasureLabelRule({c.width, 18}, 160, 10, [&](int width) {
            askedAt = width;
            return c.linesOfWords;
        });
        EXPECT_EQ(m.rowHeight, c.newRowHeight);
        if (askedAt) {
            EXPECT_EQ(askedAt, 160);  // the lines at the column's width
        }
    }
}

TEST(RowRules, WindowIdsOnlyGrowAndSkipTheReservedRange) {
    struct Case { int largest, next; } cases[] = {
        {0, 1000}, {1000, 1001}, {1004, 1005}, {wxID_LOWEST - 1, wxID_HIGHEST + 1},
        {wxID_OK - 1, wxID_HIGHEST + 1}, {wxID_HIGHEST, wxID_HIGHEST + 1}, {wxID_HIGHEST + 1, wxID_HIGHEST + 2},
    };
    for (const Case& c : cases) EXPECT_EQ(NextControlWindowId(c.largest), c.next) << c.largest;

    // Ids of destroyed rows are not handed out again.
    std::vector<int> ids;
    {
        std::vector<std::unique_ptr<CControlBase>> rows(5);
        for (auto& row : rows) {
            row = std::make_unique<CControlBase>();
            ids.push_back(row->AllocateWindowId());
            EXPECT_EQ(row->GetWindowId(), ids.back());
        }
    }
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
    if (ids.front() == 1000) {
        EXPECT_EQ(ids.back(), 1004);  // the first ids of the run
    }
    CControlBase next;
    EXPECT_EQ(next.AllocateWindowId(), ids.back() + 1);
}

namespace {
class CFirstRow : public CControlBase {};
class CSecondRow : public CControlBase {};
CControlBase* MakeFirst() { return new CFirstRow; }
CControlBase* MakeSecond() { return new CSecondRow; }
CControlBase* MakeNothing() { return nullptr; }
}  // namespace

TEST(ControlRegistry, KeywordsAreExactAndTheFirstRegistrationWins) {
    EXPECT_EQ(RegisterControlType(nullptr, MakeFirst, DestroyControlObject), 0);
    EXPECT_EQ(RegisterControlType(wxT("TESTROW"), MakeFirst, DestroyControlObject), 1);
    EXPECT_EQ(RegisterControlType(wxT("TESTROW#"), MakeFirst, DestroyControlObject), 1);
    EXPECT_EQ(RegisterControlType(wxT("TESTROW"), MakeSecond, DestroyControlObject), 1);  // ignored
    EXPECT_EQ(RegisterControlType(wxT("TESTNULL"), MakeNothing, DestroyControlObject), 1);

    struct Case {
        const wxChar* keyword;
        bool first;  // the registered class, else a plain row
    } cases[] = {
        {wxT("TESTROW"), true}, {wxT("TESTROW#"), true}, {wxT("testrow"), false},
        {wxT(""), false}, {wxT("TESTNULL"), false}, {wxT("NOSUCHKEYWORD"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.keyword).utf8_string());
        std::unique_ptr<CControlBase> row(CreateControl(c.keyword));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(dynamic_cast<CFirstRow*>(row.get()) != nullptr, c.first);
        EXPECT_EQ(dynamic_cast<CSecondRow*>(row.get()), nullptr);
        EXPECT_EQ(row->GetTypeKey(), wxString(c.keyword));
    }
    EXPECT_EQ(CreateControl(nullptr), nullptr);
    EXPECT_EQ(CCreateObject::Instance().Create(wxT("NOSUCHKEYWORD")), nullptr);
}

TEST(ControlRegistry, APlainRowHasNoWindowsAndDoesNothing) {
    std::unique_ptr<CControlBase> row(CreateControl(wxT("UNREGISTERED")));
    EXPECT_TRUE(row->Create());
    EXPECT_EQ(row->GetRowHeight(), g_rowHeight);
    EXPECT_EQ(row->GetValueWindow(), nullptr);
    EXPECT_EQ(row->MeasureLabel([](const wxString&) { return TextExtent{500, 18}; }), 0);
    EXPECT_FALSE(row->AddRowToolTip());
    EXPECT_FALSE(row->AddToolTip(nullptr, wxT("tip")));
    EXPECT_FALSE(row->RelayoutParent());
    row->ShowValue(0);
    row->SetChangedMark(true);
    EXPECT_FALSE(row->HasChangedMark());
    row->Layout({0, 0, 600, 40});
    row->FocusValue();
    EXPECT_TRUE(row->Enable(false));
    EXPECT_TRUE(row->RefreshEditor());
    EXPECT_TRUE(row->StopEditor());
    EXPECT_TRUE(row->ReloadOptions());
    EXPECT_TRUE(row->AlwaysTrue());

    // A row hidden by events stays hidden when asked to show; hiding always works.
    row->SetShownByEvents(false);
    EXPECT_TRUE(row->Show(false));
    EXPECT_TRUE(row->Show(true));
    EXPECT_FALSE(row->IsShown());
    row->SetShownByEvents(true);
    row->Show(true);
    EXPECT_TRUE(row->IsShown());
}
