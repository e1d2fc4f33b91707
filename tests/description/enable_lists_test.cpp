// The enable lists and the symbology table: the shipped files against the shipped
// pages and the simulator's code types, and the reading rules on small files.
#include "PagesTestSupport.h"

#include "common/TestEnvironment.h"
#include "description/1D2DCmdMnt.h"
#include "description/Symbologies.h"
#include "description/TransCmdInfo.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>

namespace {

// Reduces the items to their names and keeps the order, so that a comparison also checks the order
// in the file.
std::vector<wxString> Names(const std::vector<CCmdNameXmlInfo*>& list) {
    std::vector<wxString> names;
    for (const CCmdNameXmlInfo* item : list) names.push_back(item->m_commandName);
    return names;
}

// Builds a list file with one CommandName per entry. The root can be changed to test that a file
// with another root is refused.
std::string EnableList(const std::vector<std::string>& commands, const std::string& root = "Page") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">";
    for (const std::string& c : commands) xml += "<CommandName>" + c + "</CommandName>";
    return xml + "</" + root + ">";
}

}  // namespace

TEST(EnableLists, ShippedListsNameTheShippedSwitches) {
    InstallRepositoryConfig();
    ASSERT_TRUE(CTransCmdInfo::Instance().Load());
    CTestCommandObject object;
    // The lists are resolved against the pages as they load without a device, so every shipped
    // switch must have an offline row.
    object.online = false;
    object.deviceType = wxT("ZEPH-HS100");
    ASSERT_TRUE(object.records.LoadFile(wxT("HS100Config.xml")));
    ASSERT_TRUE(object.description->Load(wxT("pageinfo.xml")));

    C1D2DCmdMnt lists;
    ASSERT_TRUE(lists.Load(&object));
    EXPECT_EQ(lists.m_owner, &object);
    // The expected names are in file order, which the lists keep.
    EXPECT_EQ(Names(lists.m_1DList),
              (std::vector<wxString>{wxT("C12ENA"), wxT("C39ENA"), wxT("C93ENA"), wxT("CBRENA"), wxT("I25ENA"),
                                     wxT("E13ENA"), wxT("EA8ENA"), wxT("UPAENA"), wxT("UPEENA"), wxT("C11ENA"),
                                     wxT("MSIENA"), wxT("GDBENA"), wxT("GDLENA"), wxT("GDEENA"), wxT("S25ENA"),
                                     wxT("M25ENA")}));
    EXPECT_EQ(Names(lists.m_2DList),
              (std::vector<wxString>{wxT("QRCENA"), wxT("MQRENA"), wxT("DMXENA"), wxT("PDFENA"), wxT("MPDENA"),
                                     wxT("AZTENA"), wxT("HXCENA"), wxT("DOTENA"), wxT("MXCENA")}));
    // The lists point at the page description's own items and hold no copies. Loading the
    // description again therefore calls for loading the lists again.
    for (CCmdNameXmlInfo* item : lists.m_1DList) EXPECT_EQ(item, object.description->FindCommand(item->m_commandName));

    // Loading again (the page description was loaded again) does not add twice.
    ASSERT_TRUE(lists.Load(&object));
    EXPECT_EQ(lists.m_1DList.size(), 16u);
    EXPECT_EQ(lists.m_2DList.size(), 9u);
    CTransCmdInfo::Instance().Clear();
}

