// A device connection against the scanner simulator, over TCP and over a
// pseudo-terminal opened through the device link library.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/TestEnvironment.h"
#include "connection/NetFrame.h"
#include "connection/QXDeviceDataStream.h"
#include "connection/ReplyFrames.h"
#include "connection/RpcSocket.h"
#include "platform/Tick.h"
#include "sim/ScannerSim.h"
#include "tests/connection/SimLink.h"

namespace {

// A pushed frame through the poll read, which waits 60 ms each time: a slow
// machine may need several before the bytes arrive.
int ReadWhenItComes(CQXDeviceDataStream& link) {
    int read = 0;
    for (const uint64_t end = platform::GetTickMs64() + 5000; read == 0 && platform::GetTickMs64() < end;)
        read = link.ReadIncoming();
    return read;
}

struct Reply {
    bool ok = false;
    bool leading = false;
    std::vector<std::wstring> names, values;
    std::vector<wchar_t> status;
};

// Frames, writes and reads one exchange the way the command object does.
Reply Exchange(CQXDeviceDataStream& link, std::vector<std::wstring> commands, int32_t timeoutMs = 0,
               PacketList* packets = nullptr, bool split = false) {
    Reply r;
    std::wstring frame;
    BuildCommandFrame(commands, frame);
    if (!link.WriteCommand(frame.c_str(), static_cast<int>(frame.size()), true)) return r;
    PacketList own;
    if (!link.ReadReply(timeoutMs, packets ? packets : &own, true, split)) return r;
    uint32_t count = 0;
    std::wstring text = link.BufferToWide(&count);
    ReplyItem items[64];
    int n = 0;
    r.ok = ParseReply(text.data(), static_cast<int>(count), items, 64, &n, &r.leading);
    for (int i = 0; i < n; ++i) {
        r.names.push_back(items[i].name);
        r.values.push_back(items[i].value);
        r.status.push_back(items[i].status);
    }
    return r;
}

// One connection kind per parameter: "tcp" or "serial".
class DeviceConnection : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        network_ = std::string(GetParam()) == "tcp";
        if (network_) {
            ASSERT_TRUE(sim_.StartTcp());
            simlink::PointAtTcp(record_, sim_);
        } else {
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 240, record_, &error)) << error;
        }
        ASSERT_EQ(link_.Open(&record_, 0), 1);
        if (network_) {
            ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
        }
    }
    void TearDown() override {
        link_.SetAbort(true);
        if (link_.Transport()) link_.Transport()->Close();
        sim_.Stop();
    }

    bool network_ = false;
    sim::ScannerSim sim_{simlink::BasicTable()};
    DeviceRecord record_;
    CQXDeviceDataStream link_;
};

TEST_P(DeviceConnection, AnswersQueriesAndReportsRefusals) {
    Reply r = Exchange(link_, {L"QRYPDN", L"QRYPSN", L"SECLCK1", L"FOOBAR"});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.names.size(), 4u);
    EXPECT_EQ(r.names[0], L"QRYPDN");
    EXPECT_EQ(r.values[0], L"ZEPH-HS100");
    EXPECT_EQ(r.status[0], frames::kACK);
    EXPECT_EQ(r.names[1], L"QRYPSN");
    EXPECT_EQ(r.values[1], L"SIM0001");
    EXPECT_EQ(r.names[2], L"SECLCK");
    EXPECT_EQ(r.status[2], frames::kNAK);
    EXPECT_EQ(r.names[3], L"FOOBAR");
    EXPECT_EQ(r.status[3], frames::kENQ);
    // The simulator saw the frame as built.
    ASSERT_TRUE(sim_.WaitForFrames(1, 1000));
    const std::string expected = std::string("~\x01") + "0000@QRYPDN,PSN;SECLCK1;FOOBAR;\x03";
    EXPECT_EQ(sim_.ReceivedFrames().back(), expected);
}

