// The main road through the program's own pieces: a scanner attached on a
// pseudo-terminal is listed on the home page, and its "parameter configuration"
// button reads it and opens its configuration window in the main window; a
// networked reader's window keeps its device record while discovery renews it.
#include "HomePageTestSupport.h"
#include "WidgetTestSupport.h"
#include "app/HomePageHooks.h"
#include "app/VendrixDlg.h"
#include "common/Artifacts.h"
#include "common/RecordingUiServices.h"
#include "common/ScreenCapture.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/NetDiscovery.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/QXDataStreamMnt.h"
#include "controls/ControlRegistration.h"
#include "description/TransCmdInfo.h"
#include "devices/HomePageDlg.h"
#include "devices/TreeCtrlEx.h"
#include "devicewindow/DeviceMainDlg.h"
#include "shell/Globals.h"
#include "shell/widgets/PrivateMessages.h"
#include "sim/DiscoverySim.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

using widgettest::Pump;
using widgettest::WaitUntil;

// The program's folders, tables and row kinds as the program loads them at start;
// `ini` is the device link's settings file the simulators add their ports to.
static void PrepareMainRoad(std::string& ini) {
    ini = hometest::PrepareProgram(*CQXDataStreamMnt::Instance());
    ASSERT_FALSE(ini.empty());
    g_programDir.clear();
    g_settingsDir.clear();
    COutSaveCmdMnt::Instance().Load();
    ASSERT_TRUE(CTransCmdInfo::Instance().Load());
    RegisterSettingControls();
}

TEST(MainRoad, AScannerOnTheHomePageOpensItsConfigurationWindow) {
    CRecordingUiServices ui;  // a message would say why a step failed
    std::string ini;
    ASSERT_NO_FATAL_FAILURE(PrepareMainRoad(ini));

    sim::CommandTable table;
    ASSERT_TRUE(table.LoadDefault());
    sim::ScannerSim sim(std::move(table));
    std::string error;
    ASSERT_TRUE(sim.StartSerial(247, ini, &error)) << error;

    // Discovery stays on loopback, on ports of this process, and asks nothing by itself.
    const auto port = static_cast<uint16_t>(20000 + (getpid() % 300) * 64);
    CHomePageDlg::SetDiscoveryOptions(hometest::LoopbackDiscovery(port, port + 1, 600000));

    // The program's pieces as it puts them together.
    CHomePageDlg* home = nullptr;
    CHomePagePlaceholder::SetContentFactory([&home](wxWindow* parent) { return home = new CHomePageDlg(parent); });
    CVendrixDlg::SetDeviceWindowFactory(
        [](wxWindow* parent, const DeviceRecordPtr& record, bool online, int command, int* failure) -> CHalvorBase* {
            return CDeviceMainDlg::Open(parent, record, online, command, failure);
        });
    auto* main = new CVendrixDlg();
    InstallHomePageHooks(*main);
    main->OnInitDialog();
    main->Show();
    ASSERT_TRUE(WaitUntil([&] { return home != nullptr && main->IsShownOnScreen(); }));

    // The home page lists the scanner under the attached devices.
    auto attached = [&]() -> CTreeCtrlNodeInfo* {
        auto& online = home->Tree()->Content().Online();
        if (online.empty() || online[0]->children.empty()) return nullptr;
        auto& list = online[0]->children[0]->children;
        return list.empty() ? nullptr : list[0].get();
    };
    const int done = home->RefreshesDone();
    PostPrivateMessage(home, WM_HOME_REFRESH_LIST, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return home->RefreshesDone() > done && attached() != nullptr; }));
    home->m_intake = 0;  // the node is held below: no announcement may rebuild the tree
    ASSERT_TRUE(WaitUntil([&] { return !home->RebuildPending(); }));
    CTreeCtrlNodeInfo* node = attached();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->record, nullptr);
    EXPECT_EQ(node->record->serialNumber, wxT("SIM0001"));

    // Chosen with the mouse, then "parameter configuration".
    {
        wxBitmap bitmap(home->Tree()->GetClientSize());
        wxMemoryDC dc(bitmap);
        home->Tree()->RenderTo(dc, bitmap.GetSize());
    }
    const wxRect row = node->rowRect;
    home->Tree()->LeftDown(wxPoint(row.x + std::min(row.width, 120) / 2, row.y + row.height / 2));
    Pump(20);
    ASSERT_EQ(home->Tree()->Content().Selected(), node);
    wxCommandEvent click(wxEVT_BUTTON, CHomePageDlg::IDC_PARAMETERS);
    ASSERT_NE(home->FindWindow(CHomePageDlg::IDC_PARAMETERS), nullptr);
    home->FindWindow(CHomePageDlg::IDC_PARAMETERS)->GetEventHandler()->ProcessEvent(click);

    // The device was read and its window is the main window's page.
    ASSERT_TRUE(WaitUntil([&] { return main->DeviceWindow() && main->Dispatcher().CurrentPage() == main->DeviceWindow(); }))
        << (ui.Messages().empty() ? std::string("no message") : ui.Messages().back().text.utf8_string());
    auto* window = dynamic_cast<CDeviceMainDlg*>(dynamic_cast<CWindowPage*>(main->DeviceWindow())->Page());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShownOnScreen());
    EXPECT_EQ(main->DeviceWindow()->CommandObject(), &window->Command());
    std::string frames;
    for (const std::string& frame : sim.ReceivedFrames()) frames += frame.substr(std::min<size_t>(6, frame.size())) + " ";
    EXPECT_NE(frames.find("@*;"), std::string::npos) << frames;
    Pump(50);
    EXPECT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(main), "devicewindow", "main_road.png"));

    RemoveHomePageHooks();
    delete main;
    CVendrixDlg::SetDeviceWindowFactory({});
    CHomePagePlaceholder::SetContentFactory({});
    CHomePageDlg::SetDiscoveryOptions(DiscoveryOptions());
    sim.Stop();
    CTransCmdInfo::Instance().Clear();
}

