// The device manager: local devices found through the device link library and
// identified over a pseudo-terminal, the identity query, and the merge rules of
// networked devices.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/QXDataStreamMnt.h"
#include "connection/SaveCfg.h"
#include "sim/ScannerSim.h"

namespace {

using Mode = sim::SimCommand::Mode;

// The current and default values are set alike, so a row reads the same whichever of the two the
// simulator consults. StartSim lays these rows over the default table.
sim::SimCommand Row(const std::string& name, const std::string& current, Mode mode = Mode::Ok) {
    sim::SimCommand c;
    c.name = name;
    c.current = c.defaultValue = current;
    c.mode = mode;
    return c;
}

// Answers the first request that contains `match` with `body` (the engine answers the rest).
sim::ScannerSim::RawHandler ReplyOnce(const std::string& match, const std::string& body) {
    // The flag lives on the heap because the handler is stored as a copyable function object.
    // Every copy shares this one flag, so the reply is given once however often the handler is
    // copied.
    auto used = std::make_shared<bool>(false);
    return [=](std::string& input, std::string& reply) {
        if (*used) return false;
        // The match must lie inside the first complete frame. With no ETX yet the request is still
        // arriving, and a match behind the first ETX belongs to a later request. In both cases
        // false leaves the input untouched for the engine.
        const size_t at = input.find(match);
        const size_t end = input.find(sim::kETX);
        if (at == std::string::npos || end == std::string::npos || at > end) return false;
        // Only the answered request and its ETX are removed, so requests queued behind it stay in
        // the buffer.
        input.erase(0, end + 1);
        reply = sim::ReplyFrame('@', body);
        *used = true;
        return true;
    };
}

// An ASSERT failure in here ends only this helper, not the test that called it. The catalogue is a
// singleton, so what is loaded here is shared by the tests in this program.
void LoadShippedCatalogue() {
    ASSERT_TRUE(CDeviceMnt::Instance()->Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"),
                                             wxT("cn")));
}

// Fixture for tests that talk to a simulated scanner over a serial port. A test calls StartSim,
// which also fills record_ with the matching connection settings, and then hands record_ to the
// code under test or lets mnt_ find the port by itself.
class LocalDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ini_ = testenv::SettingsDir() + "/QxDataStream.ini";
        // The path is put into the environment before any simulator starts, and StartSim passes
        // the same path on, so both refer to one settings file.
        setenv("QXDS_INI", ini_.c_str(), 1);
        LoadShippedCatalogue();
    }
    // A simulator on COM `port` with the default tables and `rows` over them.
    void StartSim(int port, const std::vector<sim::SimCommand>& rows) {
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadDefault());
        // The assignment destroys an earlier simulator, so a test that starts several must be
        // finished with the previous one.
        sim_ = std::make_unique<sim::ScannerSim>(std::move(table));
        // The rows go in after the default table is loaded, so that they override it.
        for (const auto& r : rows) sim_->Engine().SetCommand(r);
        std::string error;
        ASSERT_TRUE(sim_->StartSerial(port, ini_, &error)) << error;
        record_.connectionType = kConnectionSerial;
        record_.serialSettings.port = static_cast<uint16_t>(port);
        record_.serialSettings.baud = 115200;
        record_.serialSettings.byte_size = 8;
    }
    // sim_ is null when a test ends before StartSim created it. Some tests have already called
    // Stop themselves, so this may be a second call.
    void TearDown() override {
        if (sim_) sim_->Stop();
    }

    std::string ini_;
    std::unique_ptr<sim::ScannerSim> sim_;
    DeviceRecord record_;
    CQXDataStreamMnt mnt_;
};

