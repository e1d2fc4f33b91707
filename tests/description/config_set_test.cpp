// The description files of the handheld scanner, as the program ships them.
#include "PagesTestSupport.h"

#include "common/TestEnvironment.h"
#include "description/CfgTitlePanelMntInfo.h"
#include "description/Panel1D2DMntInfo.h"
#include "description/TabNodeMntInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "description/TransCmdInfo.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

TEST(ConfigSet, DescriptionFilesAreWellFormed) {
    for (const char* name : {"pageinfo.xml", "pageinfo_smoke.xml", "Event.xml", "transCmd.xml", "HS100Config.xml",
                             "VZ470Config.xml", "OCR200Config.xml", "devicesinfo.xml", "maincfg.xml",
                             "maincfgScanning.xml", "maincfgPrefix.xml", "maincfgOutputSettings.xml", "maincfgOther.xml",
                             "maincfgImageSave.xml", "maincfgCommunication.xml", "maincfg1D.xml", "maincfg2D.xml", "GroupCfg.xml",
                             "text_cn.xml", "text_en.xml"}) {
        SCOPED_TRACE(name);
        // The files are read straight from the source tree, so this test needs no installed
        // configuration, unlike the others here that load files by bare name.
        std::string path = testenv::SourceDir() + "/Config/" + name;
        auto rc = platform::RunProcess("xmllint", {"--noout", path}, 30000);
        ASSERT_TRUE(rc.has_value());
        // xmllint exits with 0 only when the file parses. With --noout it prints no document, and
        // SCOPED_TRACE adds the file name to a failure.
        EXPECT_EQ(*rc, 0);
    }
}

TEST(ConfigSet, OfflineDescriptionFillsThePages) {
    // Installing comes first because the loads below give bare file names and find them in the
    // installed configuration.
    InstallRepositoryConfig();
    ASSERT_TRUE(CTransCmdInfo::Instance().Load());
    CTestCommandObject object;
    object.online = false;
    object.deviceType = wxT("ZEPH-HS100");
    ASSERT_TRUE(object.records.LoadFile(wxT("HS100Config.xml")));
    ASSERT_TRUE(object.events->Load(wxT("Event.xml")));
    // The page file is loaded last: its items take their values and ranges from the records, so
    // records filled afterwards would not reach them.
    ASSERT_TRUE(object.description->Load(wxT("pageinfo.xml")));
    CPageMntXmlInfo& d = *object.description;

    EXPECT_GE(d.GetAllCommands().size(), 140u);
    // Rows that need a device are left out without one.
    EXPECT_EQ(d.FindCommand(wxT("FOCPOS")), nullptr);
    EXPECT_EQ(d.FindCommand(wxT("SYSRBT")), nullptr);
    EXPECT_EQ(d.FindCommand(wxT("QRYFWV")), nullptr);
    for (const char* page : {"Scanning", "Beeper", "Interface", "Code1D", "Code2D", "DataFormat", "System",
                             "Code128", "QRCode", "DataMatrix"}) {
        SCOPED_TRACE(page);
        EXPECT_NE(d.FindPage(wxString::FromUTF8(page)), nullptr);
    }
    // One value column serves for both the current and the default value, because offline a
    // record's Default fills the two alike. The display is the label of the value, so BEPVOL 2
    // reads "High", while a plain number such as 1600 shows as itself.
    struct Expect { const wchar_t* name; const wchar_t* value; const wchar_t* display; int minimum, maximum; } expected[] = {
        {L"BEPVOL", L"2", L"High", 0, 2},
        {L"BEPFQ2", L"1600", L"1600", 20, 20000},
        {L"INTERF", L"0", L"USB keyboard", 0, 3},
        {L"USBPOL", L"1", L"1 ms", 1, 8},
        {L"C39MAX", L"48", L"48", 1, 80},
        {L"ILLBRT", L"80", L"80", 10, 100},
        {L"KBDLAY", L"0", L"US English", 0, 4},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(wxString(e.name).utf8_string());
        CCmdNameXmlInfo* item = d.FindCommand(e.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_currentValue, e.value);
        EXPECT_EQ(item->m_defaultValue, e.value);
        EXPECT_EQ(item->GetValueText(item->m_currentValue), e.display);
        EXPECT_EQ(item->m_minimum, e.minimum);
        EXPECT_EQ(item->m_maximum, e.maximum);
    }
    // Offline a length query answers with itself.
    CCmdNameXmlInfo* prefix = d.FindCommand(wxT("PFXTXT"));
    ASSERT_NE(prefix, nullptr);
    // The query name comes from the offline record's description, not from a device. With a device
    // attached the same query is answered with the real length.
    EXPECT_EQ(prefix->m_lengthQuery, wxT("PFXLEN"));
    EXPECT_EQ(object.lengths.GetReply(prefix->m_lengthQuery), std::optional<wxString>(wxT("PFXLEN")));
    // Values no offline row shows: the dropped rows' and the length query's.
    std::vector<wxString> outside;
    for (const auto& [name, value] : object.valueMap) outside.push_back(name);
    // The vectors are compared in order, so the expected names stand in the alphabetical order in
    // which the map hands them out. A shipped row that stops claiming its record shows up here as
    // an extra name.
    EXPECT_EQ(outside, (std::vector<wxString>{wxT("FOCPOS"), wxT("PFXLEN"), wxT("QRYFWV"), wxT("SYSRBT")}));

    // Events of the set work offline too.
    CCmdNameXmlInfo* leds = d.FindCommand(wxT("LEDGRD"));
    ASSERT_NE(leds, nullptr);
    // SetValue runs the events of the command itself: 0 hides the LEDDUR row and 1 brings it back,
    // with no separate call to apply them.
    leds->SetValue(wxT("0"));
    EXPECT_FALSE(d.FindCommand(wxT("LEDDUR"))->m_visible);
    leds->SetValue(wxT("1"));
    EXPECT_TRUE(d.FindCommand(wxT("LEDDUR"))->m_visible);
    // The instance is shared by the whole process and outlives the test, so it is emptied for
    // whichever test runs next.
    CTransCmdInfo::Instance().Clear();
}

