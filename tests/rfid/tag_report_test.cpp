// RFID status packets read from a real link: the simulated reader pushes the
// bytes over a pseudo-terminal or over TCP on loopback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/QXDeviceDataStream.h"
#include "connection/RfidTagReport.h"
#include "connection/SimLink.h"
#include "platform/Tick.h"
#include "sim/ScannerSim.h"

namespace {

using Items = std::vector<std::pair<uint8_t, std::string>>;

std::string Packet(const Items& items) { return sim::RfidPacket(items); }

// A packet with the given item area and a right check byte, whatever the area holds.
std::string RawPacket(const std::string& area) {
    std::string p = "\xAA\x55\xBB\xCC";
    p += static_cast<char>(area.size() >> 8);
    p += static_cast<char>(area.size() & 0xFF);
    p += area;
    uint8_t x = 0;
    for (char c : p) x ^= static_cast<uint8_t>(c);
    return p + static_cast<char>(x);
}

// The packet that follows every case: the first report read must be the case's
// own one when it is good, and this one when the case is rejected.
const std::string kMarker = Packet({{0x0A, "\x63"}});  // antenna 99

struct Expect {
    bool marker = false;  // the case is skipped or rejected: the marker is read
    int epcLength = -1;
    int tidLength = -1;
    int rssi = 1000;
    int readCount = -1;
    int extraLength = -1;
    bool stop = false;
    int stopCode = 0;
};

struct Case {
    const char* what;
    std::string bytes;
    Expect expect;
};

std::vector<Case> Cases() {
    const std::string epc12("\xE2\x00\x00\x17\x22\x0A\x01\x23\x45\x67\x89\xAB", 12);
    std::string extra;
    for (int i = 0; i < 255; ++i) extra += static_cast<char>(i);
    return {
        {"noise before the sync bytes", std::string("\x01\x02\xAA\x13") + Packet({{4, epc12}}),
         {.epcLength = 12, .readCount = 1}},
        {"AA AA 55 BB CC is no start", std::string("\xAA") + Packet({{4, epc12}}), {.marker = true}},
        {"L = 0 with a right check byte", RawPacket(""), {.marker = true}},
        {"no read count counts one read", Packet({{4, epc12}, {9, "\xC4"}}), {.rssi = -60, .readCount = 1}},
        {"read count as sent", Packet({{4, epc12}, {0x0E, "\x07"}}), {.readCount = 7}},
        {"stop with high temperature, items after it ignored",
         Packet({{0xEE, std::string("\x00\x01", 2)}, {4, epc12}, {77, "x"}}),
         {.epcLength = 0, .stop = true, .stopCode = 1}},
        {"EPC of 65 bytes", Packet({{4, std::string(65, 'e')}}), {.marker = true}},
        {"TID of 13 bytes", Packet({{5, std::string(13, 't')}}), {.marker = true}},
        {"signal of 2 bytes", Packet({{9, "\x01\x02"}}), {.marker = true}},
        {"unknown item", Packet({{4, epc12}, {0x4D, "\x01"}}), {.marker = true}},
        {"value past the end", RawPacket(std::string("\x04\x05\x01\x02", 4)), {.marker = true}},
        {"wrong check byte", [&] { auto p = Packet({{4, epc12}}); p.back() ^= 0x5A; return p; }(), {.marker = true}},
        {"extra data of 255 bytes", Packet({{0x0F, extra}, {5, std::string(12, 't')}}),
         {.tidLength = 12, .extraLength = 255}},
        {"largest EPC", Packet({{4, std::string(64, '\x11')}}), {.epcLength = 64}},
    };
}

class TagReportLink : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "tcp") {
            ASSERT_TRUE(sim_.StartTcp());
            simlink::PointAtTcp(record_, sim_);
            ASSERT_EQ(link_.Open(&record_, 0), 1);
            ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
        } else {
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 247, record_, &error)) << error;
            ASSERT_EQ(link_.Open(&record_, 0), 1);
        }
    }
    void TearDown() override {
        link_.SetAbort(true);
        if (link_.Transport()) link_.Transport()->Close();
        sim_.Stop();
    }
    // Polls the way the inventory does until a report is accepted (bounded).
    bool ReadPushed(const std::string& bytes, RfidTagReport* report) {
        if (!sim_.Push(bytes)) return false;
        const uint64_t end = platform::GetTickMs64() + 10000;
        do {
            report->Clear();
            if (link_.ReadTagReport(report) == 1) return true;
        } while (platform::GetTickMs64() < end);
        return false;
    }

    sim::ScannerSim sim_{simlink::BasicTable()};
    DeviceRecord record_;
    CQXDeviceDataStream link_;
};

