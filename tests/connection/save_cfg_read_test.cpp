// Reading every setting of a simulated scanner through the command object, and
// the command object's general sending rules.
#include "save_cfg_fixture.h"

#include "description/DeviceCmdNameMntXmlInfo.h"
#include "platform/Tick.h"
#include "sim/CommandEngine.h"

#include <wx/filefn.h>

#include <atomic>
#include <cstdio>

using namespace savecfg_test;

namespace {

// The device tests read the simulated scanner over both links and compare what it was sent with
// what the command object then holds. ReadDeviceSettings fills the device records first; loading a
// page file afterwards carries their values into the page items, so the order matters. Other tests
// pin down how SendCommand treats refused items, and what opening and closing do to the link. The
// last test needs no device: it picks description files from a hand-made record.
class SaveCfgRead : public SimulatedDevice {};

// The text for four rules that are all empty, numbered 0 to 3.
const wxString kNoRules = wxT("Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n");

}  // namespace

// The exact list of frames is compared, so an additional or repeated query fails the test as
// surely as a missing one.
TEST_P(SaveCfgRead, FullReadFillsRecordsAndItemsWithOneRoundTripPerQuery) {
    sim_.ClearReceived();
    const uint32_t start = platform::GetTickMs();
    ASSERT_EQ(cfg_->ReadDeviceSettings(), 1) << FailureText();
    const uint32_t elapsed = platform::GetTickMs() - start;
    std::printf("[ measure  ] full read over %s: %u ms, %zu round trips\n", GetParam(), elapsed,
                sim_.ReceivedFrames().size());
    // The time is only reported, never checked, as it depends on the machine and the link.
    RecordProperty("full_read_ms", static_cast<int>(elapsed));

    // The first three frames fetch current values, defaults and ranges of all settings at once.
    // The three DFM queries come last, and only for a device that supports data formats.
    const std::vector<std::string> expected = {"@*;", "@&;", "@^;", "@BUFQRY;", "@DFMSET*;", "@DFMQCU;", "@DFMQFA;"};
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(cfg_->GetDeviceBufferSize(), 300);
    EXPECT_EQ(cfg_->GetDataFormatSupport(), 1);
    EXPECT_EQ(cfg_->GetDataFormatCommand(), 1);
    EXPECT_EQ(cfg_->GetSetupCommand(), wxT("SETUPE"));

    CDeviceCmdNameMntXmlInfo* records = cfg_->GetDeviceCommands();
    CDeviceCmdNameXmlInfo* frequency = records->Find(wxT("BEPFQ1"));
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(frequency->m_currentValue, wxT("2700"));
    EXPECT_EQ(frequency->m_defaultValue, wxT("2700"));
    EXPECT_EQ(frequency->m_rawRange, wxT("20-20000"));
    // The rules come from DFMQCU and DFMQFA, not from the "@*" item.
    ASSERT_NE(records->Find(wxT("DFMSET")), nullptr);
    EXPECT_EQ(records->Find(wxT("DFMSET"))->m_currentValue, kNoRules);
    EXPECT_EQ(records->Find(wxT("DFMSET"))->m_defaultValue, kNoRules);

    // Loaded after the read, because the items take their values from the records filled above.
    ASSERT_TRUE(cfg_->GetPageDescription()->Load(wxT("pageinfo.xml")));
    EXPECT_GE(cfg_->GetPageDescription()->GetAllCommands().size(), 140u);
    for (const auto& [name, value] : {std::pair{wxT("BEPVOL"), wxT("2")}, {wxT("SCNTMO"), wxT("5000")},
                                      {wxT("232BAD"), wxT("6")}, {wxT("TRGTMG"), wxT("TMO3000DLY500")}}) {
        CCmdNameXmlInfo* item = Item(name);
        ASSERT_NE(item, nullptr) << name;
        // Right after a read the current, device and saved values of an item are all the same.
        EXPECT_EQ(item->m_currentValue, value);
        EXPECT_EQ(item->m_deviceValue, value);
        EXPECT_EQ(item->m_savedValue, value);
    }
    EXPECT_EQ(Item(wxT("BEPFQ1"))->m_defaultValue, wxT("2700"));
    // The upper number of the raw range "20-20000".
    EXPECT_EQ(Item(wxT("BEPFQ1"))->m_maximum, 20000);
}

