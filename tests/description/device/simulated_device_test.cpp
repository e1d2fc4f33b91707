// The handheld scanner's page file filled from what a simulated device answers to
// "@*", "@&" and "@^" over a real TCP connection.
#include "PagesTestSupport.h"

#include "connection/QXDeviceDataStream.h"
#include "connection/ReplyFrames.h"
#include "description/TransCmdInfo.h"
#include "sim/CommandTable.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>

namespace {

// One framed exchange; the reply items as the model receives them.
bool Exchange(CQXDeviceDataStream& link, const wxString& request, std::vector<CommandReplyItem>& items) {
    // Emptied before anything can fail, so a caller never mistakes the items of an earlier
    // exchange for this reply.
    items.clear();
    std::wstring frame;
    std::wstring text = request.ToStdWstring();
    if (!BuildSingleCommandFrame(text.c_str(), frame)) return false;
    if (!link.WriteCommand(frame.c_str(), static_cast<int>(frame.size()), true)) return false;
    PacketList packets;
    if (!link.ReadReply(4000, &packets, true, false)) return false;
    uint32_t count = 0;
    // The text is fetched only after ReadReply has succeeded, since it comes from the link's own
    // buffer. The count is passed on to the parser as the length.
    std::wstring reply = link.BufferToWide(&count);
    // The parser fills a fixed array supplied by the caller, so the limit passed below must stay
    // equal to this size. Only the first n entries are used afterwards.
    std::vector<ReplyItem> parsed(1024);
    int n = 0;
    bool leading = false;
    if (!ParseReply(reply.data(), static_cast<int>(count), parsed.data(), 1024, &n, &leading)) return false;
    // The names and values are copied into wxString here, while the reply text is still alive. An
    // item without a value has a null pointer, which becomes empty text.
    for (int i = 0; i < n; ++i)
        items.push_back({wxString(parsed[i].name), static_cast<unsigned char>(parsed[i].status),
                         wxString(parsed[i].value ? parsed[i].value : L"")});
    return true;
}

// Runs a simulator on local TCP ports and connects a real data stream to it. The test's command
// object sends its own requests through the same link, so page loading and length queries get the
// simulator's answers.
class SimulatedDevice : public testing::Test {
protected:
    void SetUp() override {
        InstallRepositoryConfig();
        ASSERT_TRUE(CTransCmdInfo::Instance().Load());
        // The simulator starts before the record is filled because its control and log ports are
        // read from the running instance.
        ASSERT_TRUE(sim_.StartTcp());
        record_.connectionType = kConnectionNetwork;
        std::wcsncpy(record_.netInfo.ipAddress, L"127.0.0.1", 31);
        record_.netInfo.controlPort = sim_.ControlPort();
        record_.netInfo.logPort = sim_.LogPort();
        ASSERT_EQ(link_.Open(&record_, 0), 1);
        // The callback captures the fixture and uses link_, so it may only be called while the
        // link is open, between SetUp and TearDown.
        object_.device = [this](const wxString& request, std::vector<CommandReplyItem>& items) {
            return Exchange(link_, request, items);
        };
        object_.deviceType = wxT("ZEPH-HS100");
    }
    void TearDown() override {
        // The link is aborted and closed before the simulator stops. GoogleTest calls TearDown
        // even when SetUp failed fatally, so there may be no transport yet, hence the check.
        link_.SetAbort(true);
        if (link_.Transport()) link_.Transport()->Close();
        sim_.Stop();
        CTransCmdInfo::Instance().Clear();
    }
    // What the configuration window does when it reads a device.
    void ReadDevice() {
        std::vector<CommandReplyItem> items;
        // Each request is paired with the setter for its answers: "@*" brings current values, "@&"
        // defaults and "@^" ranges. The same loop then fills three fields of one record, matched
        // by command name.
        struct Query { const wchar_t* request; bool (CDeviceCmdNameMntXmlInfo::*store)(const wxString&, const wxString&); };
        for (const Query& q : {Query{L"@*", &CDeviceCmdNameMntXmlInfo::SetCurrentValue},
                               Query{L"@&", &CDeviceCmdNameMntXmlInfo::SetDefaultValue},
                               Query{L"@^", &CDeviceCmdNameMntXmlInfo::SetRangeValue}}) {
            ASSERT_TRUE(Exchange(link_, q.request, items)) << wxString(q.request);
            // A reply can parse and still hold next to nothing. The lower bound makes such a short
            // answer fail here rather than as many missing items later.
            ASSERT_GT(items.size(), 100u);
            // Items the device did not acknowledge are skipped, so an error answer is not stored
            // as a value.
            for (const CommandReplyItem& item : items)
                if (item.status == kReplyAck) (object_.records.*q.store)(item.name, item.value);
        }
        // Events and pages load only after all three replies are stored, because the page items
        // are filled from the records during Load.
        ASSERT_TRUE(object_.events->Load(wxT("Event.xml")));
        ASSERT_TRUE(object_.description->Load(wxT("pageinfo.xml")));
        // The length queries come from the loaded pages, so they can be sent only now.
        object_.lengths.QueryAll();
    }
    CCmdNameXmlInfo* Item(const wxChar* name) { return object_.description->FindCommand(name); }

