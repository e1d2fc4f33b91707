// The title column: reading the tree, the default node, scrolling, clicks, drawing.
#include "NavigationTestSupport.h"

#include "description/CfgTitlePanelMntInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <gtest/gtest.h>

namespace {

// A tab container that records what it was asked to show.
class CRecordingTabs : public CIdleTabContainer {
public:
    bool SelectTabByPageName(const wxString& name) override {
        asked->push_back(name);
        return true;
    }
    std::vector<wxString>* asked = nullptr;
};

const char* const kTree = R"(<MainCfg>
  <TabNode name="Group" key="kGroup" icon0="icon0.png" icon1="icon1.png">
    <TabNode name="Ghost"><Page name="Missing"/></TabNode>
    <TabNode name="A" key="kA"><Page name="Alpha"/></TabNode>
    <TabNode name="B"><Page name="Beta"/></TabNode>
  </TabNode>
  <TabNode name="Late page">
    <TabNode name="Gone"><Page name="Alpha"/></TabNode>
    <Page name="Gamma"/>
    <TabNode name="Stays"><Page name="Beta"/></TabNode>
  </TabNode>
  <TabNode name="Offline only" OffLine="1"><Page name="Delta"/></TabNode>
  <TabNode name="No image" ImgShow="HIDE"><Page name="Delta"/></TabNode>
  <TabNode name="Quick one" quick="1"><Page name="Alpha"/></TabNode>
  <TabNode name="Quick two" quick="2"><Page name="Epsilon"/></TabNode>
  <TabNode name="Unsafe" icon0="../icon0.png" icon1="sub/icon1.png"><Page name="Delta"/></TabNode>
  <TabNode name="Only ghosts"><TabNode name="Ghost"><Page name="Missing"/></TabNode></TabNode>
  <TabNode name="Outer"><Page name="Outer"/></TabNode>
  <NotANode name="skipped"><Page name="Alpha"/></NotANode>
</MainCfg>)";

struct TitlePanel : testing::Test {
    CTestCommandObject object;
    CCfgTitlePanelMntInfo list;
    CRecordingNotify notify;
    CRecordingWindow window;
    std::vector<wxString> askedTabs;

    void SetUp() override {
        std::string pages = "<Pages>";
        int n = 0;
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Inner"}) {
            const std::string command = "CMD00" + std::to_string(n++);
            AddRecord(object, wxString::FromUTF8(command), wxT("1"), wxT("1"), wxT("0-1"));
            const std::string page = std::string("<Page><Value>") + name + "</Value><GroupName><Value>G</Value>" +
                                     CommandXml(command, "EDIT") + "</GroupName></Page>";
            if (std::string(name) == "Inner")
                pages += "<Page><Value>Outer</Value><TabGroupNameEx><Value>tabs.xml</Value>" + page + "</TabGroupNameEx></Page>";
            else
                pages += page;
        }
        WriteConfigFile("title_pages.xml", XmlText(pages + "</Pages>"));
        ASSERT_TRUE(object.description->Load(wxT("title_pages.xml")));
        auto* tabs = new CRecordingTabs;
        tabs->asked = &askedTabs;
        object.description->FindPage(wxT("Outer"))->m_groups[0]->m_tabContainer = tabs;
        list.m_owner = &object;
        list.m_notify = &notify;
        list.m_panelWindow = &window;
    }
    bool Load(const std::string& body) {
        WriteConfigFile("maincfg_case.xml", XmlText(body));
        return list.Load(wxT("maincfg_case.xml"));
    }
    std::vector<wxString> TopCaptions() const {
        std::vector<wxString> captions;
        for (const auto& node : list.m_nodes) captions.push_back(node->m_caption);
        return captions;
    }
};

}  // namespace

