// How a group stacks, measures, expands and enables its rows.
#include "PagesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Takes the place of a group's tab container. It stores what the group tells it and answers with
// fixed numbers that all differ (210, 250, 133, 300), so an expected size shows which method the
// group asked.
class CRecordingContainer : public IGroupTabContainer {
public:
    explicit CRecordingContainer(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    // The container deletes itself, so it must come from new and may not be touched after this
    // call. The flag lies outside the object and can still be read.
    void DestroyContainer() override {
        if (m_destroyed) *m_destroyed = true;
        delete this;
    }
    // Turns a size into edges: Place(-2, 42, 592, 210) is stored as left -2, top 42, right 590,
    // bottom 252.
    void Place(int x, int y, int width, int height) override { placed = {x, y, x + width, y + height}; }
    int GetPreferredHeight() override { return 210; }
    int GetHeight() const override { return 250; }
    int GetLabelWidth(const TextMeasurer&) override { return 133; }
    int GetInnerPageWidth() override { return 300; }
    void Show(bool show) override { shown = show; }
    void Enable(bool on) override { enabled = on; }
    bool OnPageEnter() override { return true; }
    bool OnPageLeave() override { return true; }

    RowRect placed;
    bool shown = true;
    bool enabled = true;

private:
    // Optional, and not owned. The variable behind it has to outlive the container.
    bool* m_destroyed;
};

// One group of three rows on the page Main, with recording controls for the caption and for each
// row. The rows vector follows the order of m_items, so rows[1] is the control of m_items[1].
struct GroupFixture : testing::Test {
    CTestCommandObject object;
    CGroupNameXmlInfo* group = nullptr;
    CRecordingControl* caption = nullptr;
    std::vector<CRecordingControl*> rows;

    void SetUp() override {
        for (const char* name : {"BEPVOL", "BEPDUR", "BEPPWR"}) AddRecord(object, name, wxT("1"), wxT("1"), wxT("0-300"));
        ASSERT_TRUE(LoadPage(object, {CommandXml("BEPVOL", "RANGEEDIT", "<FriendlyText>Volume</FriendlyText>"),
                                      CommandXml("BEPDUR", "RANGEEDIT", "<FriendlyText>Duration of the beep</FriendlyText>"),
                                      CommandXml("BEPPWR", "RANGEEDIT", "<FriendlyText>On</FriendlyText>")}));
        group = object.description->FindPage(wxT("Main"))->m_groups[0];
        caption = new CRecordingControl;
        // Differs from the 36 of a row, so that caption and rows can be told apart in a sum.
        caption->rowHeight = 24;
        group->m_titleControl = caption;
        for (CCmdNameXmlInfo* item : group->m_items) {
            auto* control = new CRecordingControl;
            // The label comes from the item, so the measured text is the one the page would show,
            // colon included.
            control->label = item->GetLabelText();
            item->AttachControl(control);
            rows.push_back(control);
        }
    }
};

// Makes widths countable by hand: seven characters are 70 wide, whatever fonts the machine has.
TextExtent TenPixelsPerCharacter(const wxString& text) { return {static_cast<int>(text.length()) * 10, 18}; }

}  // namespace

