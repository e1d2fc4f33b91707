// Transport details: the ICMP echo, the TCP transport's ReadUntil and the serial
// transport over a pseudo-terminal that goes away and comes back.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>

#include "common/TestEnvironment.h"
#include "connection/Ping.h"
#include "devicelink/include/QxDataStream.h"
#include "devicelink/include/QxDataStreamFirmware.h"
#include "connection/QXDeviceDataStream.h"
#include "connection/ReplyFrames.h"
#include "connection/RpcSerialSocket.h"
#include "connection/RpcSocket.h"
#include "platform/Tick.h"
#include "sim/ScannerSim.h"
#include "tests/connection/SimLink.h"

namespace {

// The address stays in network byte order, as inet_pton stores it, and is handed to Ping in that
// form without a swap.
uint32_t Loopback() {
    in_addr a{};
    inet_pton(AF_INET, "127.0.0.1", &a);
    return a.s_addr;
}

TEST(Ping, LoopbackAnswers) {
    CPing ping;
    ASSERT_TRUE(ping.IsReady());
    CPing::Result result;
    std::atomic<uint8_t> stop{0};
    ASSERT_EQ(ping.Ping(Loopback(), &result, &stop), 1);
    EXPECT_LT(result.roundTripMs, 1000u);
    EXPECT_EQ(result.dataSize, 32u);
    // Each request carries the next sequence number.
    CPing::Result second;
    ASSERT_EQ(ping.Ping(Loopback(), &second, &stop), 1);
    // The cast keeps the check right when the 16-bit counter wraps: going from 65535 to 0 the
    // difference is -65535, which is 1 again as a uint16_t.
    EXPECT_EQ(static_cast<uint16_t>(second.sequence - result.sequence), 1);
    // Without a result record the request is fire and forget.
    EXPECT_EQ(ping.Ping(Loopback(), nullptr, &stop), 1);
}

TEST(Ping, StopFlagEndsTheWait) {
    CPing ping;
    ASSERT_TRUE(ping.IsReady());
    CPing::Result result;
    std::atomic<uint8_t> stop{1};
    const uint32_t start = platform::GetTickMs();
    // With the stop flag set no reply is waited for, even from a live address.
    EXPECT_EQ(ping.Ping(Loopback(), &result, &stop), 0);
    // Unsigned subtraction gives the right span even if the tick counter wraps between the two
    // readings. The small bound shows that the call came back early, not merely without a result.
    EXPECT_LT(platform::GetTickMs() - start, 200u);
}

TEST(Ping, ChecksumOfAKnownPacket) {
    // An echo request whose checksum field holds its checksum sums to zero.
    uint8_t packet[CPing::kPacketSize] = {8, 0, 0, 0, 0x34, 0x12, 1, 0};
    // The checksum field must still be zero here, because the sum runs over the whole packet
    // including that field. On a little-endian machine the words 0x0008, 0x1234 and 0x0001 add up
    // to 0x123D, whose complement is 0xEDC2. With that value in the field the words add up to
    // 0xFFFF, and the complement of this is the 0 expected below.
    const uint16_t sum = CPing::Checksum(packet, CPing::kPacketSize);
    std::memcpy(packet + 2, &sum, 2);
    EXPECT_EQ(CPing::Checksum(packet, CPing::kPacketSize), 0);
}

// Gives each test an open socket and a simulator that has already taken the connection. The member
// order matters: socket_ keeps company with the address of record_, so the record is built before
// it and destroyed after it.
class TcpTransport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.StartTcp());
        simlink::PointAtTcp(record_, sim_);
        // Set before Open; the first test reads it back through DownloadFrameSize.
        record_.netInfo.dllValue = 4;
        ASSERT_NE(socket_.Open(), 0u);
        // A TCP connect can finish before the other side has accepted, so a Push right after Open
        // might find no connection to write to.
        ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
    }
    // GoogleTest runs this even when an assertion in SetUp failed, so Close can be called on a
    // socket that never opened.
    void TearDown() override {
        socket_.Close();
        sim_.Stop();
    }
    sim::ScannerSim sim_{simlink::BasicTable()};
    DeviceRecord record_;
    CRpcSocket socket_{&record_};
};

TEST_F(TcpTransport, ReadUntilEndsAtThePatternInsideTheData) {
    EXPECT_EQ(socket_.DownloadFrameSize(), 4u);
    // The literal is split because a hex escape takes in every hex digit that follows, and c and d
    // are hex digits. The length is given as 6: a, b, the two bytes of the end mark, c and d.
    ASSERT_TRUE(sim_.Push(std::string("ab;\x03" "cd", 6)));
    platform::SleepMs(50);  // all six bytes are in the receive buffer
    uint8_t buffer[64];
    const uint32_t n = socket_.ReadUntil(buffer, sizeof buffer, 1000, kNextTimeoutDefault, kReplyEndMark, 2);
    // Bytes that follow a pattern found inside the data are part of the result.
    EXPECT_EQ(n, 6u);
}

TEST_F(TcpTransport, ReadUntilEndsOnTheRestOfAPatternAfterAnEarlierRead) {
    ASSERT_TRUE(sim_.Push("ab;"));
    uint8_t buffer[64];
    // The room for 3 bytes ends this read just after the semicolon, with half of the end mark
    // delivered. The next read gets only the 0x03 and must still see the mark as complete, so the
    // transport has to remember the tail of the earlier read.
    EXPECT_EQ(socket_.ReadUntil(buffer, 3, 1000, kNextTimeoutDefault, kReplyEndMark, 2), 3u);
    ASSERT_TRUE(sim_.Push("\x03"));
    const uint32_t start = platform::GetTickMs();
    EXPECT_EQ(socket_.ReadUntil(buffer, sizeof buffer, 1500, kNextTimeoutDefault, kReplyEndMark, 2), 1u);
    // Well under the 1500 ms allowed, so the read ended on the completed mark and not on its
    // time-out.
    EXPECT_LT(platform::GetTickMs() - start, 1000u);
}

