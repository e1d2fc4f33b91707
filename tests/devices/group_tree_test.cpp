// The group tree without windows: the node model's rules, the builder's cases on
// hand-made records, and a build from group blocks that simulated readers
// announce on loopback through the home page's discovery intake.
#include "devices/AnnouncementIntake.h"
#include "devices/GroupTreeBuilder.h"
#include "devices/GroupTreeModel.h"

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/NetDiscovery.h"
#include "sim/DiscoverySim.h"
#include "tests/connection/SimLink.h"
#include "tests/devices/GroupSimReaders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>

namespace {

struct Member {
    const wchar_t* mac;
    char role;  // 'M' master, 'S' member, 'U' in no group
    const wchar_t* masterMac = L"";
    const wchar_t* groupName = L"";
    std::vector<const wchar_t*> listed = {};  // a master's member list (MAC addresses)
};

DeviceRecordPtr MakeRecord(const Member& m) {
    auto r = std::make_shared<DeviceRecord>();
    r->connectionType = kConnectionNetwork;
    r->netInfo.Clear();
    SetNetText(r->netInfo.macAddress, m.mac);
    const std::wstring ip = std::wstring(L"10.0.0.") + (m.mac[0] ? m.mac : L"x");
    SetNetText(r->netInfo.ipAddress, ip);
    r->serialNumber = wxString(L"SN-") + m.mac;
    r->netInfo.groupSupport = 1;
    r->netInfo.groupEnabled = m.role == 'U' ? 0 : 1;
    r->netInfo.groupRole = m.role == 'M' ? 1 : m.role == 'S' ? 2 : 0;
    SetNetText(r->netInfo.groupMasterMac, m.masterMac);
    SetNetText(r->netInfo.groupName, m.groupName);
    for (const wchar_t* mac : m.listed) {
        NetSlaveEntry& e = r->netInfo.slaves[r->netInfo.slaveCount++];
        SetNetText(e.mac, mac);
        SetNetText(e.ip, (std::wstring(L"10.9.9.") + mac).c_str());
        SetNetText(e.serial, (std::wstring(L"SN-") + mac).c_str());
    }
    return r;
}

}  // namespace

