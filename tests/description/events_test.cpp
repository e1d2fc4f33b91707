/*
 * Checks how event tables read from XML react to the values of page rows. The string helpers build
 * small event files, which the tests write to disk and load by name into a table. Two tests query
 * a table alone for the event that fits a value. The fixture tests put a page with recording
 * controls around the table, so that setting one row's value runs its events and the effect on
 * other rows, captions and queued texts can be read back. The last test covers rows that are
 * dropped while a page loads, with the table already filled.
 */
#include "PagesTestSupport.h"

#include "description/TransCmdInfo.h"

#include <gtest/gtest.h>

namespace {

// An empty value or flag leaves its element out instead of writing an empty one, so a test can
// tell an absent flag from a given one. Actions and conditions go in as ready XML, and nothing is
// escaped.
std::string EventXml(const std::string& value, const std::string& flag, const std::string& actions,
                     const std::string& conditions = "") {
    std::string x = "<EventCommand>";
    if (!value.empty()) x += "<Value>" + value + "</Value>";
    if (!flag.empty()) x += "<Flag>" + flag + "</Flag>";
    return x + actions + conditions + "</EventCommand>";
}
// Takes the targets as joined Target() strings. An empty string gives an action without targets,
// which the loader is expected to drop.
std::string Action(const std::string& name, const std::string& targets) {
    return "<EventCommandInfo><Name>" + name + "</Name>" + targets + "</EventCommandInfo>";
}
// The attributes are pasted directly behind the tag name, so they must start with a space: "
// Value=\"0\"" gives <CommandName Value="0">.
std::string Target(const std::string& name, const std::string& attrs = "") {
    return "<CommandName" + attrs + ">" + name + "</CommandName>";
}
// The kind decides when the events run. With the default the entry takes part in page
// initialisation, while "click" keeps it out of that.
std::string EntryXml(const std::string& name, const std::string& events, const std::string& kind = "CHANGE") {
    return "<Command><CommandName>" + name + "</CommandName><Event>" + kind + "</Event>" + events + "</Command>";
}

}  // namespace

// The value list is split at the bar, so "1|2" accepts 1 and 2 but not 12. Flag 1 turns the answer
// round and flag 2 accepts any value.
TEST(Events, ValueListsMatchWholeValuesOnly) {
    WriteConfigFile("ev.xml", "<Link>" +
        EntryXml("PLAIN", EventXml("1|2", "", Action("HIDE", Target("X")))) +
        EntryXml("INVERT", EventXml("1|2", "1", Action("HIDE", Target("X")))) +
        EntryXml("ALL", EventXml("1|2", "2", Action("HIDE", Target("X"))) + EventXml("3", "", Action("SHOW", Target("X")))) +
        EntryXml("OTHER", EventXml("1", "7", Action("HIDE", Target("X")))) + "</Link>");
    // A bare table is enough here: finding an event needs neither a page nor a device record.
    CEventAllCommandMnt table;
    ASSERT_TRUE(table.Load(wxT("ev.xml")));
    // The number is the expected index in the entry's m_events; -1 means that no event may be
    // found.
    struct Case { const char* command; const char* value; int event; } cases[] = {
        {"PLAIN", "1", 0}, {"PLAIN", "2", 0}, {"PLAIN", "12", -1}, {"PLAIN", "", -1},
        {"INVERT", "1", -1}, {"INVERT", "12", 0}, {"INVERT", "3", 0},
        // Flag 2 matches everything, so the later event of the command is never reached.
        {"ALL", "3", 0}, {"ALL", "anything", 0},
        {"OTHER", "1", 0}, {"OTHER", "2", -1},  // an unknown flag counts as absent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + "=" + c.value);
        CEventCommandMnt* entry = table.Find(wxString::FromUTF8(c.command));
        ASSERT_NE(entry, nullptr);
        // Comparing addresses shows which event was chosen. For ALL with value 3 both events fit,
        // and only the pointer tells that the first was taken.
        CEventCommand* found = entry->FindEvent(wxString::FromUTF8(c.value));
        if (c.event < 0)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found, entry->m_events[c.event].get());
    }
}