TEST_F(TcpTransport, ReadStopsAtItsTimeOut) {
    uint8_t buffer[8];
    const uint32_t start = platform::GetTickMs();
    EXPECT_EQ(socket_.Read(buffer, sizeof buffer, 100), 0u);
    const uint32_t took = platform::GetTickMs() - start;
    EXPECT_GE(took, 100u);
    EXPECT_LT(took, 1000u);
    // The int result tells two empty cases apart: -1 here on the network transport, while the
    // serial transport without a link gives 0 in the next test.
    EXPECT_EQ(socket_.ReadFrame(0), 0 - 1);  // no frame within no time
    EXPECT_EQ(socket_.EnumSerialPorts(nullptr, 0), 0u);  // a network transport lists nothing
}

TEST(SerialTransport, NetworkRecordFailsAndReadFrameIsEmpty) {
    DeviceRecord record;
    record.connectionType = kConnectionNetwork;
    CRpcSerialSocket socket(&record);
    EXPECT_EQ(socket.Open(), 0u);
    EXPECT_EQ(record.linkHandle, 0u);
    EXPECT_EQ(socket.ReadFrame(100), 0);
    // IsAlive gives 1 although Open failed, so it does not tell whether there is a link; IsOpen
    // does.
    EXPECT_EQ(socket.IsAlive(), 1);
    EXPECT_EQ(socket.IsOpen(), 0);
    uint8_t b[4];
    EXPECT_EQ(socket.Read(b, 4, 10), 0u);  // no link: the library is not reached
}

TEST(SerialTransport, UnpluggedDeviceIsReopenedOnTheNextWrite) {
    sim::ScannerSim sim{simlink::BasicTable()};
    DeviceRecord record;
    std::string error;
    ASSERT_TRUE(simlink::StartSerial(sim, 241, record, &error)) << error;
    record.serialSettings.baud = 9600;
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record, 0), 1);
    EXPECT_NE(record.linkHandle, 0u);

    sim.UnplugSerial();
    // The loss is noticed some time after the unplugging, so the test polls for up to 3 seconds.
    // The device must not come back before the link shows as closed, or the write below would not
    // have to reopen anything.
    const uint32_t start = platform::GetTickMs();
    while (link.Transport()->IsOpen() && platform::GetTickMs() - start < 3000) platform::SleepMs(10);
    EXPECT_EQ(link.Transport()->IsOpen(), 0);
    ASSERT_TRUE(sim.PlugSerial(&error)) << error;

    std::wstring frame;
    BuildSingleCommandFrame(L"QRYPDN", frame);
    // No Open is called after the replugging: this write finds the link closed, opens it again
    // from the record and then sends the query.
    ASSERT_EQ(link.WriteCommand(frame.c_str(), static_cast<int>(frame.size()), true), 1);
    ASSERT_EQ(link.WaitReply(0), 1);
    uint32_t count = 0;
    std::wstring text = link.BufferToWide(&count);
    ReplyItem items[4];
    int n = 0;
    ASSERT_TRUE(ParseReply(text.data(), static_cast<int>(count), items, 4, &n, nullptr));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(std::wstring(items[0].value), L"ZEPH-HS100");
    link.Transport()->Close();
    EXPECT_EQ(record.linkHandle, 0u);
}

TEST(SerialTransport, SerialSettingsChangeOnlyOnAnOpenLink) {
    sim::ScannerSim sim{simlink::BasicTable()};
    DeviceRecord record;
    std::string error;
    ASSERT_TRUE(simlink::StartSerial(sim, 244, record, &error)) << error;
    CQXDeviceDataStream link;
    EXPECT_EQ(link.SetBaudRate(9600), 0);  // no transport yet
    ASSERT_EQ(link.Open(&record, 0), 1);
    EXPECT_EQ(link.SetBaudRate(9600), 1);
    // A successful setter also writes the new value into the record, so the record and the open
    // link agree.
    EXPECT_EQ(record.serialSettings.baud, 9600u);
    EXPECT_EQ(link.SetParity(2), 1);
    EXPECT_EQ(record.serialSettings.parity, 2);
    link.Transport()->Close();
    EXPECT_EQ(link.SetStopBits(2), 0);
    // The refused call left the record at 0 instead of storing the 2.
    EXPECT_EQ(record.serialSettings.stop_bits, 0);
}

TEST(SerialTransport, FirmwareFileGoesToTheLibraryWithItsError) {
    sim::ScannerSim sim{simlink::BasicTable()};
    DeviceRecord record;
    std::string error;
    ASSERT_TRUE(simlink::StartSerial(sim, 243, record, &error)) << error;
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record, 0), 1);
    qxds_update_status status{};
    // The directory exists and only the file is absent, so the update fails on opening the
    // package, before any of it could be sent.
    const std::string missing = testenv::MakeTempDir("fw") + "/missing.pak";
    EXPECT_EQ(link.UpdateFirmware(wxString::FromUTF8(missing).wc_str(), &status, 0), 0);
    // The return value says only that the update failed; the reason is left in the record.
    EXPECT_EQ(record.lastLinkError, QXDS_ERR_PACKAGE_OPEN);
    link.Transport()->Close();
}

}  // namespace
