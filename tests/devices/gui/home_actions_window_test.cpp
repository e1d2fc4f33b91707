// The home page's device actions under Xvfb: a scanner on a pseudo-terminal and a
// reader announcing itself over UDP on loopback; the configuration window and the
// upgrade dialog are stood in for by the page's hooks, which record what they were
// asked.
#include "devices/HomePageDlg.h"

#include "common/Artifacts.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/QXDeviceDataStream.h"
#include "devices/GroupCtrl.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "devices/TreeCtrlEx.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "sim/CommandTable.h"
#include "sim/DiscoverySim.h"
#include "sim/ScannerSim.h"
#include "tests/common/RecordingUiServices.h"

#include "HomePageTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <unistd.h>

using widgettest::Pump;
using widgettest::WaitUntil;

namespace {

uint16_t TestListenPort() { return static_cast<uint16_t>(46000 + (getpid() % 300) * 64); }

struct Opened {
    wxString serial;  // of the record; empty for a model
    wxString model;
    bool device;
    int command;
};

struct Upgrade {
    wxString serial, info, key;
    int intake;
};

class HomeActionsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ini_ = hometest::PrepareProgram(mnt_);
        ASSERT_FALSE(ini_.empty());
        std::string error;
        ASSERT_TRUE(segment_.Start("127.0.0.1", 0, &error)) << error;
        // Queries only when the page asks: the segment's datagrams stay few.
        DiscoveryOptions options = hometest::LoopbackDiscovery(segment_.Port(), TestListenPort(), 600000);
        CHomePageDlg::SetDiscoveryOptions(options);
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Pump(50);
        if (scanner_) scanner_->Stop();
        segment_.Stop();
        CHomePageDlg::SetDiscoveryOptions(DiscoveryOptions());
    }
    void OpenPage() {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("home"), wxPoint(0, 0), wxSize(1180, 720));
        page_ = new CHomePageDlg(frame_, &mnt_);
        CHomePageDlg::Hooks hooks;
        hooks.openDeviceWindow = [this](const OpenRequest& r) {
            opened_.push_back({r.record ? r.record->serialNumber : wxString(), r.model ? r.model->m_name : wxString(),
                               r.device, r.command});
        };
        hooks.runUpgrade = [this](wxWindow* parent, DeviceRecord* record, const wxString& info, const wxString& key) {
            EXPECT_EQ(parent, page_);
            upgrades_.push_back({record->serialNumber, info, key, page_->m_intake.load()});
            return upgradeOpened_;
        };
        hooks.editDeviceGroups = [this] { ++groupEditors_; };
        page_->SetHooks(hooks);
        frame_->Show();
        page_->SetSize(frame_->GetClientSize());
        Pump(50);
    }
    void StartDevices() {
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadDefault());
        scanner_ = std::make_unique<sim::ScannerSim>(std::move(table));
        std::string error;
        ASSERT_TRUE(scanner_->StartSerial(245, ini_, &error)) << error;
        sim::SimNetDevice reader = sim::MakeTextDevice("ZEPH-FR500", "NB1", "02:00:00:00:00:01", "127.0.0.2");
        reader.fields.push_back({"Supp Blink Notify", "1"});
        ASSERT_GE(segment_.AddDevice(reader), 0);
        OpenPage();
        const int done = page_->RefreshesDone();
        PostPrivateMessage(page_, WM_HOME_REFRESH_LIST, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return page_->RefreshesDone() > done; }, 20000));
        ASSERT_TRUE(WaitUntil([&] { return Attached() && Networked(); }, 10000));
        ASSERT_NO_FATAL_FAILURE(Quiet());
        ASSERT_TRUE(Attached() && Networked());
    }
    // Node pointers live until the next rebuild: the tests take them only once no
    // rebuild waits and announcements, which could start one, are paused.
    void Quiet() {
        page_->m_intake = 0;
        ASSERT_TRUE(WaitUntil([&] { return !page_->RebuildPending(); }));
    }
    CTreeCtrlNodeInfo* Branch(size_t index, size_t child) {
        auto& online = page_->Tree()->Content().Online();
        if (online.empty() || online[0]->children.size() <= index) return nullptr;
        auto& list = online[0]->children[index]->children;
        return child < list.size() ? list[child].get() : nullptr;
    }
    CTreeCtrlNodeInfo* Attached() { return Branch(0, 0); }
    CTreeCtrlNodeInfo* Networked() { return Branch(1, 0); }
    // The first model of the offline list, its category opened.
    CTreeCtrlNodeInfo* Model() {
        for (auto& top : page_->Tree()->Content().Offline()) {
            top->expanded = true;
            for (auto& category : top->children)
                if (!category->children.empty() && category->children[0]->model) {
                    category->expanded = true;
                    return category->children[0].get();
                }
        }
        return nullptr;
    }
    // Draws the tree so the node rectangles are the present ones and returns the
    // middle of the row left of its icons (or of the icon `icon`).
    wxPoint PointOf(CTreeCtrlNodeInfo* node, wxRect CTreeCtrlNodeInfo::*icon = nullptr) {
        CTreeCtrlEx* tree = page_->Tree();
        wxBitmap bitmap(tree->GetClientSize());
        {
            wxMemoryDC dc(bitmap);
            tree->RenderTo(dc, bitmap.GetSize());
        }
        wxRect r = node->rowRect;
        if (icon) r = node->*icon;
        else r.width = std::min(r.width, 120);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    void Select(CTreeCtrlNodeInfo* node) {
        ASSERT_NE(node, nullptr);
        page_->Tree()->LeftDown(PointOf(node));
        Pump(20);
        ASSERT_EQ(page_->Tree()->Content().Selected(), node);
    }
    void Press(int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        page_->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }
    void Choose(int command) {
        wxCommandEvent e(wxEVT_MENU, command - kMenuItemIdBase);
        page_->GetEventHandler()->ProcessEvent(e);
    }
    std::vector<int> ShownButtons() {
        std::vector<int> shown;
        for (int id : {CHomePageDlg::IDC_QUICK, CHomePageDlg::IDC_PARAMETERS, CHomePageDlg::IDC_EDIT_GROUPS,
                       CHomePageDlg::IDC_NETWORK, CHomePageDlg::IDC_UPGRADE})
            if (page_->ActionButton(id)->IsShown()) shown.push_back(id);
        return shown;
    }
    std::vector<int> MenuIds() {
        std::vector<int> ids;
        if (page_->ContextMenu())
            for (const CMenuEx::Item& item : page_->ContextMenu()->Items()) ids.push_back(item.id + kMenuItemIdBase);
        return ids;
    }
    std::vector<sim::SimDatagram> Locates() {
        std::vector<sim::SimDatagram> found;
        for (const sim::SimDatagram& d : segment_.Received())
            if (d.type == 0x50) found.push_back(d);
        return found;
    }

    std::string ini_;
    CRecordingUiServices ui_;
    CQXDataStreamMnt mnt_;
    sim::DiscoverySim segment_;
    std::unique_ptr<sim::ScannerSim> scanner_;
    wxFrame* frame_ = nullptr;
    CHomePageDlg* page_ = nullptr;
    std::vector<Opened> opened_;
    std::vector<Upgrade> upgrades_;
    int upgradeOpened_ = 0;
    int groupEditors_ = 0;
};

