// Discovery of networked devices: the payload parsers and announcements, and the
// whole channel against simulated devices on loopback addresses.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/NetDiscovery.h"
#include "connection/NetFrame.h"
#include "connection/QXDataStreamMnt.h"
#include "sim/DiscoverySim.h"
#include "sim/GiveUp.h"
#include "sim/ScannerSim.h"
#include "tests/connection/SimLink.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each kind goes through the parser of its format: only Json text is read as JSON, Device and
// CordlessBase text as "key=value;" pieces. The tests use the result without checking it, so they
// pass only text that should yield an announcement.
std::unique_ptr<NetDeviceInfo> Announce(AnnouncementKind kind, const std::wstring& text) {
    return ParseAnnouncement(kind, kind == AnnouncementKind::Json ? ParseJsonText(text) : ParseKeyValueText(text));
}

TEST(DiscoveryPayload, KeyValueText) {
    const DiscoveryKeyMap keys = ParseKeyValueText(L"Serial Number=A1;Serial Number=B2;Flag;X=1=2;;Empty=;");
    EXPECT_EQ(keys.at(L"Serial Number"), L"A1");  // the first of two
    // A piece without '=' is still a key, with an empty value, so a caller can tell a bare flag
    // from an absent one.
    EXPECT_EQ(keys.at(L"Flag"), L"");
    EXPECT_EQ(keys.at(L"X"), L"1");                 // text after a second '=' is dropped
    EXPECT_EQ(keys.at(L"Empty"), L"");
    // The seven pieces give four keys: the second serial number is ignored, and neither the empty
    // piece between ";;" nor the end of the text adds one.
    EXPECT_EQ(keys.size(), 4u);
}

TEST(DiscoveryPayload, JsonText) {
    // The map holds only text, so this input has one member of each JSON type to pin down how each
    // is turned into a string.
    const DiscoveryKeyMap keys =
        ParseJsonText(L"{\"ctrl_port\":4000,\"f\":2.75,\"name\":\"ZEPH-FR500\",\"a\":[1,2],\"o\":{\"k\":1},"
                      L"\"t\":true,\"n\":null,\"big\":1e30}");
    EXPECT_EQ(keys.at(L"ctrl_port"), L"4000");
    // Fractions are cut, not rounded: 2.75 becomes "2", where rounding would give "3".
    EXPECT_EQ(keys.at(L"f"), L"2");
    EXPECT_EQ(keys.at(L"name"), L"ZEPH-FR500");
    // Nested arrays and objects are kept as their own compact JSON text instead of being flattened
    // into further keys.
    EXPECT_EQ(keys.at(L"a"), L"[1,2]");
    EXPECT_EQ(keys.at(L"o"), L"{\"k\":1}");
    // For true and null the key survives but the value does not, so a reader that needs a boolean
    // can't get it from this map.
    EXPECT_EQ(keys.at(L"t"), L"");
    EXPECT_EQ(keys.at(L"n"), L"");
    EXPECT_EQ(keys.at(L"big"), L"2147483647");  // saturated, no overflow
    // Text that is empty, cut off, or valid JSON but not an object gives an empty map; the parser
    // must not throw or return part of the content.
    for (const wchar_t* bad : {L"", L"{", L"[1,2]", L"\"text\"", L"name=x;"}) EXPECT_TRUE(ParseJsonText(bad).empty());
}

TEST(DiscoveryPayload, DeviceAnnouncementFields) {
    // One announcement packs many malformed values together, so it also shows that a bad value
    // leaves its neighbours readable.
    auto info = Announce(AnnouncementKind::Device,
                         L"Product Name=ZEPH-FR500;Serial Number=S1;Serial Number=S2;MAC Address=00:01;"
                         L"Ip Address=127.0.0.7;Tcp Port Number=36520x;Log Port=abc;rfid=2;Use DHCP=257;"
                         L"Gr mode=3<fast>;Gr sync mode=fast;Gr sync min=<x>;Gr sync max=9<a<b>;P Alias=;"
                         L"Gr slave=<A,B,C>,<D,E,F,G>");
    EXPECT_EQ(std::wstring(info->productName), L"ZEPH-FR500");
    EXPECT_EQ(std::wstring(info->serialNumber), L"S1");
    EXPECT_EQ(info->ipv4, 0x7F000007u);
    EXPECT_EQ(info->controlPort, 36520);  // leading digits
    EXPECT_EQ(info->logPort, 0);
    EXPECT_EQ(info->rfid, 0);             // only the value 1 marks an RFID reader
    // 257 is 0x101, whose low byte is 1; a value of 256 would therefore read as 0.
    EXPECT_EQ(info->dhcp, 1);             // the low byte of the number
    EXPECT_EQ(std::wstring(info->subnetMask), L"255.255.255.0");  // defaults of absent addresses
    EXPECT_EQ(std::wstring(info->gateway), L"0.0.0.0");
    EXPECT_EQ(std::wstring(info->groupMasterIp), L"0.0.0.0");
    // The text has no key for the group maximum or for a base, so this 12 and the 1 and 0 below
    // are defaults.
    EXPECT_EQ(info->groupMaximum, 12);
    EXPECT_EQ(info->baseConnected, 1);
    EXPECT_EQ(info->cordless, 0);
    EXPECT_EQ(info->hasAlias, 1);  // present, even empty
    // "3<fast>" carries two values: the number in front of the bracket goes to groupMode and the
    // bracketed text to groupModeText.
    EXPECT_EQ(info->groupMode, 3);
    EXPECT_EQ(std::wstring(info->groupModeText), L"fast");
    EXPECT_EQ(info->syncModeText[0], 0);   // no brackets: nothing set
    EXPECT_EQ(info->syncMinimumText[0], 0);  // '<' first: nothing set
    EXPECT_EQ(info->syncMaximum, 9);
    EXPECT_EQ(std::wstring(info->syncMaximumText), L"b");  // between the last '<' and the last '>'
    // Entries are "<serial,mac,ip>". The second one has a fourth part, G, which is ignored and
    // does not spoil the three before it.
    ASSERT_EQ(info->slaveCount, 2);
    EXPECT_EQ(std::wstring(info->slaves[1].serial), L"D");
    EXPECT_EQ(std::wstring(info->slaves[1].ip), L"F");

    // With only a serial number the address fields fall back to zero, and hasAlias stays 0, unlike
    // the present but empty "P Alias=" above.
    auto bare = Announce(AnnouncementKind::Device, L"Serial Number=S;");
    EXPECT_EQ(std::wstring(bare->ipAddress), L"0.0.0.0");
    EXPECT_EQ(bare->ipv4, 0u);
    EXPECT_EQ(bare->hasAlias, 0);
}

