// A widget bound to a page's setting item through the item link: values go through
// the item's setter, partners are found through the page, hot marks through the owner.
#include "shell/widgets/RangeEditRules.h"
#include "shell/widgets/SettingItemLink.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Shaped like the pages' setting item: the fields and operations the link uses.
struct FakeItem {
    FakeItem(const char* command, const char* value, const char* linkMax, const char* linkMin, const char* text)
        : m_commandName(command), m_currentValue(value), m_linkMax(linkMax), m_linkMin(linkMin), caption(text) {}
    wxString m_commandName, m_currentValue, m_linkMax, m_linkMin, caption;
    bool m_isCopy = false;
    std::vector<wxString> set;
    int events = 0, dependents = 0;
    int SetValue(const wxString& value, const wxString* display) {
        m_currentValue = value;
        set.push_back(value + "|" + (display ? *display : wxString("-")));
        return 0;
    }
    wxString GetCaption() const { return caption; }
    bool ApplyEvents() { return ++events > 0; }
    bool NotifyDependents() { return ++dependents > 0; }
};

TEST(SettingItemLink, RangeEditWritesThroughTheItemAndFindsItsPartner) {
    FakeItem minimum{"MINLEN", "20", "MAXLEN", "", "Minimum"};
    FakeItem maximum{"MAXLEN", "100", "", "MINLEN", "Maximum"};
    std::map<wxString, FakeItem*> page{{"MINLEN", &minimum}, {"MAXLEN", &maximum}};
    std::vector<wxString> hot;
    CSettingItemLink<FakeItem>::Hooks hooks;
    hooks.findCommand = [&](FakeItem*, const wxString& name) { return page.count(name) ? page[name] : nullptr; };
    hooks.setHot = [&](FakeItem* i) { hot.push_back("set " + i->m_commandName); };
    hooks.clearHot = [&](FakeItem* i) { hot.push_back("clear " + i->m_commandName); };
    CSettingItemLink<FakeItem> link(&minimum, hooks);

    CRangeEditModel model;
    std::vector<wxString> messages;
    model.showMessage = [&](const wxString& m) { messages.push_back(m); };
    model.item = &link;
    model.stored = 20;
    model.text = "150";
    model.Commit();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxString::FromUTF8("Maximum 必须大于 Minimum"));
    EXPECT_EQ(minimum.set.back(), wxString("20|-"));
    model.text = "60";
    model.Commit();
    EXPECT_EQ(minimum.set.back(), wxString("60|-"));
    EXPECT_EQ(minimum.m_currentValue, wxString("60"));
    EXPECT_EQ(hot.front(), wxString("clear MINLEN"));
    EXPECT_EQ(link.FindCommand("MAXLEN"), link.FindCommand("MAXLEN"));  // one partner link, kept
    EXPECT_EQ(link.FindCommand("NOSUCH"), nullptr);
}

TEST(SettingItemLink, WithoutHooksTheOwnerOnlyPartsAreQuiet) {
    FakeItem item{"DECMOD", "1", "", "", "Mode"};
    CSettingItemLink<FakeItem> link(&item);
    link.SetHot();
    EXPECT_FALSE(link.IsOnline());
    EXPECT_FALSE(link.RunCropModeTask(2));
    EXPECT_EQ(link.FindCommand("X"), nullptr);
    wxString text = "On";
    link.SetValue("1", &text);
    link.ApplyEvents();
    EXPECT_EQ(item.set.back(), wxString("1|On"));
    EXPECT_EQ(item.events, 1);
}

}  // namespace
