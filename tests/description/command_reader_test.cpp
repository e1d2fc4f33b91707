/*
 * Loads small generated pages against a simulated device and checks which commands become items,
 * and with what control type, range, caption and value. The device's records, online state, kind
 * and scripted answers must be in place before LoadPage, because the reader consults them while it
 * builds the items. The results are then looked up by command name in the description, in the
 * records and in the list of unreadable commands. The rename table is shared by the whole process,
 * so the test that fills it empties it again. The last two tests drive a rename table and the
 * length table directly, without a page.
 */
#include "PagesTestSupport.h"

#include "description/TransCmdInfo.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

namespace {

// A null result means that the reader dropped the row, which many tests here expect; elsewhere it
// is dereferenced directly.
CCmdNameXmlInfo* Find(CTestCommandObject& object, const char* name) {
    return object.description->FindCommand(wxString::FromUTF8(name));
}

}  // namespace

// A DEFCMD row is dropped at page level but kept as part of a group nested in another command.
TEST(CommandReader, DefaultButtonsLiveOnlyInsideNestedGroups) {
    CTestCommandObject object;
    // The row has a device record, so its absence below comes from its control type and not from
    // an unknown command.
    AddRecord(object, wxT("DEFALL"), wxT("0"), wxT("0"), wxT(""));
    AddRecord(object, wxT("TRGTMG"), wxT("TMO3000DLY500"), wxT("TMO3000DLY500"), wxT("0-30000TMO0-5000DLY"));
    ASSERT_TRUE(LoadPage(object, {
        CommandXml("DEFALL", "DEFCMD"),
        CommandXml("TRGTMG", "ASSEMBLY",
                   "<GroupName><Value>Parts</Value>" + CommandXml("TMO", "RANGEEDIT") + CommandXml("DLY", "defcmd") +
                       "</GroupName>"),
    }));
    EXPECT_EQ(Find(object, "DEFALL"), nullptr);
    CCmdNameXmlInfo* assembly = Find(object, "TRGTMG");
    ASSERT_NE(assembly, nullptr);
    ASSERT_NE(assembly->m_nestedGroup, nullptr);
    // Neither TMO nor DLY has a record. DLY also spells its type in lower case and is kept all the
    // same.
    ASSERT_EQ(assembly->m_nestedGroup->m_items.size(), 2u);  // nested items need no device record
    EXPECT_TRUE(assembly->m_nestedGroup->m_items[1]->m_nested);
    // The nested group points back to the command that holds it, so a part can reach its assembly.
    EXPECT_EQ(assembly->m_nestedGroup->m_ownerItem, assembly);
}

TEST(CommandReader, RfidRowsFollowTheDeviceKind) {
    // A flag of 1 keeps the row for RFID devices and 0 for the others; in both cases the device
    // must also have a record. Any other text, such as x, filters nothing.
    struct Case { const char* rfidText; bool rfidDevice; bool hasRecord; bool kept; } cases[] = {
        {"1", false, false, false},
        {"1", true, false, false},  // still needs its record
        {"1", true, true, true},
        {"0", false, true, true},
        {"0", true, true, false},
        {"0", false, false, false},
        {"x", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rfidText) + (c.rfidDevice ? " rfid" : " scanner") + (c.hasRecord ? " record" : ""));
        CTestCommandObject object;
        object.rfid = c.rfidDevice;
        if (c.hasRecord) AddRecord(object, wxT("URFAPW"), wxT("30"), wxT("30"), wxT("0-33"));
        // A second row that stays in every case, so the result of loading the page does not hang
        // on the row under test.
        AddRecord(object, wxT("OTHERS"), wxT("1"), wxT("1"), wxT(""));
        ASSERT_TRUE(LoadPage(object, {CommandXml("URFAPW", "EDIT", std::string("<rfid>") + c.rfidText + "</rfid>"),
                                      CommandXml("OTHERS", "EDIT")}));
        EXPECT_EQ(Find(object, "URFAPW") != nullptr, c.kept);
    }
}

// Both keys stand in the same element, and the device kind decides which one becomes the item's
// caption key.
TEST(CommandReader, RfidCaptionKeyReplacesTheCaptionOnReadersOnly) {
    for (bool rfid : {false, true}) {
        CTestCommandObject object;
        object.rfid = rfid;
        AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("1"), wxT("0-2"));
        ASSERT_TRUE(LoadPage(object, {CommandXml("BEPVOL", "COMBOBOX",
                                                 "<langID>ID_VOL</langID><langIDRfid>ID_VOL_RFID</langIDRfid>")}));
        EXPECT_EQ(Find(object, "BEPVOL")->m_langId, rfid ? wxT("ID_VOL_RFID") : wxT("ID_VOL"));
    }
}