TEST_F(TitlePanel, ReadsTheTreeAndChoosesTheDefaultNode) {
    ASSERT_TRUE(Load(kTree));
    EXPECT_EQ(TopCaptions(), (std::vector<wxString>{wxT("Group"), wxT("Late page"), wxT("Offline only"), wxT("No image"),
                                                    wxT("Quick one"), wxT("Quick two"), wxT("Unsafe"), wxT("Outer")}));
    CCfgTitlePanelInfo* group = list.m_nodes[0].get();
    ASSERT_EQ(group->m_children.size(), 2u);  // the ghost resolved no page
    EXPECT_FALSE(group->HasPage());
    // A Page after child nodes wins over the children above it, not those after it.
    CCfgTitlePanelInfo* late = list.m_nodes[1].get();
    EXPECT_EQ(late->m_page->m_name, wxT("Gamma"));
    ASSERT_EQ(late->m_children.size(), 1u);
    EXPECT_EQ(late->m_children[0]->m_caption, wxT("Stays"));
    EXPECT_FALSE(list.m_nodes[3]->m_imageFlag);
    EXPECT_TRUE(list.m_nodes[2]->m_imageFlag);
    EXPECT_EQ(list.m_quick1, list.m_nodes[4].get());
    EXPECT_EQ(list.m_quick2, list.m_nodes[5].get());
    // Picture names that lead elsewhere are not used.
    EXPECT_EQ(group->m_icon0, wxT("icon0.png"));
    EXPECT_TRUE(list.m_nodes[6]->m_icon0.empty());
    EXPECT_TRUE(list.m_nodes[6]->m_icon1.empty());

    // The first node has no page: it opens and its first child with a page is chosen.
    EXPECT_TRUE(group->m_expanded);
    EXPECT_EQ(list.m_selected, group->m_children[0].get());
    EXPECT_EQ(notify.messages, (std::vector<NavMessage>{{kMsgNavNodeChosen, group->m_children[0].get(), 0}}));
    // Quick entries take no room in the column.
    int expected = 0;
    for (size_t i : {0u, 1u, 2u, 3u, 6u, 7u}) expected += list.m_nodes[i]->GetHeight();
    EXPECT_EQ(list.GetTotalHeight(), expected);

    // A first node whose children have no page of their own is chosen itself.
    notify.messages.clear();
    ASSERT_TRUE(Load(R"(<MainCfg><TabNode name="Top"><TabNode name="Mid"><TabNode name="Leaf"><Page name="Alpha"/></TabNode></TabNode></TabNode></MainCfg>)"));
    EXPECT_EQ(list.m_selected, list.m_nodes[0].get());
    EXPECT_TRUE(list.m_nodes[0]->m_expanded);
    EXPECT_FALSE(list.m_nodes[0]->m_children[0]->m_expanded);
}

TEST_F(TitlePanel, WithoutADeviceOffLineNodesGoAndQuickNodesAreNormal) {
    object.online = false;
    ASSERT_TRUE(object.description->Load(wxT("title_pages.xml")));
    ASSERT_TRUE(Load(kTree));
    std::vector<wxString> captions = TopCaptions();
    EXPECT_EQ(std::count(captions.begin(), captions.end(), wxT("Offline only")), 0);
    EXPECT_EQ(list.m_quick1, nullptr);
    EXPECT_EQ(list.m_quick2, nullptr);
    for (const auto& node : list.m_nodes) EXPECT_EQ(node->m_quick, 0);
}

TEST_F(TitlePanel, OcrTextsOnlyForDevicesThatKnowOcr) {
    const std::string file = R"(<MainCfg><TabNode name="N" langID="ID_PLAIN" ocrlangID="ID_OCR"><Page name="Alpha"/></TabNode></MainCfg>)";
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(list.m_nodes[0]->m_langId, wxT("ID_PLAIN"));
    AddRecord(object, wxT("INCOCR"), wxT("1"), wxT("1"), wxT("0-1"));
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(list.m_nodes[0]->m_langId, wxT("ID_OCR"));
}