TEST_P(TagReportLink, FrameCases) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        RfidTagReport r;
        ASSERT_TRUE(ReadPushed(c.bytes + kMarker, &r));
        const Expect& e = c.expect;
        if (e.marker) {
            EXPECT_TRUE(r.hasAntenna);
            EXPECT_EQ(r.antenna, 99);
            EXPECT_FALSE(r.hasEpc);
            EXPECT_FALSE(r.stopSeen);
            continue;
        }
        EXPECT_EQ(r.stopSeen, e.stop);
        EXPECT_EQ(r.stopCode, e.stopCode);
        if (e.epcLength >= 0) {
            EXPECT_EQ(static_cast<int>(r.epcLength), e.epcLength);
        }
        if (e.tidLength >= 0) {
            EXPECT_EQ(static_cast<int>(r.tidLength), e.tidLength);
        }
        if (e.rssi != 1000) {
            EXPECT_TRUE(r.hasRssi);
            EXPECT_EQ(r.rssi, e.rssi);
        }
        if (e.readCount >= 0) {
            EXPECT_TRUE(r.hasReadCount);
            EXPECT_EQ(r.readCount, e.readCount);
        }
        if (e.extraLength >= 0) {
            ASSERT_EQ(static_cast<int>(r.extraLength), e.extraLength);
            for (int i = 0; i < e.extraLength; ++i) ASSERT_EQ(r.extra[i], static_cast<uint8_t>(i));
        }
        if (e.stop) {
            EXPECT_FALSE(r.hasEpc);
        }
        // The case's own packet was read: the marker is still waiting.
        ASSERT_TRUE(ReadPushed("", &r));
        EXPECT_EQ(r.antenna, 99);
    }
    EXPECT_EQ(link_.ReadTimeout(), CQXDeviceDataStream::kDefaultReadTimeoutMs);
    RfidTagReport r;
    EXPECT_EQ(link_.ReadTagReport(&r), 0);  // nothing waiting
    link_.SetAbort(true);
    sim_.Push(kMarker);
    EXPECT_EQ(link_.ReadTagReport(&r), 0);  // refused at once while aborted
}

INSTANTIATE_TEST_SUITE_P(Links, TagReportLink, ::testing::Values("tcp", "serial"));

// What the link cannot show: the flags a rejected packet leaves behind.
TEST(TagReportDecode, StopFlagSurvivesAWrongStopLength) {
    struct Row {
        const char* what;
        std::string packet;
        bool accepted;
        bool stopSeen;
    } rows[] = {
        {"stop of 1 byte", Packet({{4, "\x01"}, {0xEE, "\x01"}}), false, true},
        {"stop of 2 bytes, code 0", Packet({{0xEE, std::string("\x00\x00", 2)}}), true, true},
        {"tag only", Packet({{4, "\x01"}}), true, false},
        {"truncated", Packet({{4, "\x01"}}).substr(0, 8), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RfidTagReport r;
        EXPECT_EQ(DecodeRfidPacket(reinterpret_cast<const uint8_t*>(row.packet.data()),
                                   static_cast<uint32_t>(row.packet.size()), &r),
                  row.accepted);
        EXPECT_EQ(r.stopSeen, row.stopSeen);
    }
}

}  // namespace