TEST(DiscoveryPayload, LongValuesAreCutAndTheSlaveListStopsAt32) {
    const std::wstring longText(500, L'Z');
    std::wstring slaves;
    // Builds "<S0,M,I>,<S1,M,I>,..." with 40 entries, eight more than the list takes; the serial
    // carries the index so that the check below can see which were kept.
    for (int i = 0; i < 40; ++i) slaves += (i ? L"," : L"") + std::wstring(L"<S") + std::to_wstring(i) + L",M,I>";
    slaves += L",<" + std::wstring(40, L'x') + L"," + std::wstring(20, L'y') + L",ok>";
    auto info = Announce(AnnouncementKind::Device, L"Product Name=" + longText + L";MAC Address=" + longText +
                                                       L";P Alias=" + longText + L";Gr slave=" + slaves +
                                                       L";Gr Name=" + longText + L";");
    // The cut lengths differ by field: 63 for the product name, 17 for the MAC address (just the
    // length of "02:00:00:00:00:01"), 39 for the alias and 127 for the group name.
    EXPECT_EQ(std::wstring(info->productName), std::wstring(63, L'Z'));
    EXPECT_EQ(std::wstring(info->macAddress), std::wstring(17, L'Z'));
    EXPECT_EQ(std::wstring(info->alias), std::wstring(39, L'Z'));
    EXPECT_EQ(std::wstring(info->groupName), std::wstring(127, L'Z'));
    EXPECT_EQ(info->slaveCount, 32);
    // Index 31 holding S31 shows that the first 32 entries are kept in order and the later ones
    // dropped.
    EXPECT_EQ(std::wstring(info->slaves[31].serial), L"S31");

    // In the list above the oversized entry comes after the limit and is not stored, so it is
    // parsed here on its own. Its serial and MAC are left empty instead of being cut like the
    // plain values, while the entry still counts and keeps its IP.
    auto tooLong = Announce(AnnouncementKind::Device, L"Gr slave=<" + std::wstring(40, L'x') + L"," +
                                                          std::wstring(20, L'y') + L",ok>");
    ASSERT_EQ(tooLong->slaveCount, 1);
    EXPECT_EQ(tooLong->slaves[0].serial[0], 0);  // parts too long for their text are left out
    EXPECT_EQ(tooLong->slaves[0].mac[0], 0);
    EXPECT_EQ(std::wstring(tooLong->slaves[0].ip), L"ok");
}

TEST(DiscoveryPayload, JsonAndCordlessAnnouncements) {
    // JSON announcements use their own short key names, such as "sn" and "ctrl_port", yet must
    // fill the same NetDeviceInfo fields as the text form.
    auto json = Announce(AnnouncementKind::Json,
                         L"{\"name\":\"ZEPH-HS100\",\"sn\":\"J1\",\"ctrl_port\":4000,\"ip\":\"127.0.0.5\","
                         L"\"g_en\":1,\"alias\":\"Dock\",\"cfg_state\":1}");
    EXPECT_EQ(json->controlPort, 4000);
    EXPECT_EQ(json->ipv4, 0x7F000005u);
    EXPECT_EQ(json->groupSupport, 1);
    EXPECT_EQ(json->configToolConnected, 1);
    EXPECT_EQ(std::wstring(json->alias), L"Dock");

    // Which part of a cordless pair becomes the device depends on "Base Som" and on the Gun keys.
    // With 0 and no Gun keys the base stands for itself; with Gun keys the scanner is the device,
    // reached through the base's port 5000. With 7 the Gun port 6000 is the control port and the
    // base's 5000 moves to baseControlPort.
    struct Case {
        const char* what;
        std::wstring text;
        const wchar_t* product;
        const wchar_t* serial;
        uint8_t baseConnected;
        int controlPort, baseControlPort;
    } cases[] = {
        {"base without its scanner", L"Base Som=0;Base Product Name=ZEPH-CB300;Base Serial Number=B1;"
                                     L"Base Tcp Port Number=5000;Base MAC Address=M;",
         L"ZEPH-CB300", L"B1", 0, 5000, 0},
        {"scanner through its base", L"Base Som=0;Gun Product Name=ZEPH-CS300;Gun Serial Number=G1;"
                                     L"Base Product Name=ZEPH-CB300;Base Serial Number=B1;Base Tcp Port Number=5000;",
         L"ZEPH-CS300", L"G1", 1, 5000, 0},
        {"base with its own module", L"Base Som=7;Base Product Name=ZEPH-CB300;Base Serial Number=B1;"
                                     L"Gun Tcp Port Number=6000;Base Tcp Port Number=5000;",
         L"", L"", 1, 6000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = Announce(AnnouncementKind::CordlessBase, c.text);
        EXPECT_EQ(info->cordless, 1);
        EXPECT_EQ(std::wstring(info->productName), c.product);
        // In the third case no Gun name or serial is sent, and the base's own must not be put in
        // their place, so both are expected empty.
        EXPECT_EQ(std::wstring(info->serialNumber), c.serial);
        EXPECT_EQ(info->baseConnected, c.baseConnected);
        EXPECT_EQ(info->controlPort, c.controlPort);
        EXPECT_EQ(info->baseControlPort, c.baseControlPort);
        // The base's serial number is kept in a field of its own in each of the three cases, even
        // where it is also the device's serial number.
        EXPECT_EQ(std::wstring(info->baseSerialNumber), L"B1");
    }
    // When both parts report a kernel version the scanner's wins, although the base's comes first
    // in the text.
    auto kernel = Announce(AnnouncementKind::CordlessBase, L"Base kernel Version=K1;Gun kernel Version=K2;");
    EXPECT_EQ(std::wstring(kernel->kernelVersion), L"K2");
}

TEST(DiscoveryPayload, DatagramHeaders) {
    const std::string body = "Serial Number=S1;MAC Address=M1;";
    // The frames are cut from valid ones: substr(6) drops the six-letter magic so another can be
    // put in front, 11 bytes are one short of the 12-byte header, and "Ret=0;" is a payload of
    // only 6 bytes.
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"upper-case magic", BuildNetFrame(0x10, 0x31, body), true},
        {"lower-case magic", "korvex" + BuildNetFrame(0x10, 0x31, body).substr(6), true},
        {"other magic", "KORVEZ" + BuildNetFrame(0x10, 0x31, body).substr(6), false},
        {"shorter than a header", BuildNetFrame(0x10, 0x31, body).substr(0, 11), false},
        {"payload length below 12", BuildNetFrame(0x10, 0x31, "Ret=0;"), false},
        {"payload shorter than announced", BuildNetFrame(0x10, 0x31, body).substr(0, 12 + 16), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiscoveryDatagram d;
        EXPECT_EQ(ReadDiscoveryDatagram(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), d),
                  c.accepted);
    }
    DiscoveryDatagram cut;
    // The 16 payload bytes left are exactly "Serial Number=S1", so the first key is whole although
    // its ';' is gone, and the MAC address is missing altogether.
    const std::string shortFrame = BuildNetFrame(0x10, 0x31, body).substr(0, 12 + 16);
    ASSERT_TRUE(ReadDiscoveryDatagram(reinterpret_cast<const uint8_t*>(shortFrame.data()), shortFrame.size(), cut));
    EXPECT_EQ(cut.keys.at(L"Serial Number"), L"S1");
    EXPECT_EQ(cut.keys.count(L"MAC Address"), 0u);

    // Kind and type count together: 0x31 announces a device under 0x10 but not under 0x20. Reading
    // the datagram succeeds for each row; it is AnnouncementOf that returns null for the last two.
    struct Kind {
        uint8_t kind, type;
        bool announcement, group;
    } kinds[] = {{0x10, 0x31, true, false}, {0x10, 0x32, true, false}, {0x10, 0x3A, true, true},
                 {0x20, 0x01, true, false}, {0x10, 0x41, false, false}, {0x20, 0x31, false, false}};
    for (const Kind& k : kinds) {
        // The extra "x" member is there for length: {"sn":"S1"} alone is 11 bytes and would fall
        // under the 12-byte minimum, with it the payload is 17.
        const std::string frame = BuildNetFrame(k.kind, k.type, k.kind == 0x20 ? "{\"sn\":\"S1\",\"x\":1}" : body);
        DiscoveryDatagram d;
        ASSERT_TRUE(ReadDiscoveryDatagram(reinterpret_cast<const uint8_t*>(frame.data()), frame.size(), d));
        bool group = false;
        EXPECT_EQ(AnnouncementOf(d, &group) != nullptr, k.announcement) << int(k.kind) << "/" << int(k.type);
        EXPECT_EQ(group, k.group);
    }
}