using Ids = std::vector<int>;
constexpr int Q = CHomePageDlg::IDC_QUICK, P = CHomePageDlg::IDC_PARAMETERS, G = CHomePageDlg::IDC_EDIT_GROUPS,
              N = CHomePageDlg::IDC_NETWORK, U = CHomePageDlg::IDC_UPGRADE;

}  // namespace

TEST_F(HomeActionsWindow, ChoosingLocatingAndOpening) {
    StartDevices();
    if (HasFatalFailure()) return;

    // A networked reader: every button, its information and picture.
    Select(Networked());
    EXPECT_EQ(ShownButtons(), (Ids{Q, P, G, N, U}));
    EXPECT_EQ(page_->ActionMode(), 5);
    EXPECT_GT(page_->Info()->Rows().Count(), 5u);
    EXPECT_TRUE(page_->PictureShown());
    EXPECT_FALSE(page_->PictureFile().empty());
    EXPECT_TRUE(Locates().empty());

    // Its locate icon: one text-form message at the discovery segment, no answer awaited.
    page_->Tree()->LeftDown(PointOf(Networked(), &CTreeCtrlNodeInfo::locateRect));
    ASSERT_TRUE(WaitUntil([&] { return !Locates().empty(); }, 5000));
    Pump(100);
    const auto locates = Locates();
    ASSERT_EQ(locates.size(), 1u);
    EXPECT_EQ(locates[0].kind, 0x10);
    EXPECT_EQ(locates[0].payload, "Serial Number=NB1;MAC Address=02:00:00:00:00:01;Blink Status=1;Answer Port=" +
                                      std::to_string(DiscoveryListeningPort()) + ";");
    EXPECT_EQ(page_->IdentifiesRun(), 0);

    // The attached scanner: no network settings or group editing; its locate icon
    // (a handheld model shows none, so the tree's message stands in for the click)
    // flashes its illumination over its own connection, which is closed again.
    Select(Attached());
    EXPECT_EQ(ShownButtons(), (Ids{Q, P, U}));
    scanner_->ClearReceived();
    SendPrivateMessage(page_, WM_TREE_NODE_SELECTED, reinterpret_cast<intptr_t>(Attached()), 1);
    EXPECT_EQ(page_->IdentifiesRun(), 1);
    const auto frames = scanner_->ReceivedFrames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NE(frames[0].find("ILLSCN*"), std::string::npos);
    EXPECT_NE(frames[3].find("#ILLSCN1"), std::string::npos);
    EXPECT_EQ(Attached()->record->linkHandle, 0u);
    EXPECT_EQ(Locates().size(), 1u);

    // Opening: double click (quick view), the two buttons, the menu commands.
    page_->Tree()->LeftDoubleClick(PointOf(Attached()));
    Press(P);
    Press(Q);
    Choose(ID_MENU_PARAMETERS);
    Choose(ID_MENU_QUICK);
    const wxString serial = Attached()->record->serialNumber;
    ASSERT_EQ(opened_.size(), 5u);
    const int expected[] = {kOpenQuick, kOpenParameters, kOpenQuick, kOpenParameters, kOpenQuick};
    for (size_t i = 0; i < opened_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(opened_[i].serial, serial);
        EXPECT_TRUE(opened_[i].device);
        EXPECT_EQ(opened_[i].command, expected[i]);
    }

    // A catalogue model: parameter configuration only, opened offline.
    opened_.clear();
    Select(Model());
    EXPECT_EQ(ShownButtons(), (Ids{P}));
    EXPECT_EQ(page_->ActionMode(), 0);
    EXPECT_TRUE(page_->Info()->Rows().Count() == 2u);
    page_->Tree()->LeftDoubleClick(PointOf(Model()));
    Press(P);
    Choose(ID_MENU_QUICK);  // not offered for a model; does nothing
    ASSERT_EQ(opened_.size(), 2u);
    for (const Opened& o : opened_) {
        EXPECT_EQ(o.model, Model()->model->m_name);
        EXPECT_FALSE(o.device);
        EXPECT_EQ(o.command, kOpenOffline);
    }

    // Nothing chosen: everything hidden.
    SendPrivateMessage(page_, WM_TREE_NODE_SELECTED, 0, 0);
    EXPECT_EQ(ShownButtons(), Ids{});
    EXPECT_FALSE(page_->PictureShown());
    Select(Networked());
    Pump(200);
    const wxImage shot = widgettest::Capture(page_);
    ASSERT_TRUE(shot.IsOk());
    testenv::SaveArtifact(shot, "devices", "home_actions_networked_reader.png");
}

