// The tab strip of a navigation file: reading, widths, rows, clicks, drawing.
#include "NavigationTestSupport.h"

#include "description/TabNodeMntInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <gtest/gtest.h>

namespace {

struct TabStrip : testing::Test {
    CTestCommandObject object;
    CTabNodeMntInfo list;
    CRecordingNotify notify;
    CRecordingWindow window;
    RecordingMeasurer measurer;

    void SetUp() override {
        std::string pages = "<Pages>";
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            const std::string command = std::string("C") + name[0] + "XENA";
            AddRecord(object, wxString::FromUTF8(command), wxT("1"), wxT("1"), wxT("0-1"));
            pages += std::string("<Page><Value>") + name + "</Value><GroupName><Value>G</Value>" +
                     CommandXml(command, "EDIT") + "</GroupName></Page>";
        }
        WriteConfigFile("strip_pages.xml", XmlText(pages + "</Pages>"));
        ASSERT_TRUE(object.description->Load(wxT("strip_pages.xml")));
        list.m_pageOwner = &object;
        list.m_notify = &notify;
        list.m_stripWindow = &window;
        list.m_measure = measurer.Get();
    }
    bool Load(const std::string& body, const std::string& file = "strip.xml") {
        WriteConfigFile(file, XmlText(body));
        return list.Load(wxString::FromUTF8(file));
    }
    void LoadThreeTabs() {
        ASSERT_TRUE(Load(R"(<MainCfg>
  <TabNode name="Alpha"><Page name="Alpha"/></TabNode>
  <TabNode name="Beta"><Page name="Beta"/></TabNode>
  <TabNode name="Gamma"><Page name="Gamma"/></TabNode>
</MainCfg>)"));
        notify.messages.clear();
    }
};

}  // namespace