TEST(CommandReader, FocusPositionBecomesARangeEditOnNamedModels) {
    // The model name is matched without regard to case and also inside a longer text, as the third
    // row shows. The last row lacks one digit of the second and does not match.
    struct Case { const char* type; bool range; } cases[] = {
        {"HS-2400", false}, {"BASTEL300-HD", true}, {"xx-Vz470", true}, {"bastel30", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CTestCommandObject object;
        object.deviceType = c.type;
        AddRecord(object, wxT("FOCPOS"), wxT("120"), wxT("100"), wxT("0-255"));
        ASSERT_TRUE(LoadPage(object, {CommandXml("FOCPOS", "COMBOBOX")}));
        CCmdNameXmlInfo* item = Find(object, "FOCPOS");
        ASSERT_NE(item, nullptr);
        // The page asks for a combo box in every case, so a range edit here can come from the
        // model name alone.
        EXPECT_EQ(item->m_controlType, c.range ? wxT("RANGEEDIT") : wxT("COMBOBOX"));
        EXPECT_EQ(item->m_maximum, 255);
    }
}

TEST(CommandReader, OffLineElementsDropTheItemOnlyOffline) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        // Set before the page is loaded, as the reader decides on each row while reading it.
        CTestCommandObject object;
        object.online = online;
        AddRecord(object, wxT("FOCPOS"), wxT("2"), wxT("2"), wxT("0-2"));
        AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("1"), wxT("0-2"));
        AddRecord(object, wxT("KBDLAY"), wxT("1"), wxT("1"), wxT("0-2"));
        ASSERT_TRUE(LoadPage(object, {
            CommandXml("FOCPOS", "COMBOBOX", "<Calibration OffLine=\"1\"/>"),
            CommandXml("BEPVOL", "COMBOBOX", "<NoticeList offline=\"1\" OffLine=\"1\">KBDLAY</NoticeList>"),
            CommandXml("KBDLAY", "COMBOBOX", "<NoticeList OffLine=\"0\">BEPVOL</NoticeList>"),
        }));
        // The mark sits on a child element, yet offline it removes the whole command.
        EXPECT_EQ(Find(object, "FOCPOS") != nullptr, online);
        if (online) {
            // Online the element is ignored, even as a notice list.
            EXPECT_TRUE(Find(object, "BEPVOL")->m_noticeList.empty());
        }
        // OffLine="0" is no mark, so this notice list is read normally both online and offline.
        EXPECT_EQ(Find(object, "KBDLAY")->m_noticeList, wxT("BEPVOL"));
    }
}

// Offline there is no device to act on or to ask, so plain buttons go, values bound to the device
// are blanked and the clock row shows the computer's date.
TEST(CommandReader, OfflineDropsActionRowsAndClearsLicenceValues) {
    CTestCommandObject object;
    object.online = false;
    AddRecord(object, wxT("SYSRBT"), wxT("0"), wxT("0"), wxT(""));
    AddRecord(object, wxT("CMPDEF"), wxT("0"), wxT("0"), wxT(""));
    AddRecord(object, wxT("DLPARS"), wxT("A1B2"), wxT("A1B2"), wxT(""));
    AddRecord(object, wxT("DFMSET"), wxT("rule"), wxT("rule"), wxT(""));
    AddRecord(object, wxT("SYSDAT"), wxT("2001-01-01"), wxT("2001-01-01"), wxT(""));
    ASSERT_TRUE(LoadPage(object, {
        CommandXml("SYSRBT", "BUTTON"), CommandXml("CMPDEF", "COMPAREDEFAULT"), CommandXml("DLPARS", "LICENSECODE"),
        CommandXml("DFMSET", "DATAFORMAT"), CommandXml("SYSDAT", "DATATIME"),
    }));
    EXPECT_EQ(Find(object, "SYSRBT"), nullptr);
    // The comparison with defaults stays, although a plain button is dropped.
    EXPECT_NE(Find(object, "CMPDEF"), nullptr);
    // The record holds A1B2, so the empty text is the reader's doing and not a missing value.
    EXPECT_TRUE(Find(object, "DLPARS")->m_currentValue.empty());
    EXPECT_TRUE(Find(object, "DLPARS")->m_defaultValue.empty());
    EXPECT_TRUE(Find(object, "DFMSET")->m_currentValue.empty());
    wxDateTime now = wxDateTime::Now();
    // wxDateTime counts months from 0, so without the + 1 January would come out as 00.
    wxString today = wxString::Format(wxT("%04d-%02d-%02d"), now.GetYear(), now.GetMonth() + 1, now.GetDay());
    EXPECT_EQ(Find(object, "SYSDAT")->m_currentValue, today);
    // Both the current and the default value of the record, 2001-01-01, give way to today's date.
    EXPECT_EQ(Find(object, "SYSDAT")->m_defaultValue, today);
}