// One refusal among accepted items is enough: the read stops after its first request and names the
// refused setting.
TEST_P(SaveCfgRead, OneRefusedItemInTheWholeReadFailsIt) {
    // The device answers "@*" with one refused item; the rest is answered as usual.
    std::atomic<int> wholeReads{0};  // counted on the simulator's thread
    // Returning false leaves the bytes to the simulator's usual handling; returning true means
    // that the request was taken out of the input and the reply filled in.
    sim_.SetRawHandler([&wholeReads](std::string& in, std::string& reply) {
        // The literal is split because the digits after \x01 would otherwise be read as part of
        // the hex escape.
        const std::string frame = std::string("~\x01") + "0000@*;\x03";
        if (in.compare(0, frame.size(), frame) != 0) return false;
        in.erase(0, frame.size());
        ++wholeReads;
        // The byte before each semicolon is the item's status: 0x06 accepts BEPVOL and ILLSCN,
        // 0x15 refuses SECLCK.
        reply = sim::ReplyFrame('@', std::string("BEPVOL2\x06;SECLCK0\x15;ILLSCN1\x06;"));
        return true;
    });
    sim_.ClearReceived();
    EXPECT_EQ(cfg_->ReadDeviceSettings(), 0);
    EXPECT_EQ(wholeReads, 1);
    // The handler took "@*" itself, so that request is not listed; any entry here would be a later
    // one.
    EXPECT_TRUE(sim_.ReceivedFrames().empty());  // no "@&" followed
    EXPECT_EQ(cfg_->GetFailureList(), std::vector<wxString>{wxT("SECLCK")});
}

TEST_P(SaveCfgRead, DeviceWithoutDataFormatAndWithItsOwnBufferSize) {
    // The same device without data-format commands and with a larger buffer.
    sim_.Engine().SetCommand(SimRow("DFMSET", "1", "1", "", sim::SimCommand::Enq));
    sim_.Engine().SetCommand(SimRow("BUFQRY", "512", "512", "", sim::SimCommand::ReadOnly));
    // Both setup commands are present here, so the result below shows which of them is chosen.
    sim_.Engine().SetCommand(SimRow("SETUPE", "1"));
    sim_.Engine().SetCommand(SimRow("SETUPN", "1"));
    sim_.ClearReceived();
    ASSERT_EQ(cfg_->ReadDeviceSettings(), 1);
    // The three DFM requests of the full read are missing, as DFMSET was not accepted.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@*;", "@&;", "@^;", "@BUFQRY;"}));
    EXPECT_EQ(cfg_->GetDataFormatSupport(), 0);
    EXPECT_EQ(cfg_->GetDeviceBufferSize(), 512);
    EXPECT_EQ(cfg_->GetSetupCommand(), wxT("SETUPN"));  // the later item wins
}

// The last argument of SendCommand decides whether one refused item spoils the whole answer or is
// just returned with its status.
TEST_P(SaveCfgRead, SendCommandChecksEveryItemOnlyWhenAsked) {
    // Starts at -1, so a call that does not set the count is noticed.
    int n = -1;
    bool got = false;
    const ReplyItem* items = cfg_->SendCommand(L"QRYPDN;QRYPSN;QRYFWV;SECLCK1", L"", &n, &got, false);
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(got);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::wstring(items[3].name), L"SECLCK");
    EXPECT_EQ(items[3].status, frames::kNAK);

    // The same command with checking: got stays true since an answer did come, but the items are
    // withheld and the count is 0.
    items = cfg_->SendCommand(L"QRYPDN;QRYPSN;QRYFWV;SECLCK1", L"", &n, &got, true);
    EXPECT_EQ(items, nullptr);
    EXPECT_TRUE(got);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cfg_->GetFailureList(), std::vector<wxString>{wxT("SECLCK")});

    // An empty suffix sends the text alone; a null one sends nothing.
    sim_.ClearReceived();
    EXPECT_NE(cfg_->SendCommand(L"QRYPDN", L"", &n, &got, true), nullptr);
    // A command that succeeds clears the failure left by the one before.
    EXPECT_TRUE(cfg_->GetFailureList().empty());
    EXPECT_EQ(cfg_->SendCommand(L"QRYPDN", nullptr, &n, &got, true), nullptr);
    EXPECT_FALSE(got);
    // One frame for two calls. It also shows that the leading "@" is added when the command text
    // lacks it.
    EXPECT_EQ(Sent(), std::vector<std::string>{"@QRYPDN;"});

    // Only an item named in the command counts for QueryValue.
    wxString value;
    EXPECT_TRUE(cfg_->QueryValue(wxT("QRYPDN"), wxEmptyString, value, &got, wxT("@"), false));
    EXPECT_EQ(value, wxT("ZEPH-HS100"));
    // "@QRY" + "PDN" is answered by QRYPDN, which is not in the command text "PDN".
    value.clear();
    EXPECT_FALSE(cfg_->QueryValue(wxT("PDN"), wxEmptyString, value, &got, wxT("@QRY"), false));
    EXPECT_TRUE(got);
    EXPECT_TRUE(value.empty());
    // The status is 1 for the refused SECLCK1 and 0 for an answered query, the reverse of
    // QueryValue's true for success.
    EXPECT_EQ(cfg_->QueryValueStatus(wxT("SECLCK1"), value, &got, wxT("@")), 1);
    EXPECT_EQ(cfg_->QueryValueStatus(wxT("QRYPSN"), value, &got, wxT("@")), 0);
    EXPECT_EQ(value, wxT("SIM0001"));
    EXPECT_TRUE(cfg_->QueryTemporaryValue(wxT("BEPVOL"), wxT("1"), value));
    EXPECT_EQ(value, wxT("1"));
    // A temporary value goes out with "#" in front where the other commands have "@".
    EXPECT_EQ(Sent().back(), "#BEPVOL1;");
}