TEST(EnableLists, ReadingRules) {
    testenv::InstallProgramFiles(false);
    CTestCommandObject object;
    // The records come before the page because a row is filled from its record. Only these three
    // commands exist, so ZZZENA below can be found nowhere.
    for (const wchar_t* name : {L"AAAENA", L"BBBENA", L"CCCENA"}) AddRecord(object, name, wxT("1"), wxT("1"), wxT("0-1"));
    ASSERT_TRUE(LoadPage(object, {CommandXml("AAAENA", "COMBOX"), CommandXml("BBBENA", "COMBOX"),
                                  CommandXml("CCCENA", "COMBOX")}));
    struct Case {
        const char* what;
        std::string oneD, twoD;  // file content; empty: no file
        // The result speaks for the 2-D file alone: true when its root is right and has at least
        // one child, even one that is skipped. The 1-D list may therefore be filled while the
        // result is false, or be empty while it is true.
        bool result;
        std::vector<wxString> expect1D, expect2D;
    } cases[] = {
        {"a command the pages lack is left out, the others keep file order",
         EnableList({"CCCENA", "ZZZENA", "AAAENA"}), EnableList({"BBBENA"}), true,
         {wxT("CCCENA"), wxT("AAAENA")}, {wxT("BBBENA")}},
        {"children of other names are skipped but count as children",
         EnableList({"AAAENA"}), "<Page><Other>BBBENA</Other></Page>", true, {wxT("AAAENA")}, {}},
        {"an empty 2-D list reads as not read", EnableList({"AAAENA"}), "<Page/>", false, {wxT("AAAENA")}, {}},
        {"another root", EnableList({"AAAENA"}, "Pages"), EnableList({"BBBENA"}, "Pages"), false, {}, {}},
        {"the result is the 2-D file's", "", EnableList({"BBBENA"}), true, {}, {wxT("BBBENA")}},
        {"missing 2-D file", EnableList({"BBBENA"}), "", false, {wxT("BBBENA")}, {}},
        {"malformed files", "<Page><CommandName>AAAENA</Page>", "<Page", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = testenv::ProgramDir() + "/Config/";
        // An empty string in a case means no file, so whatever the previous case wrote has to go
        // first. The return value is ignored, as there may be nothing to remove.
        std::remove((dir + "MulCfg1D.xml").c_str());
        std::remove((dir + "MulCfg2D.xml").c_str());
        if (!c.oneD.empty()) WriteConfigFile("MulCfg1D.xml", c.oneD);
        if (!c.twoD.empty()) WriteConfigFile("MulCfg2D.xml", c.twoD);
        C1D2DCmdMnt lists;
        // Left over from a previous load: emptied by the next.
        lists.m_1DList.push_back(object.description->FindCommand(wxT("CCCENA")));
        lists.m_2DList.push_back(object.description->FindCommand(wxT("CCCENA")));
        // Both lists enter with CCCENA in them. The cases that expect empty lists show that they
        // are emptied even when a file is missing or malformed.
        EXPECT_EQ(lists.Load(&object), c.result);
        EXPECT_EQ(Names(lists.m_1DList), c.expect1D);
        EXPECT_EQ(Names(lists.m_2DList), c.expect2D);
    }
}

TEST(Symbologies, ShippedTableNamesTheSimulatorsCodeTypes) {
    InstallRepositoryConfig();
    CSymbologies table;
    ASSERT_TRUE(table.Load());
    // What the scanner simulator reports in its decode results.
    const int sent = sim::SimBarcode().symbology;
    // "Unknown" is the name given for any number the table lacks, so this proves that an entry
    // exists.
    EXPECT_NE(table.GetName(sent), wxT("Unknown"));
    EXPECT_FALSE(table.IsTypeTwo(sent));
    EXPECT_GE(table.Names().size(), 25u);
    // Every 2-D code type of the enable list has a 2-D entry.
    int twoD = 0;
    for (const auto& [number, name] : table.Names()) {
        EXPECT_FALSE(name.empty()) << number;
        // Adds 1 for each entry of kind 2, since the bool converts to 0 or 1.
        twoD += table.IsTypeTwo(number);
    }
    // The same count as the 2-D enable list loaded from the shipped files; the two have to grow
    // together.
    EXPECT_EQ(twoD, 9);
}

TEST(Symbologies, ReadingRules) {
    testenv::InstallProgramFiles(false);
    // The expected answers for one number. Asking for a number the table lacks is allowed and
    // gives "Unknown" and false.
    struct Lookup { int number; const char* name; bool two; };
    struct Case {
        const char* what;
        std::string content;  // empty: no file
        // True means that the root was right and had a child, not that entries were found: a root
        // holding only Other loads with an empty table, while a root without children fails.
        bool result;
        std::vector<Lookup> lookups;
        // The number of distinct code numbers. In the number 0 case the missing value and "x" both
        // become 0, so two nodes make one entry and the first name, Blank, stays.
        size_t count;
    } cases[] = {
        {"the first entry of a number wins, name and kind (a later kind fills a missing one)",
         "<setting><Symbologies><node value=\"5\" name=\"First\" type=\"2\"/><node value=\"5\" name=\"Second\" type=\"1\"/>"
         "<node value=\"6\" name=\"Six\"/><node value=\"6\" name=\"Again\" type=\"2\"/></Symbologies></setting>",
         true, {{5, "First", true}, {6, "Six", true}, {7, "Unknown", false}}, 2},
        {"a node without type has a name but no kind",
         "<setting><Symbologies><node value=\"3\" name=\"Three\"/></Symbologies></setting>", true,
         {{3, "Three", false}}, 1},
        {"an empty or non-numeric value is number 0; other children skipped",
         "<setting><Symbologies><node name=\"Blank\" type=\"2\"/><node value=\"x\" name=\"Letter\"/>"
         "<code value=\"9\" name=\"Nine\"/></Symbologies></setting>",
         true, {{0, "Blank", true}, {9, "Unknown", false}}, 1},
        {"only the first Symbologies element, found after other children",
         "<setting><Other/><Symbologies><node value=\"1\" name=\"One\"/></Symbologies>"
         "<Symbologies><node value=\"2\" name=\"Two\"/></Symbologies></setting>",
         true, {{1, "One", false}, {2, "Unknown", false}}, 1},
        {"a root without Symbologies child", "<setting><Other/></setting>", true, {{1, "Unknown", false}}, 0},
        {"a root without children", "<setting/>", false, {}, 0},
        {"another root", "<Symbologies><node value=\"1\" name=\"One\"/></Symbologies>", false, {{1, "Unknown", false}}, 0},
        {"malformed", "<setting><Symbologies><node value=\"1\"", false, {}, 0},
        {"missing", "", false, {{0, "Unknown", false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed before each case, or the case for a missing file would read the one written by
        // the case before it.
        std::remove((testenv::ProgramDir() + "/Config/Symbologies.xml").c_str());
        if (!c.content.empty()) WriteConfigFile("Symbologies.xml", c.content);
        CSymbologies table;
        EXPECT_EQ(table.Load(), c.result);
        EXPECT_EQ(table.Names().size(), c.count);
        // The lookups run after failed loads as well, where the table must answer as an empty one.
        for (const Lookup& l : c.lookups) {
            EXPECT_EQ(table.GetName(l.number), wxString::FromUTF8(l.name)) << l.number;
            EXPECT_EQ(table.IsTypeTwo(l.number), l.two) << l.number;
        }
    }
}

TEST(Symbologies, LoadingAgainReplacesTheTable) {
    testenv::InstallProgramFiles(false);
    WriteConfigFile("Symbologies.xml", "<setting><Symbologies><node value=\"4\" name=\"Four\" type=\"2\"/></Symbologies></setting>");
    CSymbologies table;
    ASSERT_TRUE(table.Load());
    // The same number with another name and no type tells replacing from merging. Within one file
    // the first entry wins, so a merge would keep "Four" and its kind 2.
    WriteConfigFile("Symbologies.xml", "<setting><Symbologies><node value=\"4\" name=\"Vier\"/></Symbologies></setting>");
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(table.GetName(4), wxT("Vier"));
    // The second file gives no type, so the kind from the first load must not survive.
    EXPECT_FALSE(table.IsTypeTwo(4));
}