// A range edit needs a number. When the record holds text, the reader asks the device once more,
// and an answer that is still text ends the page at that row.
TEST(CommandReader, RangeEditRereadsTextValuesAndStopsThePageWhenItCannot) {
    CTestCommandObject object;
    AddRecord(object, wxT("EXPTIM"), wxT("auto"), wxT("400"), wxT("10-10000"));
    AddRecord(object, wxT("GAINVL"), wxT("high"), wxT("x"), wxT("1-64"));
    AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("1"), wxT("0-2"));
    // Answers are keyed by the exact request text: an @, the command name and a star.
    object.answers[wxT("@EXPTIM*")] = wxT("800");
    object.answers[wxT("@GAINVL*")] = wxT("still text");
    // Loading still succeeds although the page is cut short, so callers have to look at the
    // unreadable list to notice it.
    ASSERT_TRUE(LoadPage(object, {CommandXml("EXPTIM", "RANGEEDIT"), CommandXml("GAINVL", "RANGEEDIT"),
                                  CommandXml("BEPVOL", "COMBOBOX")}));
    CCmdNameXmlInfo* exposure = Find(object, "EXPTIM");
    ASSERT_NE(exposure, nullptr);
    EXPECT_EQ(exposure->m_currentValue, wxT("800"));
    EXPECT_EQ(exposure->m_deviceValue, wxT("800"));
    // The new value goes into the item and back into the shared record; otherwise the two would
    // disagree about the same command.
    EXPECT_EQ(object.records.GetCurrentValue(wxT("EXPTIM")), wxT("800"));
    // GAINVL stays unreadable: it and every later item are dropped.
    EXPECT_EQ(Find(object, "GAINVL"), nullptr);
    // This row is valid and has a numeric value. It is missing because it comes after GAINVL.
    EXPECT_EQ(Find(object, "BEPVOL"), nullptr);
    EXPECT_EQ(object.unreadable, std::vector<wxString>{wxT("GAINVL")});
    // One request for each text value, with no second try for GAINVL and none for the combo box
    // after it.
    EXPECT_EQ(object.sent, (std::vector<wxString>{wxT("@EXPTIM*"), wxT("@GAINVL*")}));
}