// ---------------------------------------------------------------- live discovery

// What the home page does with a found device: build a network record, let the
// manager merge it, count additions and changes.
class CRecordingHomePage : public IFoundDeviceHandler {
public:
    // Only a reference is kept, so the manager has to outlive the page.
    explicit CRecordingHomePage(CQXDataStreamMnt& mnt) : m_mnt(mnt) {}
    // Called on discovery's own thread, while the test thread waits in WaitFor or looks devices up
    // in the manager.
    void OnDeviceDiscovered(const NetDeviceInfo& info, bool isGroup, uint32_t argument) override {
        // A group block updates the manager but raises no counter and wakes no waiter, so a test
        // that expects one has to poll the manager.
        if (isGroup) {
            m_mnt.RefreshNetworkDevice(info);
            return;
        }
        auto record = std::make_shared<DeviceRecord>();
        record->connectionType = kConnectionNetwork;
        record->netInfo = info;
        record->serialNumber = info.serialNumber;
        record->productName = info.productName;
        int changed = 0;
        // The manager is updated before the counters, and outside m_lock. A test that sees m_added
        // reach its number can therefore look the devices up at once.
        const bool added = m_mnt.AddOrUpdateDevice(record, &changed);
        std::lock_guard<std::mutex> hold(m_lock);
        m_argument = argument;
        // Counts repeated announcements too, also those that change nothing; that is how a test
        // knows a second round of answers has been handled.
        ++m_announcements;
        // An announcement counts as added or as changed, not both; one that neither adds nor
        // changes a record raises only m_announcements.
        if (added) ++m_added;
        else if (changed) m_changedKeys.push_back(record->Key());
        m_signal.notify_all();
    }
    // The predicate runs with m_lock held, so it may read the counters directly but must not lock
    // m_lock itself. On timeout the result is the predicate's last value.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_signal.wait_for(hold, std::chrono::milliseconds(timeoutMs), done);
    }
    std::mutex m_lock;
    std::condition_variable m_signal;
    int m_added = 0;
    int m_announcements = 0;
    uint32_t m_argument = 0;
    std::vector<wxString> m_changedKeys;

private:
    CQXDataStreamMnt& m_mnt;
};

// A base listening port of this process, away from the product's own.
uint16_t TestListenPort() { return static_cast<uint16_t>(41000 + (getpid() % 300) * 64); }

// A loopback port that the machine hands out as free, held by the socket returned
// (-1 when none was found), whose port two above is free as well: ports named in
// advance may be held by another program, another run of these tests among them.
int HoldPortBelowAFreeOne(uint16_t* port) {
    // Tries to bind a loopback UDP socket: the open descriptor on success, which the caller must
    // close, or -1 with nothing left open.
    auto bound = [](uint16_t number) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(number);
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) return fd;
        if (fd >= 0) close(fd);
        return -1;
    };
    for (int tries = 0; tries < 100; ++tries) {
        // Binding to port 0 lets the system choose a free port; getsockname below then tells which
        // one it was.
        const int held = bound(0);
        sockaddr_in local{};
        socklen_t size = sizeof local;
        if (held < 0 || getsockname(held, reinterpret_cast<sockaddr*>(&local), &size) != 0) return -1;
        *port = ntohs(local.sin_port);
        // Two above 65534 would be 65536, which wraps to 0 in 16 bits, and binding to 0 succeeds
        // on an arbitrary port. Such a port is therefore treated as having no free neighbour.
        const int next = *port < 65534 ? bound(static_cast<uint16_t>(*port + 2)) : -1;
        if (next >= 0) {
            // The upper port was only probed and is given back for discovery to take. The lower
            // one stays bound, since it has to look taken when discovery starts.
            close(next);
            return held;
        }
        // This port's neighbour is in use, so it is released and the system asked for another, up
        // to 100 times.
        close(held);
    }
    return -1;
}