TEST(GroupTreeBuilder, CasesOfGroupBlocks) {
    const struct {
        const char* what;
        std::vector<Member> records;
        bool ungrouped;
        const char* shape;
    } cases[] = {
        {"master lists an online and an offline member",
         {{L"M", 'M', L"", L"Line", {L"A", L"B"}}, {L"A", 'S', L"M", L"Line"}}, true, "Line{M* A B-} 未分组设备{}"},
        {"a member the online master does not list gets its own group",
         {{L"M", 'M', L"", L"Line", {L"A"}}, {L"C", 'S', L"M", L"Own"}, {L"A", 'S', L"M"}}, true,
         "Line{M* A} Own{C} 未分组设备{}"},
        {"no master online: one group named after the first member",
         {{L"A", 'S', L"M", L"First"}, {L"C", 'S', L"M", L"Second"}}, false, "First{A C}"},
        {"an empty MAC address takes no part", {{L"", 'U'}, {L"", 'M', L"", L"G"}}, true, "未分组设备{}"},
        {"an empty group name is the default", {{L"M", 'M'}}, false, "分组{M*}"},
        {"without the ungrouped node", {{L"U", 'U'}, {L"M", 'M', L"", L"G"}}, false, "G{M*}"},
        {"with the ungrouped node", {{L"U", 'U'}, {L"V", 'U'}}, true, "未分组设备{U V}"},
        {"a member announcing its MAC in other letters is shown once",
         {{L"0A:0B", 'S', L"0C:0D"}, {L"0C:0D", 'M', L"", L"G", {L"0a:0b"}}}, true,
         "G{0C:0D* 0A:0B} 未分组设备{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceRecordList list;
        for (const Member& m : c.records) list.push_back(MakeRecord(m));
        CGroupCtrlNodeMntInfo tree;
        BuildGroupTree(list, tree, c.ungrouped);
        EXPECT_EQ(groupsim::Shape(tree), c.shape);
        for (const auto& top : tree.roots) EXPECT_TRUE(top->expanded);
    }
}

TEST(GroupTreeBuilder, OfflineMembersAndWrittenRecords) {
    DeviceRecordList list = {MakeRecord({L"M", 'M', L"", L"", {L"B"}}), MakeRecord({L"A", 'S', L"Z"})};
    list[1]->netInfo.groupRole = 0;  // a member that reports no role
    CGroupCtrlNodeMntInfo tree;
    BuildGroupTree(list, tree, true);
    ASSERT_EQ(groupsim::Shape(tree), "分组{M* B-} 分组{A} 未分组设备{}");
    const CGroupCtrlNodeInfo& offline = *tree.roots[0]->children[1];
    EXPECT_EQ(offline.data.name, wxT("10.9.9.B"));
    EXPECT_EQ(offline.data.device, nullptr);
    EXPECT_EQ(offline.online, 0);
    EXPECT_EQ(std::wstring(list[0]->netInfo.groupName), L"分组");  // the default is written back
    EXPECT_EQ(list[1]->netInfo.groupRole, 2);
    EXPECT_EQ(tree.roots[1]->children[0]->data.device, list[1]);
}

TEST(GroupTreeModel, MasterRuleWritesTheMarkIntoTheRecord) {
    DeviceRecordPtr master = MakeRecord({L"M", 'U'});
    master->netInfo.groupRole = 1;  // says master while not (yet) enabled
    DeviceRecordPtr other = MakeRecord({L"O", 'S', L"M"});
    other->netInfo.groupRole = 0;
    CGroupCtrlNodeMntInfo tree;
    CGroupCtrlNodeInfo* group = tree.AddGroup(wxT("G"));
    CDeviceGroupNodeXmlInfo d;
    d.kind = CDeviceGroupNodeXmlInfo::kDevice;
    d.device = master;
    CGroupCtrlNodeInfo* m = group->AddChild(d);
    EXPECT_TRUE(m->IsMaster());
    EXPECT_EQ(m->data.masterMark, 1);
    EXPECT_EQ(master->netInfo.groupEnabled, 1);
    d.device = other;
    d.masterMark = 1;  // a record's own role outweighs the mark
    CGroupCtrlNodeInfo* o = group->AddChild(d);
    EXPECT_FALSE(o->IsMaster());
    EXPECT_EQ(other->netInfo.groupRole, 2);
    // Without a record the mark decides.
    d.device = nullptr;
    EXPECT_TRUE(group->AddChild(d)->IsMaster());
    EXPECT_EQ(group->CountMasters(), 2);
    group->ClearMaster();
    EXPECT_EQ(group->CountMasters(), 0);
    EXPECT_EQ(master->netInfo.groupRole, 2);
}

TEST(GroupTreeModel, ReorderAndSearch) {
    CGroupCtrlNodeMntInfo tree;
    CGroupCtrlNodeInfo* group = tree.AddGroup(wxT("G"));
    std::vector<DeviceRecordPtr> records;
    for (int i = 0; i < 4; ++i) {
        const std::wstring mac = L"0A:0" + std::to_wstring(i);
        records.push_back(MakeRecord({mac.c_str(), 'S', L"X"}));
        CDeviceGroupNodeXmlInfo d;
        d.kind = CDeviceGroupNodeXmlInfo::kDevice;
        d.mac = mac;
        d.device = records.back();
        group->AddChild(d);
    }
    auto order = [&] {
        std::string s;
        for (const auto& c : group->children) s += c->data.mac.Last();
        return s;
    };
    group->MoveUp(group->children.front().get());
    group->MoveDown(group->children.back().get());
    EXPECT_EQ(order(), "0123");
    group->MoveDown(group->children[1].get());
    EXPECT_EQ(order(), "0213");
    group->MoveUp(group->children[1].get());
    EXPECT_EQ(order(), "2013");

    CDeviceGroupNodeXmlInfo probe;
    probe.kind = CDeviceGroupNodeXmlInfo::kDevice;
    probe.mac = wxT("0a:03");
    EXPECT_TRUE(group->ContainsSameDevice(probe));
    probe.kind = CDeviceGroupNodeXmlInfo::kGroup;
    EXPECT_FALSE(group->ContainsSameDevice(probe));
    EXPECT_EQ(group->FindByDevice(records[3].get()), group->children[3].get());
}

TEST(GroupTreeModel, SortPutsMemberIdsFirstAndKeepsTheZerosInOrder) {
    CGroupCtrlNodeMntInfo tree;
    CGroupCtrlNodeInfo* group = tree.AddGroup(wxT("G"));
    const int ids[] = {3, 0, 2, 0};
    for (int i = 0; i < 4; ++i) {
        const std::wstring mac = std::to_wstring(i);
        DeviceRecordPtr r = MakeRecord({mac.c_str(), 'S', L"X"});
        r->netInfo.groupId = static_cast<uint8_t>(ids[i]);
        CDeviceGroupNodeXmlInfo d;
        d.kind = CDeviceGroupNodeXmlInfo::kDevice;
        d.mac = mac;
        d.device = r;
        group->AddChild(d);
    }
    group->SortMembersById();
    std::string s;
    for (const auto& c : group->children) s += c->data.mac.utf8_string();
    EXPECT_EQ(s, "2013");  // IDs 2, 3, then the zero IDs of children 1 and 3
}

TEST(GroupTreeModel, NumberingCountsOnFromTheMasters) {
    for (const bool second : {false, true}) {
        DeviceRecordList list = {MakeRecord({L"M", 'M', L"", L"G", {L"A", L"B", L"C"}})};
        for (const wchar_t* mac : {L"A", L"B", L"C"}) list.push_back(MakeRecord({mac, 'S', L"M"}));
        CGroupCtrlNodeMntInfo tree;
        BuildGroupTree(list, tree, false);
        if (second) list[1]->netInfo.groupRole = 1;  // A says master too
        const bool duplicate = CGroupCtrlNodeMntInfo::NumberTree(*tree.roots[0], true);
        std::vector<int> numbers;
        for (const auto& c : tree.roots[0]->children) numbers.push_back(c->number);
        EXPECT_EQ(tree.roots[0]->number, 0);
        EXPECT_EQ(duplicate, second);
        EXPECT_EQ(numbers, second ? std::vector<int>({1, 1, 3, 4}) : std::vector<int>({1, 2, 3, 4}));
    }
}

TEST(GroupTreeModel, RemovalLeavesTheGroupSelected) {
    DeviceRecordList list = {MakeRecord({L"M", 'M', L"", L"G", {L"A"}}), MakeRecord({L"A", 'S', L"M"})};
    CGroupCtrlNodeMntInfo tree;
    BuildGroupTree(list, tree, true);
    DeviceRecordPtr held = list[1];
    list.clear();  // the manager dropped its records; the tree still holds them
    tree.RemoveDevice(held.get());
    EXPECT_EQ(tree.selected, tree.roots[0].get());
    EXPECT_EQ(groupsim::Shape(tree), "G{M*} 未分组设备{}");
    EXPECT_FALSE(tree.ContainsDevice(held.get()));
    // A node removed from inside a group selects its top-level node; a top-level one nothing.
    tree.RemoveNode(tree.roots[0]->children[0].get());
    EXPECT_EQ(tree.selected, tree.roots[0].get());
    tree.RemoveNode(tree.roots[1].get());
    EXPECT_EQ(tree.selected, nullptr);
    EXPECT_EQ(groupsim::Shape(tree), "G{}");
}

TEST(GroupTreeBuilder, BuildsFromAnnouncedGroupBlocks) {
    ASSERT_TRUE(CDeviceMnt::Instance()->Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"),
                                             wxT("cn")));
    sim::DiscoverySim sim;
    std::string error;
    ASSERT_TRUE(sim.Start("127.0.0.1", 0, &error)) << error;
    for (sim::SimNetDevice& d : groupsim::GroupReaders()) ASSERT_GE(sim.AddDevice(std::move(d), &error), 0) << error;

    // This thread plays the user-interface thread and runs what the intake posts.
    CQXDataStreamMnt manager;
    std::atomic<int32_t> enabled{1};
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::function<void()>> posted;
    CAnnouncementIntake intake(
        manager, enabled,
        [&](std::function<void()> call) {
            std::lock_guard<std::mutex> hold(lock);
            posted.push_back(std::move(call));
            arrived.notify_all();
        },
        [](CAnnouncementIntake::Outcome) {});
    const uint16_t listen = static_cast<uint16_t>(47000 + (getpid() % 300) * 8);
    ASSERT_EQ(StartNetworkDiscovery(&intake, 0, simlink::LoopbackDiscovery(sim.Port(), listen)), 1);

    CGroupCtrlNodeMntInfo tree;
    auto build = [&] {
        DeviceRecordList list;
        manager.GetGroupEnabledDevices(list);
        manager.RunLocked([&] { BuildGroupTree(list, tree, true); });
        return groupsim::Shape(tree);
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (build() != groupsim::kGroupShape && std::chrono::steady_clock::now() < end) {
        g_discoverySendNow = 1;  // the group blocks of known readers come with the next answers
        std::vector<std::function<void()>> calls;
        {
            std::unique_lock<std::mutex> hold(lock);
            arrived.wait_for(hold, std::chrono::milliseconds(20), [&] { return !posted.empty(); });
            calls.swap(posted);
        }
        for (auto& call : calls) call();
    }
    StopNetworkDiscovery();
    sim.Stop();
    ASSERT_EQ(groupsim::Shape(tree), groupsim::kGroupShape);
    const CGroupCtrlNodeInfo& offline = *tree.roots[0]->children[2];
    EXPECT_EQ(offline.data.name, wxT("127.0.0.39"));
    EXPECT_EQ(offline.data.serial, wxT("GR-OFF"));
    EXPECT_FALSE(offline.data.picture.empty());  // the master's model picture
}
