/*
 * Checks how a setting item reacts when its value changes, by comparing what reached the undo
 * list, the preview queue, the attached control and the owner window. Fixture tests load one page
 * of seven rows, change an item through SetValue, RestoreDefault or a library binding, and then
 * compare those recordings with the item's device, current and default values. The other tests
 * build bare items by filling in fields, so text lookup, ranges, tips and keyword sets need no
 * command object. Preprocess hooks are static state, so the test that installs them also takes
 * them out again.
 */
#include "PagesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One command object with a page of ordinary rows, each bound to a recording control.
struct ItemFixture : testing::Test {
    CTestCommandObject object;
    CRecordingQueue panel;
    std::map<wxString, CRecordingControl*> controls;

    void SetUp() override {
        object.undo.SetImagePanel(&panel);
        // The arguments after the name are device value, default and range: BEPVOL starts at 1,
        // defaults to 2 and accepts 0-2. The tests rely on these numbers, so a change here shifts
        // their expected results.
        AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("2"), wxT("0-2"));
        AddRecord(object, wxT("INTERF"), wxT("0"), wxT("0"), wxT("0|1|2|3"));
        AddRecord(object, wxT("BEPFQ1"), wxT("2700"), wxT("2700"), wxT("20-20000"));
        AddRecord(object, wxT("BEPFQ2"), wxT("1600"), wxT("1600"), wxT("20-20000"));
        AddRecord(object, wxT("KBDLAY"), wxT("0"), wxT("0"), wxT("0-4"));
        AddRecord(object, wxT("URFDCH"), wxT("0"), wxT("0"), wxT("0-1"));
        AddRecord(object, wxT("SYSRBT"), wxT("0"), wxT("0"), wxT("0-1"));
        // The rows add behaviour to the records: INTERF needs a reboot and notifies KBDLAY, the
        // two BEPFQ rows name each other as the value to differ from, and KBDLAY lists its texts
        // before its values.
        ASSERT_TRUE(LoadPage(object, {
            CommandXml("BEPVOL", "COMBOBOX", "<SettingsList>0:Low|1:Medium|2:High</SettingsList>"),
            CommandXml("INTERF", "COMBOBOX", "<Reboot>1</Reboot><NoticeList>KBDLAY|NOSUCH</NoticeList>"),
            CommandXml("BEPFQ1", "RANGEEDIT", "<Differ>BEPFQ2</Differ>"),
            CommandXml("BEPFQ2", "RANGEEDIT", "<Differ>BEPFQ1</Differ>"),
            CommandXml("KBDLAY", "COMBOBOXCUSTOM", "<SettingsList>US:0 |German:1</SettingsList>"),
            CommandXml("URFDCH", "RADIO"),
            CommandXml("SYSRBT", "BUTTON"),
        }));
        for (const auto& [name, item] : object.description->GetAllCommands()) {
            // The item takes ownership of the control and deletes it with itself. The map keeps a
            // plain pointer for looking at the recordings, valid as long as the loaded page
            // exists.
            auto* control = new CRecordingControl;
            item->AttachControl(control);
            controls[name] = control;
        }
    }
    // The lookup result is dereferenced unchecked, so the name has to be one of the rows loaded in
    // SetUp.
    CCmdNameXmlInfo& Item(const char* name) { return *object.description->FindCommand(wxString::FromUTF8(name)); }
};

}  // namespace