TEST_F(LocalDevice, IdentityQueries) {
    // One-character strings rather than plain chars, so that the reply bodies below can be joined
    // with +.
    const std::string ack(1, sim::kACK), enq(1, sim::kENQ), nak(1, sim::kNAK);
    // One identity scenario: the rows and the optional raw reply shape what the simulator says,
    // and the remaining fields are the expected return value, out parameters and record contents.
    // In the second case product and serial number arrive but the firmware items are refused with
    // ENQ, so the query succeeds with answered 1 and complete 0.
    struct Case {
        const char* what;
        std::vector<sim::SimCommand> rows;
        std::string rawMatch, rawBody;  // a reply the engine cannot give
        int result, answered, complete;
        const wchar_t* product;
        const wchar_t* serial;
        int hasBase, readerPresent;
    } cases[] = {
        {"a scanner", {Row("QRYFWV", "Firmware: V1.0.0\r\n", Mode::ReadOnly)}, "", "", 1, 1, 1, L"ZEPH-HS100",
         L"SIM0001", 0, 1},
        {"no firmware version item",
         {},
         "QRYSYS",
         "QRYSYSProduct: ZEPH-HS100" + ack + ",PDNProduct Name: ZEPH-HS100" + ack + ",PSNSIM0001" + ack + ";BASQSY" +
             enq + ",QSN" + enq + ",QHN" + enq + ",QFW" + enq + ";",
         1, 1, 0, L"ZEPH-HS100", L"SIM0001", 0, 1},
        {"a base without its scanner",
         {Row("QRYPDN", "", Mode::Enq), Row("QRYPSN", "", Mode::Enq), Row("QRYSYS", "", Mode::Enq),
          Row("QRYFWV", "", Mode::Enq),
          Row("BASQSY", "Product Name: ZEPH-CB300\r\nManufacturing Date: 2026\r\nSerial Number: B77", Mode::ReadOnly),
          Row("BASQSN", "Serial Number: B77", Mode::ReadOnly), Row("BASQHN", "ZEPH-CB300", Mode::ReadOnly)},
         "", "", 1, 1, 1, L"ZEPH-CB300", L"B77", 1, 0},
        {"a refused item in the current values", {}, "@*", "ATLSTP" + ack + ";SECLCK0" + nak + ";", 0, 0, 0, L"",
         L"", 0, 1},
    };
    // Each case gets a port of its own, 231 to 234, so no case reopens the port of the one before.
    int port = 231;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is rebuilt in place so that nothing learned in the previous case survives.
        // This has to come before StartSim, which writes the port settings into the fresh record.
        record_.~DeviceRecord();
        new (&record_) DeviceRecord;
        StartSim(port++, c.rows);
        // The handler belongs to the simulator StartSim has just created, so it is installed after
        // that and before the first query. An empty match would be found in every request, hence
        // the test for it.
        if (!c.rawMatch.empty()) sim_->SetRawHandler(ReplyOnce(c.rawMatch, c.rawBody));
        CSaveCfg cfg(&record_);
        ASSERT_EQ(cfg.OpenDevice(&record_, 0), 1);
        // Neither value is a valid expectation, so a query that leaves an out parameter unwritten
        // fails the comparison.
        int answered = -1, complete = -1;
        EXPECT_EQ(mnt_.QueryDeviceIdentity(&record_, &cfg, &answered, &complete), c.result);
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(complete, c.complete);
        EXPECT_EQ(record_.productName, c.product);
        EXPECT_EQ(record_.serialNumber, c.serial);
        EXPECT_EQ(record_.hasBase, c.hasBase);
        EXPECT_EQ(record_.readerPresent, c.readerPresent);
        EXPECT_EQ(cfg.SetReadTimeout(0), CQXDeviceDataStream::kDefaultReadTimeoutMs);  // the time-out is back
        cfg.CloseDevice(0);
        // These checks are chosen by the title of the case, so the title in the table and this
        // text must be changed together.
        if (std::string(c.what) == "a scanner") {
            // The simulator sent "Firmware: V1.0.0" with a line end; the label and the line end
            // must not reach the record.
            EXPECT_EQ(record_.firmwareVersion, wxT("V1.0.0"));
            EXPECT_EQ(record_.atlstpSupport, 1);
            // The port line must be the last one of the text. The counter has already moved on, so
            // the first case, started on 231, expects COM231 from 232 - 1.
            EXPECT_TRUE(record_.systemInfo.EndsWith(wxString::Format(wxT("\r\n%s:COM%d\r\n"),
                                                                     wxString(L"端口号"), port - 1)))
                << record_.systemInfo;
        }
        if (c.hasBase) {
            // The base did send a manufacturing date line; it has to be dropped while the serial
            // number is shown under its translated label.
            EXPECT_FALSE(record_.baseSystemInfo.Contains(wxT("Manufacturing")));
            EXPECT_TRUE(record_.baseSystemInfo.Contains(wxString(L"序列号")));
        }
        // The next round replaces sim_, so this one is stopped first. If an assertion leaves the
        // loop early, TearDown does it instead.
        sim_->Stop();
    }
}