TEST(ConfigSet, OfflineNavigationReachesTheShippedPages) {
    InstallRepositoryConfig();
    ASSERT_TRUE(CTransCmdInfo::Instance().Load());
    CTestCommandObject object;
    object.online = false;
    object.deviceType = wxT("ZEPH-HS100");
    ASSERT_TRUE(object.records.LoadFile(wxT("HS100Config.xml")));
    ASSERT_TRUE(object.description->Load(wxT("pageinfo.xml")));

    CCfgTitlePanelMntInfo column;
    // The owner has to be set before Load, which picks the nodes by what the owner holds: here no
    // device and the handheld's page file.
    column.m_owner = &object;
    ASSERT_TRUE(column.Load(wxT("maincfg.xml")));
    std::vector<wxString> keys;
    // Only the top level is collected. Children, such as the two below Symbologies, do not appear
    // among the keys.
    for (const auto& node : column.m_nodes) keys.push_back(node->m_key);
    // Without a device: no System node, no page of code switches, and the
    // quick scanning entry is an ordinary node; the fixed readers' and the OCR
    // reader's nodes find no page of theirs in the handheld's file.
    EXPECT_EQ(keys, (std::vector<wxString>{wxT("Scanning"), wxT("Beeper"), wxT("Interface"), wxT("Symbologies"),
                                           wxT("DataFormat"), wxT("DriverLicense"), wxT("Script"),
                                           wxT("CompareDefault"), wxT("CompareFile"), wxT("QuickScanning")}));
    // m_selected points at a node the column owns, so addresses are compared: after loading, the
    // first node is the selected one.
    EXPECT_EQ(column.m_selected, column.m_nodes[0].get());
    EXPECT_EQ(column.m_nodes[0]->m_icon0, wxT("nav_scanning0.png"));
    EXPECT_FALSE(column.m_nodes[2]->m_imageFlag);
    EXPECT_EQ(column.m_nodes[3]->m_children.size(), 2u);
    // Index 3 is Symbologies, which only groups its two children and has no page of its own to
    // show.
    EXPECT_FALSE(column.m_nodes[3]->HasPage());

    CTabNodeMntInfo strip;
    strip.m_pageOwner = &object;
    ASSERT_TRUE(strip.Load(wxT("maincfgPrefix.xml")));
    // A fatal check, because the next line indexes the third node.
    ASSERT_EQ(strip.m_nodes.size(), 3u);
    EXPECT_TRUE(strip.m_nodes[2]->IsFullLayout());

    // The counts match the 16 1-D and 9 2-D switches of the shipped enable lists, so a switch
    // added to one place has to be added to the other too.
    struct Panel { const char* file; size_t items; } panels[] = {{"maincfg1D.xml", 16}, {"maincfg2D.xml", 9}};
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.file);
        CPanel1D2DMntInfo panel;
        panel.m_owner = &object;
        ASSERT_TRUE(panel.Load(wxString::FromUTF8(p.file)));
        EXPECT_EQ(panel.Items().size(), p.items);
        EXPECT_EQ(panel.Header().m_check, 1);
        // Each row must have found its command in the page file. A caption whose command is not
        // there has no setting item, and the failure prints that caption.
        for (size_t i = 0; i < panel.Items().size(); ++i)
            EXPECT_NE(panel.Item(i)->SettingItem(), nullptr) << panel.Item(i)->m_caption.utf8_string();
    }
    CTransCmdInfo::Instance().Clear();
}