// BEPVOL goes 1, 2, 2, 1. An undo entry exists just while the current value differs from the
// device value, and the changed mark on the control follows it.
TEST_F(ItemFixture, ReturningToTheDeviceValueDropsTheUndoEntry) {
    CCmdNameXmlInfo& vol = Item("BEPVOL");
    vol.SetValue(wxT("2"));
    EXPECT_TRUE(object.undo.Contains(&vol));
    EXPECT_TRUE(controls[wxT("BEPVOL")]->changedMark);
    // A preview text is '#', the command name and the new value, without a separator.
    EXPECT_EQ(panel.texts, std::vector<wxString>{wxT("#BEPVOL2")});

    // The same value again: recorded once, nothing sent.
    vol.SetValue(wxT("2"));
    EXPECT_EQ(object.undo.GetCount(), 1u);
    EXPECT_EQ(panel.texts.size(), 1u);

    // Back to what the device holds: the entry goes, the preview returns the value.
    vol.SetValue(wxT("1"));
    EXPECT_FALSE(object.undo.Contains(&vol));
    EXPECT_FALSE(controls[wxT("BEPVOL")]->changedMark);
    EXPECT_EQ(panel.texts.back(), wxT("#BEPVOL1"));
    // SetValue without a text argument shows the raw value, so this is "1" and not "Medium" from
    // the settings list.
    EXPECT_EQ(vol.m_displayText, wxT("1"));
}

// INTERF goes 0, 1, 3, 0. The Reboot element sets m_noPreview, which holds back the device preview
// but leaves undo recording as usual, including the removal of the entry at the original value.
TEST_F(ItemFixture, RebootItemIsRecordedButNeverPreviewed) {
    CCmdNameXmlInfo& interf = Item("INTERF");
    EXPECT_TRUE(interf.m_noPreview);
    interf.SetValue(wxT("1"));
    interf.SetValue(wxT("3"));
    EXPECT_TRUE(object.undo.Contains(&interf));
    interf.SetValue(wxT("0"));
    EXPECT_FALSE(object.undo.Contains(&interf));
    EXPECT_TRUE(panel.texts.empty());
    // Its notice list reloads the dependent row on every change; unknown names are skipped.
    EXPECT_EQ(controls[wxT("KBDLAY")]->reloads, 3);
}

// BEPFQ2 holds 1600, so BEPFQ1 may not take it: the old 2700 stays, nothing is recorded or
// previewed, and the control is told to show the current value (kind 0) again, replacing what was
// typed. 1800 differs from 1600 and goes through.
TEST_F(ItemFixture, DifferPairRefusesTheSameValue) {
    CCmdNameXmlInfo& good = Item("BEPFQ1");
    good.SetValue(wxT("1600"));
    EXPECT_EQ(good.m_currentValue, wxT("2700"));
    EXPECT_FALSE(object.undo.Contains(&good));
    EXPECT_EQ(controls[wxT("BEPFQ1")]->shownKinds.back(), 0);
    EXPECT_TRUE(panel.texts.empty());
    good.SetValue(wxT("1800"));
    EXPECT_TRUE(object.undo.Contains(&good));
    EXPECT_TRUE(good.ConflictsWithDiffer() == false);
}

// SYSRBT starts at 0 and is set to 1, yet a BUTTON row counts as an action, so the differing value
// neither marks it as changed nor enters the undo list.
TEST_F(ItemFixture, ActionRowsAreNeverRecorded) {
    CCmdNameXmlInfo& button = Item("SYSRBT");
    button.SetValue(wxT("1"));
    EXPECT_FALSE(object.undo.Contains(&button));
    EXPECT_FALSE(button.IsChanged());
}

TEST_F(ItemFixture, RfidSwitchTellsTheWindow) {
    CCmdNameXmlInfo& rfid = Item("URFDCH");
    rfid.SetValue(wxT("1"));
    rfid.SetValue(wxT("0"));
    // The size is asserted, not just expected, because the next lines index both messages.
    ASSERT_EQ(object.ownerMessages.size(), 2u);
    EXPECT_EQ(object.ownerMessages[0].message, kMsgRfidSwitch);
    // The lParam is the inverse of the value: switching to 1 sends 0, switching back to 0 sends 1.
    // A handler has to read it that way round.
    EXPECT_EQ(object.ownerMessages[0].lParam, 0);
    EXPECT_EQ(object.ownerMessages[1].lParam, 1);
}

