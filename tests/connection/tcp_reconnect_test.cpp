// What a network link's reconnect does with what waited to be sent: the commands
// written for the old connection die with it, and the device hears on the new
// one only what is written after it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "connection/ReplyFrames.h"
#include "connection/RpcSocket.h"
#include "platform/Tick.h"
#include "sim/GiveUp.h"
#include "sim/ScannerSim.h"
#include "tests/connection/SimLink.h"

namespace {

// The most a TCP connection on this machine holds between the tool's writes and
// the device's reads: the largest send buffer and the largest receive buffer.
size_t LargestTcpBuffers() {
    size_t total = 0;
    for (const char* path : {"/proc/sys/net/ipv4/tcp_wmem", "/proc/sys/net/ipv4/tcp_rmem"}) {
        std::ifstream in(path);
        size_t least = 0, initial = 0, largest = 0;
        if (!(in >> least >> initial >> largest)) return 64u << 20;
        total += largest;
    }
    return total;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The commands of the frames, with their sizes.
std::string Describe(const std::vector<std::string>& frames) {
    std::string text = std::to_string(frames.size()) + " frames";
    for (size_t i = 0; i < frames.size() && i < 3; ++i)
        text += (i ? ", " : ": ") + (frames[i].size() > 13 ? frames[i].substr(7, 6) : std::string("?")) + " of " +
                std::to_string(frames[i].size()) + " bytes";
    return text + (frames.size() > 3 ? ", ..." : "");
}

}  // namespace

// The reader stops taking what the tool sends, so that long settings pile up in
// the link's send queue, and then ends its side of the connection: the receive
// thread reconnects, and the settings meant for the dead connection must not
// reach the device on the new one, ahead of the next command.
TEST(TcpReconnect, WhatWaitedForTheOldConnectionIsNotSentOnTheNewOne) {
    sim::ScannerSim sim{simlink::BasicTable()};
    ASSERT_TRUE(sim.StartTcp());
    DeviceRecord record;
    simlink::PointAtTcp(record, sim);
    CRpcSocket socket(&record);
    ASSERT_NE(socket.Open(), 0u);
    ASSERT_TRUE(sim.WaitForConnections(1, 5000));

    sim.StopReadingTcp();
    sim.ClearReceived();
    const std::string setting = "~\x01" "0000@PRFTXT" + std::string(65536, 'v') + ";\x03";
    const size_t beyondTheBuffers = LargestTcpBuffers() + (4u << 20);
    std::string stale;
    while (stale.size() < beyondTheBuffers) stale += setting;
    ASSERT_EQ(socket.Write(reinterpret_cast<const uint8_t*>(stale.data()), static_cast<uint32_t>(stale.size())), 1);
    sim.EndTcpSending();

    // The closed side shows for the error window, the device answers the echo
    // and the receive thread connects again.
    const auto until = std::chrono::steady_clock::now() + sim::GiveUpAfter(0);
    while (socket.ReconnectCount() == 0 && std::chrono::steady_clock::now() < until) platform::SleepMs(5);
    ASSERT_EQ(socket.ReconnectCount(), 1u);

    std::wstring query;
    BuildCommandFrame({L"QRYPSN"}, query);
    const std::string frame = Narrow(query);
    ASSERT_EQ(socket.Write(reinterpret_cast<const uint8_t*>(frame.data()), static_cast<uint32_t>(frame.size())), 1);
    std::vector<uint8_t> reply(4096);
    const uint8_t end[] = {';', 0x03};
    const uint32_t got = socket.ReadUntil(reply.data(), static_cast<uint32_t>(reply.size()), 10000, 0xFFFFFFFE, end, 2);

    const std::vector<std::string> heard = sim.ReceivedFrames();
    const std::vector<std::string> dropped = sim.DroppedFrames();
    EXPECT_TRUE(heard == std::vector<std::string>{frame} && dropped.empty())
        << "the device heard on the new connection " << Describe(heard) << " and dropped " << Describe(dropped);
    const std::string answer(reply.begin(), reply.begin() + got);
    EXPECT_NE(answer.find("QRYPSN" "SIM0001"), std::string::npos) << answer;
    socket.Close();
    sim.Stop();
}
