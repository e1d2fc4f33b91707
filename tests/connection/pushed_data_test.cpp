// Readers of pushed data on recorded packets (made by the simulator's builders).
#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>

#include "connection/NetFrame.h"
#include "connection/PushedData.h"
#include "connection/QXDeviceDataStream.h"
#include "connection/TestDataReceiver.h"
#include "platform/Tick.h"
#include "sim/ScannerSim.h"
#include "tests/connection/SimLink.h"

namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(PushedData, ReadsKeysAndGrades) {
    sim::SimBarcode code;
    code.data = "ABC";
    code.ppm = 40;
    code.ai = -1;
    const std::string item = sim::BarcodeItemText(code);
    EXPECT_EQ(ReadIntValue(Bytes(item), item.size(), "Barcode Symbology ID"), 8);
    EXPECT_EQ(ReadIntValue(Bytes(item), item.size(), "No Such Key"), kValueAbsent);
    EXPECT_EQ(ReadTextValue(Bytes(item), item.size(), "Barcode Time"), wxT("12"));
    EXPECT_EQ(ReadTextValue(Bytes(item), item.size(), "No Such Key"), wxString());
    // Values stop at 31 bytes.
    const std::string longValue = "Key:" + std::string(40, '7') + ";";
    EXPECT_EQ(ReadTextValue(Bytes(longValue), longValue.size(), "Key").length(), 31u);

    int32_t g29158[14], g15415[13], g15416[10];
    EXPECT_EQ(ReadQualityGrades29158(Bytes(item), item.size(), g29158), 1);
    EXPECT_EQ(g29158[13], 13);
    EXPECT_EQ(ReadQualityGrades15415(Bytes(item), item.size(), g15415), 1);
    EXPECT_EQ(g15415[12], 22);
    EXPECT_EQ(ReadQualityGrades15416(Bytes(item), item.size(), g15416), 1);
    EXPECT_EQ(g15416[7], 27);  // cQZ

    // Without the block's first key every grade is -1; without one key, that one is -2.
    const std::string noBlock = "Barcode Data:x;";
    EXPECT_EQ(ReadQualityGrades15416(Bytes(noBlock), noBlock.size(), g15416), 0);
    for (int32_t g : g15416) EXPECT_EQ(g, -1);
    std::string noQz = item;
    noQz.replace(noQz.find("BQ15416_cQZ"), 11, "BQ15416_cXX");
    EXPECT_EQ(ReadQualityGrades15416(Bytes(noQz), noQz.size(), g15416), 1);
    EXPECT_EQ(g15416[7], kValueAbsent);
    EXPECT_EQ(g15416[0], 20);

    DecodeResult packet;
    EXPECT_EQ(ParseBarcodeItem(Bytes(item), item.size(), &packet, ResultOwner{wxT("SN"), wxT("MAC"), wxT("IP")}), 1);
    EXPECT_EQ(packet.ppmText, wxT("2.50"));
    EXPECT_TRUE(packet.aiText.empty());  // AI -1
    EXPECT_EQ(packet.dataText, L"ABC");
    EXPECT_EQ(packet.dataLength, 3);
    EXPECT_EQ(packet.ownerSerial, wxT("SN"));
    EXPECT_EQ(packet.quality, 90);
}

TEST(PushedData, OwnResultsFirstCodeFlagSkipsFailedItems) {
    sim::SimBarcode a, b, c;
    a.data = "A";
    b.data = "B";
    c.data = "C";
    std::string payload = sim::OwnResultsPayload({a, b, c});
    // Break the first item: without "Barcode Data" it does not parse.
    payload.replace(payload.rfind("Barcode Data:A"), 12, "Barcode Xata");  // the item's, not the total's
    DeviceRecord record;
    record.connectionType = kConnectionNetwork;
    std::wcscpy(record.netInfo.serialNumber, L"SIM9");
    CQXDeviceDataStream link;
    link.SetRecord(&record);
    PacketList packets;
    EXPECT_EQ(link.ParseOwnResults(Bytes(payload), static_cast<uint32_t>(payload.size()), false, &packets), 1);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0]->dataText, L"B");
    EXPECT_EQ(packets[0]->firstCode, 1);
    EXPECT_EQ(packets[1]->dataText, L"C");
    EXPECT_EQ(packets[1]->firstCode, 0);
    EXPECT_EQ(packets[0]->ownerSerial, wxT("SIM9"));
}