TEST_F(ItemFixture, RestoreDefaultRecordsTheDefaultAndCommitClearsTheMark) {
    CCmdNameXmlInfo& vol = Item("BEPVOL");
    // The default text was already resolved on loading: default "2" is looked up in
    // "0:Low|1:Medium|2:High" and gives "High".
    EXPECT_EQ(vol.m_defaultDisplayText, wxT("High"));
    // Unlike a plain SetValue, restoring also brings the list text along and shows kind 1, the
    // default. It still counts as a pending change, since the device holds 1, and is previewed
    // like one.
    vol.RestoreDefault();
    EXPECT_EQ(vol.m_currentValue, wxT("2"));
    EXPECT_EQ(vol.m_displayText, wxT("High"));
    EXPECT_EQ(controls[wxT("BEPVOL")]->shownKinds.back(), 1);
    EXPECT_TRUE(object.undo.Contains(&vol));
    EXPECT_EQ(panel.texts.back(), wxT("#BEPVOL2"));

    // Committing copies the current value into the device and saved values. With nothing left to
    // differ, the control loses its mark.
    vol.CommitValue();
    EXPECT_EQ(vol.m_deviceValue, wxT("2"));
    EXPECT_EQ(vol.m_savedValue, wxT("2"));
    EXPECT_FALSE(controls[wxT("BEPVOL")]->changedMark);

    // A value read from the device replaces the current one as well, so kinds 0 (current) and 2
    // (device) both give "0", while kind 1, the default, keeps "2". Current and device agree, so
    // the item is unchanged.
    vol.LoadDeviceValue(wxT("0"));
    EXPECT_EQ(vol.GetValueByKind(0), wxT("0"));
    EXPECT_EQ(vol.GetValueByKind(2), wxT("0"));
    EXPECT_EQ(vol.GetValueByKind(1), wxT("2"));
    EXPECT_FALSE(vol.IsChanged());
}

TEST_F(ItemFixture, NotifyWindowHearsEveryChange) {
    struct Listener : IItemNotifyWindow {
        std::vector<std::pair<CCmdNameXmlInfo*, bool>> heard;
        // Only whether a text came along is kept, not the text: the pointer is null for SetValue
        // without a text and set for SetValueAndShow.
        void OnItemChanged(CCmdNameXmlInfo* item, const wxString* text) override { heard.push_back({item, text != nullptr}); }
    } listener;
    CCmdNameXmlInfo& vol = Item("BEPVOL");
    vol.m_notifyWindow = &listener;
    vol.SetValue(wxT("0"));
    vol.SetValueAndShow(wxT("2"));
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_FALSE(listener.heard[0].second);
    EXPECT_TRUE(listener.heard[1].second);
    // Of the two changes, just SetValueAndShow makes the control show the current value, hence one
    // call and not two.
    EXPECT_EQ(controls[wxT("BEPVOL")]->currentShown, 1);
}

TEST(SettingItem, DisplayTextsFromTheSettingsList) {
    // List types look the whole value up and fall back to the value itself when the entry is
    // absent or has no text, as "3" in the LED row. The text starts after the first colon, so
    // "2:High:x" gives "High:x". COMBOBOXCUSTOM has text before value and a blank before the bar,
    // which must not spoil the match. RANGEEDIT ignores its list.
    struct Case { const char* type; const char* list; const char* value; const char* text; } cases[] = {
        {"COMBOBOX", "1:Low|2:High", "2", "High"},
        {"RADIOGROUP", "1:Low|2:High:x", "2", "High:x"},
        {"LED", "1:Low|2:High", "3", "3"},
        {"COMBOBOX", "1|2:High", "1", "1"},
        {"EDITCOMBOBOX", "12:Twelve|1:One", "1", "One"},  // "1" must not match 12
        {"RADIO#", "0:Off|1:On", "", ""},
        {"COMBOBOXCUSTOM", "Low:1 |High:2", "2", "High"},
        {"COMBOBOXCUSTOM", "Low:1 |High:2", "1", "Low"},
        {"COMBOBOXCUSTOM", "Low:1 |High:2", "9", "9"},
        {"RANGEEDIT", "1:Low", "1", "1"},
        {"PREIMAGE", "", "3ZI", ""},  // without the imaging layer's parser
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.list + " " + c.value);
        CCmdNameXmlInfo item;
        item.m_controlType = c.type;
        item.m_settingsList = wxString::FromUTF8(c.list);
        EXPECT_EQ(item.GetValueText(wxString::FromUTF8(c.value)), wxString::FromUTF8(c.text));
    }
}

