/*
 * Checks how a page description is built from XML and how assembly groups split one device value
 * into parts. A load matches the file's commands against the device records of the command object:
 * commands with a record become items, and groups and pages left without any are dropped. Device
 * values that no item claims go to the value map. For an assembly, the owner's range must be
 * applied before its parts are loaded, because that step decides which parts exist and how often
 * they repeat. After that, an edit of a part is composed back into the owner's value.
 */
#include "PagesTestSupport.h"

#include "description/NumberNameXmlInfo.h"
#include "description/TabPageNodeXmlInfo.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace {

// Supplies the five commands the device is taken to know. A command the tests write into a page
// without a record, such as NOSUCH, gets no item.
struct PageFixture : testing::Test {
    CTestCommandObject object;
    void SetUp() override {
        for (const wxChar* name : {wxT("BEPVOL"), wxT("BEPDUR"), wxT("C39ENA"), wxT("C39MIN"), wxT("QRCENA")})
            AddRecord(object, name, wxT("1"), wxT("1"), wxT("0-9"));
    }
    // Puts the XML declaration before the body, so even an empty body gives a file with some
    // content but no root element. Repeated calls overwrite the same file unless a name is given.
    bool Load(const std::string& body, const std::string& file = "pages_case.xml") {
        WriteConfigFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
        return object.description->Load(wxString::FromUTF8(file));
    }
};

}  // namespace