TEST_F(LocalDevice, SerialPortInThePortTableIsFoundAndIdentified) {
    StartSim(227, {});
    mnt_.SetEnumerationDelayMs(0);
    mnt_.EnumerateLocalDevices();
    // The iterators come from separate calls of LocalDevices, which works because they refer to
    // one list and not to copies.
    auto found = std::find_if(mnt_.LocalDevices().begin(), mnt_.LocalDevices().end(), [](const DeviceRecordPtr& r) {
        return r->connectionType == kConnectionSerial && r->serialSettings.port == 227;
    });
    ASSERT_NE(found, mnt_.LocalDevices().end());
    // Enumeration alone must already supply a baud rate, since the port has not been probed yet.
    EXPECT_NE((*found)->serialSettings.baud, 0u);
    // Holding the pointer serves two checks: that probing leaves the same record object in the
    // list, and that the record outlives ClearAll.
    DeviceRecordPtr held = *found;

    mnt_.ProbeLocalDevices();
    DeviceRecordList serials;
    mnt_.FindDevicesBySerial(wxT("SIM0001"), serials);
    ASSERT_EQ(serials.size(), 1u);
    EXPECT_EQ(serials[0], held);
    EXPECT_EQ(held->productName, wxT("ZEPH-HS100"));

    DeviceRecordList mine;
    mnt_.AppendLocalDevices(mine);
    mnt_.AppendLocalDevices(mine);  // known serial numbers are not appended twice
    EXPECT_EQ(std::count(mine.begin(), mine.end(), held), 1);

    // Models are attached by the caller; a device without one is removed.
    for (const DeviceRecordPtr& r : mnt_.LocalDevices()) CDeviceMnt::Instance()->AttachDeviceInfo(r.get());
    // Models must be attached before this call, because records without one are dropped; the
    // identified scanner has to remain.
    mnt_.RemoveUnknownDevices();
    EXPECT_FALSE(mnt_.LocalDevices().empty());
    mnt_.ClearAll();
    EXPECT_TRUE(mnt_.LocalDevices().empty());
    EXPECT_EQ(held->serialNumber, wxT("SIM0001"));  // still valid for whoever holds it
}

// The home page's refresh runs on a task while the user-interface thread may read
// the list (a dialog opened from the top bar): a reader sees the devices before or
// after the refresh, never a record still being identified.
TEST_F(LocalDevice, ARefreshShowsAnotherThreadNoRecordBeingIdentified) {
    StartSim(228, {});
    mnt_.SetEnumerationDelayMs(0);
    // These are shared with the reader thread, which captures them by reference, so they are
    // atomic and must outlive the join.
    std::atomic<bool> done{false};
    std::atomic<int> halfMade{0}, looks{0};
    std::thread reader([&] {
        while (!done.load()) {
            DeviceRecordList all, matching;
            mnt_.GetAllDevices(all);
            mnt_.FindDevicesMatching(matching, wxEmptyString);
            all.insert(all.end(), matching.begin(), matching.end());
            // Only the simulator's port is judged, since only that one is known to deliver a
            // serial number. An empty serial number there means the record was published before it
            // was identified.
            for (const DeviceRecordPtr& r : all)
                if (r && r->serialSettings.port == 228 && r->serialNumber.empty()) ++halfMade;
            ++looks;
        }
    });
    mnt_.ClearAll();
    mnt_.RefreshLocalDevices();
    // No fatal assertion may stand between starting the thread and joining it: leaving the test
    // with a joinable thread would terminate the program.
    done = true;
    reader.join();
    // Without at least one look by the reader, a count of zero half-made records would prove
    // nothing.
    EXPECT_GT(looks.load(), 0);
    EXPECT_EQ(halfMade.load(), 0);
    DeviceRecordList serials;
    mnt_.FindDevicesBySerial(wxT("SIM0001"), serials);
    ASSERT_EQ(serials.size(), 1u);
    EXPECT_EQ(serials[0]->productName, wxT("ZEPH-HS100"));
    mnt_.ClearAll();
    sim_->Stop();
}

TEST_F(LocalDevice, WithoutRetryAPortThatDoesNotAnswerFailsAndKeepsItsFraming) {
    StartSim(229, {});
    // Returning true claims the request as handled, so the engine does not answer it, and the
    // reply stays empty.
    sim_->SetRawHandler([](std::string& input, std::string&) {
        input.clear();  // a device that never answers
        return true;
    });
    // StartSim does not set the parity, so it is given a known value here to compare with after
    // the failed probe.
    record_.serialSettings.parity = 0;
    int answered = -1;
    EXPECT_FALSE(mnt_.ProbeSerialDevice(&record_, false, &answered));
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(record_.serialSettings.byte_size, 8);
    EXPECT_EQ(record_.serialSettings.parity, 0);  // no retries without the flag
}