TEST(PushedData, GroupResultsCarryTheirOwner) {
    sim::SimBarcode a, b;
    a.data = "G1";
    b.data = "G2";
    const std::string payload = sim::GroupResultsPayload({a, b}, "MEMBER7");
    CQXDeviceDataStream link;
    PacketList packets;
    EXPECT_EQ(link.ParseGroupResults(Bytes(payload), static_cast<uint32_t>(payload.size()), false, &packets), 1);
    ASSERT_EQ(packets.size(), 2u);
    for (auto* p : packets) {
        EXPECT_EQ(p->ownerSerial, wxT("MEMBER7"));
        EXPECT_EQ(p->groupRole, 2);
        EXPECT_EQ(p->firstCode, 1);
    }
    EXPECT_EQ(packets[1]->dataText, L"G2");
}

TEST(PushedData, NetworkScanSkipsBadFramesAndHonoursTheMode) {
    DeviceRecord record;
    record.connectionType = kConnectionNetwork;
    CQXDeviceDataStream link;
    link.SetRecord(&record);
    std::string tooLong = sim::NetFrame(0x10, 0x20, std::string(10241, 'x'));
    std::string empty = sim::NetFrame(0x10, 0x20, "");
    std::string bytes = empty + tooLong + sim::NetFrame(0x10, 0x20, "ok") + sim::NetFrame(0x10, 0x20, "cut");
    bytes.resize(bytes.size() - 1);  // the last frame does not fit
    PacketList packets;
    link.HandlePushedData(Bytes(bytes), static_cast<uint32_t>(bytes.size()), false, kPushedMakePackets, &packets);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->dataText, L"ok");

    packets.clear();
    link.HandlePushedData(Bytes(bytes), static_cast<uint32_t>(bytes.size()), false, kPushedDrop, &packets);
    EXPECT_TRUE(packets.empty());

    std::string received;
    SetTestDataReceiver([&](const uint8_t* b, size_t n) { received.append(reinterpret_cast<const char*>(b), n); });
    link.HandlePushedData(Bytes(bytes), static_cast<uint32_t>(bytes.size()), false, kPushedToReadTest, &packets);
    SetTestDataReceiver(nullptr);
    EXPECT_TRUE(packets.empty());
    EXPECT_EQ(received, bytes);
}

TEST(PushedData, PacketsAreReusedAfterRecycling) {
    CQXDeviceDataStream link;
    PacketList packets;
    const std::string a = "first", b = "second";
    link.HandlePushedData(Bytes(a), 5, false, kPushedMakePackets, &packets);
    link.HandlePushedData(Bytes(b), 6, false, kPushedMakePackets, &packets);  // recycles the first
    EXPECT_EQ(link.OwnedPacketCount(), 1u);
    link.HandlePushedData(Bytes(a), 5, true, kPushedMakePackets, &packets);  // keeps it
    EXPECT_EQ(link.OwnedPacketCount(), 2u);
}

TEST(PushedData, BinaryResultPacketCheck) {
    struct Case {
        const char* what;
        std::string packet;
        bool ok;
    } cases[] = {
        {"kind 6", sim::BinaryResultPacket('6', "1234"), true},
        {"kind ;", sim::BinaryResultPacket(';', "1234"), true},
        {"bad check", [] { auto p = sim::BinaryResultPacket('6', "1234"); p.back() ^= 1; return p; }(), false},
        {"bad kind", [] { auto p = sim::BinaryResultPacket('6', "1234"); p[4] = 'x'; return p; }(), false},
        {"short", std::string("\x02\x00\x00", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t kind = 0;
        EXPECT_EQ(CheckResultPacket(Bytes(c.packet), c.packet.size(), &kind), c.ok);
    }
}

TEST(PushedData, LogFramesAndEvaluationJson) {
    const std::string log = sim::LogPayload(3, "boot done");
    int32_t level = 0;
    wxString text;
    EXPECT_EQ(ParseLogFrame(Bytes(log), log.size(), &level, &text), 1);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(text, wxT("boot done"));
    const std::string noLevel = "Log Length:1;Log Data:abcdefgh;";
    EXPECT_EQ(ParseLogFrame(Bytes(noLevel), noLevel.size(), &level, &text), 0);

    const std::string json =
        R"({"run_state":2,"result":"OK","pic_path":"/a.bmp","serial":"S1","pic_total":5,"pic_id":3,)"
        R"("info_list":[{"code":"X1","len":2,"type":8,"ppm":1.5,"quality":"A"},{"code":"no type","len":1}],)"
        R"("dbnn_list":[{"local":"L1"},{"other":1}]})";
    std::unique_ptr<AlgorithmTestResult> r(ParseNetworkJsonResult(Bytes(json), static_cast<long>(json.size())));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->runState, 2);
    EXPECT_EQ(r->pictureTotal, 5);
    ASSERT_EQ(r->barcodes.size(), 1u);
    EXPECT_EQ(r->barcodes[0].code, wxT("X1"));
    EXPECT_FLOAT_EQ(r->barcodes[0].ppm, 1.5f);
    ASSERT_EQ(r->texts.size(), 1u);
    EXPECT_EQ(r->texts[0], wxT("L1"));
    const std::string broken = "{\"run_state\":";
    EXPECT_EQ(ParseNetworkJsonResult(Bytes(broken), static_cast<long>(broken.size())), nullptr);
    EXPECT_EQ(ParseNetworkJsonResult(Bytes(broken), 0), nullptr);
}

TEST(PushedData, Utf8Detection) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"plain ascii", false},  // no byte above 0x7F
        {"\xE4\xB8\xAD", true},
        {"\xE4\xB8", false},     // ends inside a sequence
        {"\x80", false},         // continuation outside a sequence
        {"\xD6\xD0\xCE\xC4", false},  // GBK text
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(IsValidUtf8Bytes(Bytes(c.bytes), c.bytes.size()), c.valid);
    }
}