// Sets up a simulated network segment on loopback, the options that point discovery at it, and a
// manager with a recording page behind it. Discovery itself is not started here, because several
// tests change the options first.
class LiveDiscovery : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue has to be loaded before devices are found, as the tests expect records to
        // point to a catalogue model and its picture.
        ASSERT_TRUE(CDeviceMnt::Instance()->Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"),
                                                 wxT("cn")));
        std::string error;
        ASSERT_TRUE(sim_.Start("127.0.0.1", 0, &error)) << error;
        // Must follow Start: the simulator is started with port 0, and the options need the port
        // it really got.
        options_ = simlink::LoopbackDiscovery(sim_.Port(), TestListenPort());
        // Waits are kept under a second because some tests let them run out in full.
        options_.settingWaitMs = 400;
        options_.commandWaitMs = 600;
        options_.commandStepMs = 200;
    }
    // Discovery stops before the fixture's members are destroyed, since its thread calls page_,
    // which uses mnt_. After a test that has already stopped it, the extra stop only returns 0.
    void TearDown() override {
        StopNetworkDiscovery();
        sim_.Stop();
    }
    // This only raises a flag that discovery's sender picks up later, so the caller must wait for
    // an effect before checking one.
    void Query() { g_discoverySendNow = 1; }
    // Looks through everything the simulator has received so far, so a request of the same type
    // sent earlier in the test satisfies it at once. It is only useful for the first request of a
    // type.
    bool WaitForRequest(uint8_t type, int timeoutMs) {
        const auto end = Clock::now() + sim::GiveUpAfter(timeoutMs);
        while (Clock::now() < end) {
            for (const sim::SimDatagram& d : sim_.Received())
                if (d.type == type) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    sim::DiscoverySim sim_;
    DiscoveryOptions options_;
    // Has to be declared before page_, which is built with a reference to it; members are
    // destroyed in reverse order, so the page also goes first.
    CQXDataStreamMnt mnt_;
    CRecordingHomePage page_{mnt_};
};

TEST_F(LiveDiscovery, TakenListeningPortMovesToTheNextAndTheQueryNamesIt) {
    // The held port becomes the configured one, so the first bind by discovery is sure to fail.
    const int taken = HoldPortBelowAFreeOne(&options_.listenPort);
    ASSERT_GE(taken, 0);
    ASSERT_EQ(StartNetworkDiscovery(&page_, 7, options_), 1);
    EXPECT_EQ(StartNetworkDiscovery(&page_, 7, options_), 0);  // already running
    // The search for a free port goes in steps of two: with 41000 taken, discovery listens on
    // 41002.
    EXPECT_EQ(DiscoveryListeningPort(), options_.listenPort + 2);
    Query();
    ASSERT_TRUE(sim_.WaitForQueries(1, 5000));
    const sim::SimDatagram query = sim_.Received().front();
    EXPECT_EQ(query.kind, 0x10);
    // Devices send their answers to the port named here, so it must be the one actually bound;
    // naming the configured one would send them to the socket held by this test.
    EXPECT_EQ(query.payload, "Answer Port=" + std::to_string(options_.listenPort + 2) + ";");
    close(taken);
    // 1 means that a running discovery was stopped, 0 that there was none to stop.
    EXPECT_EQ(StopNetworkDiscovery(), 1);
    EXPECT_EQ(StopNetworkDiscovery(), 0);
}

TEST_F(LiveDiscovery, AnnouncedDevicesReachTheManagerAndAMovedDeviceIsChanged) {
    // One device announces itself as key=value text and the other as JSON, so both parsers are
    // used on the way to the manager.
    const int text = sim_.AddDevice(sim::MakeTextDevice("ZEPH-FR500", "FR-0001", "02:00:00:00:00:01", "127.0.0.2"));
    const int json = sim_.AddDevice(sim::MakeJsonDevice("ZEPH-HS100", "HS-0002", "02:00:00:00:00:02", "127.0.0.3"));
    ASSERT_GE(text, 0);
    ASSERT_GE(json, 0);
    ASSERT_EQ(StartNetworkDiscovery(&page_, 42, options_), 1);
    Query();
    ASSERT_TRUE(page_.WaitFor([&] { return page_.m_added == 2; }, 5000));
    EXPECT_EQ(page_.m_argument, 42u);

    DeviceRecordPtr fr = mnt_.FindNetworkDeviceBySerial(wxT("FR-0001"));
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->productName, wxT("ZEPH-FR500"));
    EXPECT_EQ(std::wstring(fr->netInfo.macAddress), L"02:00:00:00:00:01");
    EXPECT_EQ(fr->netInfo.controlPort, 36520);
    ASSERT_NE(fr->catalogueModel, nullptr);
    EXPECT_TRUE(fr->catalogueModel->m_picturePath.EndsWith(wxT("devices_fixed.png")));
    DeviceRecordPtr hs = mnt_.FindNetworkDeviceBySerial(wxT("HS-0002"));
    ASSERT_TRUE(hs);
    EXPECT_EQ(hs->netInfo.dllValue, 8);
    // The lookups by address and by serial number must lead to the same record object, not to two
    // copies.
    EXPECT_EQ(mnt_.FindNetworkDeviceByAddress(DottedAddressToInt(L"127.0.0.3")), hs);

    // The same announcements again change nothing.
    Query();
    // Two devices answering two queries make four announcements; waiting for them first gives the
    // empty list of changes below its meaning.
    ASSERT_TRUE(page_.WaitFor([&] { return page_.m_announcements >= 4; }, 5000));
    EXPECT_TRUE(page_.m_changedKeys.empty());

    // A record that a page holds stays as it was while discovery moves the device,
    // and outlives a refresh of the manager; the manager holds a new version.
    DeviceRecordPtr held = hs;
    ASSERT_TRUE(sim_.MoveDevice(json, "127.0.0.9"));
    Query();
    ASSERT_TRUE(page_.WaitFor([&] { return !page_.m_changedKeys.empty(); }, 5000));
    // The key is the serial number followed directly by the MAC address: "HS-0002" and
    // "02:00:00:00:00:02". The IP address is no part of it, which is why a moved device is changed
    // and not added again.
    EXPECT_EQ(page_.m_changedKeys.front(), wxT("HS-000202:00:00:00:00:02"));
    EXPECT_EQ(page_.m_added, 2);
    EXPECT_EQ(std::wstring(held->netInfo.ipAddress), L"127.0.0.3");
    DeviceRecordPtr moved = mnt_.FindNetworkDeviceBySerial(wxT("HS-0002"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(std::wstring(moved->netInfo.ipAddress), L"127.0.0.9");
    EXPECT_EQ(mnt_.FindNetworkDeviceByAddress(DottedAddressToInt(L"127.0.0.9")), moved);
    // The old address must stop leading to the device, otherwise a later device at that address
    // would be taken for this one.
    EXPECT_EQ(mnt_.FindNetworkDeviceByAddress(DottedAddressToInt(L"127.0.0.3")), nullptr);
    // The manager lets go of its records here, but the shared pointers held by the test keep both
    // versions alive.
    mnt_.ClearAll();
    EXPECT_EQ(held->serialNumber, wxT("HS-0002"));
    EXPECT_EQ(moved->serialNumber, wxT("HS-0002"));
}

TEST_F(LiveDiscovery, LocalAndAnnouncedDevicesAllAppearInTheManager) {
    // A scanner on a pseudo-terminal that the port table names COM 233.
    const std::string ini = testenv::SettingsDir() + "/QxDataStream.ini";
    // The port table is found through this variable, which must name the same file that the serial
    // simulator is given below, before local devices are enumerated.
    setenv("QXDS_INI", ini.c_str(), 1);
    sim::ScannerSim serial;
    std::string error;
    ASSERT_TRUE(serial.StartSerial(233, ini, &error)) << error;
    sim_.AddDevice(sim::MakeTextDevice("ZEPH-FR500", "FR-0100", "02:00:00:00:01:00", "127.0.0.20"));
    sim_.AddDevice(sim::MakeJsonDevice("ZEPH-RF200", "RF-0101", "02:00:00:00:01:01", "127.0.0.21"));

    mnt_.SetEnumerationDelayMs(0);
    // Enumeration comes first, as probing asks the devices it has listed for their names and
    // versions.
    mnt_.EnumerateLocalDevices();
    mnt_.ProbeLocalDevices();
    ASSERT_EQ(StartNetworkDiscovery(&page_, 0, options_), 1);
    Query();
    // Two and not three: the serial scanner reaches the manager through enumeration and never
    // passes through the page.
    ASSERT_TRUE(page_.WaitFor([&] { return page_.m_added == 2; }, 5000));

    DeviceRecordList all;
    mnt_.GetAllDevices(all);
    std::map<wxString, DeviceRecordPtr> bySerial;
    for (const DeviceRecordPtr& r : all) bySerial[r->serialNumber] = r;
    // Presence is asserted before each use of operator[], which would insert a null record for a
    // missing serial number and crash on the next access.
    ASSERT_TRUE(bySerial.count(wxT("SIM0001")));
    EXPECT_EQ(bySerial[wxT("SIM0001")]->connectionType, kConnectionSerial);
    EXPECT_EQ(bySerial[wxT("SIM0001")]->serialSettings.port, 233);
    EXPECT_EQ(bySerial[wxT("SIM0001")]->productName, wxT("ZEPH-HS100"));
    EXPECT_EQ(bySerial[wxT("SIM0001")]->firmwareVersion, wxT("V1.0.0"));
    ASSERT_TRUE(bySerial.count(wxT("FR-0100")));
    EXPECT_EQ(bySerial[wxT("FR-0100")]->productName, wxT("ZEPH-FR500"));
    EXPECT_EQ(std::wstring(bySerial[wxT("FR-0100")]->netInfo.ipAddress), L"127.0.0.20");
    ASSERT_TRUE(bySerial.count(wxT("RF-0101")));
    ASSERT_NE(bySerial[wxT("RF-0101")]->catalogueModel, nullptr);
    EXPECT_TRUE(bySerial[wxT("RF-0101")]->catalogueModel->m_picturePath.EndsWith(wxT("devices_rfid.png")));
    serial.Stop();
}

TEST_F(LiveDiscovery, ResultsCountOnlyFromTheDeviceTheyWereSentTo) {
    sim::SimNetDevice silent = sim::MakeTextDevice("ZEPH-FR500", "FR-A", "02:00:00:00:00:0A", "127.0.0.10");
    // A silent device still announces itself, as the wait for two devices below shows, but leaves
    // requests unanswered.
    silent.silent = true;
    const int a = sim_.AddDevice(silent);
    sim::SimNetDevice other = sim::MakeTextDevice("ZEPH-FR500", "FR-B", "02:00:00:00:00:0B", "127.0.0.11");
    // A result of 5 can't be confused with the 0 that the forged answers carry, so a returned 5
    // must come from this device.
    other.settingResult = 5;
    const int b = sim_.AddDevice(other);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_EQ(StartNetworkDiscovery(&page_, 0, options_), 1);
    const uint16_t port = DiscoveryListeningPort();
    Query();  // the devices learn where to answer
    ASSERT_TRUE(page_.WaitFor([&] { return page_.m_added == 2; }, 5000));

    // Another device's "Ret" arrives while the silent one is awaited.
    const std::wstring request = L"MAC Address=02:00:00:00:00:0A;P Alias=Dock;";
    // The call blocks until a result or the timeout, so it runs on a thread of its own;
    // std::launch::async rules out a deferred call that would begin only at get().
    auto waiting = std::async(std::launch::async, [&] {
        return SendDiscoveryTextToDevice(L"02:00:00:00:00:0A", request.c_str(), static_cast<int>(request.size()));
    });
    // The foreign result has to arrive while the call is waiting. Sent before the request had
    // left, it would prove nothing.
    ASSERT_TRUE(WaitForRequest(0x40, 3000));
    ASSERT_TRUE(sim_.SendFrom(b, 0x10, 0x41, "Serial Number=FR-B;MAC Address=02:00:00:00:00:0B;Ret=0;", port));
    EXPECT_EQ(waiting.get(), kDiscoveryCommandTimedOut);

    // A result that names the target but comes from another address is not taken
    // when the caller names the device's address.
    auto spoofed = std::async(std::launch::async, [&] {
        return SendDiscoveryTextToDevice(L"02:00:00:00:00:0A", request.c_str(), static_cast<int>(request.size()),
                                         DottedAddressToInt(L"127.0.0.10"));
    });
    // The request of the first call is still in the simulator's list, so WaitForRequest would
    // return at once here. A short pause, well inside the 600 ms wait, lets the second call get
    // going instead.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(sim_.SendFrom(b, 0x10, 0x41, "Serial Number=FR-A;MAC Address=02:00:00:00:00:0A;Ret=0;", port));
    EXPECT_EQ(spoofed.get(), kDiscoveryCommandTimedOut);

    // The device that answers gives its own result, for texts (a group message),
    // commands (an alias) and settings, each as the device takes it.
    const std::wstring answerPort = L"Answer Port=" + std::to_wstring(port) + L";";
    const std::wstring deviceB = L"Serial Number=FR-B;MAC Address=02:00:00:00:00:0B;";
    const std::wstring groupToB =
        L"Gr ID=0;" + deviceB + L"Gr En=0;Gr Role=2;Gr Mst MAC=;Gr Mst SN=;Gr Mst IP=0.0.0.0;" + answerPort;
    EXPECT_EQ(SendDiscoveryTextToDevice(L"02:00:00:00:00:0B", groupToB.c_str(), static_cast<int>(groupToB.size())), 5);
    const std::wstring aliasToB = deviceB + L"P Alias=Gate;" + answerPort;
    EXPECT_EQ(SendDiscoveryCommandToDevice(L"02:00:00:00:00:0B", aliasToB.c_str(), static_cast<int>(aliasToB.size()),
                                           false),
              5);
    const std::wstring jsonToB = L"{\"mac\":\"02:00:00:00:00:0B\",\"alias\":\"Gate\"}";
    // The last argument tells that the text is JSON, while the call above sends key=value text;
    // the result must come back the same way for both.
    EXPECT_EQ(SendDiscoveryCommandToDevice(L"02:00:00:00:00:0B", jsonToB.c_str(), static_cast<int>(jsonToB.size()),
                                           true),
              5);
    // A target is the MAC address, the serial number and the addresses from which an answer is
    // accepted.
    DiscoveryTarget targetB{L"02:00:00:00:00:0B", L"FR-B", {DottedAddressToInt(L"127.0.0.11")}};
    const std::wstring settingsToB = deviceB + L"Device Use DHCP=0;Device IP Address=127.0.0.21;Device SubNetmask=255.0.0.0;"
                                         L"Device Gateway Address=127.0.0.1;" + answerPort;
    EXPECT_EQ(SendDiscoverySettingAndWait(settingsToB.c_str(), static_cast<int>(settingsToB.size()), false, targetB), 5);
    // Shows that the simulated devices found each message well formed. The text after << is
    // evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(sim_.Refusals().empty()) << sim_.Refusals().front();

    // A setting whose device stays silent fails after the wait: it is not taken
    // for a success.
    const auto started = Clock::now();
    DiscoveryTarget targetA{L"02:00:00:00:00:0A", L"FR-A", {DottedAddressToInt(L"127.0.0.10")}};
    EXPECT_EQ(SendDiscoverySettingAndWait(request.c_str(), static_cast<int>(request.size()), false, targetA),
              kDiscoverySettingTimedOut);
    // Having lasted at least the 400 ms of settingWaitMs, the failure is a real timeout and not an
    // immediate refusal to send.
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(options_.settingWaitMs));
}

TEST_F(LiveDiscovery, ASettingsResultNamingTheDeviceCountsFromAnyAddressOneNamingNoneOnlyFromItsOwn) {
    // The device at its old address, the address it moves to, and a stranger; the
    // test speaks for each of them.
    int at[3] = {};
    const char* addresses[3] = {"127.0.0.40", "127.0.0.41", "127.0.0.42"};
    for (int i = 0; i < 3; ++i) {
        sim::SimNetDevice d = sim::MakeTextDevice("ZEPH-FR500", "FR-" + std::to_string(i),
                                                  "02:00:00:00:00:4" + std::to_string(i), addresses[i]);
        // None of the three answers by itself, so each result that arrives is one the test has
        // sent.
        d.silent = true;
        at[i] = sim_.AddDevice(d);
        ASSERT_GE(at[i], 0);
    }
    const int oldAddress = at[0], newAddress = at[1], stranger = at[2];
    // Each case ends with an answer that counts, so this long wait is not used up; it keeps a slow
    // machine from timing out before that answer is sent.
    options_.settingWaitMs = 20000;
    ASSERT_EQ(StartNetworkDiscovery(&page_, 0, options_), 1);
    const uint16_t port = DiscoveryListeningPort();
    // Both the old and the new address belong to the target, because a device that is given a new
    // address may answer from either.
    const DiscoveryTarget target{L"02:00:00:00:00:40", L"FR-0",
                                 {DottedAddressToInt(L"127.0.0.40"), DottedAddressToInt(L"127.0.0.41")}};
    // Each case: a result that must not count, then the one that does.
    const struct {
        const char* what;
        // The decoy is sent first and carries 7, which no case expects, so the returned number
        // tells which datagram was taken. In the second case it comes from the target's own old
        // address but names another device: a name in the result outweighs the address.
        int decoyFrom;
        const char* decoy;
        int from;
        const char* answer;
        int expected;
    } cases[] = {
        {"named, from the new address", stranger, "Serial Number=FR-9;MAC Address=02:00:00:00:00:49;Setting Result=7;",
         newAddress, "Serial Number=FR-0;MAC Address=02:00:00:00:00:40;Setting Result=3;", 3},
        {"named by serial number alone, from a stranger", oldAddress,
         "Serial Number=FR-9;MAC Address=02:00:00:00:00:49;Setting Result=7;", stranger,
         "Serial Number=FR-0;Setting Result=6;", 6},
        {"naming none, from the new address", stranger, "Setting Result=7;", newAddress, "Setting Result=4;", 4},
        {"naming none, from the old address", stranger, "Setting Result=7;", oldAddress, "Setting Result=5;", 5},
    };
    const std::wstring request = L"Serial Number=FR-0;MAC Address=02:00:00:00:00:40;Device IP Address=127.0.0.41;";
    // The simulator's list grows over all cases, so the number of requests expected in it is
    // carried along instead of starting again at zero.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto waiting = std::async(std::launch::async, [&] {
            return SendDiscoverySettingAndWait(request.c_str(), static_cast<int>(request.size()), false, target);
        });
        ++sent;
        const auto end = Clock::now() + sim::GiveUpAfter(5000);
        auto requests = [&] {
            size_t n = 0;
            for (const sim::SimDatagram& d : sim_.Received()) n += d.type == 0x10;
            return n;
        };
        while (requests() < sent && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The call must have sent its request before the decoy goes out, and exactly one per case,
        // or the count would no longer tell which call is waiting.
        ASSERT_EQ(requests(), sent);
        ASSERT_TRUE(sim_.SendFrom(c.decoyFrom, 0x10, 0x11, c.decoy, port));
        ASSERT_TRUE(sim_.SendFrom(c.from, 0x10, 0x11, c.answer, port));
        // Had the decoy been taken, this would be 7.
        EXPECT_EQ(waiting.get(), c.expected);
    }
}