TEST_P(DeviceConnection, ReadsWholeDeviceQueriesWithSeparatorsInValues) {
    Reply r = Exchange(link_, {L"@*"});
    ASSERT_TRUE(r.ok);
    ASSERT_GE(r.names.size(), 10u);
    bool sawText = false;
    for (size_t i = 0; i < r.names.size(); ++i) {
        EXPECT_EQ(r.status[i], frames::kACK) << i;
        if (r.names[i] == L"PRFTXT") {
            EXPECT_EQ(r.values[i], L"a;b,c");
            sawText = true;
        }
    }
    EXPECT_TRUE(sawText);
    Reply ranges = Exchange(link_, {L"BEPFQ1^"});
    ASSERT_EQ(ranges.values.size(), 1u);
    EXPECT_EQ(ranges.values[0], L"20-20000");
}

TEST_P(DeviceConnection, DecodeResultAheadOfReplyBecomesAPacket) {
    std::string pushed = network_ ? sim::NetFrame(0x10, 0x20, "CODE-4711") : std::string("CODE-4711\r\n");
    sim_.PushBeforeNextReply(pushed);
    PacketList packets;
    Reply r = Exchange(link_, {L"QRYPDN"}, 0, &packets, true);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.leading);  // the split moved the reply to the front
    ASSERT_EQ(r.names.size(), 1u);
    EXPECT_EQ(r.values[0], L"ZEPH-HS100");
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->dataText, network_ ? L"CODE-4711" : L"CODE-4711\r\n");
}

TEST_P(DeviceConnection, ReplySplitAcrossReadsIsJoined) {
    sim_.SetReplyChunks(5, 30);
    Reply r = Exchange(link_, {L"QRYPDN", L"QRYFWV"});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.values.size(), 2u);
    EXPECT_EQ(r.values[1], L"V1.0.0");
}

TEST_P(DeviceConnection, MissingReplyEndsAtTheTimeOut) {
    sim_.DropNextReplies(1);
    link_.SetReadTimeout(300);
    const uint32_t start = platform::GetTickMs();
    Reply r = Exchange(link_, {L"QRYPDN"});
    const uint32_t took = platform::GetTickMs() - start;
    EXPECT_FALSE(r.ok);
    EXPECT_GE(took, 250u);
    EXPECT_LT(took, 3000u);
    // The next exchange works again.
    EXPECT_TRUE(Exchange(link_, {L"QRYPDN"}).ok);
}

TEST_P(DeviceConnection, SettingsChangeTheDevice) {
    Reply set = Exchange(link_, {L"BEPFQ13000", L"BEPPWM5"});
    ASSERT_EQ(set.status.size(), 2u);
    EXPECT_EQ(set.status[0], frames::kACK);
    EXPECT_EQ(set.status[1], frames::kNAK);  // outside its range 0-1
    EXPECT_EQ(sim_.Engine().Current("BEPFQ1"), "3000");
}

TEST_P(DeviceConnection, IdentifyFlashesTheIllumination) {
    sim_.ClearReceived();
    EXPECT_EQ(link_.IdentifyDevice(), 1);
    ASSERT_TRUE(sim_.WaitForFrames(4, 2000));
    auto frames = sim_.ReceivedFrames();
    EXPECT_NE(frames[0].find("ILLSCN*"), std::string::npos);
    EXPECT_NE(frames[3].find("#ILLSCN1"), std::string::npos);  // the setting put back
}

TEST_P(DeviceConnection, PushedDataWithoutReplyHeaderIsHandedOnWhileWaiting) {
    sim_.SetReplyDelayMs(150);
    std::wstring frame;
    BuildSingleCommandFrame(L"QRYFWV", frame);
    ASSERT_EQ(link_.WriteCommand(frame.c_str(), static_cast<int>(frame.size()), true), 1);
    ASSERT_TRUE(sim_.WaitForFrames(1, 1000));
    ASSERT_TRUE(sim_.Push(network_ ? sim::NetFrame(0x10, 0x20, "LATE-CODE") : std::string("LATE-CODE")));
    PacketList packets;
    ASSERT_EQ(link_.ReadReply(0, &packets, true, true), 1);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->dataText, L"LATE-CODE");
    uint32_t count = 0;
    std::wstring text = link_.BufferToWide(&count);
    EXPECT_EQ(text.substr(0, 6), frames::kReplyHeader);
}