// ---------------------------------------------------------------- merging networked devices

DeviceRecordPtr NetRecord(const wchar_t* product, const wchar_t* serial, const wchar_t* mac, const wchar_t* ip) {
    auto r = std::make_shared<DeviceRecord>();
    r->connectionType = kConnectionNetwork;
    r->productName = product;
    r->serialNumber = serial;
    SetNetText(r->netInfo.productName, product);
    SetNetText(r->netInfo.serialNumber, serial);
    SetNetText(r->netInfo.macAddress, mac);
    SetNetText(r->netInfo.ipAddress, ip);
    r->netInfo.ipv4 = DottedAddressToInt(ip);
    return r;
}

TEST(DeviceManagerMerge, NetworkAnnouncements) {
    LoadShippedCatalogue();
    CQXDataStreamMnt mnt;
    int changed = -1;
    DeviceRecordPtr first = NetRecord(L"ZEPH-FR500", L"S1", L"M1", L"127.0.0.2");
    EXPECT_TRUE(mnt.AddOrUpdateDevice(first, &changed));
    EXPECT_EQ(changed, 1);

    struct Step {
        const char* what;
        DeviceRecordPtr record;
        bool added;
        int changed;
    };
    DeviceRecordPtr flag = NetRecord(L"ZEPH-FR500", L"S1", L"M1", L"127.0.0.2");
    flag->netInfo.configToolConnected = 1;
    // The steps run in order against one manager, and each builds on the state left before it. The
    // return value tells whether a device was added, while changed is also 1 for an update of a
    // known one. S1 is only updated; S2, S3 and the two without serial number bring the total to
    // five.
    Step steps[] = {
        {"the same announcement", NetRecord(L"ZEPH-FR500", L"S1", L"M1", L"127.0.0.2"), false, 0},
        {"only the configuration-tool flag differs", flag, false, 1},
        {"a new address", NetRecord(L"ZEPH-FR500", L"S1", L"M1", L"127.0.0.7"), false, 1},
        {"another device", NetRecord(L"ZEPH-HS100", L"S2", L"M2", L"127.0.0.3"), true, 1},
        {"an unknown product gets the first model", NetRecord(L"OTHER", L"S3", L"M3", L"127.0.0.4"), true, 1},
        {"two devices without serial number stay apart", NetRecord(L"ZEPH-FR500", L"", L"M4", L"127.0.0.5"), true, 1},
        {"", NetRecord(L"ZEPH-FR500", L"", L"M5", L"127.0.0.6"), true, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        changed = -1;
        EXPECT_EQ(mnt.AddOrUpdateDevice(s.record, &changed), s.added);
        EXPECT_EQ(changed, s.changed);
    }
    // The record handed out first is left as it was: a new version took the changes.
    EXPECT_EQ(std::wstring(first->netInfo.ipAddress), L"127.0.0.2");
    EXPECT_EQ(first->netInfo.configToolConnected, 0);
    DeviceRecordPtr s1 = mnt.FindNetworkDeviceBySerial(wxT("S1"));
    ASSERT_TRUE(s1);
    EXPECT_NE(s1, first);
    EXPECT_EQ(std::wstring(s1->netInfo.ipAddress), L"127.0.0.7");
    ASSERT_NE(s1->catalogueModel, nullptr);
    EXPECT_NE(s1->catalogueModel, first->catalogueModel);  // each record owns its model
    EXPECT_EQ(s1->catalogueModel->m_name, first->catalogueModel->m_name);
    EXPECT_EQ(mnt.NetworkDeviceCount(), 5u);
    // The lookup by address must follow the move: the new address finds the current version and
    // the old one finds nothing.
    EXPECT_EQ(mnt.FindNetworkDeviceByAddress(DottedAddressToInt(L"127.0.0.7")), s1);
    EXPECT_EQ(mnt.FindNetworkDeviceByAddress(DottedAddressToInt(L"127.0.0.2")), nullptr);

    // The same MAC address with a new product name: the known record takes it over.
    DeviceRecordPtr renamed = NetRecord(L"ZEPH-HS100PRO", L"S2", L"M2", L"127.0.0.3");
    changed = -1;
    EXPECT_FALSE(mnt.AddOrUpdateDevice(renamed, &changed));
    EXPECT_EQ(changed, 1);
    DeviceRecordPtr s2 = mnt.FindNetworkDeviceBySerial(wxT("S2"));
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->productName, wxT("ZEPH-HS100PRO"));
    ASSERT_NE(s2->catalogueModel, nullptr);
    // The model has to be exchanged along with the name, or the record would describe one product
    // with the data of another.
    EXPECT_EQ(s2->catalogueModel->m_name, wxT("ZEPH-HS100PRO"));

    // Two cordless announcements with the same base are one device.
    DeviceRecordPtr gun = NetRecord(L"ZEPH-CS300", L"G1", L"M9", L"127.0.0.9");
    gun->netInfo.cordless = 1;
    SetNetText(gun->netInfo.baseSerialNumber, L"B1");
    EXPECT_TRUE(mnt.AddOrUpdateDevice(gun, &changed));
    // Serial number, MAC and IP address all differ from the first gun; only the base serial number
    // B1 ties the two together.
    DeviceRecordPtr otherGun = NetRecord(L"ZEPH-CS300", L"G2", L"M10", L"127.0.0.10");
    otherGun->netInfo.cordless = 1;
    SetNetText(otherGun->netInfo.baseSerialNumber, L"B1");
    changed = -1;
    EXPECT_FALSE(mnt.AddOrUpdateDevice(otherGun, &changed));
    EXPECT_EQ(changed, 0);  // equal bases and product names

    // Lists.
    DeviceRecordList matching;
    mnt.FindDevicesMatching(matching, wxT("127.0.0.7"));
    ASSERT_EQ(matching.size(), 1u);
    EXPECT_EQ(matching[0], s1);
    DeviceRecordList group;
    // NetRecord leaves the group flag unset, so no device qualifies.
    mnt.GetGroupEnabledDevices(group);
    EXPECT_TRUE(group.empty());
}

