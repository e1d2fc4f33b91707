// The group tree under Xvfb: the control's editing operations and clicks on
// hand-made records, and the home page's groups tab built from group blocks that
// simulated readers announce over UDP on loopback.
#include "devices/GroupCtrl.h"
#include "devices/GroupTreeBuilder.h"
#include "devices/HomePageDlg.h"

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "tests/devices/GroupSimReaders.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <unistd.h>

#include <cstring>

using widgettest::Pump;
using widgettest::WaitUntil;

namespace {

DeviceRecordPtr Reader(const wchar_t* mac, int role, const wchar_t* masterMac = L"", const wchar_t* name = L"G") {
    auto r = std::make_shared<DeviceRecord>();
    r->connectionType = kConnectionNetwork;
    r->netInfo.Clear();
    SetNetText(r->netInfo.macAddress, mac);
    SetNetText(r->netInfo.ipAddress, L"10.0.0.1");
    r->netInfo.groupSupport = 1;
    r->netInfo.groupEnabled = role ? 1 : 0;
    r->netInfo.groupRole = static_cast<uint8_t>(role);
    SetNetText(r->netInfo.groupMasterMac, masterMac);
    SetNetText(r->netInfo.groupName, name);
    return r;
}

// The master lists the member.
void List(const DeviceRecordPtr& master, const DeviceRecordPtr& member) {
    NetSlaveEntry& e = master->netInfo.slaves[master->netInfo.slaveCount++];
    std::memcpy(e.mac, member->netInfo.macAddress, sizeof e.mac);
}

CDeviceGroupNodeXmlInfo DeviceOf(const DeviceRecordPtr& r) {
    CDeviceGroupNodeXmlInfo d;
    d.kind = CDeviceGroupNodeXmlInfo::kDevice;
    d.mac = r->netInfo.macAddress;
    d.device = r;
    return d;
}

// The colour at the left end of a node's row in a fresh paint.
wxColour RowColour(CGroupCtrl& control, const CGroupCtrlNodeInfo& node) {
    wxBitmap bitmap(control.GetClientSize(), 24);
    {
        wxMemoryDC dc(bitmap);
        control.RenderTo(dc, control.GetClientSize());
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxPoint p(2, node.rowRect.y + node.rowRect.height / 2);
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

class GroupControl : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("groups"), wxPoint(0, 0), wxSize(900, 600));
        owner_ = new wxWindow(frame_, wxID_ANY, wxPoint(0, 0), wxSize(10, 10));
        owner_->Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
            told_.push_back({e.GetMessage(), e.GetWParam(), e.GetLParam()});
        });
        control_ = new CGroupCtrl(frame_, wxID_ANY);
        control_->SetSize(0, 20, 880, 540);
        control_->Holder().owner = owner_;
        control_->Holder().options.showButtons = true;
        frame_->Show();
        Pump(50);
    }
    void TearDown() override {
        frame_->Destroy();
        Pump(20);
    }
    struct Told {
        int message;
        intptr_t wParam, lParam;
    };
    wxFrame* frame_ = nullptr;
    wxWindow* owner_ = nullptr;
    CGroupCtrl* control_ = nullptr;
    std::vector<Told> told_;
};

}  // namespace