// A failed load must keep the earlier table, while a successful one replaces it as a whole. KEEP
// is the marker for both: present after each failure, gone after the last load.
TEST(Events, BadEventFilesLeaveTheTableAsItWas) {
    // The second KEEP entry has no events, so if it replaced the first the count would be 0
    // instead of 1.
    WriteConfigFile("good_ev.xml", "<Link>" + EntryXml("KEEP", EventXml("1", "", Action("HIDE", Target("X")))) +
                                      EntryXml("KEEP", "") + "</Link>");
    CEventAllCommandMnt table;
    ASSERT_TRUE(table.Load(wxT("good_ev.xml")));
    EXPECT_EQ(table.Find(wxT("KEEP"))->m_events.size(), 1u);  // the first entry of a name wins
    WriteConfigFile("bad_root.xml", "<Pages/>");
    WriteConfigFile("torn_ev.xml", "<Link><Command>");
    // The names stand for a wrong root element, a document that ends too early, a file that was
    // not written, and a name that carries a path instead of a bare file name.
    for (const char* name : {"bad_root.xml", "torn_ev.xml", "missing.xml", "../Config/good_ev.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(table.Load(wxString::FromUTF8(name)));
        EXPECT_NE(table.Find(wxT("KEEP")), nullptr);
    }
    // Actions without targets and condition groups without conditions are dropped.
    WriteConfigFile("thin_ev.xml", "<Link>" + EntryXml("THIN", EventXml("1", "", Action("HIDE", "") + "<Conditions/>")) + "</Link>");
    ASSERT_TRUE(table.Load(wxT("thin_ev.xml")));
    EXPECT_EQ(table.Find(wxT("KEEP")), nullptr);
    // The event itself survives the loss of its action and its condition group, so index 0 is
    // valid and both lists are empty.
    CEventCommand* event = table.Find(wxT("THIN"))->m_events[0].get();
    EXPECT_TRUE(event->m_actions.empty());
    EXPECT_TRUE(event->m_conditions.empty());
}

namespace {

// A page with a trigger and rows in two groups, events loaded, controls attached.
struct EventFixture : testing::Test {
    CTestCommandObject object;
    CRecordingQueue panel;
    // Borrowed pointers: the controls are handed to the items in Build, and the fixture does not
    // delete them. They describe the page loaded there, so a test that reloads the page must not
    // use them afterwards.
    std::map<wxString, CRecordingControl*> controls;

    // Sets up the whole chain in order: queue, event table, device records, page, controls. The
    // records must exist before the page is loaded, because a command without a record gets no
    // row. The controls come last, because the items they attach to are made by that load.
    void Build(const std::string& events) {
        object.undo.SetImagePanel(&panel);
        WriteConfigFile("Event.xml", "<Link>" + events + "</Link>");
        ASSERT_TRUE(object.events->Load(wxT("Event.xml")));
        // Each command starts with device value 1. That is why a test that wants to see a change
        // to 1 sets the row to 0 first.
        for (const wxChar* name : {wxT("SUFENA"), wxT("SUFTXT"), wxT("TRMCHR"), wxT("CIDENA"), wxT("AIDENA"),
                                   wxT("INTERF"), wxT("PWRTMO")})
            AddRecord(object, name, wxT("1"), wxT("1"), wxT("0-9"));
        WriteConfigFile("events_page.xml", R"(<Pages><Page><Value>P</Value>
<GroupName><Value>Trigger</Value>)" + CommandXml("SUFENA", "RADIO") + CommandXml("CIDENA", "RADIO") +
            CommandXml("AIDENA", "RADIO") + CommandXml("INTERF", "COMBOBOX") + R"(</GroupName>
<GroupName><Value>Rows</Value>)" + CommandXml("SUFTXT", "HEXEDIT") + CommandXml("TRMCHR", "COMBOBOX") +
            CommandXml("PWRTMO", "RANGEEDIT") + R"(</GroupName></Page></Pages>)");
        ASSERT_TRUE(object.description->Load(wxT("events_page.xml")));
        for (const auto& [name, item] : object.description->GetAllCommands()) {
            auto* control = new CRecordingControl;
            item->AttachControl(control);
            controls[name] = control;
        }
        // Captions belong to groups and not to commands, so they are kept in a map of their own
        // under the group's name.
        for (CGroupNameXmlInfo* group : object.description->FindPage(wxT("P"))->m_groups) {
            auto* title = new CRecordingControl;
            group->m_titleControl = title;
            titles[group->m_name] = title;
        }
    }
    // Dereferences the result unchecked, so the name must be one of the seven commands on the
    // fixture's page.
    CCmdNameXmlInfo& Item(const wxChar* name) { return *object.description->FindCommand(name); }
    // Reaches the group through the back pointer of one of its rows, which also shows that rows
    // know their group.
    CGroupNameXmlInfo& Rows() { return *Item(wxT("SUFTXT")).m_group; }
    std::map<wxString, CRecordingControl*> titles;
};

}  // namespace

