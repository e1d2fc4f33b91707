// The home page's intake without windows, against live discovery on loopback:
// announcements arrive on discovery's queue thread, and this test's thread plays
// the user-interface thread, running what the intake posts and reading the records
// it holds while group blocks change the devices (the ThreadSanitizer build sees
// every read and write).
#include "devices/AnnouncementIntake.h"

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/NetDiscovery.h"
#include "devices/TreeCtrlNodeInfo.h"
#include "sim/DiscoverySim.h"
#include "tests/connection/SimLink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

uint16_t TestListenPort() { return static_cast<uint16_t>(43000 + (getpid() % 300) * 64); }

// Calls posted to the user-interface thread, run by the test's thread.
class UiQueue {
public:
    void Post(std::function<void()> call) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_calls.push_back(std::move(call));
        m_posted.notify_all();
    }
    // Runs posted calls, and `between` after each batch, until `done` holds.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& between = {}) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() > end) return false;
            std::deque<std::function<void()>> calls;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_posted.wait_for(hold, std::chrono::milliseconds(5), [&] { return !m_calls.empty(); });
                calls.swap(m_calls);
            }
            for (auto& call : calls) call();
            if (between) between();
        }
        return true;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_calls;
};

class Intake : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CDeviceMnt::Instance()->Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"),
                                                 wxT("cn")));
        std::string error;
        ASSERT_TRUE(sim_.Start("127.0.0.1", 0, &error)) << error;
        options_ = simlink::LoopbackDiscovery(sim_.Port(), TestListenPort());
    }
    void TearDown() override {
        StopNetworkDiscovery();
        sim_.Stop();
    }
    void StartDiscovery() {
        ASSERT_EQ(StartNetworkDiscovery(&intake_, 0, options_), 1);
        g_discoverySendNow = 1;
    }
    DeviceRecordPtr Current(const wchar_t* serial) { return mnt_.FindNetworkDeviceBySerial(serial); }

    sim::DiscoverySim sim_;
    DiscoveryOptions options_;
    CQXDataStreamMnt mnt_;
    UiQueue ui_;
    std::atomic<int32_t> enabled_{1};
    const std::thread::id uiThread_ = std::this_thread::get_id();
    std::atomic<int> listChanged_{0}, deviceChanged_{0}, translatedElsewhere_{0};
    CAnnouncementIntake intake_{
        mnt_, enabled_, [this](std::function<void()> call) { ui_.Post(std::move(call)); },
        [this](CAnnouncementIntake::Outcome outcome) {
            ++(outcome == CAnnouncementIntake::kListChanged ? listChanged_ : deviceChanged_);
        },
        [this](const wxString&, const wxString& text) {
            if (std::this_thread::get_id() != uiThread_) ++translatedElsewhere_;
            return text;
        }};
};

}  // namespace

TEST_F(Intake, AnnouncementsAreMergedOnTheUserInterfaceThread) {
    const int moving = sim_.AddDevice(sim::MakeTextDevice("ZEPH-FR500", "IN-1", "02:00:00:00:02:01", "127.0.0.2"));
    ASSERT_GE(moving, 0);
    ASSERT_GE(sim_.AddDevice(sim::MakeJsonDevice("ZEPH-HS100", "IN-2", "02:00:00:00:02:02", "127.0.0.3")), 0);
    StartDiscovery();
    ASSERT_TRUE(ui_.RunUntil([&] { return mnt_.NetworkDeviceCount() == 2; }, 10000));
    EXPECT_EQ(listChanged_, 2);
    EXPECT_EQ(translatedElsewhere_, 0);
    const DeviceRecordPtr held = Current(L"IN-1");
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->systemInfo.Contains(wxT("IP:127.0.0.2\r\n"))) << held->systemInfo;
    ASSERT_NE(held->catalogueModel, nullptr);

    // The device moves: the page is told, the manager holds a new version, and the
    // record held here is left as it was.
    ASSERT_TRUE(sim_.MoveDevice(moving, "127.0.0.9"));
    g_discoverySendNow = 1;
    ASSERT_TRUE(ui_.RunUntil([&] { return deviceChanged_ >= 1; }, 10000));
    EXPECT_EQ(listChanged_, 2);
    EXPECT_EQ(std::wstring(held->netInfo.ipAddress), L"127.0.0.2");
    EXPECT_EQ(std::wstring(Current(L"IN-1")->netInfo.ipAddress), L"127.0.0.9");
    EXPECT_EQ(translatedElsewhere_, 0);
}