TEST_F(GroupControl, EditingOperations) {
    DeviceRecordList list = {Reader(L"M1", 1, L"", L"One"), Reader(L"A1", 2, L"M1"), Reader(L"M2", 1, L"", L"Two"),
                             Reader(L"B2", 2, L"M2"), Reader(L"U", 0)};
    List(list[0], list[1]);
    List(list[2], list[3]);
    BuildGroupTree(list, *control_, true);
    CGroupCtrlNodeMntInfo& h = control_->Holder();
    ASSERT_EQ(groupsim::Shape(h), "One{M1* A1} Two{M2* B2} 未分组设备{U}");

    // The same MAC address (in other letters) is not added again, nothing repainted.
    const int repaints = control_->Repaints();
    CDeviceGroupNodeXmlInfo again = DeviceOf(list[1]);
    again.mac = wxT("a1");
    EXPECT_EQ(control_->AddDeviceToGroup(again, h.roots[0].get()), nullptr);
    EXPECT_EQ(control_->Repaints(), repaints);

    // Deleting a group: its members wait to leave; adding one back (with a device
    // node as the target) takes it out again.
    control_->DeleteNode(h.roots[1].get());
    EXPECT_EQ(control_->PendingLeave().size(), 2u);
    CGroupCtrlNodeInfo* added = control_->AddDeviceToGroup(DeviceOf(list[3]), h.roots[0]->children[1].get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent, h.roots[0].get());
    EXPECT_EQ(h.selected, added);
    EXPECT_EQ(control_->PendingLeave().count(list[3]), 0u);
    EXPECT_EQ(control_->PendingLeave().count(list[2]), 1u);
    EXPECT_EQ(groupsim::Shape(h), "One{M1* A1 B2} 未分组设备{U}");

    // A new master clears the former one of its group only.
    CGroupCtrlNodeInfo* other = h.AddGroup(wxT("Three"));
    control_->AddDeviceToGroup(DeviceOf(Reader(L"M3", 1)), other);
    control_->SetMaster(h.roots[0]->children[1].get());
    EXPECT_EQ(list[0]->netInfo.groupRole, 2);
    EXPECT_EQ(list[1]->netInfo.groupRole, 1);
    EXPECT_EQ(list[1]->netInfo.groupEnabled, 1);
    EXPECT_EQ(groupsim::Shape(h), "One{M1 A1* B2} 未分组设备{U} Three{M3*}");

    // No rename button on an empty group; a group with children has one.
    CGroupCtrlNodeInfo* empty = h.AddGroup(wxT("Empty"));
    h.selected = empty;
    RowColour(*control_, *empty);
    EXPECT_FALSE(empty->buttonShown[CGroupCtrl::kRename]);
    EXPECT_TRUE(empty->buttonShown[CGroupCtrl::kAddDevices]);
    h.selected = h.roots[0].get();
    RowColour(*control_, *h.roots[0]);
    EXPECT_TRUE(h.roots[0]->buttonShown[CGroupCtrl::kRename]);
    EXPECT_FALSE(empty->buttonShown[CGroupCtrl::kAddDevices]);  // only the selected node shows buttons
}

TEST_F(GroupControl, ClicksAndDuplicateMasters) {
    DeviceRecordList list = {Reader(L"M1", 1, L"", L"One"), Reader(L"A1", 2, L"M1")};
    List(list[0], list[1]);
    BuildGroupTree(list, *control_, false);
    ASSERT_EQ(groupsim::Shape(control_->Holder()), "One{M1* A1}");
    CGroupCtrlNodeMntInfo& h = control_->Holder();
    CGroupCtrlNodeInfo* group = h.roots[0].get();
    RowColour(*control_, *group);

    // Below the last row with nothing selected: no message, no repaint.
    const int repaints = control_->Repaints();
    control_->LeftDown(wxPoint(300, 500));
    EXPECT_TRUE(told_.empty());
    EXPECT_EQ(control_->Repaints(), repaints);

    // A row: selected and reported; then the empty area clears the selection.
    CGroupCtrlNodeInfo* member = group->children[1].get();
    control_->LeftDown(wxPoint(300, member->rowRect.y + 2));
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0].message, CGroupCtrl::WM_GROUP_NODE_CLICK);
    EXPECT_EQ(told_[0].wParam, reinterpret_cast<intptr_t>(member));
    EXPECT_EQ(told_[0].lParam, 0);
    EXPECT_EQ(h.selected, member);
    // Its delete button reports action 1.
    RowColour(*control_, *member);
    ASSERT_TRUE(member->buttonShown[CGroupCtrl::kDelete]);
    control_->LeftDown(member->buttonRects[CGroupCtrl::kDelete].GetPosition() + wxPoint(2, 2));
    ASSERT_EQ(told_.size(), 2u);
    EXPECT_EQ(told_[1].lParam, CGroupCtrl::kDelete);
    control_->LeftDown(wxPoint(300, 500));
    ASSERT_EQ(told_.size(), 3u);
    EXPECT_EQ(told_[2].wParam, 0);
    EXPECT_EQ(h.selected, nullptr);

    // A second master in the group: both master rows filled red.
    EXPECT_EQ(RowColour(*control_, *group->children[0]), wxColour(240, 240, 240));
    list[1]->netInfo.groupRole = 1;
    EXPECT_EQ(RowColour(*control_, *group->children[0]), wxColour(255, 0, 0));
    EXPECT_EQ(RowColour(*control_, *group->children[1]), wxColour(255, 0, 0));
    EXPECT_EQ(RowColour(*control_, *group), wxColour(240, 240, 240));
    h.selected = group->children[1].get();
    EXPECT_EQ(RowColour(*control_, *group->children[1]), wxColour(255, 60, 0));
}