TEST_P(DeviceConnection, IdentifyPulsesTheTriggerWhenIlluminationIsUnknown) {
    sim_.Engine().SetCommand({"ILLSCN", "", "", "", sim::SimCommand::Enq});
    sim_.ClearReceived();
    EXPECT_EQ(link_.IdentifyDevice(), 0);
    ASSERT_TRUE(sim_.WaitForFrames(3, 2000));
    auto frames = sim_.ReceivedFrames();
    EXPECT_NE(frames[1].find("#SCNTRG1"), std::string::npos);
    EXPECT_NE(frames[2].find("#SCNTRG0"), std::string::npos);
}

TEST_P(DeviceConnection, ReadCountStopsAtTheCountOrTheContinueFlag) {
    ASSERT_TRUE(sim_.Push("0123456789ABCDEF"));
    std::atomic<int> go{1};
    // A 60 ms step that brings nothing ends a read, so on a busy machine the first
    // read may come before the pushed bytes: read until they are there.
    const uint32_t start = platform::GetTickMs();
    while (link_.ReadCount(10, 2000, &go) == 0) ASSERT_LT(platform::GetTickMs() - start, 5000u) << "nothing arrived";
    EXPECT_EQ(link_.ReceivedLength(), 10u);
    go = 0;
    EXPECT_EQ(link_.ReadCount(6, 2000, &go), 0);  // the flag is down: nothing is read
    go = 1;
    ASSERT_EQ(link_.ReadCount(6, 2000, &go), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link_.ReceivedBytes()), 6), "ABCDEF");
}

TEST_P(DeviceConnection, ChunkedWriteArrivesWhole) {
    // A long setting goes out in chunks (2048 bytes on a network link, 8192 else).
    const std::string frame = std::string("~\x01") + "0000@PRFTXT" + std::string(20000, 'v') + ";\x03";
    ASSERT_EQ(link_.WriteChunked(reinterpret_cast<const uint8_t*>(frame.data()), static_cast<uint32_t>(frame.size()),
                                 true),
              1);
    ASSERT_TRUE(sim_.WaitForFrames(1, 3000));
    EXPECT_EQ(sim_.ReceivedFrames().back(), frame);
    link_.SetAbort(true);
    EXPECT_EQ(link_.WriteChunked(reinterpret_cast<const uint8_t*>(frame.data()), 10, false), 0);  // aborted
}

INSTANTIATE_TEST_SUITE_P(Links, DeviceConnection, ::testing::Values("tcp", "serial"),
                         [](const auto& info) { return std::string(info.param); });

// ------------------------------------------------------------------ TCP only

// The receive thread reconnects on its own: up to its error window, a ping and
// a connect after the peer went away.
void WaitForReconnect(const CRpcSocket& socket) {
    const uint32_t start = platform::GetTickMs();
    while (socket.ReconnectCount() == 0 && platform::GetTickMs() - start < 8000) platform::SleepMs(20);
}

class TcpConnection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.StartTcp());
        simlink::PointAtTcp(record_, sim_);
    }
    void TearDown() override { sim_.Stop(); }
    sim::ScannerSim sim_{simlink::BasicTable()};
    DeviceRecord record_;
};

TEST_F(TcpConnection, PeerKilledAndRestartedIsReconnectedAfterAnEcho) {
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record_, 0), 1);
    ASSERT_TRUE(Exchange(link, {L"QRYPDN"}).ok);
    auto* socket = dynamic_cast<CRpcSocket*>(link.Transport());
    ASSERT_NE(socket, nullptr);
    sim_.StopTcp();
    ASSERT_TRUE(sim_.RestartTcp());
    // The receive thread sees the closed peer, waits out its error window,
    // pings 127.0.0.1 and connects again to the same port.
    WaitForReconnect(*socket);
    ASSERT_EQ(socket->ReconnectCount(), 1u);
    EXPECT_EQ(socket->PortInUse(), sim_.ControlPort());
    Reply r = Exchange(link, {L"QRYPSN"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.values[0], L"SIM0001");
    link.Transport()->Close();
}

