// The on/off panel of a tab container: reading, heights, switching, clicks, and
// the setting items of the pages its items open.
#include "NavigationTestSupport.h"

#include "description/Panel1D2DMntInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <gtest/gtest.h>

namespace {

// The container of a TabGroupName group as its group sees it, over a panel list.
class CPanelContainer : public CIdleTabContainer {
public:
    // The list is borrowed: the container passes each request on and must not be used once the
    // panel list is gone.
    explicit CPanelContainer(CPanel1D2DMntInfo* list) : m_list(list) {}
    CCmdNameXmlInfo* FindCommand(const wxString& name) override { return m_list->FindCommand(name); }
    void CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) override { m_list->CollectCommands(map); }
    void RestoreDefaults() override { m_list->RestoreDefaults(); }

private:
    CPanel1D2DMntInfo* m_list;
};

// The first TabNode is the header and its child TabNodes are the items. Four of the five children
// survive, because "Nope" names no loaded page; the Other element and the header's sibling are
// passed over. QR lists two pages and opens the first.
const char* const kPanel = R"(<MainCfg>
  <TabNode name="All" key="kAll" check="1">
    <TabNode name="Code 39" key="k39" CommandName="C39ENA" check="1"><Page name="Code39"/></TabNode>
    <TabNode name="QR" CommandName="QRCENA" check="2"><Page name="QR"/><Page name="Code39"/></TabNode>
    <Other name="skipped"/>
    <TabNode name="Aztec" CommandName="AZTENA" check="2"><Page name="Aztec"/></TabNode>
    <TabNode name="Missing page" CommandName="C39ENA" check="1"><Page name="Nope"/></TabNode>
    <TabNode name="No switch"><Page name="Code39"/></TabNode>
  </TabNode>
  <TabNode name="Sibling of the header"><Page name="QR"/></TabNode>
</MainCfg>)";

struct SwitchPanel : testing::Test {
    CTestCommandObject object;
    // Held by pointer so that a test can destroy the panel while the settings live on, or clear
    // the settings before the panel.
    std::unique_ptr<CPanel1D2DMntInfo> list = std::make_unique<CPanel1D2DMntInfo>();
    CRecordingNotify notify;
    CRecordingWindow window;
    CRecordingQueue queue;

    void SetUp() override {
        // Code 39 starts on with default 0, QR starts off with default 3, and Aztec is off with
        // default 0. These starting points decide which switches are pending in the tests below.
        AddRecord(object, wxT("C39ENA"), wxT("1"), wxT("0"), wxT("0-1"));
        AddRecord(object, wxT("C39MIN"), wxT("4"), wxT("1"), wxT("1-48"));
        AddRecord(object, wxT("QRCENA"), wxT("0"), wxT("3"), wxT("0|3"));
        AddRecord(object, wxT("AZTENA"), wxT("0"), wxT("0"), wxT("0-1"));
        // The three switch settings differ in their lists: C39ENA has value before text, QRCENA
        // has text before value with 3 for on, and AZTENA offers no number other than 0.
        WriteConfigFile("panel_pages.xml", XmlText(std::string(R"(<Pages><Page><Value>Codes</Value><TabGroupName><Value>panel.xml</Value>
  <Page check="1" CommandName="C39ENA"><Value>Code39</Value><GroupName><Value>G39</Value>)") +
            CommandXml("C39ENA", "EDIT", "<SettingsList>0:Off|1:On</SettingsList>") + CommandXml("C39MIN", "EDIT") +
            R"(</GroupName></Page>
  <Page><Value>QR</Value><GroupName><Value>GQ</Value>)" +
            CommandXml("QRCENA", "EDIT", "<SettingsList>Off:0|On:3</SettingsList>") + R"(</GroupName></Page>
  <Page><Value>Aztec</Value><GroupName><Value>GA</Value>)" +
            CommandXml("AZTENA", "EDIT", "<SettingsList>Off:0|Odd:x</SettingsList>") + R"(</GroupName></Page>
</TabGroupName></Page></Pages>)"));
        // The pages have to exist before a panel is loaded, since panel items are matched to pages
        // by name and dropped without one.
        ASSERT_TRUE(object.description->Load(wxT("panel_pages.xml")));
        object.undo.SetImagePanel(&queue);
        // These links are set before any Load, which already selects the first item and announces
        // it through m_notify.
        list->m_owner = &object;
        list->m_notify = &notify;
        list->m_panelWindow = &window;
    }
    bool Load(const std::string& body, const char* file = "panel.xml") {
        WriteConfigFile(file, XmlText(body));
        return list->Load(wxString::FromUTF8(file));
    }
    CCmdNameXmlInfo* Item(const wxChar* name) { return object.description->FindCommand(name); }
    // Layout comes before drawing because drawing works on the item rectangles; a width of 330
    // gives three columns of 110. The recordings are cleared last, so a test sees just the
    // messages and repaints it causes itself.
    void LoadAndDraw(CRecordingPainter& painter) {
        ASSERT_TRUE(Load(kPanel));
        list->Layout(0, 0, 330, 300);
        list->DrawAll(painter);
        notify.messages.clear();
        window.erasedRepaints = window.repaints = 0;
    }
};

}  // namespace