// One file holds the cases that compete for a name: a command repeated in other case, two pages
// called Beeper, and tab pages nested in a page. NOSUCH has no record and is used to empty a
// group, a page and a tab page.
TEST_F(PageFixture, PagesGroupsAndTabPagesAreFoundByName) {
    ASSERT_TRUE(Load(R"(<Pages>
  <Page><Value>Beeper</Value>
    <GroupName><Value>B</Value><langID>ID_B</langID>)" + CommandXml("BEPVOL", "COMBOBOX") + CommandXml("bepvol", "COMBOBOX") + R"(</GroupName>
    <GroupName><Value>Gone</Value>)" + CommandXml("NOSUCH", "EDIT") + R"(</GroupName>
  </Page>
  <Page><Value>Empty</Value><GroupName><Value>X</Value>)" + CommandXml("NOSUCH", "EDIT") + R"(</GroupName></Page>
  <Page><Value>Beeper</Value><GroupName><Value>Second</Value>)" + CommandXml("BEPDUR", "RANGEEDIT") + R"(</GroupName></Page>
  <Page><Value>Codes</Value>
    <TabGroupName><Value>Tabs</Value>
      <Page check="1" CommandName="C39ENA"><Value>Code39</Value><GroupName><Value>C</Value>)" + CommandXml("C39ENA", "RADIO") + CommandXml("C39MIN", "RANGEEDIT") + R"(</GroupName></Page>
      <Page check="0"><Value>QR</Value><GroupName><Value>Q</Value>)" + CommandXml("QRCENA", "RADIO") + R"(</GroupName></Page>
      <Page><Value>Nothing</Value><GroupName><Value>N</Value>)" + CommandXml("NOSUCH", "EDIT") + R"(</GroupName></Page>
    </TabGroupName>
  </Page>
</Pages>)"));
    CPageMntXmlInfo& d = *object.description;
    EXPECT_EQ(d.FindPage(wxT("Empty")), nullptr);  // all its groups failed
    CPageXmlInfo* beeper = d.FindPage(wxT("Beeper"));
    ASSERT_NE(beeper, nullptr);
    // The size also shows that the group Gone was dropped from the page, as its only command has
    // no record.
    ASSERT_EQ(beeper->m_groups.size(), 1u);        // the first of two pages of the name
    EXPECT_EQ(beeper->m_groups[0]->m_name, wxT("B"));
    EXPECT_EQ(beeper->m_groups[0]->m_captionKey, wxT("ID_B"));
    EXPECT_EQ(beeper->m_groups[0]->m_items.size(), 1u);  // "bepvol" repeats BEPVOL without case
    // The second "Beeper" page is kept (and freed) but not found: its command is not in the map.
    EXPECT_EQ(d.FindCommand(wxT("BEPDUR")), nullptr);

    // A page inside a TabGroupName is found by name from the description, just like a page at the
    // top level.
    CPageXmlInfo* code39 = d.FindPage(wxT("Code39"));
    ASSERT_NE(code39, nullptr);
    EXPECT_TRUE(code39->m_check);
    EXPECT_EQ(code39->m_commandName, wxT("C39ENA"));
    EXPECT_FALSE(d.FindPage(wxT("QR"))->m_check);
    // The rule for pages without items holds for tab pages too.
    EXPECT_EQ(d.FindPage(wxT("Nothing")), nullptr);
    EXPECT_TRUE(d.FindPage(wxT("Codes"))->IsEmpty());  // a TabGroupName holds no item itself

    // The description finds commands of tab pages with exact case; groups ignore case.
    EXPECT_NE(d.FindCommand(wxT("C39MIN")), nullptr);
    EXPECT_EQ(d.FindCommand(wxT("c39min")), nullptr);
    EXPECT_NE(beeper->m_groups[0]->FindCommand(wxT("bepVOL")), nullptr);
    // BEPVOL, C39ENA, C39MIN and QRCENA. The repeated bepvol and the second Beeper page's BEPDUR
    // are not counted.
    EXPECT_EQ(d.GetAllCommands().size(), 4u);
    // Both ways lead to the same object, so a tab page has one instance and no copy.
    EXPECT_EQ(d.FindPage(wxT("Codes"))->FindTabPage(wxT("QR")), d.FindPage(wxT("QR")));

    // A navigation node resolves its page by name; an empty page does not count.
    auto node = [&](const char* xml) {
        wxXmlDocument doc;
        wxStringInputStream in(wxString::FromUTF8(xml));
        EXPECT_TRUE(doc.Load(in));
        CTabPageNodeXmlInfo n(&object);
        bool read = n.Read(doc.GetRoot());
        return std::make_pair(read, n.FindTabPage(wxT("QR")));
    };
    EXPECT_TRUE(node("<Page name=\"Beeper\"/>").first);
    // Codes holds no item itself, so reading the node fails, yet its tab page QR can still be
    // found through it.
    EXPECT_EQ(node("<Page name=\"Codes\"/>"), std::make_pair(false, d.FindPage(wxT("QR"))));
    EXPECT_FALSE(node("<Page name=\"Missing\"/>").first);
    EXPECT_FALSE(node("<Page/>").first);
    EXPECT_FALSE(node("<Tab name=\"Beeper\"/>").first);
}

// When device values are left without a row, the map is filled anew: the old entry goes, and the
// unclaimed QRYPDN comes in with its value.
TEST_F(PageFixture, UnclaimedDeviceValuesGoToTheValueMap) {
    object.valueMap[wxT("OLDVAL")] = wxT("9");
    AddRecord(object, wxT("QRYPDN"), wxT("HS-2400"), wxT(""), wxT(""));
    ASSERT_TRUE(Load("<Pages><Page><Value>P</Value><GroupName>" + CommandXml("BEPVOL", "COMBOBOX") +
                     "</GroupName></Page></Pages>"));
    EXPECT_EQ(object.valueMap.count(wxT("OLDVAL")), 0u);
    EXPECT_EQ(object.valueMap[wxT("QRYPDN")], wxT("HS-2400"));
    // BEPVOL has a row on the page, which claims its value, so it must not turn up in the map as
    // well.
    EXPECT_EQ(object.valueMap.count(wxT("BEPVOL")), 0u);

    // With nothing left unclaimed the map keeps what it had.
    CTestCommandObject second;
    AddRecord(second, wxT("BEPVOL"), wxT("1"), wxT("1"), wxT(""));
    second.valueMap[wxT("OLDVAL")] = wxT("9");
    ASSERT_TRUE(LoadPage(second, {CommandXml("BEPVOL", "COMBOBOX")}));
    EXPECT_EQ(second.valueMap[wxT("OLDVAL")], wxT("9"));
}

// Two levels of damage: a file that cannot be used fails as a whole and leaves the earlier
// description in place, while a bad element inside a good file only loses itself.
TEST_F(PageFixture, MalformedFilesFailOrLoseOnlyTheBadElement) {
    ASSERT_TRUE(Load("<Pages><Page><Value>Keep</Value><GroupName>" + CommandXml("BEPVOL", "COMBOBOX") +
                     "</GroupName></Page></Pages>", "good.xml"));
    struct Case { const char* what; std::string body; } failing[] = {
        {"wrong root", "<Link><Page/></Link>"},
        {"torn document", "<Pages><Page><Value>P</Value><GroupName>"},
        {"not XML", "Pages: none"},
        {"empty file", ""},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.what);
        // Written under the default name, so good.xml stays as it was for the name checks below.
        EXPECT_FALSE(Load(c.body));
        EXPECT_NE(object.description->FindPage(wxT("Keep")), nullptr);  // the old description stays
    }
    // The description takes bare file names only. A folder in either direction, an absolute path,
    // a backslash, the parent folder alone and an empty name are refused, whatever the file would
    // contain.
    const char* names[] = {"../Config/good.xml", "/tmp/good.xml", "sub/good.xml", "..", "", "good.xml\\x"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(object.description->Load(wxString::FromUTF8(name)));
    }

    // Unknown keywords, elements and attributes are dropped; missing texts read as empty.
    ASSERT_TRUE(Load(R"(<Pages>
  <Stranger/>
  <Page><Value>P</Value>
    <Unknown><Command><CommandName>BEPDUR</CommandName></Command></Unknown>
    <GroupName>
      <Command><ControlType>EDIT</ControlType></Command>
      <Command><CommandName/><ControlType/></Command>
      <Command><CommandName>BEPVOL</CommandName><ControlType>NO_SUCH_KEYWORD</ControlType><Bogus x="1"/></Command>
      <Command><CommandName>C39ENA</CommandName><ControlType>RADIO</ControlType><SettingsList/><Reboot/><GroupName/></Command>
      <Number/>
    </GroupName>
    <TabGroupName><Page/></TabGroupName>
  </Page>
  <Page/>
</Pages>)"));
    CPageXmlInfo* page = object.description->FindPage(wxT("P"));
    ASSERT_NE(page, nullptr);
    // The TabGroupName gives no second group, since its only page is empty.
    ASSERT_EQ(page->m_groups.size(), 1u);
    std::vector<wxString> names2;
    for (auto* item : page->m_groups[0]->m_items) names2.push_back(item->m_commandName);
    // BEPVOL stays although its control keyword is unknown: the item depends on the device record,
    // not on the keyword. The commands without a name are dropped.
    EXPECT_EQ(names2, (std::vector<wxString>{wxT("BEPVOL"), wxT("C39ENA")}));
    // An empty GroupName inside a command makes no nested group, so callers have to expect null
    // here.
    EXPECT_EQ(object.description->FindCommand(wxT("C39ENA"))->m_nestedGroup, nullptr);
}

// The bounds are the first and last number of the list the range expands to, so "2|3|9" gives 2
// and 9. Text without numbers gives 0 and 0, and SetRange still reports success.
TEST(NumberName, RangeBoundsComeFromTheExpandedList) {
    struct Case { const char* range; int lower, upper; } cases[] = {
        {"1-4", 1, 4}, {"2|3|9", 2, 9}, {"x", 0, 0}, {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        CNumberNameXmlInfo number;
        EXPECT_TRUE(number.SetRange(wxString::FromUTF8(c.range)));
        EXPECT_EQ(number.m_lower, c.lower);
        EXPECT_EQ(number.m_upper, c.upper);
    }
}

// In the owner's range each part's range stands before its tag: "1-4N0-9AA0-99CC" reads as N 1-4,
// AA 0-9 and CC 0-99. BB is not mentioned and loses its place in the group.
TEST(AssemblyGroup, RangeDropsUnnamedPartsAndRepeatsTheRest) {
    CTestCommandObject object;
    AddRecord(object, wxT("MULPRE"), wxT(""), wxT(""), wxT("1-4N0-9AA0-99CC"));
    ASSERT_TRUE(LoadPage(object, {CommandXml("MULPRE", "ASSEMBLY",
        "<GroupName><Value>Parts</Value><Number><CommandName>N</CommandName><Split>,</Split></Number>" +
        CommandXml("AA", "RANGEEDIT") + CommandXml("BB", "RANGEEDIT") + CommandXml("CC", "RANGEEDIT") + "</GroupName>")}));
    CCmdNameXmlInfo* owner = object.description->FindCommand(wxT("MULPRE"));
    ASSERT_NE(owner, nullptr);
    CGroupNameXmlInfo* parts = owner->m_nestedGroup;
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->m_number->m_split, wxT(","));
    // This call changes the group itself: it removes parts, sets ranges and adds copies. Pointers
    // to the parts are therefore taken only afterwards.
    ASSERT_TRUE(parts->ApplyAssemblyRange(owner->m_range));
    EXPECT_EQ(parts->m_itemsPerRepetition, 2);
    EXPECT_EQ(parts->m_number->m_lower, 1);
    EXPECT_EQ(parts->m_number->m_upper, 4);
    // The two parts once, then three more times as copies.
    ASSERT_EQ(parts->m_items.size(), 8u);
    std::vector<wxString> names;
    for (auto* item : parts->m_items) names.push_back(item->m_commandName + wxT(":") + item->m_range);
    EXPECT_EQ(names[0], wxT("AA:0-9"));
    EXPECT_EQ(names[1], wxT("CC:0-99"));
    EXPECT_EQ(names[7], wxT("CC:0-99"));

    // Setting a part composes the owner's value from every part and copy.
    parts->m_items[0]->SetValue(wxT("5"));
    // Index 3 is the CC of the second repetition, since each repetition takes two places.
    parts->m_items[3]->SetValue(wxT("7"));
    // Each part writes its tag followed by its value. Parts without a value still write their tag,
    // which keeps the repetitions countable.
    EXPECT_EQ(owner->m_currentValue, wxT("AA5CCAACC7AACCAACC"));
    // The device knows only the owner's command, so the edit is recorded there and not on the
    // part.
    EXPECT_TRUE(object.undo.Contains(owner));
    EXPECT_FALSE(object.undo.Contains(parts->m_items[0]));

    // A range without the number's tag leaves the group as it is.
    EXPECT_FALSE(parts->ApplyAssemblyRange(wxT("0-9AA")));
    EXPECT_EQ(parts->m_items.size(), 8u);
}

// In a value the tag stands before its text, the other way round than in a range: "TMO3000DLY500"
// gives TMO 3000 and DLY 500, while "0-30000TMO" gives TMO its limits.
TEST(AssemblyGroup, PartsTakeTheirValuesAndRangesFromTheOwner) {
    CTestCommandObject object;
    AddRecord(object, wxT("TRGTMG"), wxT("TMO3000DLY500"), wxT("TMO1000DLY0"), wxT("0-30000TMO0-5000DLY"));
    AddRecord(object, wxT("MULPRE"), wxT("AA1CC2AA3CC4"), wxT(""), wxT("1-2N0-9AA0-99CC"));
    ASSERT_TRUE(LoadPage(object, {
        CommandXml("TRGTMG", "ASSEMBLY", "<GroupName><Value>P</Value>" + CommandXml("TMO", "RANGEEDIT") +
                                             CommandXml("DLY", "RANGEEDIT") + "</GroupName>"),
        CommandXml("MULPRE", "ASSEMBLY", "<GroupName><Value>Q</Value><Number><CommandName>N</CommandName></Number>" +
                                             CommandXml("AA", "RANGEEDIT") + CommandXml("CC", "RANGEEDIT") + "</GroupName>")}));
    CCmdNameXmlInfo* owner = object.description->FindCommand(wxT("TRGTMG"));
    CGroupNameXmlInfo* parts = owner->m_nestedGroup;
    // The order matters: the range settles which parts there are, and only then can the owner's
    // values be shared out among them.
    ASSERT_TRUE(parts->ApplyAssemblyRange(owner->m_range));
    parts->LoadAssemblyParts();
    struct Expect { const wchar_t* current; const wchar_t* def; int minimum, maximum; } expected[] = {
        {L"3000", L"1000", 0, 30000}, {L"500", L"0", 0, 5000}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(parts->m_items[i]->m_currentValue, expected[i].current);
        // The device value of a part comes from the owner's too, so a part can tell whether it has
        // been edited.
        EXPECT_EQ(parts->m_items[i]->m_deviceValue, expected[i].current);
        EXPECT_EQ(parts->m_items[i]->m_defaultValue, expected[i].def);
        EXPECT_EQ(parts->m_items[i]->m_minimum, expected[i].minimum);
        EXPECT_EQ(parts->m_items[i]->m_maximum, expected[i].maximum);
    }
    // Editing one part keeps the other's value.
    parts->m_items[1]->SetValue(wxT("800"));
    EXPECT_EQ(owner->m_currentValue, wxT("TMO3000DLY800"));
    // Putting the old number back composes the owner's device value again, so its entry in the
    // undo list disappears.
    parts->m_items[1]->SetValue(wxT("500"));
    EXPECT_FALSE(object.undo.Contains(owner));

    // Repeated parts take the repeated values in order.
    CCmdNameXmlInfo* multi = object.description->FindCommand(wxT("MULPRE"));
    CGroupNameXmlInfo* repeated = multi->m_nestedGroup;
    ASSERT_TRUE(repeated->ApplyAssemblyRange(multi->m_range));
    repeated->LoadAssemblyParts();
    // Range 1-2 for N gives two repetitions of AA and CC.
    ASSERT_EQ(repeated->m_items.size(), 4u);
    std::vector<wxString> values;
    for (CCmdNameXmlInfo* part : repeated->m_items) values.push_back(part->m_currentValue);
    // The second AA takes the second AA value and not the first again, so the copies have to be
    // filled in the order they stand.
    EXPECT_EQ(values, (std::vector<wxString>{wxT("1"), wxT("2"), wxT("3"), wxT("4")}));
}

// The Default row of an assembly's parts puts the parts' defaults into the owner's
// value, which is what the save writes; the parts themselves are no device
// commands and are never recorded.
TEST(AssemblyGroup, DefaultRowRestoresThePartsIntoTheOwnersValue) {
    CTestCommandObject object;
    // END has neither a range nor a value, just its tag at the end. The composed value still has
    // to carry it.
    AddRecord(object, wxT("NETKAL"), wxT("IDL60CNT3END"), wxT("IDL30CNT5END"), wxT("1-3600IDL1-10CNTEND"));
    ASSERT_TRUE(LoadPage(object, {CommandXml("NETKAL", "ASSEMBLY",
                                             "<GroupName><Value>P</Value>" + CommandXml("IDL", "RANGEEDIT") +
                                                 CommandXml("CNT", "RANGEEDIT") + CommandXml("END", "DEFCMD") +
                                                 "</GroupName>")}));
    CCmdNameXmlInfo* owner = object.description->FindCommand(wxT("NETKAL"));
    ASSERT_NE(owner, nullptr);
    CGroupNameXmlInfo* parts = owner->m_nestedGroup;
    ASSERT_NE(parts, nullptr);
    ASSERT_TRUE(parts->ApplyAssemblyRange(owner->m_range));
    // END is kept although no range stands before its tag. Being named in the owner's range is
    // enough.
    ASSERT_EQ(parts->m_items.size(), 3u);
    parts->LoadAssemblyParts();
    // Moves the owner away from both its device value and its default, so the restore below has
    // something to change.
    parts->m_items[0]->SetValue(wxT("90"));
    EXPECT_EQ(owner->m_currentValue, wxT("IDL90CNT3END"));

    parts->RestoreDefaults();
    EXPECT_EQ(parts->m_items[0]->m_currentValue, wxT("30"));
    EXPECT_EQ(parts->m_items[1]->m_currentValue, wxT("5"));
    EXPECT_EQ(owner->m_currentValue, wxT("IDL30CNT5END"));
    // The default differs from the device value (30 and 5 against 60 and 3), so the restored owner
    // still counts as a change to be saved.
    EXPECT_TRUE(object.undo.Contains(owner));
    for (CCmdNameXmlInfo* part : parts->m_items) EXPECT_FALSE(object.undo.Contains(part));
}

// A page whose only group is a TabGroupNameEx counts as filled when one of the tab pages below it
// holds an item, although the group itself has none.
TEST_F(PageFixture, NavigationTabGroupsAreEmptyOnlyWhenAllTheirPagesAre) {
    ASSERT_TRUE(Load(R"(<Pages>
  <Page><Value>Nav</Value><TabGroupNameEx><Value>maincfg1D.xml</Value>
    <Page check="1"><Value>NavCode39</Value><GroupName>)" + CommandXml("C39ENA", "RADIO") + R"(</GroupName></Page>
  </TabGroupNameEx></Page>
</Pages>)"));
    CPageXmlInfo* nav = object.description->FindPage(wxT("Nav"));
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(nav->IsEmpty());
    // The file says check="1", but for this kind of group the attribute is not read.
    EXPECT_FALSE(object.description->FindPage(wxT("NavCode39"))->m_check);  // no attributes here
    EXPECT_EQ(nav->m_groups[0]->m_name, wxT("maincfg1D.xml"));
    // The rows of a tab page are not the navigation group's own.
    EXPECT_EQ(nav->m_groups[0]->FindCommand(wxT("C39ENA")), nullptr);
    // Having items is not yet having something to show. Until the container exists, the page
    // reports no shown rows.
    EXPECT_TRUE(nav->HasShownRows() == false);
    nav->m_groups[0]->m_hasTabContainerEx = true;  // the window layer made its container
    EXPECT_TRUE(nav->HasShownRows());
}
