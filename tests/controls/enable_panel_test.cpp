// The switches of the 1-D/2-D enable row: reading, height, switching, clicks.
#include "NavigationTestSupport.h"

#include "controls/model/Enable1D2DMntInfo.h"
#include "shell/LayoutMetrics.h"

#include <gtest/gtest.h>

namespace {

std::string Xml(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body; }

const char* const kSwitches = R"(<MainCfg>
  <TabNode name="All" check="1">
    <TabNode name="Code39" CommandName="C39ENA" check="1"><Page name="not read"/></TabNode>
    <TabNode name="QR" CommandName="QRCENA" check="2"><Page/></TabNode>
    <TabNode name="Aztec" CommandName="AZTENA" check="1"><Page name="Aztec"/></TabNode>
    <TabNode name="Nowhere" CommandName="C39ENA" check="1"><Page name="Code39"/></TabNode>
    <TabNode name="Code39" CommandName="C39ENA" check="1"/>
    <TabNode name="Empty" CommandName="C39ENA" check="1"><Page name="Empty"/></TabNode>
  </TabNode>
</MainCfg>)";

struct EnablePanel : testing::Test {
    CTestCommandObject object;
    std::unique_ptr<C1D2DEnableMntInfo> list = std::make_unique<C1D2DEnableMntInfo>();
    CRecordingWindow window;
    CRecordingQueue queue;
    ScopedMetric lineHeight{g_controlHeight, 20};

    void SetUp() override {
        AddRecord(object, wxT("C39ENA"), wxT("1"), wxT("1"), wxT("0-1"));
        AddRecord(object, wxT("QRCENA"), wxT("3"), wxT("3"), wxT("0|3"));
        AddRecord(object, wxT("AZTENA"), wxT("1"), wxT("1"), wxT("0-1"));
        WriteConfigFile("enable_pages.xml", Xml(
            "<Pages><Page><Value>Code39</Value><GroupName><Value>G</Value>" + CommandXml("C39ENA", "EDIT") +
            "</GroupName></Page><Page><Value>QR</Value><GroupName><Value>G</Value>" + CommandXml("QRCENA", "EDIT") +
            "</GroupName></Page><Page><Value>Aztec</Value><GroupName><Value>G</Value>" + CommandXml("AZTENA", "EDIT") +
            "</GroupName></Page><Page><Value>Empty</Value><GroupName><Value>G</Value>" + CommandXml("NOSUCH", "EDIT") +
            "</GroupName></Page></Pages>"));
        ASSERT_TRUE(object.description->Load(wxT("enable_pages.xml")));
        object.undo.SetImagePanel(&queue);
        list->m_owner = &object;
        list->m_panelWindow = &window;
    }
    bool Load(const std::string& body) {
        WriteConfigFile("enable.xml", Xml(body));
        return list->Load(wxT("enable.xml"));
    }
    CCmdNameXmlInfo* Item(const wxChar* name) { return object.description->FindCommand(name); }
    void LoadAndDraw(CRecordingPainter& painter) {
        ASSERT_TRUE(Load(kSwitches));
        list->Layout(0, 0, 330, 200);
        list->DrawAll(painter);
        window.repaints = window.erasedRepaints = 0;
    }
};

}  // namespace