TEST(SettingItem, PreprocessStepsUseTheImagingNames) {
    PreprocessTextHooks hooks;
    // The stub returns one fixed step list of method and strength pairs for anything but "bad"; a
    // refused value has to yield an empty text.
    hooks.parseSteps = [](const wxString& value, std::vector<std::pair<int, int>>& steps) {
        if (value == wxT("bad")) return false;
        steps = {{0, 0}, {4, 3}, {3, 12}, {1, 0}, {2, 0}};
        return true;
    };
    hooks.methodNames = [](wxArrayString& names) { names.Add(wxT("None")); names.Add(wxT("Sharpen")); };
    // Ten names cover strengths 0 to 9. Strength 3 shows as "(s3)", 12 has no name and shows as
    // the number, and strength 0 adds no brackets.
    hooks.strengthNames = [](wxArrayString& names) { for (int i = 0; i < 10; ++i) names.Add(wxString::Format(wxT("s%d"), i)); };
    CCmdNameXmlInfo::SetPreprocessHooks(hooks);
    CCmdNameXmlInfo item;
    item.m_controlType = wxT("PREIMAGE");
    // Method 0 first counts as 1. A method beyond the names shows name 1 while the
    // list grows by generated names up to it, which later steps use; a later 0 or 1
    // ends the text.
    EXPECT_EQ(item.GetValueText(wxT("steps")), wxString(L"Sharpen,Sharpen(s3),预处理方法3(12)"));
    EXPECT_EQ(item.GetValueText(wxT("bad")), wxT(""));
    // The hooks belong to the class, not to one item. Left in place, they would break the PREIMAGE
    // case of the display text test, which expects no parser.
    CCmdNameXmlInfo::SetPreprocessHooks({});
}

// Clamping replaces the value just for range types with a value outside the bounds; otherwise the
// original text comes back, so "x" stays "x" although it is tested as 0.
TEST(SettingItem, RangesClampAndSwap) {
    struct Case { const char* type; int minimum, maximum; const char* value; const char* clamped; bool inRange; } cases[] = {
        {"RANGEEDIT", 10, 100, "5", "10", false},
        {"RANGEEDIT", 10, 100, "500", "100", false},
        {"SLIDEREDIT", 10, 100, "50", "50", true},
        {"COMBOBOX", 0, 2, "x", "x", true},      // no number reads as 0
        {"EDIT", 10, 100, "5", "5", true},       // not a range type
        {"RANGEEDIT", 10, 5, "7", "10", true},   // bounds swapped on the range test
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        CCmdNameXmlInfo item;
        item.m_controlType = c.type;
        item.m_minimum = c.minimum;
        item.m_maximum = c.maximum;
        // Clamping has to run before the range test, because IsInRange may swap the bounds. With
        // 10 and 5, "7" is below the minimum and clamps to "10"; after the swap to 5-10 the same
        // "7" is in range.
        EXPECT_EQ(item.ClampToRange(wxString::FromUTF8(c.value)), wxString::FromUTF8(c.clamped));
        EXPECT_EQ(item.IsInRange(wxString::FromUTF8(c.value)), c.inRange);
    }
    CCmdNameXmlInfo swapped;
    swapped.m_controlType = wxT("RANGEEDIT");
    swapped.m_minimum = 10;
    swapped.m_maximum = 5;
    // Called for its side effect: the swapped bounds are written back into the item, so they stay
    // ordered for later calls.
    swapped.IsInRange(wxT("7"));
    EXPECT_EQ(swapped.m_minimum, 5);
    EXPECT_EQ(swapped.m_maximum, 10);
}