TEST_F(Intake, AnnouncementsDuringARefreshAreDropped) {
    ASSERT_GE(sim_.AddDevice(sim::MakeTextDevice("ZEPH-FR500", "IN-3", "02:00:00:00:02:03", "127.0.0.4")), 0);
    NetDeviceInfo info;
    info.Clear();
    SetNetText(info.productName, L"ZEPH-FR500");
    SetNetText(info.serialNumber, L"IN-4");
    SetNetText(info.macAddress, L"02:00:00:00:02:04");
    enabled_ = 0;
    intake_.OnDeviceDiscovered(info, false, 0);  // not even posted
    intake_.OnDeviceDiscovered(info, true, 0);
    enabled_ = 1;
    intake_.OnDeviceDiscovered(info, false, 0);  // posted, then a refresh begins
    enabled_ = 0;
    EXPECT_FALSE(ui_.RunUntil([&] { return mnt_.NetworkDeviceCount() > 0; }, 200));
    enabled_ = 1;
    StartDiscovery();
    ASSERT_TRUE(ui_.RunUntil([&] { return mnt_.NetworkDeviceCount() == 1; }, 10000));
    EXPECT_TRUE(Current(L"IN-3"));
    EXPECT_FALSE(Current(L"IN-4"));
    EXPECT_EQ(listChanged_, 1);
}

TEST_F(Intake, GroupBlocksReplaceTheRecordWhileThePageReadsItsOwn) {
    const int index = sim_.AddDevice(sim::MakeTextDevice("ZEPH-FR500", "IN-G", "02:00:00:00:02:0D", "127.0.0.13"));
    ASSERT_GE(index, 0);
    StartDiscovery();
    ASSERT_TRUE(ui_.RunUntil([&] { return Current(L"IN-G") != nullptr; }, 10000));
    const DeviceRecordPtr first = Current(L"IN-G");

    // The page's tree holds the records it was built with and reads them between
    // the blocks that discovery's thread hands to the manager.
    CTreeCtrlNodeMntInfo tree(&mnt_);
    DeviceRecordPtr shown;
    NetDeviceInfo shownAsTaken;
    auto rebuildAndRead = [&] {
        if (shown) {
            EXPECT_EQ(std::memcmp(&shownAsTaken, &shown->netInfo, sizeof shownAsTaken), 0);
        }
        tree.ClearNodes(tree.Online());
        tree.BuildOnlineTree();
        ASSERT_EQ(tree.Online().size(), 1u);
        const auto& network = tree.Online()[0]->children[1]->children;
        ASSERT_EQ(network.size(), 1u);
        shown = network[0]->owner;
        shownAsTaken = shown->netInfo;
    };
    constexpr int kBlocks = 41;
    for (int round = 1; round <= kBlocks; ++round) {
        const std::string block = "Serial Number=IN-G;MAC Address=02:00:00:00:02:0D;Gr En=" + std::to_string(round % 2) +
                                  ";Gr mode=1<r" + std::to_string(round) + ">;Gr slave=<S" + std::to_string(round) +
                                  ",M1,127.0.0.20>";
        ASSERT_TRUE(sim_.SendFrom(index, 0x10, 0x3A, block, DiscoveryListeningPort()));
        rebuildAndRead();
    }
    const std::wstring last = L"r" + std::to_wstring(kBlocks);
    ASSERT_TRUE(ui_.RunUntil([&] { return std::wstring(Current(L"IN-G")->netInfo.groupModeText) == last; }, 10000,
                             rebuildAndRead));
    rebuildAndRead();
    const DeviceRecordPtr now = Current(L"IN-G");
    EXPECT_EQ(now->netInfo.groupEnabled, 1);
    EXPECT_EQ(now->netInfo.slaveCount, 1);
    EXPECT_EQ(std::wstring(now->netInfo.slaves[0].serial), L"S41");
    EXPECT_EQ(shown, now);
    EXPECT_GE(listChanged_, 2);  // the first merge and at least one flag change
    // The record the page took first never changed.
    EXPECT_EQ(first->netInfo.groupEnabled, 0);
    EXPECT_EQ(first->netInfo.slaveCount, 0);
    EXPECT_EQ(mnt_.NetworkDeviceCount(), 1u);
}