// The sum is caption 24, gap 6 and 36 for each shown row: 138 with three rows, 102 with two, 30
// when collapsed. Without a caption its gap goes too, which leaves 108.
TEST_F(GroupFixture, HeightsFollowCaptionExpansionAndShownRows) {
    struct Case {
        const char* what;
        bool shown, expanded, showTitle, middleRowHidden;
        int height, rowsHeight;
    } cases[] = {
        {"all rows", true, true, true, false, 24 + 6 + 3 * 36, 3 * 36},
        {"a row hidden by events", true, true, true, true, 24 + 6 + 2 * 36, 2 * 36},
        {"collapsed: the caption alone", true, false, true, false, 24 + 6, 0},
        {"hidden group", false, true, true, false, 0, 0},
        {"no caption shown", true, true, false, false, 3 * 36, 3 * 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group->m_shown = c.shown;
        group->m_expanded = c.expanded;
        group->m_showTitle = c.showTitle;
        // The cases share one fixture, so the middle row is put back before each case decides
        // whether to hide it.
        rows[1]->shownByEvents = true;
        rows[1]->shown = true;
        if (c.middleRowHidden) {
            rows[1]->SetShownByEvents(false);
            rows[1]->Show(false);
        }
        EXPECT_EQ(group->GetHeight(), c.height);
        EXPECT_EQ(group->GetRowsHeight(), c.rowsHeight);
    }
    group->m_titleControl = nullptr;  // a group whose windows were never made
    EXPECT_EQ(group->GetHeight(), 0);
    // Put back so that the group holds its caption again for the teardown.
    group->m_titleControl = caption;
}

TEST_F(GroupFixture, LayoutStacksShownRowsBelowTheCaption) {
    rows[1]->SetShownByEvents(false);
    rows[1]->Show(false);
    // The first argument is the top edge, which is negative once the page is scrolled. The rows
    // land at -10, 26 and 26, the hidden middle one sharing its place with the next.
    group->Layout(-40, 0, 500, RowRect());
    EXPECT_EQ(caption->placedAt, -40);
    EXPECT_EQ(rows[0]->placedAt, -40 + 24 + 6);
    EXPECT_EQ(rows[1]->placedAt, -40 + 24 + 6 + 36);  // placed, but takes no room
    EXPECT_EQ(rows[2]->placedAt, -40 + 24 + 6 + 36);
    EXPECT_EQ(rows[2]->placedWidth, 500);

    // A collapsed group places its caption only.
    for (CRecordingControl* r : rows) r->placedAt = -1;
    group->m_expanded = false;
    group->Layout(0, 0, 500, RowRect());
    EXPECT_EQ(caption->placedAt, 0);
    EXPECT_EQ(rows[0]->placedAt, -1);
}

TEST_F(GroupFixture, CollapsingAndExpandingKeepsRowsHiddenByEvents) {
    rows[1]->SetShownByEvents(false);
    rows[1]->Show(false);
    // The group's Show looks at the state by events when it expands, so the test sets it on the
    // item as well as on the control.
    group->m_items[1]->m_shownByEvents = false;

    // On a group, Show(false) means collapse: the rows disappear and m_expanded goes false, but
    // the caption remains.
    EXPECT_TRUE(group->Show(false));
    for (CRecordingControl* r : rows) EXPECT_FALSE(r->shown);
    EXPECT_FALSE(group->m_expanded);
    EXPECT_EQ(caption->syncs, 1);       // the expand mark follows
    EXPECT_EQ(caption->relayouts, 1);   // and the page lays itself out again

    // Expanding may not simply show every row. The middle one was hidden by an event and has to
    // stay hidden.
    group->Show(true);
    EXPECT_TRUE(rows[0]->shown);
    EXPECT_FALSE(rows[1]->shown);
    EXPECT_TRUE(rows[2]->shown);

    group->Enable(false);
    for (CRecordingControl* r : rows) EXPECT_FALSE(r->enabled);
    EXPECT_TRUE(caption->enabled);  // the caption is left as it is
}

// Label widths are stored on the items after the first measurement, so a second call gives the
// same answer without measuring again.
TEST_F(GroupFixture, LabelWidthIsMeasuredOnceAndValueWidthCountsMissingControls) {
    // "Duration of the beep:" has 21 characters with its colon, which makes it the widest label at
    // 210.
    EXPECT_EQ(group->GetLabelWidth(TenPixelsPerCharacter), wxString(wxT("Duration of the beep:")).length() * 10);
    EXPECT_EQ(group->GetLabelWidth(TenPixelsPerCharacter), 210);
    for (CRecordingControl* r : rows) EXPECT_EQ(r->measured, 1);
    EXPECT_EQ(group->m_items[0]->m_labelWidth, 70);

    // The value width of a group is that of its widest row.
    rows[2]->valueWidth = 260;
    EXPECT_EQ(group->GetValueWidth(), 260);
    // A row whose keyword made no control still counts 40.
    for (CCmdNameXmlInfo* item : group->m_items) item->AttachControl(nullptr);
    EXPECT_EQ(group->GetValueWidth(), 40);
    // The controls were detached above, so the pointers are dropped rather than left for later
    // use.
    rows.clear();
}

// With a tab container the group has no rows of its own to measure, so height and label width come
// from the container. The test then walks through both kinds of tab group on the same object.
TEST_F(GroupFixture, TabContainersAnswerForTheirGroup) {
    bool destroyed = false;
    auto* tabs = new CRecordingContainer(&destroyed);
    group->m_tabContainer = tabs;
    group->m_isTabGroup = true;
    EXPECT_EQ(group->GetRowsHeight(), 250);
    EXPECT_EQ(group->GetHeight(), 24 + 6 + 250);
    EXPECT_EQ(group->GetLabelWidth(TenPixelsPerCharacter), 133);
    EXPECT_EQ(group->GetValueWidth(), 160);
    // The left edge is the indent less 10, which gives -2 for an indent of 8.
    group->m_indent = 8;
    group->Layout(12, 0, 0, RowRect());
    // Inside the caption's indent, 10 from the right edge, at its own height.
    EXPECT_EQ(tabs->placed, (RowRect{-2, 12 + 30, 590, 12 + 30 + 210}));
    // A page narrower than the width its rows are laid out with: the container
    // takes that width (the page scrolls across); a wider page keeps its own.
    group->Layout(12, 0, 800, RowRect());
    EXPECT_EQ(tabs->placed, (RowRect{-2, 12 + 30, 790, 12 + 30 + 210}));
    group->Layout(12, 0, 500, RowRect());
    EXPECT_EQ(tabs->placed, (RowRect{-2, 12 + 30, 590, 12 + 30 + 210}));

    // An extended tab group without a caption: only the container's height, and
    // the container reaches down to the page's bottom.
    group->m_isTabGroup = false;
    group->m_isTabGroupEx = true;
    group->m_showTitle = false;
    EXPECT_EQ(group->GetHeight(), 250);
    EXPECT_EQ(group->GetValueWidth(), 320);
    group->Layout(0, 0, 0, RowRect());
    EXPECT_EQ(tabs->placed, (RowRect{-2, 0, 590, 400}));

    // Collapsing and disabling reach the container as they would reach rows.
    group->Show(false);
    EXPECT_FALSE(tabs->shown);
    group->Enable(false);
    EXPECT_FALSE(tabs->enabled);
    // Dropping the description frees its groups, and with them the container. From here on tabs
    // points to nothing valid, and only the flag may be read.
    object.description.reset();
    EXPECT_TRUE(destroyed);
}