    // Members are destroyed in reverse order: object_, whose callback uses link_, goes first, then
    // the link and the record it was opened with, and the simulator last.
    sim::ScannerSim sim_;
    DeviceRecord record_;
    CQXDeviceDataStream link_;
    CTestCommandObject object_;
};

}  // namespace

TEST_F(SimulatedDevice, PageFileFillsFromTheDeviceAnswers) {
    ReadDevice();
    EXPECT_TRUE(object_.unreadable.empty());

    // Every command of the page file that the device knows became an item.
    sim::CommandTable table;
    ASSERT_TRUE(table.LoadDefault());
    std::set<wxString> known;
    // Only commands the simulator answers normally or as read-only count as known. A row for a
    // command in any other mode should have been left out, and fails the lookup below.
    for (const auto& c : table.Commands())
        if (c.mode == sim::SimCommand::Ok || c.mode == sim::SimCommand::ReadOnly) known.insert(wxString::FromUTF8(c.name));
    const auto& items = object_.description->GetAllCommands();
    EXPECT_GE(items.size(), 140u);
    for (const auto& [name, item] : items) {
        SCOPED_TRACE(name.utf8_string());
        EXPECT_TRUE(known.count(name));
        EXPECT_TRUE(item->m_hasDeviceRecord);
    }

    // Bounds come from the range text: a list such as "0|1|2|3" gives its first and last entry,
    // "20-20000" its two ends. For the combined TRGTMG they are those of its first part, 0 and
    // 30000. The display is a label where there is one, so 232BAD value 6 reads "115200".
    struct Expect { const wchar_t* name; const wchar_t* current; const wchar_t* def; const wchar_t* range; int minimum, maximum; const wchar_t* display; } expected[] = {
        {L"BEPVOL", L"2", L"2", L"0|1|2", 0, 2, L"High"},
        {L"BEPFQ1", L"2700", L"2700", L"20-20000", 20, 20000, L"2700"},
        {L"INTERF", L"0", L"0", L"0|1|2|3", 0, 3, L"USB keyboard"},
        {L"232BAD", L"6", L"6", L"0|1|2|3|4|5|6", 0, 6, L"115200"},
        {L"USBPOL", L"1", L"1", L"1|2|4|8", 1, 8, L"1 ms"},
        {L"DECSEC", L"1", L"1", L"1|2|3|4", 1, 4, L"Normal"},
        {L"KBDLAY", L"0", L"0", L"0|1|2|3|4", 0, 4, L"US English"},
        {L"C39MIN", L"1", L"1", L"1-80", 1, 80, L"1"},
        {L"ILLBRT", L"80", L"80", L"10-100", 10, 100, L"80"},
        {L"TRGTMG", L"TMO3000DLY500", L"TMO3000DLY500", L"0-30000TMO0-5000DLY", 0, 30000, L"TMO3000DLY500"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(wxString(e.name).utf8_string());
        CCmdNameXmlInfo* item = Item(e.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_currentValue, e.current);
        // Right after reading, the current and the device value are equal, as nothing has been
        // edited yet.
        EXPECT_EQ(item->m_deviceValue, e.current);
        EXPECT_EQ(item->m_defaultValue, e.def);
        EXPECT_EQ(item->m_range, e.range);
        EXPECT_EQ(item->m_minimum, e.minimum);
        EXPECT_EQ(item->m_maximum, e.maximum);
        EXPECT_EQ(item->GetValueText(item->m_currentValue), e.display);
    }
    EXPECT_TRUE(Item(wxT("USBPOL"))->m_listRange);
    EXPECT_EQ(Item(wxT("SUFTXT"))->m_hexMinimum, wxT("00"));
    EXPECT_EQ(Item(wxT("SUFTXT"))->m_hexMaximum, wxT("FFFFFFFF"));
    // A setting with labelled choices shows only the label of its default, with a trailing space.
    // A numeric one such as BEPDUR adds its range.
    EXPECT_EQ(Item(wxT("BEPVOL"))->GetToolTipText(), wxT("Default: High "));
    EXPECT_EQ(Item(wxT("BEPDUR"))->GetToolTipText(), wxT("Default: 80  Range: 20-300"));
    EXPECT_EQ(Item(wxT("C39MIN"))->m_linkMax, wxT("C39MAX"));
    EXPECT_EQ(Item(wxT("BEPFQ1"))->m_differList, wxT("BEPFQ2"));
    EXPECT_TRUE(Item(wxT("INTERF"))->m_noPreview);
    // This row appears because a device is attached; the offline load of the same page file leaves
    // it out.
    EXPECT_NE(Item(wxT("FOCPOS")), nullptr);

    // The old names of renamed commands are gone; the new ones stand in.
    EXPECT_EQ(Item(wxT("LEDBRT")), nullptr);
    EXPECT_EQ(Item(wxT("VIBTIM")), nullptr);
    EXPECT_NE(Item(wxT("VIBDUR")), nullptr);

    // The length query went to the device with the other queries of the page.
    EXPECT_EQ(object_.lengths.GetReply(wxT("PFXLEN")), std::optional<wxString>(wxT("32")));
    // Identity values that no page shows land in the value map.
    EXPECT_EQ(object_.valueMap[wxT("QRYPDN")], wxT("ZEPH-HS100"));
    // Checked with count, since operator[] would insert the missing name. BEPVOL is absent because
    // a page row claimed its record.
    EXPECT_EQ(object_.valueMap.count(wxT("BEPVOL")), 0u);

    // The ASSEMBLY's parts take their ranges from the device's range text.
    CGroupNameXmlInfo* parts = Item(wxT("TRGTMG"))->m_nestedGroup;
    ASSERT_NE(parts, nullptr);
    // The text "0-30000TMO0-5000DLY" is cut at the tags: 0-30000 goes to the first part and 0-5000
    // to the second. In the range a tag follows its bounds, while in the value TMO3000DLY500 it
    // precedes the number.
    ASSERT_TRUE(parts->ApplyAssemblyRange(Item(wxT("TRGTMG"))->m_range));
    ASSERT_EQ(parts->m_items.size(), 2u);
    EXPECT_EQ(parts->m_items[0]->m_range, wxT("0-30000"));
    EXPECT_EQ(parts->m_items[1]->m_range, wxT("0-5000"));
}

TEST_F(SimulatedDevice, EventsAndPreviewsFollowTheDeviceValues) {
    ReadDevice();
    // The queue keeps the preview texts in a list, so the test can inspect them and then decide to
    // send one itself.
    CRecordingQueue panel;
    object_.undo.SetImagePanel(&panel);
    CGroupNameXmlInfo* serial = Item(wxT("232BAD"))->m_group;
    // The page runs its events once: on the keyboard interface the serial rows hide.
    for (CPageXmlInfo* page : {object_.description->FindPage(wxT("Interface"))})
        for (CGroupNameXmlInfo* group : page->m_groups) object_.events->ApplyGroupEvents(group);
    EXPECT_FALSE(Item(wxT("232BAD"))->m_visible);
    // The group follows its rows: with its serial rows hidden, it is not shown either.
    EXPECT_FALSE(serial->m_shown);
    EXPECT_TRUE(Item(wxT("KBDLAY"))->m_visible);

    // Switching from 0 to 1 runs the same events through SetValue, so the keyboard and serial rows
    // trade places without another ApplyGroupEvents.
    Item(wxT("INTERF"))->SetValue(wxT("1"));
    EXPECT_TRUE(Item(wxT("232BAD"))->m_visible);
    EXPECT_TRUE(serial->m_shown);
    EXPECT_FALSE(Item(wxT("KBDLAY"))->m_visible);
    EXPECT_TRUE(panel.texts.empty());  // INTERF needs a restart: no preview

    // A preview the simulated device accepts as a temporary setting.
    Item(wxT("BEPVOL"))->SetValue(wxT("0"));
    // A preview is "#", the command name and the value in one text. There is exactly one, which
    // also shows again that the INTERF change queued nothing.
    ASSERT_EQ(panel.texts, std::vector<wxString>{wxT("#BEPVOL0")});
    std::vector<CommandReplyItem> items;
    // The queue sent nothing, so the recorded text goes over the link here to see whether the
    // simulator takes it as it stands.
    ASSERT_TRUE(Exchange(link_, panel.texts[0], items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].status, kReplyAck);
    // Both edits can be undone: INTERF counts although it produced no preview.
    EXPECT_EQ(object_.undo.GetCount(), 2u);
}
