// The columns, widths, heights and scroll positions of a settings page.
#include "PagesTestSupport.h"

#include "pages/ui/PageLayout.h"

#include <gtest/gtest.h>

namespace {

struct PageFixture : testing::Test {
    CTestCommandObject object;
    CPageXmlInfo* page = nullptr;

    // Two groups of rows; each row's label measures `labelWidths[i]` pixels.
    void Build(const std::vector<int>& labelWidths, const std::vector<int>& valueWidths) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Main</Value>";
        for (size_t g = 0; g < 2; ++g) {
            xml += "<GroupName><Value>G" + std::to_string(g) + "</Value>";
            for (size_t i = g; i < labelWidths.size(); i += 2) {
                std::string name = "CMD" + std::to_string(100 + i);
                AddRecord(object, wxString::FromUTF8(name), wxT("1"), wxT("1"), wxT("0-9"));
                xml += CommandXml(name, "RANGEEDIT");
            }
            xml += "</GroupName>";
        }
        xml += "</Page></Pages>\n";
        WriteConfigFile("columns.xml", xml);
        ASSERT_TRUE(object.description->Load(wxT("columns.xml")));
        page = object.description->FindPage(wxT("Main"));
        for (size_t i = 0; i < labelWidths.size(); ++i) {
            auto* control = new CRecordingControl;
            control->label = wxString('x', labelWidths[i]);
            control->valueWidth = valueWidths[i];
            control->rowHeight = 30;
            object.description->FindCommand(wxString::Format(wxT("CMD%d"), 100 + static_cast<int>(i)))
                ->AttachControl(control);
        }
        for (CGroupNameXmlInfo* group : page->m_groups) {
            auto* caption = new CRecordingControl;
            caption->rowHeight = 24;
            group->m_titleControl = caption;
        }
    }
    static TextExtent OnePixelPerCharacter(const wxString& text) { return {static_cast<int>(text.length()), 18}; }
};

}  // namespace

TEST_F(PageFixture, ColumnsFollowTheWidestLabelAndValue) {
    Build({150, 90, 40}, {120, 160, 100});
    PageColumns c = ComputePageColumns(page, OnePixelPerCharacter, PageColumns(), true);
    EXPECT_EQ(c.labelColumnWidth, 160);  // 150 + 10
    EXPECT_EQ(c.valueColumnWidth, 160);
    EXPECT_EQ(c.minimumWidth, 340);      // 150 + 10 + 160 + 20
    EXPECT_EQ(c.layoutWidth, 340);
    EXPECT_EQ(PreferredPageWidth(page, OnePixelPerCharacter), 400);  // 150 + 160 + 90
    // Every row gets the common label width, every caption the row width.
    for (CGroupNameXmlInfo* group : page->m_groups) {
        EXPECT_EQ(static_cast<CRecordingControl*>(group->m_titleControl)->rowHeight, 24);
        for (CCmdNameXmlInfo* item : group->m_items)
            EXPECT_EQ(static_cast<CRecordingControl*>(item->m_control)->labelWidth, 150);
    }
    // Two captions and three rows.
    EXPECT_EQ(c.contentHeight, 2 * (24 + 6) + 3 * (30 + 6));
}

TEST_F(PageFixture, TheLeastWidthHoldsRowsThatStartAtAWideIndent) {
    Build({150, 90, 40}, {120, 160, 100});
    // A caption with its expand button indents the group's rows past the margin.
    page->m_groups[1]->m_indent = 30;
    PageColumns c = ComputePageColumns(page, OnePixelPerCharacter, PageColumns(), true);
    EXPECT_EQ(c.minimumWidth, 350);  // 30 + 150 + 10 + 160
    EXPECT_EQ(c.layoutWidth, 350);
    // An indent inside the margin leaves the width as it was.
    page->m_groups[1]->m_indent = 20;
    EXPECT_EQ(ComputePageColumns(page, OnePixelPerCharacter, PageColumns(), true).minimumWidth, 340);
}

TEST_F(PageFixture, NarrowPagesKeepTheMinimumWidth) {
    Build({60, 40}, {100, 120});
    PageColumns c = ComputePageColumns(page, OnePixelPerCharacter, PageColumns(), true);
    EXPECT_EQ(c.labelColumnWidth, 70);
    EXPECT_EQ(c.minimumWidth, 300);
    EXPECT_EQ(c.layoutWidth, 300);
    EXPECT_EQ(PreferredPageWidth(nullptr, OnePixelPerCharacter), 400);
}

TEST_F(PageFixture, HiddenGroupsAndCaptionsTakeNoHeight) {
    Build({60, 40, 30, 20}, {100, 100, 100, 100});
    page->m_groups[1]->ShowCaption(false);
    PageColumns c = ComputePageColumns(page, OnePixelPerCharacter, PageColumns(), false);
    EXPECT_EQ(c.contentHeight, 2 * (30 + 6));  // captions not shown, one group hidden
    bool extended = true;
    page->m_groups[1]->m_shown = true;
    page->m_groups[0]->m_showTitle = page->m_groups[1]->m_showTitle = false;
    EXPECT_EQ(SumGroupHeights(page, &extended), 4 * (30 + 6));
    EXPECT_FALSE(extended);
}

TEST(PageScrolling, RequestsMoveByLinesPagesOrTheThumb) {
    const ScrollBarState bar{0, 1000, 300, 100};  // limit 701
    struct Case {
        ScrollRequest request;
        int track, expected;
    } cases[] = {
        {ScrollRequest::LineDown, 0, 120},  {ScrollRequest::LineUp, 0, 80},
        {ScrollRequest::PageDown, 0, 400},  {ScrollRequest::PageUp, 0, 0},
        {ScrollRequest::ThumbTrack, 555, 555}, {ScrollRequest::Top, 0, 0},
        {ScrollRequest::Bottom, 0, 701},    {ScrollRequest::ThumbPosition, 555, -1},
        {ScrollRequest::EndScroll, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollPositionFor(c.request, bar, c.track, 20), c.expected) << static_cast<int>(c.request);
    // At the ends a line stops at the limit.
    EXPECT_EQ(ScrollPositionFor(ScrollRequest::LineDown, {0, 1000, 300, 695}, 0, 20), 701);
    EXPECT_EQ(ScrollPositionFor(ScrollRequest::LineUp, {0, 1000, 300, 5}, 0, 20), 0);
}
