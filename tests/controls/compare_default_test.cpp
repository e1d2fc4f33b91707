// The comparison of the settings with their defaults, without windows.
#include "controls/model/CompareDefaultModel.h"

#include "PagesTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Compare : testing::Test {
    CTestCommandObject object;

    void SetUp() override {
        AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("2"), wxT("0-2"));
        AddRecord(object, wxT("BEPLVL"), wxT("0"), wxT(""), wxT("0-2"));
        AddRecord(object, wxT("LEDONN"), wxT("1"), wxT("1"), wxT("0-1"));
        AddRecord(object, wxT("SYSRBT"), wxT("0"), wxT("0"), wxT("0-1"));
        AddRecord(object, wxT("CMPDEF"), wxT(""), wxT(""), wxT(""));
        ASSERT_TRUE(LoadPage(object, {
            CommandXml("BEPVOL", "COMBOBOX", "<FriendlyText>Volume</FriendlyText><SettingsList>0:Low|1:Medium|2:High</SettingsList>"),
            CommandXml("BEPLVL", "EDIT"),
            CommandXml("LEDONN", "COMBOBOX", "<SettingsList>0:Off|1:On</SettingsList>"),
            CommandXml("SYSRBT", "BUTTON"),
            CommandXml("CMPDEF", "COMPAREDEFAULT"),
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

TEST_F(Compare, RowsFollowTheTwoChoices) {
    CCmdNameXmlInfo* bound = Item(L"CMPDEF");
    ASSERT_NE(bound, nullptr);
    EXPECT_TRUE(BuildCompareRows(bound, false, false).empty());
    // An empty default against "0" differs; actions and the comparison are never listed.
    EXPECT_EQ(Commands(BuildCompareRows(bound, true, false)), (std::vector<wxString>{wxT("BEPLVL"), wxT("BEPVOL")}));
    EXPECT_EQ(Commands(BuildCompareRows(bound, false, true)), std::vector<wxString>{wxT("LEDONN")});
    std::vector<CompareRow> all = BuildCompareRows(bound, true, true);
    ASSERT_EQ(all.size(), 3u);
    const CompareRow& vol = all[1];
    EXPECT_EQ(vol.command, wxT("Volume(BEPVOL)"));
    EXPECT_EQ(vol.defaultText, wxT("High"));
    EXPECT_EQ(vol.currentText, wxT("Medium"));
    EXPECT_TRUE(vol.differs);
    EXPECT_FALSE(all[2].differs);

    CCmdNameXmlInfo orphan;
    EXPECT_TRUE(BuildCompareRows(&orphan, true, true).empty());
    EXPECT_TRUE(BuildCompareRows(nullptr, true, true).empty());
}

TEST_F(Compare, RestoringADifferingRowMakesItAPendingChange) {
    CCmdNameXmlInfo* bound = Item(L"CMPDEF");
    // A matching row changes nothing.
    EXPECT_EQ(RestoreDiffering({Item(L"LEDONN")}), 0);
    EXPECT_EQ(object.undo.GetCount(), 0u);

    EXPECT_EQ(RestoreDiffering({Item(L"BEPVOL")}), 1);
    EXPECT_EQ(Item(L"BEPVOL")->m_currentValue, wxT("2"));
    EXPECT_TRUE(object.undo.Contains(Item(L"BEPVOL")));
    EXPECT_EQ(Commands(BuildCompareRows(bound, true, false)), std::vector<wxString>{wxT("BEPLVL")});
}