// A message that is empty or longer than a datagram takes is not sent, and each
// send-and-wait says so at once: never the silence of a device, which a setting's
// caller counts as taken.
TEST_F(LiveDiscovery, MessagesThatCannotBeSentAreReportedNotSent) {
    sim_.AddDevice(sim::MakeTextDevice("ZEPH-FR500", "FR-C", "02:00:00:00:00:0C", "127.0.0.12"));
    ASSERT_EQ(StartNetworkDiscovery(&page_, 0, options_), 1);
    Query();
    ASSERT_TRUE(page_.WaitFor([&] { return page_.m_added == 1; }, 5000));
    // The fixed part is 39 characters, so this message has 1139 and the next one 939; the size
    // limit lies between the two.
    const std::wstring huge = L"MAC Address=02:00:00:00:00:0C;P Alias=" + std::wstring(1100, L'x') + L";";
    const std::wstring fits = L"MAC Address=02:00:00:00:00:0C;P Alias=" + std::wstring(900, L'x') + L";";
    const wchar_t* mac = L"02:00:00:00:00:0C";
    struct Case {
        const char* what;
        // Wrapped in a function so that nothing is sent while the table is built, and each send
        // runs in the loop under its own trace.
        std::function<int()> send;
    } cases[] = {
        {"text, too long", [&] { return SendDiscoveryTextToDevice(mac, huge.c_str(), static_cast<int>(huge.size())); }},
        {"text, empty", [&] { return SendDiscoveryTextToDevice(mac, L"", 0); }},
        {"command, too long",
         [&] { return SendDiscoveryCommandToDevice(mac, huge.c_str(), static_cast<int>(huge.size()), false); }},
        {"setting, too long",
         [&] { return SendDiscoverySettingAndWait(huge.c_str(), static_cast<int>(huge.size()), false); }},
        {"setting, empty", [&] { return SendDiscoverySettingAndWait(L"", 0, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.send(), kDiscoveryNotSent);
    }
    // The plain queue call has no result to wait for, so it reports a refusal as 0 and acceptance
    // as 1.
    EXPECT_EQ(QueueDiscoveryMessage(0x10, 0x40, huge.c_str(), static_cast<int>(huge.size())), 0);
    EXPECT_EQ(QueueDiscoveryMessage(0x10, 0x40, fits.c_str(), static_cast<int>(fits.size())), 1);
    ASSERT_TRUE(WaitForRequest(0x40, 5000));
    size_t requests = 0;
    for (const sim::SimDatagram& d : sim_.Received()) {
        // Only the three request types are counted; the discovery queries that reach the simulator
        // as well are skipped.
        if (d.type != 0x40 && d.type != 0x60 && d.type != 0x10) continue;
        ++requests;
        // The text is plain ASCII, one byte per character, so a size of 939 identifies the message
        // that fits and shows that it was not cut.
        EXPECT_EQ(d.payload.size(), fits.size());
    }
    // One request in total means that none of the refused messages reached the network after all.
    EXPECT_EQ(requests, 1u);
}

TEST_F(LiveDiscovery, GroupBlocksUpdateTheKnownDevice) {
    sim::SimNetDevice device = sim::MakeTextDevice("ZEPH-FR500", "FR-G", "02:00:00:00:00:0D", "127.0.0.13");
    const int index = sim_.AddDevice(device);
    ASSERT_GE(index, 0);
    ASSERT_EQ(StartNetworkDiscovery(&page_, 0, options_), 1);
    Query();
    ASSERT_TRUE(page_.WaitFor([&] { return page_.m_added == 1; }, 5000));
    DeviceRecordPtr known = mnt_.FindNetworkDeviceBySerial(wxT("FR-G"));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->netInfo.groupEnabled, 0);
    ASSERT_TRUE(sim_.SendFrom(index, 0x10, 0x3A,
                              "Serial Number=FR-G;MAC Address=02:00:00:00:00:0D;Gr En=1;Gr mode=2<sync>;"
                              "Gr slave=<S1,M1,127.0.0.20>",
                              DiscoveryListeningPort()));
    // The block comes on discovery's thread: the manager's record is replaced, the
    // one held here is never written.
    const auto end = Clock::now() + std::chrono::seconds(5);
    DeviceRecordPtr current = known;
    while (Clock::now() < end && current->netInfo.slaveCount != 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        current = mnt_.FindNetworkDeviceBySerial(wxT("FR-G"));
        // While its record is being replaced the device must stay findable; a lookup that returns
        // null in between is a failure.
        ASSERT_TRUE(current);
    }
    EXPECT_EQ(current->netInfo.groupEnabled, 1);
    EXPECT_EQ(std::wstring(current->netInfo.groupModeText), L"sync");
    EXPECT_EQ(current->netInfo.slaveCount, 1);
    EXPECT_EQ(known->netInfo.groupEnabled, 0);
    EXPECT_EQ(known->netInfo.slaveCount, 0);
}

// A handler that holds the queue thread in its first call until released, as a
// home page that is busy would.
class CBlockingHomePage : public IFoundDeviceHandler {
public:
    // The call is counted and signalled before it blocks, so a test can wait until the thread is
    // really held. Waiting gives up m_lock, which lets WaitForCalls, Calls and Release in
    // meanwhile.
    void OnDeviceDiscovered(const NetDeviceInfo&, bool, uint32_t) override {
        std::unique_lock<std::mutex> hold(m_lock);
        ++m_calls;
        m_signal.notify_all();
        m_signal.wait(hold, [this] { return m_released; });
    }
    void Release() {
        std::lock_guard<std::mutex> hold(m_lock);
        // Stays set, so calls after the release are counted and return without blocking.
        m_released = true;
        m_signal.notify_all();
    }
    bool WaitForCalls(int calls) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_signal.wait_for(hold, sim::GiveUpAfter(5000), [&] { return m_calls >= calls; });
    }
    int Calls() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_calls;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_signal;
    int m_calls = 0;
    bool m_released = false;
};