namespace {

// The first networked device of the home page's tree, null when none is listed.
CTreeCtrlNodeInfo* FirstNetworked(CHomePageDlg* home) {
    std::function<CTreeCtrlNodeInfo*(CTreeCtrlNodeInfo&)> find = [&](CTreeCtrlNodeInfo& node) -> CTreeCtrlNodeInfo* {
        if (node.kind == kNodeNetwork && node.record) return &node;
        for (auto& child : node.children)
            if (CTreeCtrlNodeInfo* hit = find(*child)) return hit;
        return nullptr;
    };
    for (auto& top : home->Tree()->Content().Online())
        if (CTreeCtrlNodeInfo* hit = find(*top)) return hit;
    return nullptr;
}

}  // namespace

// A networked reader announces that a configuration tool is connected once its
// window has opened it: the device manager puts a new record in the old one's
// place and the home page, hidden behind the window, rebuilds its tree from it.
// The window and its command objects go on with the record they were opened on.
TEST(MainRoad, ANetworkedReaderRenewedByDiscoveryKeepsItsRecordInTheOpenWindow) {
    CRecordingUiServices ui;
    std::string ini;
    ASSERT_NO_FATAL_FAILURE(PrepareMainRoad(ini));

    sim::CommandTable table;
    ASSERT_TRUE(table.LoadDefault());
    sim::ScannerSim scanner(std::move(table));
    scanner.SetTcpAddress("127.0.0.3");
    ASSERT_TRUE(scanner.StartTcp());
    sim::DiscoverySim segment;
    std::string error;
    ASSERT_TRUE(segment.Start("127.0.0.1", 0, &error)) << error;
    sim::SimNetDevice reader = sim::MakeTextDevice("ZEPH-HS100", "SIM0003", "02:00:00:00:00:03", "127.0.0.3",
                                                   scanner.ControlPort(), scanner.LogPort());
    reader.configToolConnected = [&scanner] { return scanner.ControlConnectionCount() > 0; };
    ASSERT_GE(segment.AddDevice(reader, &error), 0) << error;
    const auto port = static_cast<uint16_t>(20000 + (getpid() % 300) * 64 + 32);
    CHomePageDlg::SetDiscoveryOptions(hometest::LoopbackDiscovery(segment.Port(), port, 600000));

    CHomePageDlg* home = nullptr;
    CHomePagePlaceholder::SetContentFactory([&home](wxWindow* parent) { return home = new CHomePageDlg(parent); });
    CVendrixDlg::SetDeviceWindowFactory(
        [](wxWindow* parent, const DeviceRecordPtr& record, bool online, int command, int* failure) -> CHalvorBase* {
            return CDeviceMainDlg::Open(parent, record, online, command, failure);
        });
    auto* main = new CVendrixDlg();
    InstallHomePageHooks(*main);
    main->OnInitDialog();
    main->Show();
    ASSERT_TRUE(WaitUntil([&] { return home != nullptr && main->IsShownOnScreen(); }));

    // Listed as discovery reported it: no tool connected.
    g_discoverySendNow = 1;
    ASSERT_TRUE(WaitUntil([&] { return FirstNetworked(home) != nullptr; }));
    home->m_intake = 0;  // the node is held below: no announcement may rebuild the tree
    ASSERT_TRUE(WaitUntil([&] { return !home->RebuildPending(); }));
    CTreeCtrlNodeInfo* node = FirstNetworked(home);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->owner->netInfo.configToolConnected, 0);
    const std::weak_ptr<DeviceRecord> opened = node->owner;

    // Chosen with the mouse, then "parameter configuration".
    {
        wxBitmap bitmap(home->Tree()->GetClientSize());
        wxMemoryDC dc(bitmap);
        home->Tree()->RenderTo(dc, bitmap.GetSize());
    }
    const wxRect row = node->rowRect;
    home->Tree()->LeftDown(wxPoint(row.x + std::min(row.width, 120) / 2, row.y + row.height / 2));
    Pump(20);
    ASSERT_EQ(home->Tree()->Content().Selected(), node);
    wxCommandEvent click(wxEVT_BUTTON, CHomePageDlg::IDC_PARAMETERS);
    home->FindWindow(CHomePageDlg::IDC_PARAMETERS)->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(WaitUntil([&] { return main->DeviceWindow() && main->Dispatcher().CurrentPage() == main->DeviceWindow(); }))
        << (ui.Messages().empty() ? std::string("no message") : ui.Messages().back().text.utf8_string());
    auto* window = dynamic_cast<CDeviceMainDlg*>(dynamic_cast<CWindowPage*>(main->DeviceWindow())->Page());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Record().get(), opened.lock().get());
    EXPECT_GT(scanner.ControlConnectionCount(), 0);

    // The reader now says a tool is connected: the manager renews its record and
    // the hidden home page rebuilds its tree from the new one.
    home->m_intake = 1;
    g_discoverySendNow = 1;
    ASSERT_TRUE(WaitUntil([&] {
        const DeviceRecordPtr known = CQXDataStreamMnt::Instance()->FindNetworkDeviceBySerial(wxT("SIM0003"));
        CTreeCtrlNodeInfo* shown = home->RebuildPending() ? nullptr : FirstNetworked(home);
        return known && known->netInfo.configToolConnected == 1 && shown && shown->owner == known;
    }));
    const DeviceRecordPtr renewed = CQXDataStreamMnt::Instance()->FindNetworkDeviceBySerial(wxT("SIM0003"));
    EXPECT_NE(renewed.get(), window->Record().get());

    // The window and its command objects still hold the record they opened, whose
    // link is open, and go on talking to the reader.
    ASSERT_FALSE(opened.expired());
    EXPECT_EQ(window->Command().GetDeviceRecord(), opened.lock().get());
    EXPECT_NE(opened.lock()->linkHandle, 0u);
    EXPECT_EQ(renewed->linkHandle, 0u);
    const size_t sent = window->LiveCommandsSent();
    window->QueueLiveCommand(wxT("#BEPFQ12800"));
    ASSERT_TRUE(WaitUntil([&] { return window->LiveCommandsSent() > sent; }));
    const std::vector<std::string> frames = scanner.ReceivedFrames();
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                            [](const std::string& f) { return f.find("#BEPFQ12800;") != std::string::npos; }));

    // The record goes with the last window that held it.
    RemoveHomePageHooks();
    delete main;
    EXPECT_TRUE(opened.expired());
    CVendrixDlg::SetDeviceWindowFactory({});
    CHomePagePlaceholder::SetContentFactory({});
    CHomePageDlg::SetDiscoveryOptions(DiscoveryOptions());
    segment.Stop();
    scanner.Stop();
    CTransCmdInfo::Instance().Clear();
}