TEST_F(EventFixture, HidingEveryRowHidesTheCaptionAndResetsTheRows) {
    // Value 0 hides the three commands of the Rows group, but value 1 shows only TRMCHR again.
    // SUFTXT and PWRTMO therefore stay hidden for the rest of the test.
    Build(EntryXml("SUFENA", EventXml("0", "", Action("HIDE", Target("SUFTXT") + Target("TRMCHR") + Target("PWRTMO"))) +
                                 EventXml("1", "", Action("SHOW", Target("TRMCHR")))));
    // A pending edit of a row that is about to be hidden.
    Item(wxT("SUFTXT")).SetValue(wxT("0A"));
    ASSERT_TRUE(object.undo.Contains(&Item(wxT("SUFTXT"))));
    // The edit of SUFTXT may have queued a text of its own. Clearing here leaves only what the
    // trigger causes for the comparison below.
    panel.texts.clear();

    Item(wxT("SUFENA")).SetValue(wxT("0"));
    CCmdNameXmlInfo& suffix = Item(wxT("SUFTXT"));
    EXPECT_EQ(suffix.m_currentValue, wxT("1"));  // back to the device value
    // A row equal to its device value has nothing to undo, so the reset must also take the pending
    // edit out of the undo list.
    EXPECT_FALSE(object.undo.Contains(&suffix));
    // The hidden state is kept twice, on the item and on its control, and both copies have to
    // agree after the event.
    EXPECT_FALSE(suffix.m_visible);
    EXPECT_FALSE(suffix.m_shownByEvents);
    EXPECT_FALSE(controls[wxT("SUFTXT")]->shown);
    EXPECT_FALSE(controls[wxT("SUFTXT")]->shownByEvents);
    EXPECT_EQ(controls[wxT("SUFTXT")]->shownKinds.back(), 0);
    // The caption follows its rows: with SUFTXT, TRMCHR and PWRTMO hidden, nothing in the group is
    // left to show.
    EXPECT_FALSE(Rows().m_shown);
    EXPECT_FALSE(titles[wxT("Rows")]->shown);
    // Hidden rows send nothing, the reset one included: it is back at its device value.
    EXPECT_EQ(panel.texts, (std::vector<wxString>{wxT("#SUFENA0")}));
    // Hiding rows moves whatever stands below them, so the page has to be laid out again, and the
    // request goes through the trigger's control.
    EXPECT_GT(controls[wxT("SUFENA")]->relayouts, 0);

    // Showing one row brings the caption back.
    Item(wxT("SUFENA")).SetValue(wxT("1"));
    EXPECT_TRUE(Rows().m_shown);
    EXPECT_TRUE(titles[wxT("Rows")]->shown);
    EXPECT_TRUE(controls[wxT("TRMCHR")]->shown);
    EXPECT_FALSE(controls[wxT("SUFTXT")]->shown);

    // A collapsed group keeps the control hidden while the row becomes visible.
    Item(wxT("SUFENA")).SetValue(wxT("0"));
    // Set directly rather than through the group's Show, so that nothing but the following event
    // can touch the controls.
    Rows().m_expanded = false;
    Item(wxT("SUFENA")).SetValue(wxT("1"));
    // Visibility by events and visibility on screen differ here: the item records that the row may
    // be seen, and the control waits until the group is expanded.
    EXPECT_TRUE(Item(wxT("TRMCHR")).m_visible);
    EXPECT_FALSE(controls[wxT("TRMCHR")]->shown);
}