// The same range text ends up in different forms depending on the control: spelled out as a list,
// turned into hex bytes or kept as two limits.
TEST(CommandReader, ControlTypeShapesTheRange) {
    CTestCommandObject object;
    AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("2"), wxT("0-2"));
    AddRecord(object, wxT("USBPOL"), wxT("1"), wxT("1"), wxT("1-8_1|2|4|8"));
    AddRecord(object, wxT("SUFTXT"), wxT("0D"), wxT("0D"), wxT("0-FFF  "));
    AddRecord(object, wxT("CADMRI"), wxT("x"), wxT("x"), wxT("1-4_A|B"));
    AddRecord(object, wxT("EXPTIM"), wxT("400"), wxT("400"), wxT("10-10000"));
    AddRecord(object, wxT("KBDLAY"), wxT("0"), wxT("0"), wxT("0-4"));
    ASSERT_TRUE(LoadPage(object, {CommandXml("BEPVOL", "COMBOBOX"), CommandXml("USBPOL", "COMBOBOX"),
                                  CommandXml("SUFTXT", "HEXEDIT"), CommandXml("CADMRI", "CADMRI"),
                                  CommandXml("EXPTIM", "RANGEEDIT"), CommandXml("KBDLAY", "COMBOBOXCUSTOM")}));
    CCmdNameXmlInfo* vol = Find(object, "BEPVOL");
    // A combo box needs its choices one by one, so 0-2 is spelled out as 0, 1 and 2, while the
    // limits are kept as numbers.
    EXPECT_EQ(vol->m_range, wxT("0|1|2"));
    EXPECT_EQ(vol->m_minimum, 0);
    EXPECT_EQ(vol->m_maximum, 2);
    EXPECT_EQ(vol->ClampToRange(wxT("2")), wxT("2"));
    CCmdNameXmlInfo* poll = Find(object, "USBPOL");
    EXPECT_TRUE(poll->m_listRange);
    // When an underscore follows the limits, the list behind it gives the choices. Spelling out
    // 1-8 would offer 3, 5, 6 and 7 as well.
    EXPECT_EQ(poll->m_range, wxT("1|2|4|8"));
    EXPECT_EQ(poll->m_maximum, 8);
    CCmdNameXmlInfo* suffix = Find(object, "SUFTXT");
    EXPECT_EQ(suffix->m_hexMinimum, wxT("00"));
    // The trailing blanks are dropped, FFF is padded to 0FFF and its two bytes change places,
    // which gives FF0F. The minimum 0 becomes the single byte 00.
    EXPECT_EQ(suffix->m_hexMaximum, wxT("FF0F"));
    // The converted limit is also written back into the device record, so code reading the record
    // sees the same form as the item.
    EXPECT_EQ(object.records.Find(wxT("SUFTXT"))->m_maximum, wxT("FF0F"));
    EXPECT_EQ(Find(object, "CADMRI")->m_range, wxT("A|B"));
    EXPECT_EQ(Find(object, "EXPTIM")->m_minimum, 10);
    EXPECT_EQ(Find(object, "EXPTIM")->m_maximum, 10000);
    EXPECT_EQ(Find(object, "KBDLAY")->m_range, wxT("0|1|2|3|4"));
    EXPECT_EQ(object.records.Find(wxT("BEPVOL"))->m_controlType, wxT("COMBOBOX"));
    // Building an item marks its record as claimed and, as checked above, stores the control type
    // there.
    EXPECT_FALSE(object.records.Find(wxT("BEPVOL"))->m_notClaimed);
}

TEST(CommandReader, LengthQueriesAreRegisteredOnline) {
    CTestCommandObject object;
    AddRecord(object, wxT("PFXTXT"), wxT(""), wxT(""), wxT(""));
    ASSERT_TRUE(LoadPage(object, {CommandXml("PFXTXT", "EDIT", "<CmdGetLen>PFXLEN</CmdGetLen>")}));
    // Loading registered the query but nothing has been sent yet, so the reply is empty text. An
    // unregistered query has no reply at all, which callers must tell apart.
    EXPECT_EQ(object.lengths.GetReply(wxT("PFXLEN")), std::optional<wxString>(wxT("")));
    EXPECT_EQ(object.lengths.GetReply(wxT("OTHERQ")), std::nullopt);
    // The online state is looked at on each call, so switching it after loading changes the
    // answer. Offline a query is answered with its own name.
    object.online = false;
    EXPECT_EQ(object.lengths.GetReply(wxT("OTHERQ")), std::optional<wxString>(wxT("OTHERQ")));
}

// A page that uses an old command name gives an item under the new name, and just when the device
// has a record for that new name.
TEST(CommandReader, RenamedCommandIsKeptOnlyUnderItsNewName) {
    // LEDBRT is listed twice, and the first mapping wins: SECOND does not turn up in any expected
    // result.
    WriteConfigFile("transCmd.xml", R"(<setting><node oldcmd="LEDBRT" newcmd="ILLBRT"/><node oldcmd="SAMENM" newcmd="SAMENM"/>
<node oldcmd="NONEWN" newcmd=""/><node oldcmd="LEDBRT" newcmd="SECOND"/></setting>)");
    // The reader takes its names from the shared instance, so a local table would have no effect
    // here.
    ASSERT_TRUE(CTransCmdInfo::Instance().Load());
    // deviceKnows names the record the device has, and a null itemName means that the page gives
    // no item. In the second row LEDBRT is turned into ILLBRT, for which this device has no
    // record, so the row is dropped even though the old name is known.
    struct Case { const char* page; const char* deviceKnows; const char* itemName; } cases[] = {
        {"LEDBRT", "ILLBRT", "ILLBRT"},  // the device knows only the new name
        {"LEDBRT", "LEDBRT", nullptr},   // an old device: its old name is dropped
        {"LEDBRT", "OTHERS", nullptr},
        {"SAMENM", "SAMENM", "SAMENM"},  // a name mapped to itself stays
        {"NONEWN", "NONEWN", "NONEWN"},  // an empty new name is no renaming
        {"ledbrt", "ledbrt", "ledbrt"},  // names differing in case are different names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " on a device knowing " + c.deviceKnows);
        CTestCommandObject object;
        AddRecord(object, wxString::FromUTF8(c.deviceKnows), wxT("80"), wxT("80"), wxT("10-100"));
        AddRecord(object, wxT("KEEPER"), wxT("1"), wxT("1"), wxT(""));
        ASSERT_TRUE(LoadPage(object, {CommandXml(c.page, "SLIDEREDIT"), CommandXml("KEEPER", "EDIT")}));
        // Collects every name except KEEPER, so an item left behind under the old name would show
        // up next to the new one.
        std::vector<wxString> names;
        for (const auto& [name, item] : object.description->GetAllCommands())
            if (name != wxT("KEEPER")) names.push_back(name);
        if (c.itemName)
            EXPECT_EQ(names, std::vector<wxString>{wxString::FromUTF8(c.itemName)});
        else
            EXPECT_TRUE(names.empty());
    }
    // The instance outlives this test, and without this later pages would still be read with the
    // renamings.
    CTransCmdInfo::Instance().Clear();
}