TEST(DeviceManagerMerge, GroupRefresh) {
    LoadShippedCatalogue();
    CQXDataStreamMnt mnt;
    DeviceRecordPtr known = NetRecord(L"ZEPH-FR500", L"S1", L"M1", L"127.0.0.2");
    ASSERT_TRUE(mnt.AddOrUpdateDevice(known, nullptr));
    NetDeviceInfo block;
    block.Clear();
    SetNetText(block.serialNumber, L"S1");
    SetNetText(block.macAddress, L"M1");
    block.groupMaximum = 12;
    SetNetText(block.groupMasterIp, L"0.0.0.0");
    block.groupEnabled = 1;
    // Looked up afresh on each call, because an update puts a new record in place of the old one.
    auto current = [&] { return mnt.FindNetworkDeviceBySerial(wxT("S1")); };
    // The return value reports a change of the enabled flag only. Here it goes from 0 to 1; the
    // mode text further down is stored as well but yields false.
    EXPECT_TRUE(mnt.RefreshNetworkDevice(block));  // the enabled flag changed
    EXPECT_EQ(current()->netInfo.groupEnabled, 1);
    EXPECT_EQ(known->netInfo.groupEnabled, 0);  // the held record is not changed
    const DeviceRecordPtr enabled = current();
    EXPECT_FALSE(mnt.RefreshNetworkDevice(block));  // the same block again
    EXPECT_EQ(current(), enabled);                  // changes nothing
    SetNetText(block.groupModeText, L"sync");
    EXPECT_FALSE(mnt.RefreshNetworkDevice(block));  // taken, but the flag is the same
    EXPECT_EQ(std::wstring(current()->netInfo.groupModeText), L"sync");
    EXPECT_EQ(std::wstring(enabled->netInfo.groupModeText), L"");
    // The block carried no address, so the new version must keep the one it had and still be found
    // by it.
    EXPECT_EQ(mnt.FindNetworkDeviceByAddress(DottedAddressToInt(L"127.0.0.2")), current());
    ASSERT_NE(current()->catalogueModel, nullptr);
    // The serial number still matches S1, but the MAC address does not. The block must then
    // neither touch the known record nor add a device.
    SetNetText(block.macAddress, L"M2");
    block.groupEnabled = 0;
    EXPECT_FALSE(mnt.RefreshNetworkDevice(block));  // another device
    EXPECT_EQ(current()->netInfo.groupEnabled, 1);
    EXPECT_EQ(mnt.NetworkDeviceCount(), 1u);
}