TEST(SettingItem, ToolTipShowsDefaultAndRange) {
    // The range is added for edit and slider types when the bounds differ; equal bounds drop it.
    // HEXEDIT compares its hex texts instead, so numeric bounds 0 and 9 do not help when both
    // texts are "FF". Without a range the tip still ends in a blank, which the exact comparison
    // includes.
    struct Case { const char* type; const char* def; int minimum, maximum; const char* hexMin; const char* hexMax; const wchar_t* tip; } cases[] = {
        {"RANGEEDIT", "5", 1, 10, "", "", L"Default: 5  Range: 1-10"},
        {"RANGEEDIT", "5", 10, 10, "", "", L"Default: 5 "},
        {"COMBOBOX", "1", 0, 2, "", "", L"Default: 1 "},
        {"RADIO", "1", 0, 1, "", "", L"Default: 1 "},
        {"COMBOBOXEX", "1", 0, 2, "", "", L"Default: 1 "},
        {"COMBOBOXCUSTOM", "1", 0, 2, "", "", L"Default: 1 "},
        {"SLIDEREDIT", "", 0, 2, "", "", L"Default: 未设置  Range: 0-2"},
        {"HEXEDIT", "0D", 0, 0, "00", "FF", L"Default: 0D  范围: 00-FF"},
        {"HEXEDIT", "0D", 0, 9, "FF", "FF", L"Default: 0D "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CCmdNameXmlInfo item;
        item.m_controlType = c.type;
        item.m_defaultValue = c.def;
        item.m_minimum = c.minimum;
        item.m_maximum = c.maximum;
        item.m_hexMinimum = c.hexMin;
        item.m_hexMaximum = c.hexMax;
        EXPECT_EQ(item.GetToolTipText(), wxString(c.tip));
    }
}

TEST(SettingItem, KeywordSetsDifferWhereTheyShould) {
    // Each predicate excludes its own keywords, so a type it does not know passes. That is why
    // lower-case "button" gets four times true while "BUTTON" is refused as stored, editable and
    // bound.
    struct Case { const char* type; bool stored, editable, bound, split; } cases[] = {
        {"COMBOBOX", true, true, true, true},
        {"BUTTONGROUP", true, false, false, true},
        {"COMPAREDEFAULT", false, false, true, true},
        {"COMPAREXML", false, false, true, true},
        {"BUTTON", false, false, false, true},
        {"SELFLEARNING", false, false, false, false},
        {"PREIMAGE", true, true, true, false},
        {"button", true, true, true, true},  // keywords are case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CCmdNameXmlInfo item;
        item.m_controlType = c.type;
        EXPECT_EQ(item.IsStoredSetting(), c.stored);
        EXPECT_EQ(item.HasEditableValue(), c.editable);
        EXPECT_EQ(item.IsValueBound(), c.bound);
        EXPECT_EQ(item.UsesSplitRange(), c.split);
    }
}

TEST(SettingItem, CopiesShareTheControlWithoutOwningIt) {
    auto* original = new CCmdNameXmlInfo;
    original->m_commandName = wxT("BEPVOL");
    original->m_noticeList = wxT("X");
    original->AttachControl(new CRecordingControl);
    {
        // The inner scope destroys the copy while the original still uses the control. A copy that
        // deleted it would leave the original to delete it a second time.
        CCmdNameXmlInfo copy;
        EXPECT_TRUE(copy.CopyFrom(original));
        EXPECT_EQ(copy.m_control, original->m_control);
        EXPECT_TRUE(copy.m_isCopy);
        // The notice list is left out of the copy, so changing a copy reloads no dependent rows.
        EXPECT_TRUE(copy.m_noticeList.empty());
        copy.SetValue(wxT("5"));  // a copy stops after taking the value
        EXPECT_EQ(copy.m_currentValue, wxT("5"));
    }
    delete original;  // the control is deleted once, by its owner (the sanitizer would tell)
    CCmdNameXmlInfo none;
    EXPECT_FALSE(none.CopyFrom(nullptr));
}

TEST_F(ItemFixture, DataFormatValuesCompareWithTheEmptyRuleText) {
    // The table below takes pointers into this text, so it has to be declared first and outlive
    // the loop.
    const wxString empty = wxT("Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n");
    struct Case { bool online; const wchar_t* device; const wchar_t* value; const wchar_t* comparison; bool recorded; const wchar_t* deviceAfter; const wchar_t* currentAfter; } cases[] = {
        {true, L"", L"", L"x", false, empty.wc_str(), empty.wc_str()},
        {true, L"", L"rule", L"x", true, empty.wc_str(), L"rule"},
        {true, L"rule", L"other", L"rule", false, L"rule", L"other"},  // the device already holds the comparison
        {false, L"", L"", L"x", false, L"", empty.wc_str()},
        {false, L"rule", L"", L"x", true, L"rule", L""},               // offline an empty value stays empty
        {false, L"rule", L"rule", L"x", false, L"rule", L"rule"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.online ? "online " : "offline ") << wxString(c.value).utf8_string());
        object.online = c.online;
        CCmdNameXmlInfo& item = Item("KBDLAY");
        // The cases share the KBDLAY row, so an entry recorded by one case would otherwise make
        // the next appear recorded.
        object.undo.Clear();
        item.m_controlType = wxT("DATAFORMAT");
        item.m_deviceValue = c.device;
        // A value that occurs in no expectation, so a call that failed to write the current value
        // would be noticed.
        item.m_currentValue = wxT("previous");
        // Online, an empty device value is first replaced by the empty rule text, and an empty new
        // value then equals it. Offline the device value stays untouched, and the new value is
        // filled in only when both are empty.
        item.SetDataFormatValue(c.value, c.comparison);
        EXPECT_EQ(object.undo.Contains(&item), c.recorded);
        EXPECT_EQ(item.m_deviceValue, c.deviceAfter);
        EXPECT_EQ(item.m_currentValue, c.currentAfter);
        // The display text keeps the value as passed, even where the current value became the
        // empty rule text.
        EXPECT_EQ(item.m_displayText, c.value);
    }
}