// The reader restarts between a command and its reply, and goes on pushing its
// results on the rebuilt link: the reply asked on the old link cannot come, so
// its read ends with that link instead of lasting as long as results arrive, and
// the next command is answered among the results.
TEST_F(TcpConnection, ReplyAskedBeforeAReconnectIsNotAwaitedWhileResultsArrive) {
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record_, 0), 1);
    ASSERT_TRUE(Exchange(link, {L"QRYPDN"}).ok);
    auto* socket = dynamic_cast<CRpcSocket*>(link.Transport());
    ASSERT_NE(socket, nullptr);
    // As the read-statistics window asks its counters.
    link.SetReadTimeout(5000);
    sim_.StartPushingResults({sim::SimBarcode{}}, 50);
    sim_.DropTcpFor(500);
    std::wstring frame;
    BuildCommandFrame({L"#DBGCNT"}, frame);
    ASSERT_EQ(link.WriteCommand(frame.c_str(), static_cast<int>(frame.size()), false), 1);
    auto read = std::async(std::launch::async, [&link] {
        PacketList packets;
        return link.ReadReply(0, &packets, false, true);
    });
    const bool ended = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!ended) sim_.StopPushingResults();  // lets the read end, so that the test does
    ASSERT_TRUE(ended) << "the reply of the old link still awaited 30 s later";
    // The read ends as the old link is dropped, which is before the new one is
    // connected: wait for the reconnect itself.
    WaitForReconnect(*socket);
    EXPECT_EQ(socket->ReconnectCount(), 1u);
    EXPECT_TRUE(sim_.TcpOutageOver());
    PacketList packets;
    const Reply r = Exchange(link, {L"QRYPSN"}, 0, &packets, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.values, std::vector<std::wstring>{L"SIM0001"});
    sim_.StopPushingResults();
    link.Transport()->Close();
}

TEST_F(TcpConnection, WriteFailsWhenTheNetworkLinkIsClosed) {
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record_, 0), 1);
    link.Transport()->Close();
    EXPECT_EQ(link.WriteCommand(L"x", 1, false), 0);
    // Close then Open connects again.
    ASSERT_EQ(link.Open(&record_, 0), 1);
    EXPECT_TRUE(Exchange(link, {L"QRYPDN"}).ok);
    link.Transport()->Close();
}

TEST_F(TcpConnection, RefusedConnectFailsTheOpen) {
    record_.netInfo.controlPort = 1;  // nothing listens there
    CQXDeviceDataStream link;
    EXPECT_EQ(link.Open(&record_, 0), 0);
    EXPECT_EQ(link.Transport(), nullptr);
    EXPECT_EQ(record_.linkHandle, 0u);
}

TEST_F(TcpConnection, ReadsNetworkFramesPushedByTheDevice) {
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record_, 0), 1);
    sim::SimBarcode a, b;
    a.data = "FIRST";
    b.data = "SECOND";
    // Garbage ahead of the magic, a lower-case magic, an empty frame.
    std::string bytes = "xyz" + sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload({a, b}));
    std::string lower = sim::NetFrame(0x10, 0x20, "hello");
    lower.replace(0, 6, "korvex");
    bytes += lower + sim::NetFrame(0x10, 0x20, "");
    ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
    ASSERT_TRUE(sim_.Push(bytes));

    ASSERT_EQ(ReadWhenItComes(link), 2);
    int binary = 0;
    uint8_t kind = 0;
    uint32_t count = 0;
    PacketList packets;
    ASSERT_NE(link.TakeResultPackets(false, &binary, &kind, &count, &packets, false), nullptr);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0]->dataText, L"FIRST");
    EXPECT_EQ(packets[0]->firstCode, 1);
    EXPECT_EQ(packets[1]->dataText, L"SECOND");
    EXPECT_EQ(packets[1]->firstCode, 0);
    EXPECT_EQ(packets[0]->ownerSerial, wxT("SIM0001"));

    ASSERT_EQ(ReadWhenItComes(link), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.ReceivedBytes()), link.ReceivedLength()), "hello");
    ASSERT_EQ(ReadWhenItComes(link), 2);
    EXPECT_EQ(link.ReceivedLength(), 0u);
    EXPECT_EQ(link.ReadIncoming(), 0);  // nothing more within 60 ms
    link.Transport()->Close();
}

TEST_F(TcpConnection, OversizedFrameLengthIsRefused) {
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record_, 0), 1);
    std::string frame = sim::NetFrame(0x10, 0x20, "");
    frame[8] = '\x7F';  // 2 GiB announced
    ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
    ASSERT_TRUE(sim_.Push(frame + sim::NetFrame(0x10, 0x20, "after")));
    EXPECT_EQ(link.Transport()->ReadFrame(500), -1);
    // The reader finds the next good frame.
    EXPECT_EQ(link.Transport()->ReadFrame(500), 5);
    link.Transport()->Close();
}