// Setting CIDENA to 1 changes AIDENA to 0, and AIDENA's event for 0 then hides CIDENA while its
// own event is still being worked through. The code must cope with the starting row being hidden
// and reset from inside its own chain.
TEST_F(EventFixture, ChangeRunsTheTargetsOwnEventsInAChain) {
    Build(EntryXml("CIDENA", EventXml("1", "", Action("CHANGE", Target("AIDENA", " Value=\"0\"")))) +
          EntryXml("AIDENA", EventXml("0", "", Action("HIDE", Target("CIDENA")))));
    // Value 0 fits no event of CIDENA. It only moves the row off its initial 1, so that the next
    // line is a real change.
    Item(wxT("CIDENA")).SetValue(wxT("0"));
    Item(wxT("CIDENA")).SetValue(wxT("1"));
    EXPECT_EQ(Item(wxT("AIDENA")).m_currentValue, wxT("0"));
    // The control of a row changed by an event is told to show the new value, and exactly once.
    EXPECT_EQ(controls[wxT("AIDENA")]->currentShown, 1);
    // AIDENA's own event hid the row that started the chain, and reset it.
    EXPECT_FALSE(Item(wxT("CIDENA")).m_visible);
    // The reset goes back to the device value, which is also 1, so the value looks the same as
    // after the edit.
    EXPECT_EQ(Item(wxT("CIDENA")).m_currentValue, wxT("1"));
    // The trigger's group still shows the trigger itself.
    EXPECT_TRUE(Item(wxT("CIDENA")).m_group->m_shown);
}

// CIDENA sets AIDENA, whose event sets CIDENA to the 0 it already has. Reaching the expectation at
// all is the main point, since a circle without an end would recurse until the stack runs out.
TEST_F(EventFixture, EventsThatChangeEachOtherInACircleEnd) {
    // Without a Value element it is flag 2 that makes both events fit whatever value arrives.
    Build(EntryXml("CIDENA", EventXml("", "2", Action("CHANGE", Target("AIDENA", " Value=\"0\"")))) +
          EntryXml("AIDENA", EventXml("", "2", Action("CHANGE", Target("CIDENA", " Value=\"0\"")))));
    Item(wxT("CIDENA")).SetValue(wxT("0"));
    EXPECT_EQ(Item(wxT("AIDENA")).m_currentValue, wxT("0"));
}

TEST_F(EventFixture, ConditionsAndCaptions) {
    // One event carries two actions behind a group of three conditions: INTERF must be 3,
    // NOTONPAGE names a command without a row, and CIDENA is listed without a value.
    Build(EntryXml("SUFENA",
        EventXml("1", "", Action("TEXT", Target("TRMCHR", " langID=\"ID_NO_SUCH_KEY\"")) +
                              Action("CHANGE", Target("PWRTMO", " Value=\"30\"")),
                 "<Conditions>" + Target("INTERF", " Value=\"3\"") + Target("NOTONPAGE", " Value=\"5\"") +
                     Target("CIDENA") + "</Conditions>")));
    // First pass with INTERF still at 1. The event fits value 1, but its condition fails, so
    // PWRTMO keeps its value.
    Item(wxT("SUFENA")).SetValue(wxT("0"));
    Item(wxT("SUFENA")).SetValue(wxT("1"));
    EXPECT_EQ(Item(wxT("PWRTMO")).m_currentValue, wxT("1"));  // INTERF is not 3
    Item(wxT("INTERF")).SetValue(wxT("3"));
    // Back to 0 first, because the row still holds 1 from the pass before.
    Item(wxT("SUFENA")).SetValue(wxT("0"));
    Item(wxT("SUFENA")).SetValue(wxT("1"));
    // A command on no page and a condition with an empty value always hold.
    EXPECT_EQ(Item(wxT("PWRTMO")).m_currentValue, wxT("30"));
    // A caption key without text leaves the caption alone.
    EXPECT_TRUE(controls[wxT("TRMCHR")]->label.empty());
}