TEST_F(HomeActionsWindow, ContextMenusAndUpgrade) {
    StartDevices();
    if (HasFatalFailure()) return;
    struct Case {
        const char* name;
        CTreeCtrlNodeInfo* node;
        Ids items;
    } cases[] = {
        {"attached_scanner", Attached(), {ID_MENU_PARAMETERS, ID_MENU_QUICK, ID_MENU_UPGRADE, ID_MENU_RENAME}},
        {"networked_reader", Networked(),
         {ID_MENU_PARAMETERS, ID_MENU_QUICK, ID_MENU_UPGRADE, ID_MENU_NETWORK, ID_MENU_RENAME}},
        {"catalogue_model", Model(), {ID_MENU_PARAMETERS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.node, nullptr);
        Select(c.node);
        page_->Tree()->RightUp(PointOf(c.node));
        ASSERT_TRUE(WaitUntil([&] { return page_->ContextMenuPopup() != nullptr; }, 3000));
        EXPECT_EQ(MenuIds(), c.items);
        Pump(100);
        const wxImage shot = MenuExPopupSnapshot(page_->ContextMenuPopup(), false);
        ASSERT_TRUE(shot.IsOk());
        testenv::SaveArtifact(shot, "devices", std::string("home_context_menu_") + c.name + ".png");
    }
    // The texts are the menu's own.
    const auto& items = page_->ContextMenu()->Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, wxString(L"参数配置"));
    // The category node gets no menu.
    EXPECT_FALSE(page_->ShowContextMenu(0, wxPoint(10, 10)));

    // Upgrade from the menu: the intake pauses while the dialog runs; a device the
    // dialog opened refreshes the list.
    Select(Attached());
    const wxString serial = Attached()->record->serialNumber;
    const int refreshes = page_->RefreshesDone();
    upgradeOpened_ = 1;
    Choose(ID_MENU_UPGRADE);
    ASSERT_EQ(upgrades_.size(), 1u);
    EXPECT_EQ(upgrades_[0].serial, serial);
    EXPECT_EQ(upgrades_[0].intake, 0);
    EXPECT_FALSE(upgrades_[0].info.empty());
    EXPECT_FALSE(upgrades_[0].key.empty());
    EXPECT_EQ(page_->m_intake.load(), 0);  // the refresh runs
    ASSERT_TRUE(WaitUntil([&] { return page_->RefreshesDone() > refreshes; }, 20000));
    ASSERT_TRUE(WaitUntil([&] { return Attached() && Networked(); }, 10000));
    EXPECT_EQ(page_->m_intake.load(), 1);
    ASSERT_NO_FATAL_FAILURE(Quiet());

    // A device whose connection is open elsewhere is refused.
    Select(Attached());
    CQXDeviceDataStream link;
    ASSERT_EQ(link.Open(Attached()->record, 0), 1);
    Press(U);
    EXPECT_EQ(upgrades_.size(), 1u);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString(L"设备正在使用,请先关闭!"));
    link.SetAbort(true);
    link.Transport()->Close();

    // The edit-groups button and icon reach the group editor's hook.
    Press(G);
    Press(CHomePageDlg::IDC_EDIT_GROUPS_ICON);
    EXPECT_EQ(groupEditors_, 2);
}