TEST_F(EnablePanel, ReadsSwitchesNamedAfterPagesWithVisibleItems) {
    ASSERT_TRUE(Load(kSwitches));
    ASSERT_EQ(list->Items().size(), 3u);  // "Nowhere", the node without a Page and "Empty" are dropped
    EXPECT_EQ(list->Item(0)->m_caption, wxT("Code39"));
    EXPECT_EQ(list->Item(1)->m_onValue, wxT("3"));  // the first permitted value that is not 0
    EXPECT_EQ(list->Item(1)->m_onState, 1);
    EXPECT_EQ(list->Item(2)->m_onValue, wxT("1"));
    EXPECT_EQ(list->m_selected, list->Item(0));
    EXPECT_EQ(Item(wxT("QRCENA"))->m_lamps[1], list->Item(1));
    EXPECT_EQ(Item(wxT("QRCENA"))->m_lamps[0], nullptr);
    for (const char* body : {"<Panel/>", "<MainCfg/>", "<MainCfg><TabNode>"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(Load(body));
    }
    EXPECT_EQ(list->Items().size(), 3u);
    EXPECT_FALSE(list->Load(wxT("../enable.xml")));
}

TEST_F(EnablePanel, SevenSwitchesOfLineHeightTwenty) {
    std::string seven = "<MainCfg><TabNode name=\"All\" check=\"1\">";
    for (int i = 0; i < 7; ++i) seven += "<TabNode name=\"QR\" CommandName=\"QRCENA\" check=\"1\"><Page/></TabNode>";
    ASSERT_TRUE(Load(seven + "</TabNode></MainCfg>"));
    EXPECT_EQ(list->GetPanelHeight(), 24 + 3 * 44);
    // Without a usable file the row is only a header high.
    C1D2DEnableMntInfo empty;
    EXPECT_EQ(empty.GetPanelHeight(), 0);
    ASSERT_TRUE(Load("<MainCfg><TabNode name=\"All\" check=\"1\"/></MainCfg>"));
    EXPECT_EQ(list->GetPanelHeight(), 24);
}

TEST_F(EnablePanel, TheHeaderWritesZeroThenEachOnValue) {
    CRecordingPainter painter;
    LoadAndDraw(painter);
    ASSERT_EQ(list->Header().m_onState, 1);  // every switch is on
    auto [hx, hy] = Centre(list->Header().m_switchRect);
    EXPECT_TRUE(list->HitTest(hx, hy));
    for (const wxChar* name : {wxT("C39ENA"), wxT("QRCENA"), wxT("AZTENA")}) EXPECT_EQ(Item(name)->m_currentValue, wxT("0"));
    EXPECT_EQ(queue.texts, (std::vector<wxString>{wxT("#C39ENA0"), wxT("#QRCENA0"), wxT("#AZTENA0")}));
    EXPECT_TRUE(list->HitTest(hx, hy));
    EXPECT_EQ(Item(wxT("C39ENA"))->m_currentValue, wxT("1"));
    EXPECT_EQ(Item(wxT("QRCENA"))->m_currentValue, wxT("3"));
    EXPECT_EQ(Item(wxT("AZTENA"))->m_currentValue, wxT("1"));
    EXPECT_GE(window.erasedRepaints, 2);
}

TEST_F(EnablePanel, TheHeaderFollowsTheSwitchesAndTheSwitchesTheirSettings) {
    CRecordingPainter painter;
    LoadAndDraw(painter);
    C1D2DEnableInfo* aztec = list->Item(2);
    auto [sx, sy] = Centre(aztec->m_switchRect);
    // A double click selects without switching.
    list->DoubleClick(sx, sy);
    EXPECT_EQ(list->m_selected, aztec);
    EXPECT_EQ(aztec->m_onState, 1);

    EXPECT_TRUE(list->HitTest(sx, sy));
    EXPECT_EQ(aztec->m_onState, 0);
    EXPECT_EQ(Item(wxT("AZTENA"))->m_currentValue, wxT("0"));
    EXPECT_TRUE(object.undo.Contains(Item(wxT("AZTENA"))));
    list->DrawAll(painter);
    EXPECT_EQ(list->Header().m_onState, 0);

    // The device's value comes back as "1": the switch and then the header show on.
    Item(wxT("AZTENA"))->LoadDeviceValue(wxT("1"));
    EXPECT_EQ(aztec->m_onState, 1);
    EXPECT_EQ(window.erasedRepaints, 2);  // the header's change, then the setting's
    list->DrawAll(painter);
    EXPECT_EQ(list->Header().m_onState, 1);

    // A click in the area selects; a click beside every switch selects nothing.
    const RowRect area = list->Item(1)->m_rect;
    EXPECT_TRUE(list->HitTest(area.right - 2, area.bottom - 2));
    EXPECT_EQ(list->m_selected, list->Item(1));
    EXPECT_FALSE(list->HitTest(5, 195));
    EXPECT_EQ(list->m_selected, nullptr);
    list->DoubleClick(5, 195);
    EXPECT_EQ(list->m_selected, nullptr);
}

TEST_F(EnablePanel, EitherMayGoFirst) {
    ASSERT_TRUE(Load(kSwitches));
    list.reset();
    EXPECT_EQ(Item(wxT("C39ENA"))->m_lamps[1], nullptr);
    Item(wxT("C39ENA"))->SetValue(wxT("0"));

    list = std::make_unique<C1D2DEnableMntInfo>();
    list->m_owner = &object;
    ASSERT_TRUE(Load(kSwitches));
    object.description->Clear();
    list->Item(0)->SetOn(false);
    list.reset();
}