// Works by arithmetic: one datagram occupies the handler, ten more arrive, four fit in the queue
// and six are dropped.
TEST_F(LiveDiscovery, FullReceiveQueueDropsAndCountsFurtherDatagrams) {
    constexpr size_t kLimit = 4;
    constexpr int kFlood = 10;
    const int index = sim_.AddDevice(sim::MakeTextDevice("ZEPH-FR500", "FR-Q", "02:00:00:00:00:0E", "127.0.0.14"));
    ASSERT_GE(index, 0);
    CBlockingHomePage page;
    // Has to be set before the start, which is handed the options.
    options_.queueLimit = kLimit;
    ASSERT_EQ(StartNetworkDiscovery(&page, 0, options_), 1);
    const std::string announcement = "Product Name=ZEPH-FR500;Serial Number=FR-Q;MAC Address=02:00:00:00:00:0E;";
    // The first datagram leaves the queue for the handler, so it takes up none of the four places
    // when the flood comes.
    ASSERT_TRUE(sim_.SendFrom(index, 0x10, 0x31, announcement, DiscoveryListeningPort()));
    ASSERT_TRUE(page.WaitForCalls(1));  // the queue thread is held from now on
    for (int i = 0; i < kFlood; ++i)
        ASSERT_TRUE(sim_.SendFrom(index, 0x10, 0x31, announcement, DiscoveryListeningPort()));
    const auto end = Clock::now() + sim::GiveUpAfter(5000);
    // Drops are counted on discovery's side some time after the sends, so the loop waits for the
    // sixth; the exact check below then catches a count that went too far.
    while (Clock::now() < end && DiscoveryDroppedDatagrams() < kFlood - kLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(DiscoveryDroppedDatagrams(), static_cast<uint64_t>(kFlood - kLimit));
    // What the queue held is handed over once the handler returns.
    page.Release();
    // Five calls: the one that was held and the four queued behind it.
    EXPECT_TRUE(page.WaitForCalls(1 + static_cast<int>(kLimit)));
    // Stopped here and not left to TearDown, because the handler is a local of this test and would
    // be gone by then.
    EXPECT_EQ(StopNetworkDiscovery(), 1);
    EXPECT_EQ(page.Calls(), 1 + static_cast<int>(kLimit));
    // The counter keeps its value after the stop, so it can still be read once discovery has
    // ended.
    EXPECT_EQ(DiscoveryDroppedDatagrams(), static_cast<uint64_t>(kFlood - kLimit));
}

// Five hundred devices answer one query at once. The figures are printed, not
// asserted; a device lost to a full receive buffer is found by a later query.
TEST_F(LiveDiscovery, FiveHundredDevicesAnsweringAtOnce) {
    constexpr int kDevices = 500;
    for (int i = 0; i < kDevices; ++i) {
        char address[32], mac[32], serial[32];
        std::snprintf(address, sizeof address, "127.1.%d.%d", i / 200, i % 200 + 1);
        // The index is split over two hex bytes to keep the addresses distinct: 499 gives 01:F3.
        std::snprintf(mac, sizeof mac, "02:00:00:01:%02X:%02X", i / 256, i % 256);
        std::snprintf(serial, sizeof serial, "SCALE%04d", i);
        // Odd numbers announce in JSON and even ones in text, 250 of each, so the load falls on
        // both parsers.
        sim::SimNetDevice d = (i % 2) ? sim::MakeJsonDevice("ZEPH-HS100", serial, mac, address)
                                      : sim::MakeTextDevice("ZEPH-FR500", serial, mac, address);
        std::string error;
        ASSERT_GE(sim_.AddDevice(d, &error), 0) << error;
    }
    ASSERT_EQ(StartNetworkDiscovery(&page_, 0, options_), 1);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto started = Clock::now();
    Query();
    // The result is ignored on purpose: if answers were lost, the wait runs out and the retries
    // below ask again.
    page_.WaitFor([&] { return page_.m_added == kDevices; }, 10000);
    const int firstPass = page_.m_added;
    const auto firstTime = Clock::now() - started;
    // Devices already merged answer again too, but they do not raise m_added, so only the missing
    // ones bring it closer to 500.
    for (int retry = 0; retry < 5 && page_.m_added < kDevices; ++retry) {
        Query();
        page_.WaitFor([&] { return page_.m_added == kDevices; }, 5000);
    }
    const auto total = Clock::now() - started;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // User and system time of the whole process in milliseconds: 1 s and 500000 µs give 1500. The
    // work of the test's own threads is included, not only discovery's.
    auto cpuMs = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
    };
    std::printf("[ figures  ] %d devices: %d merged after the first query in %.1f ms; all %d after %.1f ms; "
                "process CPU %.1f ms\n",
                kDevices, firstPass, std::chrono::duration<double, std::milli>(firstTime).count(), page_.m_added,
                std::chrono::duration<double, std::milli>(total).count(), cpuMs(after) - cpuMs(before));
    // However long it took, after at most five further queries no device may be missing.
    EXPECT_EQ(page_.m_added, kDevices);
    EXPECT_EQ(mnt_.NetworkDeviceCount(), static_cast<size_t>(kDevices));
    // A set drops duplicates, so 500 entries mean that each record kept its own address and none
    // was overwritten with another device's data.
    std::set<uint32_t> addresses;
    DeviceRecordList all;
    mnt_.GetNetworkDevices(all);
    for (const DeviceRecordPtr& r : all) addresses.insert(r->netInfo.ipv4);
    EXPECT_EQ(addresses.size(), static_cast<size_t>(kDevices));
}

}  // namespace