TEST_F(HomeActionsWindow, GroupTabWithFakeNodes) {
    OpenPage();
    auto record = std::make_shared<DeviceRecord>();
    record->connectionType = kConnectionNetwork;
    record->netInfo.Clear();
    record->serialNumber = wxT("G1");
    record->systemInfo = wxT("Serial Number:G1");
    CDeviceMnt::Instance()->AttachDeviceInfo(record.get());
    page_->ShowGroupsTab();
    Pump(20);
    CGroupCtrlNodeMntInfo& holder = page_->GroupTree()->Holder();
    holder.Clear();
    CGroupCtrlNodeInfo* group = holder.AddGroup(wxT("Line 1"));
    CDeviceGroupNodeXmlInfo d;
    d.kind = CDeviceGroupNodeXmlInfo::kDevice;
    d.device = record;
    d.serial = wxT("G1");
    CGroupCtrlNodeInfo* online = holder.AddNode(d, group);
    online->online = 1;
    CDeviceGroupNodeXmlInfo gone;
    gone.kind = CDeviceGroupNodeXmlInfo::kDevice;
    gone.name = wxT("127.0.0.7");
    gone.serial = wxT("G2");
    gone.ip = wxT("127.0.0.7");
    gone.mac = wxT("02:00:00:00:00:07");
    CGroupCtrlNodeInfo* offline = holder.AddNode(gone, group);

    auto choose = [&](CGroupCtrlNodeInfo* node) {
        holder.selected = node;
        SendPrivateMessage(page_, CGroupCtrl::WM_GROUP_NODE_CLICK, reinterpret_cast<intptr_t>(node), 0);
    };
    choose(online);
    EXPECT_EQ(ShownButtons(), (Ids{Q, P, G, N, U}));
    EXPECT_TRUE(page_->PictureShown());
    SendPrivateMessage(page_, CGroupCtrl::WM_GROUP_NODE_DCLICK, reinterpret_cast<intptr_t>(online), 0);
    Press(P);
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[0].serial, wxT("G1"));
    EXPECT_EQ(opened_[0].command, kOpenQuick);
    EXPECT_EQ(opened_[1].command, kOpenParameters);

    choose(offline);
    EXPECT_EQ(ShownButtons(), Ids{});
    EXPECT_FALSE(page_->PictureShown());
    EXPECT_EQ(page_->Info()->Rows().Count(), 5u);
    SendPrivateMessage(page_, CGroupCtrl::WM_GROUP_NODE_DCLICK, reinterpret_cast<intptr_t>(offline), 0);
    EXPECT_EQ(opened_.size(), 2u);

    // An offline member has no record whose network settings could change.
    EXPECT_EQ(page_->OpenSelectedNetworkSettings(), 0);
    Choose(ID_MENU_UPGRADE);
    EXPECT_TRUE(upgrades_.empty());

    choose(group);
    EXPECT_EQ(ShownButtons(), Ids{});
    EXPECT_EQ(page_->Info()->Rows().Count(), 0u);

    // The device tree's messages are ignored on the groups tab; switching back and
    // forth shows the chosen node again without locating anything.
    holder.selected = online;
    page_->ShowDevicesTab();
    SendPrivateMessage(page_, CGroupCtrl::WM_GROUP_NODE_CLICK, reinterpret_cast<intptr_t>(offline), 0);
    page_->ShowGroupsTab();
    Pump(20);
    EXPECT_EQ(page_->LocatesSent(), 0);
    EXPECT_EQ(page_->IdentifiesRun(), 0);

    // A rebuild takes the tree's nodes and selection away: the chosen device's
    // information, picture and buttons go too, rather than stay without a node.
    choose(online);
    ASSERT_EQ(ShownButtons(), (Ids{Q, P, G, N, U}));
    ASSERT_TRUE(page_->PictureShown());
    SendPrivateMessage(page_, WM_HOME_REBUILD_NOW, 0, 0);
    EXPECT_EQ(holder.selected, nullptr);
    EXPECT_EQ(ShownButtons(), Ids{});
    EXPECT_FALSE(page_->PictureShown());
    EXPECT_EQ(page_->Info()->Rows().Count(), 0u);
}