TEST_F(SwitchPanel, ReadsTheHeaderAndItemsWithTheirOnValues) {
    ASSERT_TRUE(Load(kPanel));
    CSwitchPanelInfo& header = list->Header();
    EXPECT_EQ(header.m_caption, wxT("All"));
    EXPECT_EQ(header.m_check, 1);
    EXPECT_TRUE(header.m_noFrame);
    EXPECT_EQ(header.m_height, g_controlHeight + 4);
    ASSERT_EQ(list->Items().size(), 4u);  // the item without a page is dropped
    EXPECT_EQ(list->Item(3)->m_caption, wxT("No switch"));
    EXPECT_EQ(list->Item(0)->m_height, 2 * g_controlHeight + 4);
    EXPECT_EQ(list->Item(0)->m_key, wxT("k39"));
    EXPECT_EQ(list->Item(1)->m_page->m_name, wxT("QR"));
    EXPECT_EQ(list->Selected(), list->Item(0));
    // Loading selects the first item and sends a single message for it.
    EXPECT_EQ(notify.messages, (std::vector<NavMessage>{{kMsgNavNodeChosen, list->Item(0), 0}}));
    // QR takes 3 as its on value. Aztec has no usable number in its list and "No switch" has no
    // setting at all, so both fall back to "1".
    struct Expect { size_t item; int on; const wchar_t* onValue; } expected[] = {
        {0, 1, L"1"}, {1, 0, L"3"}, {2, 0, L"1"}, {3, 0, L"1"}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.item);
        EXPECT_EQ(list->Item(e.item)->m_onState, e.on);
        EXPECT_EQ(list->Item(e.item)->m_onValue, e.onValue);
    }
    // The switches show their settings from now on.
    EXPECT_EQ(Item(wxT("C39ENA"))->m_lamps[0], list->Item(0));
    EXPECT_EQ(Item(wxT("QRCENA"))->m_lamps[0], list->Item(1));
}