TEST(GroupsTab, ShowsTheGroupsTheReadersAnnounce) {
    testenv::InstallProgramFiles(true);
    ASSERT_TRUE(CDeviceMnt::Instance()->Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"),
                                             wxT("cn")));
    CQXDataStreamMnt mnt;
    mnt.SetEnumerationDelayMs(0);
    sim::DiscoverySim segment, loose;
    std::string error;
    ASSERT_TRUE(segment.Start("127.0.0.1", 0, &error)) << error;
    ASSERT_TRUE(loose.Start("127.0.0.1", 0, &error)) << error;
    std::vector<sim::SimNetDevice> readers = groupsim::GroupReaders();
    // The ungrouped reader announces only when the test says so.
    const sim::SimNetDevice lone = readers.back();
    readers.pop_back();
    for (sim::SimNetDevice& d : readers) ASSERT_GE(segment.AddDevice(std::move(d), &error), 0) << error;
    ASSERT_GE(loose.AddDevice(lone, &error), 0) << error;
    DiscoveryOptions options;
    options.devicePort = segment.Port();
    options.listenPort = static_cast<uint16_t>(45000 + (getpid() % 300) * 16);
    options.target = "127.0.0.1";
    options.listenAddress = "127.0.0.1";
    options.localAddresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
    options.refreshIntervalMs = [] { return 500; };
    CHomePageDlg::SetDiscoveryOptions(options);

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("home"), wxPoint(0, 0), wxSize(1180, 720));
    auto* page = new CHomePageDlg(frame, &mnt);
    frame->Show();
    page->SetSize(frame->GetClientSize());
    Pump(50);
    page->ShowGroupsTab();
    const int done = page->RefreshesDone();
    PostPrivateMessage(page, WM_HOME_REFRESH_LIST, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return page->RefreshesDone() > done; }, 20000));
    ASSERT_TRUE(loose.SendFrom(0, 0x10, 0x31, sim::KeyValuePayload(lone.fields), DiscoveryListeningPort()));
    CGroupCtrlNodeMntInfo& tree = page->GroupTree()->Holder();
    EXPECT_TRUE(WaitUntil([&] { return groupsim::Shape(tree) == groupsim::kGroupShape; }, 20000))
        << groupsim::Shape(tree);
    Pump(200);
    widgettest::Save(widgettest::Capture(page), wxT("home_page_groups.png"));

    // A second master in the first group (an offline entry that says master):
    // both rows are filled red.
    CDeviceGroupNodeXmlInfo second;
    second.kind = CDeviceGroupNodeXmlInfo::kDevice;
    second.masterMark = 1;
    second.mac = wxT("02:00:00:00:05:77");
    ASSERT_NE(page->GroupTree()->AddDeviceToGroup(second, tree.roots[0].get()), nullptr);
    tree.selected = nullptr;
    EXPECT_EQ(RowColour(*page->GroupTree(), *tree.roots[0]->children[0]), wxColour(255, 0, 0));

    // The lone reader reports that it is now the master of a group: the tab is rebuilt.
    const std::string block = std::string("Serial Number=GR-U;MAC Address=") + groupsim::kUngroupedMac +
                              ";Gr Name=Line C;Gr En=1;Gr Role=1";
    ASSERT_TRUE(loose.SendFrom(0, 0x10, 0x3A, block, DiscoveryListeningPort()));
    EXPECT_TRUE(WaitUntil([&] { return groupsim::Shape(tree).find("Line C{02:00:00:00:05:04*}") != std::string::npos; },
                          20000))
        << groupsim::Shape(tree);
    EXPECT_EQ(groupsim::Shape(tree).find("未分组设备{}") != std::string::npos, true) << groupsim::Shape(tree);

    frame->Destroy();
    Pump(50);
    segment.Stop();
    loose.Stop();
    CHomePageDlg::SetDiscoveryOptions(DiscoveryOptions());
}
