/*
 * Checks the store of per-command device records, which is filled either by one setter per kind of
 * reply or from an offline XML description. Range texts are split into bounds and lists on the way
 * in, and some commands have storing rules of their own. Loading a description replaces the whole
 * store, but only if it succeeds. Records that nothing has claimed can be collected afterwards,
 * which depends on the claim flag each record carries.
 */
#include "PagesTestSupport.h"

#include <gtest/gtest.h>

TEST(DeviceRecords, RangeRepliesSplitIntoBoundsAndLists) {
    // The raw column keeps the range as sent, less any bounds before "_", while range is the
    // expanded form. "1-3|7" expands to 1|2|3|7 with bounds 1 and 7. In "1-8_1|2|4|8" the part
    // before "_" gives the bounds, the rest is the list, and the list flag is set. IPPSET has the
    // same form but is kept whole, without bounds.
    struct Case {
        const char* name;
        const char* reply;
        const char* minimum;
        const char* maximum;
        const char* range;
        const char* raw;
        bool list;
    } cases[] = {
        {"C39MIN", "1-80", "1", "80", "1-80", "1-80", false},
        {"USBPOL", "1-8_1|2|4|8", "1", "8", "1|2|4|8", "1|2|4|8", true},
        // A leading "-" is a sign, not a separator: the bounds stay as they were.
        {"TMPOFS", "-5-5", "", "", "-5-5", "-5-5", false},
        {"INTERF", "0|1|2|3", "0", "3", "0|1|2|3", "0|1|2|3", false},
        {"DECSEC", "1-3|7", "1", "7", "1|2|3|7", "1-3|7", false},
        {"IPPSET", "1-8_1|2", "", "", "1-8_1|2", "1-8_1|2", false},
        {"FREETX", "ABC", "", "", "ABC", "ABC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CDeviceCmdNameMntXmlInfo records;
        // Unrecognised text such as "ABC" also returns true: it is stored as the range and the
        // bounds stay empty.
        EXPECT_TRUE(records.SetRangeValue(c.name, c.reply));
        CDeviceCmdNameXmlInfo* r = records.Find(c.name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_minimum, c.minimum);
        EXPECT_EQ(r->m_maximum, c.maximum);
        EXPECT_EQ(r->m_range, c.range);
        EXPECT_EQ(r->m_rawRange, c.raw);
        EXPECT_EQ(r->m_listRange, c.list);
    }
}

TEST(DeviceRecords, FocusPositionReportIsNeverStoredAndInterfaceKeepsItsFirstAnswer) {
    CDeviceCmdNameMntXmlInfo records;
    records.SetCurrentValue(wxT("FOCPOT"), wxT("120"));
    records.SetDefaultValue(wxT("FOCPOT"), wxT("100"));
    records.SetRangeValue(wxT("FOCPOT"), wxT("0-255"));
    // None of the three setters may create a record for FOCPOT. FOCPOS, which has a page row, is a
    // different command despite the similar name.
    EXPECT_EQ(records.Find(wxT("FOCPOT")), nullptr);

    records.SetCurrentValue(wxT("INTERF"), wxT("1"));
    records.SetCurrentValue(wxT("INTERF"), wxT("3"));
    records.SetDefaultValue(wxT("INTERF"), wxT("0"));
    records.SetDefaultValue(wxT("INTERF"), wxT("2"));
    // The first answer is held separately per field: current stays 1 despite the later 3, and
    // default stays 0 despite the later 2.
    EXPECT_EQ(records.GetCurrentValue(wxT("INTERF")), wxT("1"));
    EXPECT_EQ(records.Find(wxT("INTERF"))->m_defaultValue, wxT("0"));
    // Other records take the last answer.
    records.SetCurrentValue(wxT("BEPVOL"), wxT("1"));
    records.SetCurrentValue(wxT("BEPVOL"), wxT("2"));
    EXPECT_EQ(records.GetCurrentValue(wxT("BEPVOL")), wxT("2"));

    // Clear also lifts the first-answer rule for INTERF, so 3 is accepted afterwards. In between,
    // a name without a record reads as empty text.
    records.Clear();
    EXPECT_EQ(records.GetCurrentValue(wxT("INTERF")), wxT(""));
    records.SetCurrentValue(wxT("INTERF"), wxT("3"));
    EXPECT_EQ(records.GetCurrentValue(wxT("INTERF")), wxT("3"));
}

TEST(DeviceRecords, UnclaimedRecordsNeedANameAndAValue) {
    CDeviceCmdNameMntXmlInfo records;
    records.SetCurrentValue(wxT("AAAAAA"), wxT("1"));
    records.SetDefaultValue(wxT("BBBBBB"), wxT("2"));
    records.SetRangeValue(wxT("CCCCCC"), wxT("0-9"));  // no value
    records.SetCurrentValue(wxT("DDDDDD"), wxT("4"));
    // The flag is cleared by hand to stand for a claimed record, so DDDDDD is left out although it
    // has a value.
    records.Find(wxT("DDDDDD"))->m_notClaimed = false;
    CDeviceCmdNameMntXmlInfo::ValueMap out;
    EXPECT_TRUE(records.CollectUnclaimed(out));
    // A current or a default value alone is enough, as AAAAAA and BBBBBB show. CCCCCC has only a
    // range and is left out.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out.count(wxT("AAAAAA")) && out.count(wxT("BBBBBB")));
}

TEST(DeviceRecords, OfflineDescriptionFillsRecords) {
    WriteConfigFile("offline.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceConfiguration>
  <Command>
    <CommandName>BEPVOL</CommandName><FriendlyText>Volume</FriendlyText><ControlType>COMBOBOX</ControlType>
    <SettingsList langID="ID_VOL">0|1|2</SettingsList><langID>ID_BEPVOL</langID>
    <Minimum>0</Minimum><Maximum>2</Maximum><Default>2</Default><CmdGetLen>VOLLEN</CmdGetLen>
    <Unknown>ignored</Unknown>
  </Command>
  <Command><CommandName>PFXTXT</CommandName><ControlType>EDIT</ControlType></Command>
  <Command><CommandName>BEPVOL</CommandName><Default>0</Default></Command>
  <Other><CommandName>XXXXXX</CommandName></Other>
</DeviceConfiguration>)");
    CDeviceCmdNameMntXmlInfo records;
    // A record from before the load, to show that a successful LoadFile starts from an empty
    // store.
    records.SetCurrentValue(wxT("OLDOLD"), wxT("1"));
    ASSERT_TRUE(records.LoadFile(wxT("offline.xml")));
    EXPECT_EQ(records.Find(wxT("OLDOLD")), nullptr);
    EXPECT_EQ(records.Find(wxT("XXXXXX")), nullptr);
    // Two records from four elements: the second BEPVOL adds none, and the Other element is
    // skipped because only Command children are read.
    ASSERT_EQ(records.Records().size(), 2u);
    const CDeviceCmdNameXmlInfo* vol = records.Find(wxT("BEPVOL"));
    EXPECT_EQ(vol->m_defaultValue, wxT("2"));  // the first of a name wins...
    // The description has no current value, so Default fills both fields.
    EXPECT_EQ(vol->m_currentValue, wxT("2"));
    EXPECT_FALSE(vol->m_notClaimed);           // ...and counts as claimed
    EXPECT_EQ(vol->m_range, wxT("0|1|2"));
    // The key comes from the langID attribute of SettingsList, not from the langID element beside
    // it, which holds ID_BEPVOL.
    EXPECT_EQ(vol->m_settingsListKey, wxT("ID_VOL"));
    EXPECT_EQ(vol->m_minimum, wxT("0"));
    EXPECT_EQ(vol->m_maximum, wxT("2"));
    EXPECT_EQ(vol->m_lengthQuery, wxT("VOLLEN"));
    EXPECT_EQ(vol->m_friendlyText, wxT("Volume"));
    const CDeviceCmdNameXmlInfo* prefix = records.Find(wxT("PFXTXT"));
    // Without a Default element both values stay empty, and the record still exists, unclaimed.
    EXPECT_TRUE(prefix->m_defaultValue.empty());
    EXPECT_TRUE(prefix->m_currentValue.empty());
    EXPECT_TRUE(prefix->m_notClaimed);
}

TEST(DeviceRecords, BadOfflineDescriptionsFailAndKeepTheRecords) {
    WriteConfigFile("wrong_root.xml", "<?xml version=\"1.0\"?><Pages><Command/></Pages>");
    WriteConfigFile("torn.xml", "<?xml version=\"1.0\"?><DeviceConfiguration><Command><CommandName>AB");
    WriteConfigFile("empty.xml", "");
    WriteConfigFile("no_commands.xml", "<DeviceConfiguration/>");
    // no_commands.xml loads when named plainly, as the end of this test shows, so the two paths
    // leading to it with ".." fail for the form of the name and not for the content.
    const char* failing[] = {"wrong_root.xml", "torn.xml", "empty.xml", "missing.xml", "../Config/no_commands.xml",
                             "/etc/passwd", "sub/../no_commands.xml"};
    for (const char* name : failing) {
        SCOPED_TRACE(name);
        CDeviceCmdNameMntXmlInfo records;
        records.SetCurrentValue(wxT("KEEPME"), wxT("1"));
        EXPECT_FALSE(records.LoadFile(wxString::FromUTF8(name)));
        // A failed load must leave the store untouched, so old records may be dropped only once
        // the new document has been accepted.
        EXPECT_EQ(records.GetCurrentValue(wxT("KEEPME")), wxT("1"));
    }
    // A document without Command elements is a valid, empty description.
    CDeviceCmdNameMntXmlInfo records;
    records.SetCurrentValue(wxT("KEEPME"), wxT("1"));
    EXPECT_TRUE(records.LoadFile(wxT("no_commands.xml")));
    // Success with no commands still replaces the store, so KEEPME is gone.
    EXPECT_TRUE(records.IsEmpty());
}