TEST_F(TitlePanel, UnusableFilesLeaveTheColumnAsItWas) {
    ASSERT_TRUE(Load(kTree));
    notify.messages.clear();
    for (const char* body : {"<Pages><TabNode name=\"A\"><Page name=\"Alpha\"/></TabNode></Pages>", "<MainCfg/>",
                             "<MainCfg><TabNode"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(Load(body));
    }
    EXPECT_EQ(list.m_nodes.size(), 8u);
    EXPECT_TRUE(notify.messages.empty());
}

TEST_F(TitlePanel, TheHostsLookReachesTopLevelNodesOnly) {
    list.UseLightBackground();
    list.UseDarkText();
    list.SetNodeImages(wxT("btn_normal.png"), wxT("btn_selected.png"));
    ASSERT_TRUE(Load(kTree));
    const CCfgTitlePanelInfo* top = list.m_nodes[0].get();
    const CCfgTitlePanelInfo* child = top->m_children[0].get();
    EXPECT_EQ(top->m_background, NavRgb(240, 240, 240));
    EXPECT_EQ(top->m_text, NavRgb(0, 0, 0));
    EXPECT_EQ(top->m_backImage, wxT("btn_normal.png"));
    EXPECT_EQ(top->m_marginTop, 20);
    EXPECT_EQ(child->m_background, NavRgb(43, 64, 89));
    EXPECT_EQ(child->m_selectedBackground, NavRgb(30, 43, 57));
    EXPECT_EQ(child->m_text, NavRgb(255, 255, 255));
    EXPECT_TRUE(child->m_backImage.empty());
    EXPECT_EQ(child->m_marginTop, 0);
}

TEST_F(TitlePanel, TheScrollBarShowsFromEqualHeightsAndTheThumbStaysOnTheTrack) {
    ASSERT_TRUE(Load(kTree));
    CRecordingPainter painter;
    const int total = list.GetTotalHeight();
    list.DrawAll(painter, {0, 0, 220, total - 1});
    EXPECT_TRUE(list.m_scrollBarShown);
    list.DrawAll(painter, {0, 0, 220, total + 1});
    EXPECT_FALSE(list.m_scrollBarShown);

    list.DrawAll(painter, {0, 0, 220, total});  // just equal: shown, the thumb fills the track
    ASSERT_TRUE(list.m_scrollBarShown);
    EXPECT_EQ(list.m_track, (RowRect{210, 0, 220, total}));
    EXPECT_EQ(list.MaxScrollOffset(), 0);
    list.DragThumb(50);
    EXPECT_EQ(list.m_scrollOffset, 0);

    const int view = total / 2;
    list.DrawAll(painter, {0, 0, 220, view});
    const int thumb = view * view / total;
    EXPECT_EQ(list.m_thumb, (RowRect{211, 0, 219, thumb}));
    list.DragThumb(100000);
    EXPECT_EQ(list.m_scrollOffset, view - thumb);
    list.DragThumb(-100000);
    EXPECT_EQ(list.m_scrollOffset, 0);
    list.Wheel(-120);  // towards the user: down
    EXPECT_EQ(list.m_scrollOffset, 10);
    list.Wheel(120);
    list.Wheel(120);
    EXPECT_EQ(list.m_scrollOffset, 0);
    // Scrolled, the nodes move up by offset x total / view.
    list.DragThumb(20);
    painter.drawn.clear();
    list.DrawAll(painter, {0, 0, 220, view});
    EXPECT_EQ(list.m_nodes[0]->m_rowRect.top, -(20 * total / view) + 1);
    EXPECT_LE(list.m_nodes[0]->m_rowRect.right, 210);
    EXPECT_EQ(painter.Count("stretch", wxT("tabScorll.png")), 3);  // top, middle and bottom of the thumb
}

TEST_F(TitlePanel, RowsOutOfViewKeepNoRectangle) {
    ASSERT_TRUE(Load(kTree));
    CRecordingPainter painter;
    list.DrawAll(painter, {0, 0, 220, 5000});
    CCfgTitlePanelInfo* last = list.m_nodes.back().get();
    ASSERT_FALSE(last->m_rowRect.IsEmpty());
    const auto [x, y] = Centre(last->m_rowRect);
    // A view one row high: the last row is no longer drawn, and a click where it
    // was before chooses nothing.
    list.DrawAll(painter, {0, 0, 220, list.m_rowHeight});
    EXPECT_TRUE(last->m_rowRect.IsEmpty());
    EXPECT_FALSE(list.HitTest(false, x, y));
    EXPECT_EQ(list.m_selected, nullptr);
}

TEST_F(TitlePanel, ClicksSelectExpandAndMissEverything) {
    ASSERT_TRUE(Load(kTree));
    notify.messages.clear();
    CRecordingPainter painter;
    list.DrawAll(painter, {0, 0, 220, 5000});
    CCfgTitlePanelInfo* group = list.m_nodes[0].get();
    // The row is drawn 1 pixel inside its band; the icon follows the expander
    // after the gap and margin of a top-level node.
    EXPECT_EQ(group->m_rowRect, (RowRect{1, 1, 219, list.m_rowHeight - 1}));
    const RowRect expander = group->m_expanderRect;
    EXPECT_EQ(expander.left, 5);
    EXPECT_EQ(painter.Find(wxT("icon0.png"))->rect.left, 5 + 16 + 4 + 20 + 20);
    EXPECT_EQ(painter.Count("picture", wxT("down.png")), 1);

    // A click on the expander closes the node and chooses it.
    auto [ex, ey] = Centre(expander);
    EXPECT_TRUE(list.HitTest(false, ex, ey));
    EXPECT_FALSE(group->m_expanded);
    EXPECT_EQ(list.m_selected, group);
    // A double click on the row opens it again.
    EXPECT_TRUE(list.HitTest(true, 150, list.m_rowHeight / 2));
    EXPECT_TRUE(group->m_expanded);
    EXPECT_EQ(notify.messages.size(), 2u);
    // Below every node: nothing chosen, nothing announced.
    EXPECT_FALSE(list.HitTest(false, 100, 4999));
    EXPECT_EQ(list.m_selected, nullptr);
    EXPECT_EQ(notify.messages.size(), 2u);
    EXPECT_EQ(window.repaints, 0);
}

TEST_F(TitlePanel, NodesAreChosenByMessageAndByPageName) {
    ASSERT_TRUE(Load(kTree));
    CCfgTitlePanelInfo* group = list.m_nodes[0].get();
    group->m_expanded = false;
    notify.messages.clear();
    list.SelectNode(group->m_children[1].get());
    EXPECT_TRUE(group->m_expanded);
    EXPECT_EQ(list.m_selected, group->m_children[1].get());
    EXPECT_EQ(notify.messages.back(), (NavMessage{kMsgNavNodeChosen, group->m_children[1].get(), 0}));
    EXPECT_EQ(window.repaints, 1);

    // A page shown as a tab of a node's page: the node, and its page shows that tab.
    CCfgTitlePanelInfo* outer = list.SelectByPageName(wxT("Inner"));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->m_caption, wxT("Outer"));
    EXPECT_EQ(list.m_selected, outer);
    EXPECT_EQ(askedTabs, std::vector<wxString>{wxT("Inner")});
    // A quick entry is found, not chosen.
    const size_t before = notify.messages.size();
    EXPECT_EQ(list.SelectByPageName(wxT("Epsilon")), list.m_quick2);
    EXPECT_EQ(list.m_selected, outer);
    EXPECT_EQ(notify.messages.size(), before);
    EXPECT_EQ(list.SelectByPageName(wxT("Nowhere")), nullptr);
}

TEST_F(TitlePanel, TheWidthFitsTheWidestNode) {
    list.SetNodeImages(wxT("btn_normal.png"), wxT("btn_selected.png"));
    ASSERT_TRUE(Load(kTree));
    CRecordingPainter painter;
    // "Group" with its picture: 50 + 24 + 20 + 20 + 20 + 20; "Only ghosts" is gone.
    EXPECT_EQ(list.m_nodes[0]->MeasureWidth(painter), 154);
    EXPECT_EQ(list.GetContentWidth(painter), 210);
    ASSERT_TRUE(Load(R"(<MainCfg><TabNode name="A caption as wide as twenty-five"><Page name="Alpha"/></TabNode></MainCfg>)"));
    EXPECT_EQ(list.GetContentWidth(painter), 320);
}