TEST_F(SwitchPanel, HeightsAndLayoutInThreeColumns) {
    ASSERT_TRUE(Load(kPanel));
    list->Header().m_height = 30;
    for (const auto& item : list->Items()) item->m_height = 50;
    // Four items in three columns need two rows, so the height is 30 + 2 * 50 = 130.
    EXPECT_EQ(list->GetPanelHeight(), 30 + 2 * 50);
    list->Layout(0, 0, 300, 200);
    EXPECT_EQ(list->Header().m_rect, (RowRect{0, 0, 300, 30}));
    EXPECT_EQ(list->Item(2)->m_rect, (RowRect{200, 30, 300, 80}));
    // The fourth item wraps to column 0 of the second row, whose top is the header's 30 plus one
    // row of 50. Each column is 300 / 3 = 100 wide.
    EXPECT_EQ(list->Item(3)->m_rect, (RowRect{0, 80, 100, 130}));

    // Seven items of 50 under a header of 30.
    std::string seven = "<MainCfg><TabNode name=\"H\">";
    for (int i = 0; i < 7; ++i) seven += "<TabNode name=\"I\"><Page name=\"QR\"/></TabNode>";
    ASSERT_TRUE(Load(seven + "</TabNode></MainCfg>"));
    list->Header().m_height = 30;
    for (const auto& item : list->Items()) item->m_height = 50;
    // Seven items round up to three rows: 30 + 3 * 50 = 180.
    EXPECT_EQ(list->GetPanelHeight(), 180);

    // No item: the header alone, shown on, with its frame.
    ASSERT_TRUE(Load("<MainCfg><TabNode name=\"H\" check=\"1\"/></MainCfg>"));
    EXPECT_EQ(list->GetPanelHeight(), list->Header().m_height);
    EXPECT_FALSE(list->Header().m_noFrame);
    CRecordingPainter painter;
    list->Layout(0, 0, 300, 100);
    list->DrawAll(painter);
    EXPECT_EQ(list->Header().m_onState, 1);
    EXPECT_EQ(painter.Count("picture", wxT("on.png")), 1);
    EXPECT_EQ(painter.Count("stretch", wxT("cancelnorm.png")), 1);
    // With no item to select, the message is still sent, carrying a null item, so receivers have
    // to accept null.
    EXPECT_EQ(notify.messages.back(), (NavMessage{kMsgNavNodeChosen, nullptr, 0}));
}