// RFID status packets read from a link (the simulator pushes them over TCP).
class TagReports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.StartTcp());
        simlink::PointAtTcp(record_, sim_);
        ASSERT_EQ(link_.Open(&record_, 0), 1);
        ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
    }
    void TearDown() override {
        link_.Transport()->Close();
        sim_.Stop();
    }
    int Read(const std::string& bytes, RfidTagReport* report) {
        sim_.Push(bytes);
        report->Clear();
        return link_.ReadTagReport(report);
    }
    // The reader gives up when no packet starts within 200 ms, and a loaded
    // machine may take longer to bring the pushed bytes over: polled the way the
    // program polls it, until a packet is read.
    int ReadPushed(const std::string& bytes, RfidTagReport* report) {
        sim_.Push(bytes);
        const uint64_t end = platform::GetTickMs64() + 10000;
        do {
            report->Clear();
            if (link_.ReadTagReport(report) == 1) return 1;
        } while (platform::GetTickMs64() < end);
        return 0;
    }
    sim::ScannerSim sim_{simlink::BasicTable()};
    DeviceRecord record_;
    CQXDeviceDataStream link_;
};

TEST_F(TagReports, DecodesItems) {
    RfidTagReport report;
    const std::string packet = "\x01\x02" + sim::RfidPacket({{4, std::string("\xE2\x00\x11\x22", 4)},
                                                             {9, "\x40"},
                                                             {11, std::string("\x0D\xBB\xA0", 3)},
                                                             {0xEE, std::string("\x00\x01", 2)},
                                                             {10, "\x02"}});
    ASSERT_EQ(ReadPushed(packet, &report), 1);  // garbage ahead of the sync is skipped
    EXPECT_EQ(report.epcLength, 4);
    EXPECT_EQ(report.epc[0], 0xE2);
    EXPECT_EQ(report.rssi, 0x40);
    EXPECT_TRUE(report.hasFrequency);
    EXPECT_TRUE(report.stopSeen);
    EXPECT_FALSE(report.hasAntenna);  // after the stop notice
    EXPECT_EQ(report.stopCode, 1);
    EXPECT_FALSE(report.hasReadCount);  // a stop report stands for no read
    EXPECT_EQ(link_.ReadTimeout(), CQXDeviceDataStream::kDefaultReadTimeoutMs);
}

TEST_F(TagReports, RejectsBrokenPackets) {
    struct Case {
        const char* what;
        std::string packet;
    } cases[] = {
        {"unknown item", sim::RfidPacket({{4, "\x01"}, {77, "\x01"}})},
        {"fixed length wrong", sim::RfidPacket({{9, "\x01\x02"}})},
        {"EPC too long", sim::RfidPacket({{4, std::string(65, 'e')}})},
        {"bad check", [] { auto p = sim::RfidPacket({{9, "\x01"}}); p.back() ^= 0x55; return p; }()},
    };
    // Each broken packet is followed by a good one: the first packet read must be
    // the good one.
    const std::string good = sim::RfidPacket({{9, "\x5A"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RfidTagReport report;
        ASSERT_EQ(ReadPushed(c.packet + good, &report), 1);
        EXPECT_EQ(report.rssi, 0x5A);
        EXPECT_EQ(report.epcLength, 0);
    }
    RfidTagReport report;
    EXPECT_EQ(Read("", &report), 0);  // nothing within 200 ms
}

}  // namespace