TEST_F(TabStrip, ReadsTabsWhoseFirstPageResolves) {
    ASSERT_TRUE(Load(R"(<MainCfg>
  <Other name="skipped"><Page name="Alpha"/></Other>
  <TabNode name="Alpha tab" key="kA" layout="FULL"><Page name="Alpha"/></TabNode>
  <TabNode name="Second page counts not"><Page name="Missing"/><Page name="Beta"/></TabNode>
  <TabNode name="Beta"><Page name="Beta"/></TabNode>
  <TabNode name="No page"/>
  <TabNode name="Wide caption here" layout="centre"><Other/><Page name="Gamma"/></TabNode>
</MainCfg>)"));
    ASSERT_EQ(list.m_nodes.size(), 3u);
    EXPECT_EQ(list.m_nodes[0]->m_caption, wxT("Alpha tab"));
    EXPECT_EQ(list.m_nodes[0]->m_key, wxT("kA"));
    EXPECT_EQ(list.m_nodes[0]->m_page->m_name, wxT("Alpha"));
    EXPECT_TRUE(list.m_nodes[0]->IsFullLayout());   // "FULL" is "full"
    EXPECT_FALSE(list.m_nodes[2]->IsFullLayout());
    EXPECT_EQ(list.m_selected, list.m_nodes[0].get());
    EXPECT_EQ(notify.messages, (std::vector<NavMessage>{{kMsgNavNodeChosen, list.m_nodes[0].get(), 0}}));
    EXPECT_EQ(notify.preparedPages, 3);  // each tab's page window is made at once
    // Blanks are measured as "0"; the widest caption + 20, then the side gap.
    EXPECT_EQ(measurer.texts, (std::vector<wxString>{wxT("Alpha0tab"), wxT("Beta"), wxT("Wide0caption0here")}));
    EXPECT_EQ(list.m_tabWidth, 170 + 20 + 10);

    // Short captions: the tab is never narrower than 100.
    ASSERT_TRUE(Load("<MainCfg><TabNode name=\"A\"><Page name=\"Alpha\"/></TabNode></MainCfg>"));
    EXPECT_EQ(list.m_tabWidth, 100 + 10);
}

TEST_F(TabStrip, UnusableFilesKeepTheTabs) {
    LoadThreeTabs();
    struct Case { const char* file; std::string body; } cases[] = {
        {"wrong_root.xml", "<Pages><TabNode name=\"A\"><Page name=\"Alpha\"/></TabNode></Pages>"},
        {"no_child.xml", "<MainCfg>   </MainCfg>"},
        {"broken.xml", "<MainCfg><TabNode name=\"A\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(Load(c.body, c.file));
    }
    EXPECT_FALSE(list.Load(wxT("missing.xml")));
    WriteConfigFile("../outside.xml", XmlText("<MainCfg><TabNode name=\"A\"><Page name=\"Alpha\"/></TabNode></MainCfg>"));
    EXPECT_FALSE(list.Load(wxT("../outside.xml")));
    EXPECT_EQ(list.m_nodes.size(), 3u);
    EXPECT_TRUE(notify.messages.empty());

    // A file of other elements only is read: no tabs, and the host hears of none.
    ASSERT_TRUE(Load("<MainCfg><Other/></MainCfg>"));
    EXPECT_TRUE(list.m_nodes.empty());
    EXPECT_EQ(notify.messages, (std::vector<NavMessage>{{kMsgNavNodeChosen, nullptr, 0}}));
    EXPECT_EQ(list.GetNeededHeight(500), list.m_rowGap);
}

TEST_F(TabStrip, WideScreensScaleGapsAndWidths) {
    ScopedMetric screen(g_screenWidth, 2560);
    CTabNodeMntInfo wide;
    wide.m_pageOwner = &object;
    WriteConfigFile("wide.xml", XmlText("<MainCfg><TabNode name=\"A\"><Page name=\"Alpha\"/></TabNode></MainCfg>"));
    ASSERT_TRUE(wide.Load(wxT("wide.xml")));
    EXPECT_EQ(wide.m_rowGap, 14);
    EXPECT_EQ(wide.m_sideGap, 17);
    EXPECT_EQ(wide.m_sideGap / 3, 5);
    EXPECT_EQ(wide.m_tabWidth, 177 + 17);
    EXPECT_EQ(CTabNodeMntInfo::PreferredWidth(), 533);
    EXPECT_EQ(wide.m_nodes[0]->m_height, 35 + g_controlHeight);
}

TEST_F(TabStrip, TabsFillRowsAndHiddenTabsStillCountForTheHeight) {
    LoadThreeTabs();
    ASSERT_EQ(list.m_tabWidth, 110);
    const int h = list.m_nodes[0]->m_height;
    ASSERT_EQ(h, 20 + g_controlHeight);
    list.Layout(0, 0, 250, 200);
    // Two tabs of 110 fit in 250; the third starts the next row.
    EXPECT_EQ(list.m_nodes[0]->m_rect, (RowRect{3, 4, 107, 4 + h}));
    EXPECT_EQ(list.m_nodes[1]->m_rect, (RowRect{113, 4, 217, 4 + h}));
    EXPECT_EQ(list.m_nodes[2]->m_rect, (RowRect{3, 4 + h + 4, 107, 4 + h + 4 + h}));
    EXPECT_EQ(list.GetNeededHeight(250), 8 + 2 * (4 + h));
    EXPECT_EQ(list.GetNeededHeight(50), 8 + 3 * (4 + h));  // at least one column

    // Beta's page stops showing anything: its tab is neither laid out, drawn nor hit.
    for (CCmdNameXmlInfo* item : object.description->FindPage(wxT("Beta"))->m_groups[0]->m_items) item->m_visible = false;
    list.Layout(0, 0, 250, 200);
    EXPECT_EQ(list.m_nodes[2]->m_rect, (RowRect{113, 4, 217, 4 + h}));
    CRecordingPainter painter;
    list.DrawAll(painter);
    EXPECT_EQ(painter.Count("text", wxT("Beta")), 0);
    EXPECT_EQ(painter.Count("text", wxT("Gamma")), 1);
    EXPECT_EQ(list.GetNeededHeight(250), 8 + 2 * (4 + h));
    EXPECT_FALSE(list.SelectByPageName(wxT("Beta")));
}

TEST_F(TabStrip, ClicksAndPageNamesSelectTabs) {
    LoadThreeTabs();
    list.Layout(0, 0, 400, 100);
    // Between two tabs: no tab, no message.
    EXPECT_FALSE(list.HitTest(108, 10));
    EXPECT_EQ(list.m_selected, nullptr);
    EXPECT_TRUE(notify.messages.empty());

    auto [x, y] = Centre(list.m_nodes[1]->m_rect);
    EXPECT_TRUE(list.HitTest(x, y));
    EXPECT_EQ(list.m_selected, list.m_nodes[1].get());
    EXPECT_EQ(notify.messages, (std::vector<NavMessage>{{kMsgNavNodeChosen, list.m_nodes[1].get(), 0}}));

    EXPECT_TRUE(list.SelectByPageName(wxT("Gamma")));
    EXPECT_EQ(list.m_selected, list.m_nodes[2].get());
    EXPECT_FALSE(list.SelectByPageName(wxT("gamma")));  // exact name
    EXPECT_EQ(list.m_selected, list.m_nodes[2].get());
    EXPECT_EQ(notify.messages.size(), 2u);
}

TEST_F(TabStrip, TheSelectedTabIsDrawnInTheSelectionColours) {
    LoadThreeTabs();
    list.Layout(0, 0, 400, 100);
    CRecordingPainter painter;
    list.DrawAll(painter);
    ASSERT_EQ(painter.Count("round", wxString()), 3);
    const RowRect tab = list.m_nodes[0]->m_rect;
    EXPECT_EQ(painter.drawn[0].rect, (RowRect{tab.left + 4, tab.top, tab.right, tab.bottom}));
    EXPECT_EQ(painter.drawn[0].rgb, NavRgb(12, 52, 132));
    EXPECT_EQ(painter.Find(wxT("Alpha"))->rgb, NavRgb(255, 255, 255));
    EXPECT_EQ(painter.drawn[2].rgb, NavRgb(240, 240, 240));
    EXPECT_EQ(painter.Find(wxT("Beta"))->rgb, NavRgb(12, 52, 132));
    // The caption moves down by half of what the tab has to spare.
    const int spare = (list.m_nodes[0]->m_height - 20) / 2;
    EXPECT_EQ(painter.Find(wxT("Alpha"))->rect.top, tab.top + spare);
}