// A counted binary reply: the little-endian u32 at bytes 13..16 plus 3 is its length.
std::string CountedReply(const std::string& data) {
    std::string reply = std::string("\x02\x01") + "0000@IMGGET";
    const uint32_t size = static_cast<uint32_t>(17 + data.size() + 3 - 3);  // total - 3
    for (int i = 0; i < 4; ++i) reply += static_cast<char>((size >> (8 * i)) & 0xFF);
    reply += data;
    return reply + std::string("\x06;\x03", 3);
}

TEST_F(TcpConnection, CountedBinaryReplySplitsOffPushedBytes) {
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record_, 0), 1);
    ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
    std::string data(100000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13);
    const std::string reply = CountedReply(data);
    const std::string pushed = sim::NetFrame(0x10, 0x20, "early");
    ASSERT_TRUE(sim_.Push(pushed + reply + sim::NetFrame(0x10, 0x20, "late")));
    PacketList packets;
    ASSERT_EQ(link.ReadBinaryReply(&packets), 1);
    ASSERT_EQ(link.ReceivedLength(), reply.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.ReceivedBytes()), reply.size()), reply);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->dataText, L"early");
    // Reads stop at the announced total: what follows waits for the next read.
    ASSERT_EQ(ReadWhenItComes(link), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.ReceivedBytes()), link.ReceivedLength()), "late");
    link.Transport()->Close();
}

// Decode results that come around an image reply are records of the connection's
// pool: given back, they are handed out again, and the pool keeps its records
// until the connection goes (this test also runs under the sanitizers).
TEST_P(DeviceConnection, DecodesAroundImagesGoBackToThePoolAndAreReused) {
    auto stray = [&](const char* code) {
        sim::SimBarcode barcode;
        barcode.data = code;
        return network_ ? sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload({barcode})) : std::string(code) + "\r\n";
    };
    const std::string reply = CountedReply(std::string(3000, 'I'));
    std::vector<const DecodeResult*> seen;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(sim_.Push(stray("BEFORE") + reply));
        PacketList around;
        ASSERT_EQ(link_.ReadBinaryReply(&around), 1);
        ASSERT_EQ(link_.ReceivedLength(), reply.size());
        ASSERT_EQ(around.size(), 1u);
        EXPECT_EQ(around[0]->GetText().Left(6), wxT("BEFORE"));
        seen.push_back(around[0]);
        // A decode right after the image, taken by the next poll, keeps the first one.
        ASSERT_TRUE(sim_.Push(stray("AFTER")));
        ASSERT_GT(ReadWhenItComes(link_), 0);
        PacketList after;
        int binary = 0;
        uint8_t kind = 0;
        uint32_t count = 0;
        ASSERT_NE(link_.TakeResultPackets(false, &binary, &kind, &count, &after, true), nullptr);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0]->GetText().Left(5), wxT("AFTER"));
        EXPECT_NE(after[0], around[0]);
        EXPECT_EQ(around[0]->GetText().Left(6), wxT("BEFORE"));
        link_.ReturnPackets(around);
        link_.ReturnPackets(after);
        EXPECT_TRUE(around.empty());
        // Given back twice, a record is still free once.
        PacketList again{const_cast<DecodeResult*>(seen.back())};
        link_.ReturnPackets(again);
        EXPECT_EQ(link_.FreePacketCount(), link_.OwnedPacketCount());
        EXPECT_EQ(link_.OwnedPacketCount(), 2u);
    }
    // The same record all along.
    EXPECT_EQ(std::set<const DecodeResult*>(seen.begin(), seen.end()).size(), 1u);
    // Records of another pool are not taken in.
    DecodeResult foreign;
    PacketList other{&foreign};
    link_.ReturnPackets(other);
    EXPECT_EQ(link_.FreePacketCount(), 2u);
}

TEST_F(TcpConnection, ImageReplyThatIsAShortTextReplySaysSo) {
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record_, 0), 1);
    ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
    ASSERT_TRUE(sim_.Push(std::string("\x02\x01") + "0000@IMGGET" + std::string("\x15;\x03", 3)));
    int textOnly = 0;
    PacketList packets;
    std::atomic<int> cancel{0};
    EXPECT_EQ(link.ReadImageReply(2, false, false, 0, &cancel, &packets, &textOnly), 0);
    EXPECT_EQ(textOnly, 1);
    link.Transport()->Close();
}