TEST_F(SwitchPanel, OddFilesReadWhatTheyCan) {
    // A first child that is no TabNode: no header, but its items are read.
    ASSERT_TRUE(Load("<MainCfg><Group name=\"H\" check=\"1\"><TabNode name=\"I\"><Page name=\"QR\"/></TabNode></Group></MainCfg>"));
    EXPECT_TRUE(list->Header().m_caption.empty());
    EXPECT_EQ(list->Header().m_check, 0);
    EXPECT_EQ(list->Items().size(), 1u);
    // In turn a wrong root element, a root without children and XML that is not closed.
    for (const char* body : {"<Pages><TabNode/></Pages>", "<MainCfg/>", "<MainCfg><TabNode name=\"H\">"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(Load(body));
    }
    // A failed load leaves the previous content in place, here the one item read above.
    EXPECT_EQ(list->Items().size(), 1u);
    // A name that leads out of the folder through ".." is refused.
    EXPECT_FALSE(list->Load(wxT("../panel.xml")));
}

TEST_F(SwitchPanel, TheHeaderSwitchesEveryItem) {
    CRecordingPainter painter;
    LoadAndDraw(painter);
    // The header shows on when its items are on; QR and Aztec are still off here.
    ASSERT_EQ(list->Header().m_onState, 0);
    auto [hx, hy] = Centre(list->Header().m_switchRect);
    EXPECT_TRUE(list->HitTest(false, hx, hy));
    // A click on the header switch changes settings but sends no selection message.
    EXPECT_TRUE(notify.messages.empty());
    EXPECT_GE(window.erasedRepaints, 1);
    EXPECT_EQ(Item(wxT("C39ENA"))->m_currentValue, wxT("1"));
    EXPECT_EQ(Item(wxT("QRCENA"))->m_currentValue, wxT("3"));
    // The switch passes a value without a text, so the display is "3" and not "On" from the list.
    EXPECT_EQ(Item(wxT("QRCENA"))->m_displayText, wxT("3"));
    EXPECT_EQ(Item(wxT("AZTENA"))->m_currentValue, wxT("1"));
    EXPECT_TRUE(object.undo.Contains(Item(wxT("QRCENA"))));
    EXPECT_FALSE(object.undo.Contains(Item(wxT("C39ENA"))));  // it was on already
    // Redrawing brings the header's state up to date with its items. Now on, it makes the next
    // click switch everything off.
    list->DrawAll(painter);
    EXPECT_EQ(list->Header().m_onState, 1);

    EXPECT_TRUE(list->HitTest(false, hx, hy));
    for (const wxChar* name : {wxT("C39ENA"), wxT("QRCENA"), wxT("AZTENA")}) {
        SCOPED_TRACE(wxString(name).utf8_string());
        EXPECT_EQ(Item(name)->m_currentValue, wxT("0"));
    }
    // Each write is previewed at the device.
    ASSERT_GE(queue.texts.size(), 3u);
    // C39ENA is missing from the first round because it already held 1. Its first text therefore
    // comes from the second click, after the two writes that switched QR and Aztec on.
    EXPECT_EQ(queue.texts[0], wxT("#QRCENA3"));
    EXPECT_EQ(queue.texts[1], wxT("#AZTENA1"));
    EXPECT_EQ(queue.texts[2], wxT("#C39ENA0"));
}

TEST_F(SwitchPanel, ClicksSwitchSelectAndAnnounceWhereTheyHit) {
    CRecordingPainter painter;
    LoadAndDraw(painter);
    CSwitchPanelInfo* qr = list->Item(1);
    auto [sx, sy] = Centre(qr->m_switchRect);

    // A double click on the switch only selects the item.
    EXPECT_TRUE(list->HitTest(true, sx, sy));
    EXPECT_EQ(qr->m_onState, 0);
    EXPECT_EQ(notify.messages.back(), (NavMessage{kMsgPanelItemHit, qr, kHitItem}));

    EXPECT_TRUE(list->HitTest(false, sx, sy));
    EXPECT_EQ(qr->m_onState, 1);
    EXPECT_EQ(Item(wxT("QRCENA"))->m_currentValue, wxT("3"));
    EXPECT_EQ(notify.messages.back(), (NavMessage{kMsgPanelItemHit, qr, kHitSwitch}));

    const RowRect frame = qr->m_frameRect;
    // The frame is inset by 4 on the left, 2 on the right and 4 at the bottom, and starts at the
    // item's top.
    EXPECT_EQ(frame, (RowRect{qr->m_rect.left + 4, qr->m_rect.top, qr->m_rect.right - 2, qr->m_rect.bottom - 4}));
    // Three units inside the right edge lies in the frame but off the switch, so the state stays
    // as it was.
    EXPECT_TRUE(list->HitTest(false, frame.right - 3, sy));
    EXPECT_EQ(notify.messages.back(), (NavMessage{kMsgPanelItemHit, qr, kHitFrame}));
    EXPECT_EQ(qr->m_onState, 1);
    // The item's edge outside its frame: the item itself.
    EXPECT_TRUE(list->HitTest(false, frame.left + 5, qr->m_rect.bottom - 2));
    EXPECT_EQ(notify.messages.back(), (NavMessage{kMsgPanelItemHit, qr, kHitItem}));
    // Nothing under the point: no selection, no message.
    const size_t before = notify.messages.size();
    // The point lies below the last row. A miss also takes away the current selection.
    EXPECT_FALSE(list->HitTest(false, 5, 290));
    EXPECT_EQ(list->Selected(), nullptr);
    EXPECT_EQ(notify.messages.size(), before);

    // A switch without a setting only changes its picture.
    CPanel1D2DInfo* plain = list->Item(3);
    plain->m_check = 1;
    plain->SetOn(true);
    EXPECT_EQ(plain->m_onState, 1);
}

TEST_F(SwitchPanel, SwitchesFollowTheirSettings) {
    CRecordingPainter painter;
    LoadAndDraw(painter);
    CSwitchPanelInfo* qr = list->Item(1);
    // 5 is neither 0 nor the on value 3, yet the switch shows on: it follows whether the value is
    // zero, not whether it matches its own on value.
    Item(wxT("QRCENA"))->SetValue(wxT("5"));
    EXPECT_EQ(qr->m_onState, 1);
    EXPECT_EQ(window.erasedRepaints, 1);
    // Values loaded from the device and restored defaults move the switch as well, not just edits.
    Item(wxT("QRCENA"))->LoadDeviceValue(wxT("0"));
    EXPECT_EQ(qr->m_onState, 0);
    Item(wxT("QRCENA"))->RestoreDefault();  // the default is 3
    EXPECT_EQ(qr->m_onState, 1);
    painter.drawn.clear();
    list->DrawAll(painter);
    EXPECT_EQ(painter.Find(wxT("on.png"))->rect, qr->m_switchRect);

    // A panel that goes first leaves the settings without a dangling switch.
    list.reset();
    EXPECT_EQ(Item(wxT("QRCENA"))->m_lamps[0], nullptr);
    // The write has to get through without touching the destroyed switch; there is nothing further
    // to compare.
    Item(wxT("QRCENA"))->SetValue(wxT("0"));
}

TEST_F(SwitchPanel, ItemsGoingFirstLeaveTheSwitchesAlone) {
    ASSERT_TRUE(Load(kPanel));
    // The reverse order of destruction: the settings go first, so the items must have let go of
    // them before SetOn and their own destructor run.
    object.description->Clear();
    list->Item(0)->SetOn(false);  // its setting is gone: only the picture changes
    list.reset();
}

TEST_F(SwitchPanel, PagesAreChosenByName) {
    ASSERT_TRUE(Load(kPanel));
    notify.messages.clear();
    EXPECT_TRUE(list->SelectByPageName(wxT("Aztec")));
    EXPECT_EQ(list->Selected(), list->Item(2));
    EXPECT_EQ(notify.messages, (std::vector<NavMessage>{{kMsgNavNodeChosen, list->Item(2), 0}}));
    // An unknown page name keeps the selection and sends no message, so the return value does not
    // tell whether a page was found.
    EXPECT_TRUE(list->SelectByPageName(wxT("Nowhere")));  // the caller stops looking either way
    EXPECT_EQ(list->Selected(), list->Item(2));
    EXPECT_EQ(notify.messages.size(), 1u);
    list->SelectItem(list->Item(1));
    EXPECT_EQ(notify.messages.back(), (NavMessage{kMsgNavNodeChosen, list->Item(1), 0}));
    // The count covers the whole test: the one plain repaint comes from SelectItem, none from
    // choosing by page name.
    EXPECT_EQ(window.repaints, 1);
}

TEST_F(SwitchPanel, TheGroupReachesTheSettingsOfTheItemsPages) {
    ASSERT_TRUE(Load(kPanel));
    CGroupNameXmlInfo* group = object.description->FindPage(wxT("Codes"))->m_groups[0];
    // Without its container the group holds no setting of its own.
    EXPECT_EQ(group->FindCommand(wxT("qrcena")), nullptr);
    // The group reaches the panel's settings through this container, and the flag beside it has to
    // be set too. The lookup then ignores case, as "qrcena" finds QRCENA.
    group->m_tabContainer = new CPanelContainer(list.get());
    group->m_hasTabContainer = true;

    EXPECT_EQ(group->FindCommand(wxT("qrcena")), Item(wxT("QRCENA")));
    std::map<wxString, CCmdNameXmlInfo*> commands;
    group->CollectCommands(commands);
    std::vector<wxString> names;
    for (const auto& [name, item] : commands) names.push_back(name);
    // C39MIN has no switch but sits on the Code39 page, so whole pages are collected. Two items
    // open that page, and the map keeps each name once.
    EXPECT_EQ(names, (std::vector<wxString>{wxT("AZTENA"), wxT("C39ENA"), wxT("C39MIN"), wxT("QRCENA")}));

    // Restoring the group's defaults restores every page of the panel, as pending changes.
    Item(wxT("AZTENA"))->SetValue(wxT("1"));
    group->RestoreDefaults();
    struct Expect { const wchar_t* name; const wchar_t* value; bool pending; } expected[] = {
        {L"C39ENA", L"0", true}, {L"C39MIN", L"1", true}, {L"QRCENA", L"3", true}, {L"AZTENA", L"0", false}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(wxString(e.name).utf8_string());
        EXPECT_EQ(Item(e.name)->m_currentValue, e.value);
        EXPECT_EQ(object.undo.Contains(Item(e.name)), e.pending);
    }
    // The switches follow the restored values: Code 39 goes to 0 and shows off, QR goes to 3 and
    // shows on.
    EXPECT_EQ(list->Item(0)->m_onState, 0);
    EXPECT_EQ(list->Item(1)->m_onState, 1);
    // The container ends itself here, and the pointer is cleared so that the group does not use it
    // again when the fixture is torn down.
    group->m_tabContainer->DestroyContainer();
    group->m_tabContainer = nullptr;
}