TEST_F(ItemFixture, LibraryEntryLendsItsValuesAndGivesThemBack) {
    CCmdNameXmlInfo& vol = Item("BEPVOL");
    // Gives the item a pending value and text of its own, which the binding has to set aside:
    // device 1, current 0, text "Low".
    vol.SetValue(wxT("0"), wxT("Low"));
    CCmdNameXmlInfo entry;
    entry.m_deviceValue = wxT("2");
    entry.m_currentValue = wxT("1");
    // The entry's device value 2 becomes both device and saved value, and its current value 1
    // becomes current. The item writes back through this pointer, so the entry must live until it
    // is unbound.
    vol.BindLibraryEntry(&entry);
    EXPECT_EQ(vol.m_deviceValue, wxT("2"));
    EXPECT_EQ(vol.m_savedValue, wxT("2"));
    EXPECT_EQ(vol.m_currentValue, wxT("1"));
    EXPECT_EQ(controls[wxT("BEPVOL")]->shownKinds.back(), 2);
    // Changes of a bound item go to the entry, not to the undo list.
    object.undo.Clear();
    // The list was just cleared, so an entry found now could only come from this change.
    vol.SetValue(wxT("0"));
    EXPECT_EQ(entry.m_currentValue, wxT("0"));
    EXPECT_FALSE(object.undo.Contains(&vol));

    // Unbinding brings back device 1, current 0 and "Low". Because they differ, the item is
    // recorded anew, although its earlier entry was cleared above.
    vol.BindLibraryEntry(nullptr);
    EXPECT_EQ(vol.m_deviceValue, wxT("1"));
    EXPECT_EQ(vol.m_currentValue, wxT("0"));
    EXPECT_EQ(vol.m_displayText, wxT("Low"));
    EXPECT_TRUE(object.undo.Contains(&vol));
    vol.BindLibraryEntry(nullptr);  // not bound: nothing happens
    EXPECT_EQ(vol.m_currentValue, wxT("0"));
}