TEST_F(TcpConnection, ImageReplyOfType6IsReadToItsTotal) {
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record_, 0), 1);
    ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
    // 7 header bytes, 12 option bytes, a type-6 description (4 hex digits and
    // that many bytes), 8 hex digits of the image size, the image, 3 closing bytes.
    const std::string image(5000, 'I');
    std::string reply = std::string("\x02\x01") + "0000@" + "IMGGET000000" + "0004DESC";
    char size[9];
    std::snprintf(size, sizeof size, "%08X", static_cast<unsigned>(image.size()));
    reply += size + image + std::string("\x06;\x03", 3);
    ASSERT_TRUE(sim_.Push(reply + "trailing"));
    int textOnly = 0;
    PacketList packets;
    ASSERT_EQ(link.ReadImageReply(6, false, false, 0, nullptr, &packets, &textOnly), 1);
    EXPECT_EQ(textOnly, 0);
    EXPECT_EQ(link.ReceivedLength(), reply.size());
    link.Transport()->Close();
}

TEST_F(TcpConnection, AnnouncedTotalBeyondTheLimitIsRefused) {
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record_, 0), 1);
    ASSERT_TRUE(sim_.WaitForConnections(1, 2000));
    // 0xFFFFFFFF + 3 would wrap a 32-bit total.
    ASSERT_TRUE(sim_.Push(std::string("\x02\x01") + "0000@IMGGET" + std::string("\xFF\xFF\xFF\xFF", 4) + "abc"));
    PacketList packets;
    EXPECT_EQ(link.ReadBinaryReply(&packets), 0);
    EXPECT_EQ(link.ReceivedLength(), 0u);
    link.Transport()->Close();
}

TEST_F(TcpConnection, LogDownloadSplitsIntoFilesOf50MiB) {
    const uint64_t size = 120ull << 20;
    sim_.SetLogSize(size);
    CQXDeviceDataStream link;
    ASSERT_EQ(link.OpenLogPort(&record_), 1);
    const std::wstring frame = std::wstring(frames::kRequestHeader) + L"@LOGGET;\x03";
    ASSERT_EQ(link.WriteCommand(frame.c_str(), static_cast<int>(frame.size()), false), 1);
    const std::string folder = testenv::MakeTempDir("log");
    const wxString base = wxString::FromUTF8(folder + "/device");
    uint32_t total = 0;
    ASSERT_EQ(link.DownloadLog(base, &total), 1);
    EXPECT_EQ(total, size + 8);
    uint64_t at = 0;
    const uint64_t sizes[] = {50ull << 20, 50ull << 20, 20ull << 20};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string name = folder + "/device_" + std::to_string(i) + ".QXlog";
        FILE* f = std::fopen(name.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> bytes(sizes[i] + 1);
        const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ASSERT_EQ(n, sizes[i]);
        bool same = true;
        for (size_t k = 0; k < n && same; ++k) same = bytes[k] == sim::ScannerSim::LogByte(at + k);
        EXPECT_TRUE(same);
        at += n;
    }
    FILE* none = std::fopen((folder + "/device_3.QXlog").c_str(), "rb");
    EXPECT_EQ(none, nullptr);
    if (none) std::fclose(none);
    link.Transport()->Close();
}

}  // namespace