// ApplyGroupEvents runs the events for the values the rows already have, without an edit. All rows
// hold 1, so each of the three entries would fit by value, and what separates them is the kind of
// the entry and whether its command has a row.
TEST_F(EventFixture, PageInitialisationSkipsClickEvents) {
    Build(EntryXml("SUFENA", EventXml("1", "", Action("HIDE", Target("SUFTXT")))) +
          EntryXml("CIDENA", EventXml("1", "", Action("HIDE", Target("TRMCHR"))), "click") +
          EntryXml("NOITEM", EventXml("1", "", Action("HIDE", Target("PWRTMO")))));
    CGroupNameXmlInfo* trigger = Item(wxT("SUFENA")).m_group;
    EXPECT_TRUE(object.events->ApplyGroupEvents(trigger));
    // Only SUFENA qualifies: CIDENA's entry is of kind click, and NOITEM has no row in the group.
    EXPECT_FALSE(Item(wxT("SUFTXT")).m_visible);
    EXPECT_TRUE(Item(wxT("TRMCHR")).m_visible);
    EXPECT_TRUE(Item(wxT("PWRTMO")).m_visible);
    // Reloading the page drops every link the table held to the old items.
    ASSERT_TRUE(object.description->Load(wxT("events_page.xml")));
    // NOITEM has no row on the reloaded page either, so it stays unlinked. SUFENA is linked again,
    // to the item made by the second load.
    EXPECT_EQ(object.events->Find(wxT("NOITEM"))->m_item, nullptr);
    EXPECT_NE(object.events->Find(wxT("SUFENA"))->m_item, nullptr);
}

// The table keeps plain pointers to items. When the page load discards a row, a link to it must go
// too, or the next run of the events would read freed memory.
TEST(Events, DroppedRowsLeaveNoLinkBehind) {
    CTestCommandObject object;
    WriteConfigFile("Event.xml", "<Link>" + EntryXml("SUFENA", EventXml("1", "", Action("HIDE", Target("SUFTXT")))) +
                                 EntryXml("LEDBRT", EventXml("1", "", Action("HIDE", Target("SUFTXT")))) + "</Link>");
    ASSERT_TRUE(object.events->Load(wxT("Event.xml")));
    // Maps the old name LEDBRT to ILLBRT. The table has an entry under the old name, the one that
    // could be left pointing at a dropped row.
    WriteConfigFile("transCmd.xml", R"(<setting><node oldcmd="LEDBRT" newcmd="ILLBRT"/></setting>)");
    ASSERT_TRUE(CTransCmdInfo::Instance().Load());
    AddRecord(object, wxT("SUFENA"), wxT("1"), wxT("1"), wxT("0-1"));
    AddRecord(object, wxT("SUFTXT"), wxT("0D"), wxT("0D"), wxT(""));
    AddRecord(object, wxT("LEDBRT"), wxT("1"), wxT("1"), wxT("0-1"));  // an old device
    // The second SUFENA row repeats the first; the LEDBRT row carries an old name.
    ASSERT_TRUE(LoadPage(object, {CommandXml("SUFENA", "RADIO"), CommandXml("SUFTXT", "HEXEDIT"),
                                  CommandXml("SUFENA", "RADIO"), CommandXml("LEDBRT", "RADIO")}));
    // The name map is a single object shared by the whole process, so it is emptied before other
    // tests can see it.
    CTransCmdInfo::Instance().Clear();
    EXPECT_EQ(object.events->Find(wxT("LEDBRT"))->m_item, nullptr);
    CCmdNameXmlInfo* linked = object.events->Find(wxT("SUFENA"))->m_item;
    // Both outcomes are accepted. What is ruled out is a pointer to the repeated SUFENA row, which
    // is not the one the description finds.
    EXPECT_TRUE(linked == nullptr || linked == object.description->FindCommand(wxT("SUFENA")));
    // Running the page's events touches only live rows (the sanitizer watches).
    for (CGroupNameXmlInfo* group : object.description->FindPage(wxT("Main"))->m_groups)
        EXPECT_TRUE(object.events->ApplyGroupEvents(group));
}