TEST(CommandRenaming, BadFilesLeaveTheTableAsItWas) {
    // A table of its own, so the shared one that the reader uses stays untouched.
    CTransCmdInfo table;
    WriteConfigFile("transCmd.xml", R"(<setting><node oldcmd="AAAAAA" newcmd="BBBBBB"/><node newcmd="CCCCCC"/><other oldcmd="DDDDDD" newcmd="EEEEEE"/></setting>)");
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(table.Map(wxT("AAAAAA")), wxT("BBBBBB"));
    // Elements other than node are ignored. Empty text is the answer for a name without a mapping,
    // and the lookup is case-sensitive.
    EXPECT_EQ(table.Map(wxT("DDDDDD")), wxT(""));
    EXPECT_EQ(table.Map(wxT("aaaaaa")), wxT(""));
    // A wrong root element, a cut-off document, an empty file and plain text: each must fail
    // without emptying the table filled above.
    for (const char* body : {"<Pages/>", "<setting><node", "", "not xml"}) {
        SCOPED_TRACE(body);
        WriteConfigFile("transCmd.xml", body);
        EXPECT_FALSE(table.Load());
        EXPECT_EQ(table.Map(wxT("AAAAAA")), wxT("BBBBBB"));
    }
}

TEST(LengthTable, OnlyAcknowledgedRepliesOfRegisteredQueriesCount) {
    CTestCommandObject object;
    object.lengths.AddCommand(wxT("PFXLEN"));
    object.lengths.AddCommand(wxT("SUFLEN"));
    object.lengths.AddCommand(wxT("DFMLEN"));
    // Registered a second time on purpose; the request below still names it once.
    object.lengths.AddCommand(wxT("PFXLEN"));
    std::vector<wxString> requests;
    object.device = [&](const wxString& request, std::vector<CommandReplyItem>& items) {
        requests.push_back(request);
        // One acknowledged reply, one with another status code, and one acknowledged for a command
        // that was not registered. Just the first may change the table.
        items = {{wxT("PFXLEN"), kReplyAck, wxT("32")}, {wxT("SUFLEN"), 0x15, wxT("")},
                 {wxT("OTHERS"), kReplyAck, wxT("9")}};
        return true;
    };
    object.lengths.QueryAll();
    // All lengths go out in a single request, in alphabetical order whatever the order of
    // registration.
    EXPECT_EQ(requests, std::vector<wxString>{wxT("@DFMLEN;PFXLEN;SUFLEN;")});
    EXPECT_EQ(object.lengths.GetReply(wxT("PFXLEN")), std::optional<wxString>(wxT("32")));
    // The refused query stays registered with empty text, while the unregistered one below gets no
    // entry.
    EXPECT_EQ(object.lengths.GetReply(wxT("SUFLEN")), std::optional<wxString>(wxT("")));
    EXPECT_EQ(object.lengths.GetReply(wxT("OTHERS")), std::nullopt);
    // A table without a command object behaves as if offline and answers with the query name.
    CCmdGetRangeLenMnt alone;
    EXPECT_EQ(alone.GetReply(wxT("PFXLEN")), std::optional<wxString>(wxT("PFXLEN")));
}