namespace {

// A USB or serial device pushes decode results in binary form between replies.
// A read that holds nothing but whole binary result packets gives one packet per
// code, holding only the code (no header, kind or check byte); any other read, and
// every read taken without the binary check, is one packet of the bytes as received.
TEST(SerialConnection, BinaryResultPacketsGiveTheirCodes) {
    using sim::BinaryResultPacket;
    using sim::ResultLength;
    const std::string badCheck = [] {
        std::string p = BinaryResultPacket(';', "CODE9");
        p.back() ^= 1;
        return p;
    }();
    const std::string utf8 = "\xE6\x9D\xA1\xE7\xA0\x81";  // 条码
    struct Case {
        const char* what;
        std::string pushed;
        bool checkBinary;
        int binary;
        uint8_t kind;
        std::vector<std::string> codes;  // the packets' bytes
        std::vector<int32_t> types;      // their symbology ids
        std::wstring text;               // what the call returns
    } cases[] = {
        {"';', the length counting the kind", BinaryResultPacket(';', "CODE9"), true, 1, ';', {"CODE9"}, {';'},
         L"CODE9"},
        {"';', the length counting only the code", BinaryResultPacket(';', "CODE9", ResultLength::BodyOnly), true, 1,
         ';', {"CODE9"}, {';'}, L"CODE9"},
        {"'6'", BinaryResultPacket('6', "CODE9"), true, 1, '6', {"CODE9"}, {'6'}, L"CODE9"},
        // Only a ';' packet carries a 0x00 after its code; a '6' packet's last byte is its code's.
        {"a code ending in 0x00", BinaryResultPacket('6', std::string("AB\0", 3)), true, 1, '6',
         {std::string("AB\0", 3)}, {'6'}, std::wstring(L"AB\0", 3)},
        {"';' with a code ending in 0x00", BinaryResultPacket(';', std::string("AB\0", 3)), true, 1, ';',
         {std::string("AB\0", 3)}, {';'}, std::wstring(L"AB\0", 3)},
        {"UTF-8 text", BinaryResultPacket(';', utf8), true, 1, ';', {utf8}, {';'}, L"条码"},
        {"three packets in one read",
         BinaryResultPacket(';', "CODE9") + BinaryResultPacket('6', "ABC") +
             BinaryResultPacket(';', "XY", ResultLength::BodyOnly),
         true, 1, ';', {"CODE9", "ABC", "XY"}, {';', '6', ';'}, L"CODE9ABCXY"},
        {"a bad check byte", badCheck, true, 0, ';', {badCheck}, {-1}, L""},
        {"a short block", std::string("\x02\x00\x00", 3), true, 0, 0, {std::string("\x02\x00\x00", 3)}, {-1}, L""},
        {"a packet and a stray byte", BinaryResultPacket('6', "CODE9") + "x", true, 0, '6',
         {BinaryResultPacket('6', "CODE9") + "x"}, {-1}, L""},
        {"'6' counting only the code: one byte too long",
         BinaryResultPacket('6', "CODE9", ResultLength::BodyOnly), true, 0, '6',
         {BinaryResultPacket('6', "CODE9", ResultLength::BodyOnly)}, {-1}, L""},
        {"plain text", "CODE9\r\n", true, 0, 0, {"CODE9\r\n"}, {-1}, L"CODE9\r\n"},
        {"no binary check", BinaryResultPacket(';', "CODE9"), false, 0, 0, {BinaryResultPacket(';', "CODE9")}, {-1},
         L""},
    };
    sim::ScannerSim sim{simlink::BasicTable()};
    DeviceRecord record;
    std::string error;
    ASSERT_TRUE(simlink::StartSerial(sim, 242, record, &error)) << error;
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(&record, 0), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sim.Push(c.pushed));
        ASSERT_EQ(ReadWhenItComes(link), 1);
        ASSERT_EQ(link.ReceivedLength(), c.pushed.size());
        int binary = -1;
        uint8_t kind = 0xFF;
        uint32_t count = 0;
        PacketList packets;
        const wchar_t* text = link.TakeResultPackets(c.checkBinary, &binary, &kind, &count, &packets, false);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(binary, c.binary);
        if (c.checkBinary) {
            EXPECT_EQ(kind, c.kind);
        }
        ASSERT_EQ(packets.size(), c.codes.size());
        for (size_t i = 0; i < packets.size(); ++i) {
            EXPECT_EQ(std::string(packets[i]->dataBytes.begin(), packets[i]->dataBytes.end()), c.codes[i]) << i;
            EXPECT_EQ(packets[i]->dataLength, static_cast<int32_t>(c.codes[i].size())) << i;
            EXPECT_EQ(packets[i]->symbologyId, c.types[i]) << i;
        }
        if (!c.text.empty()) {
            EXPECT_EQ(std::wstring(text, count), c.text);
            std::wstring shown;
            for (const DecodeResult* p : packets) shown += p->dataText;
            EXPECT_EQ(shown, c.text);
        }
    }
    link.Transport()->Close();
}

}  // namespace