// Opening an open device again succeeds without a new link: the stream object stays the same, and
// over tcp the simulator still counts one connection.
TEST_P(SaveCfgRead, OpenTwiceKeepsTheLinkAndCloseDetachesIt) {
    if (!serial_) {
        // The simulator may count the connection a little after the client's open has returned.
        ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
    }
    CQXDeviceDataStream* connection = cfg_->Connection();
    EXPECT_EQ(cfg_->OpenDevice(&record_, 0), 1);
    EXPECT_EQ(cfg_->Connection(), connection);
    if (!serial_) {
        EXPECT_EQ(sim_.TcpConnectionCount(), 1);
    }
    int n = 0;
    bool got = false;
    const ReplyItem* items = cfg_->QueryNameAndSerial(&n);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(Sent().back(), "@QRYPDN,PSN;BASQSN,QHN;");
    EXPECT_EQ(n, 4);

    const uint32_t start = platform::GetTickMs();
    EXPECT_EQ(cfg_->CloseDevice(0), 1);
    // Closing must not sit out a long wait on the link.
    EXPECT_LT(platform::GetTickMs() - start, 1000u);
    EXPECT_EQ(cfg_->Connection(), nullptr);
    EXPECT_EQ(cfg_->SendCommand(L"QRYPDN", L"", &n, &got, false), nullptr);
    EXPECT_FALSE(got);
    // Closing also clears the handle in the caller's own record.
    EXPECT_EQ(record_.linkHandle, 0u);

    // A networked device's log port opens beside it.
    CSaveCfg log(&record_);
    // Only the tcp record leads to a log port; on serial the call returns 0, and GetLogPortResult
    // keeps the same answer.
    EXPECT_EQ(log.OpenLogPort(&record_), serial_ ? 0 : 1);
    EXPECT_EQ(log.GetLogPortResult(), serial_ ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Links, SaveCfgRead, ::testing::Values("serial", "tcp"), LinkName);

// The page file follows the product name and the RFID flag. The name matches in lower case and
// with text around it, as "zeph-vz470-s" shows.
TEST(SaveCfgDescriptionFiles, PageAndEventFilesFollowTheDeviceType) {
    testenv::InstallProgramFiles();
    struct Case {
        const wchar_t* product;
        int connection;
        bool rfid;
        const wchar_t* page;
    } cases[] = {
        {L"ZEPH-HS100", kConnectionSerial, false, L"pageinfo.xml"},
        {L"zeph-vz470-s", kConnectionUsb, false, L"pageinfo_smoke.xml"},
        {L"RF-200", kConnectionUsb, true, L"pageinfo_rfid.xml"},
        {L"RF-210", kConnectionNetwork, true, L"pageinfo_rfid.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.product).utf8_string());
        DeviceRecord record;
        record.productName = c.product;
        record.connectionType = c.connection;
        // The flag is read from netInfo for a network device and from rfidReader for the others,
        // so each case sets only the one that counts for its connection.
        if (c.connection == kConnectionNetwork) record.netInfo.rfid = c.rfid;
        else record.rfidReader = c.rfid;
        CSaveCfg cfg(&record);
        EXPECT_EQ(cfg.GetPageInfoFileName(), c.page);
        EXPECT_EQ(cfg.GetDeviceTypeName(), c.product);
        EXPECT_EQ(cfg.IsRfidDevice(), c.rfid);
        EXPECT_EQ(cfg.GetConnectionType(), c.connection);
    }
    // The fixed readers load their own event file; without it the load fails.
    DeviceRecord smoke;
    smoke.productName = wxT("vz470");
    CSaveCfg smokeCfg(&smoke);
    EXPECT_TRUE(smokeCfg.LoadEventDescriptions());
    ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(testenv::ProgramDir() + "/Config/Event_smoke.xml")));
    // The same object succeeded a moment ago, so the file is read again on each call and not
    // remembered.
    EXPECT_FALSE(smokeCfg.LoadEventDescriptions());
    // Without a record the general event file is used, the connection type is -1 and the type name
    // is empty.
    CSaveCfg handheld(nullptr);
    EXPECT_TRUE(handheld.LoadEventDescriptions());
    EXPECT_NE(handheld.GetEventTable(), nullptr);
    EXPECT_EQ(handheld.GetConnectionType(), -1);
    EXPECT_EQ(handheld.GetDeviceTypeName(), wxString());
}