// Discovery's thread changes known devices while another thread reads the records
// it holds: the held records never change, so the readers need no lock (the
// ThreadSanitizer build sees every read and write here).
TEST(DeviceManagerMerge, RecordsHeldOnOneThreadAreNotChangedByAnother) {
    LoadShippedCatalogue();
    CQXDataStreamMnt mnt;
    constexpr int kDevices = 4;
    auto serial = [](int i) { return L"S" + std::to_wstring(i); };
    auto mac = [](int i) { return L"M" + std::to_wstring(i); };
    // The last number runs from 3 in round 1 to 201 in round 199 and returns to 2 in round 200,
    // the address each device starts with. The device index sits in the third number, so two
    // devices never share an address.
    auto ip = [](int i, int round) { return L"127.0." + std::to_wstring(i) + L"." + std::to_wstring(round % 200 + 2); };
    // All devices are known before the thread starts, so the reader can expect the full count in
    // every list.
    for (int i = 0; i < kDevices; ++i)
        ASSERT_TRUE(mnt.AddOrUpdateDevice(NetRecord(L"ZEPH-FR500", serial(i).c_str(), mac(i).c_str(), ip(i, 0).c_str()),
                                          nullptr));

    std::atomic<bool> done{false};
    std::thread discovery([&] {
        for (int round = 1; round <= 200; ++round) {
            for (int i = 0; i < kDevices; ++i) {
                // A move takes the announcement's whole block; the group block follows.
                DeviceRecordPtr moved =
                    NetRecord(L"ZEPH-FR500", serial(i).c_str(), mac(i).c_str(), ip(i, round).c_str());
                moved->netInfo.configToolConnected = round % 2;
                int changed = 0;
                mnt.AddOrUpdateDevice(moved, &changed);
                NetDeviceInfo block;
                block.Clear();
                SetNetText(block.serialNumber, serial(i));
                SetNetText(block.macAddress, mac(i));
                block.groupEnabled = round % 2;
                block.slaveCount = 1;
                // The round number goes into two separate fields, so a record mixed from two
                // rounds shows up as a mismatch. Between the move and this refresh both are empty,
                // which also counts as equal.
                SetNetText(block.slaves[0].serial, std::to_wstring(round));
                SetNetText(block.groupModeText, std::to_wstring(round));
                mnt.RefreshNetworkDevice(block);
            }
        }
        done = true;
    });
    // The reader keeps each record it took and checks that it stays as taken.
    int checks = 0;
    // The second condition forces at least one pass over the records even if discovery has
    // finished before the reader starts.
    while (!done || checks == 0) {
        DeviceRecordList held;
        mnt.GetNetworkDevices(held);
        if (held.size() != static_cast<size_t>(kDevices)) {
            // A fatal assertion would return here with the thread still joinable, so the failure
            // is only recorded and the loop left.
            ADD_FAILURE() << held.size() << " records";
            break;
        }
        for (const DeviceRecordPtr& r : held) {
            // A copy of the block is compared with the held record after a yield, which gives
            // discovery a chance to write in between.
            const NetDeviceInfo taken = r->netInfo;
            const wxString name = r->catalogueModel ? r->catalogueModel->m_name : wxString();
            std::this_thread::yield();
            EXPECT_EQ(std::memcmp(&taken, &r->netInfo, sizeof taken), 0);
            EXPECT_EQ(std::wstring(taken.groupModeText), std::wstring(r->netInfo.slaves[0].serial));
            EXPECT_EQ(r->catalogueModel ? r->catalogueModel->m_name : wxString(), name);
            ++checks;
        }
    }
    discovery.join();
    EXPECT_EQ(mnt.NetworkDeviceCount(), static_cast<size_t>(kDevices));
    DeviceRecordPtr last = mnt.FindNetworkDeviceBySerial(wxT("S0"));
    ASSERT_TRUE(last);
    EXPECT_EQ(std::wstring(last->netInfo.ipAddress), L"127.0.0.2");  // round 200
    // The mode text comes from the group block applied after the last move, so both updates of the
    // final round must have arrived.
    EXPECT_EQ(std::wstring(last->netInfo.groupModeText), L"200");
    EXPECT_EQ(mnt.FindNetworkDeviceByAddress(DottedAddressToInt(L"127.0.0.2")), last);
}

}  // namespace
