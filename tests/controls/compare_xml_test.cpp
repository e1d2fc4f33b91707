// The comparison of the settings with a saved settings file, without windows.
#include "controls/model/CompareXmlModel.h"

#include "PagesTestSupport.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

wxString Fixture(const char* name) { return wxString::FromUTF8(testenv::FixturePath(std::string("compare/") + name)); }

struct CompareXml : testing::Test {
    CTestCommandObject object;

    void SetUp() override {
        AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("2"), wxT("0-2"));
        AddRecord(object, wxT("BEPLVL"), wxT("0"), wxT(""), wxT("0-2"));
        AddRecord(object, wxT("LEDONN"), wxT("1"), wxT("1"), wxT("0-1"));
        AddRecord(object, wxT("WIFPWD"), wxT("secret"), wxT(""), wxT(""));
        AddRecord(object, wxT("SYSRBT"), wxT("0"), wxT("0"), wxT("0-1"));
        AddRecord(object, wxT("CMPXML"), wxT(""), wxT(""), wxT(""));
        ASSERT_TRUE(LoadPage(object, {
            CommandXml("BEPVOL", "COMBOBOX", "<FriendlyText>Volume</FriendlyText><SettingsList>0:Low|1:Medium|2:High</SettingsList>"),
            CommandXml("BEPLVL", "EDIT"),
            CommandXml("LEDONN", "COMBOBOX", "<SettingsList>0:Off|1:On</SettingsList>"),
            CommandXml("WIFPWD", "EDIT"),
            CommandXml("SYSRBT", "BUTTON"),
            CommandXml("CMPXML", "COMPAREXML"),
        }));
    }
    CCmdNameXmlInfo* Item(const wchar_t* name) { return object.description->FindCommand(name); }
    static std::vector<wxString> Commands(const std::vector<CompareRow>& rows) {
        std::vector<wxString> names;
        for (const CompareRow& r : rows) names.push_back(r.item->m_commandName);
        return names;
    }
};

}  // namespace

TEST_F(CompareXml, ReadsOnlySettingsFiles) {
    CompareFileValues values;
    ASSERT_TRUE(LoadCompareFile(Fixture("settings_root_tamble.xml"), values));
    // The first of a duplicate command counts; unnamed commands and other elements are skipped.
    const CompareFileValues expected = {
        {wxT("BEPVOL"), wxT("0")}, {wxT("LEDONN"), wxT("1")}, {wxT("NOSUCH"), wxT("1")}, {wxT("WIFPWD"), wxT("secret")}};
    EXPECT_EQ(values, expected);

    // A refused file leaves the values as they were.
    EXPECT_FALSE(LoadCompareFile(Fixture("settings_root_other.xml"), values));
    EXPECT_FALSE(LoadCompareFile(Fixture("no_such_file.xml"), values));
    EXPECT_FALSE(LoadCompareFile(wxString::FromUTF8(testenv::FixturePath("scripts/script_utf8.js")), values));
    EXPECT_EQ(values, expected);

    ASSERT_TRUE(LoadCompareFile(Fixture("settings_root_tambel.xml"), values));
    EXPECT_EQ(values, (CompareFileValues{{wxT("BEPLVL"), wxT("")}}));
}

TEST_F(CompareXml, RowsFollowTheFiltersInDescendingOrder) {
    CCmdNameXmlInfo* bound = Item(L"CMPXML");
    CompareFileValues values;
    ASSERT_TRUE(LoadCompareFile(Fixture("settings_root_tamble.xml"), values));
    EXPECT_TRUE(BuildCompareXmlRows(bound, values, false, false).empty());
    // Missing from the file (BEPLVL) counts as differing; actions are never listed.
    EXPECT_EQ(Commands(BuildCompareXmlRows(bound, values, true, false)),
              (std::vector<wxString>{wxT("BEPVOL"), wxT("BEPLVL")}));
    EXPECT_EQ(Commands(BuildCompareXmlRows(bound, values, false, true)),
              (std::vector<wxString>{wxT("WIFPWD"), wxT("LEDONN")}));
    const std::vector<CompareRow> all = BuildCompareXmlRows(bound, values, true, true);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].currentText, wxT("******"));
    EXPECT_EQ(all[0].defaultText, wxT("******"));
    EXPECT_FALSE(all[0].differs);
    EXPECT_EQ(all[2].command, wxT("Volume(BEPVOL)"));
    EXPECT_EQ(all[2].defaultText, wxT("Low"));
    EXPECT_EQ(all[2].currentText, wxT("Medium"));
    EXPECT_TRUE(all[3].defaultText.empty());
    EXPECT_TRUE(all[3].differs);
}

TEST_F(CompareXml, CloneTakesOnlyDifferingFileValues) {
    CompareFileValues values;
    ASSERT_TRUE(LoadCompareFile(Fixture("settings_root_tamble.xml"), values));
    // LEDONN matches, BEPLVL is not in the file: neither changes.
    EXPECT_EQ(CloneFileValues({Item(L"LEDONN"), Item(L"BEPLVL"), Item(L"BEPVOL")}, values), 1);
    EXPECT_EQ(Item(L"BEPVOL")->m_currentValue, wxT("0"));
    EXPECT_EQ(object.undo.GetCount(), 1u);
    EXPECT_TRUE(object.undo.Contains(Item(L"BEPVOL")));
    EXPECT_EQ(Commands(BuildCompareXmlRows(Item(L"CMPXML"), values, true, false)),
              std::vector<wxString>{wxT("BEPLVL")});
}
