// The main road through the program's own pieces: a scanner attached on a
// pseudo-terminal is listed on the home page, and its "parameter configuration"
// button reads it and opens its configuration window in the main window.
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
#include "devices/HomePageDlg.h"
#include "devices/TreeCtrlEx.h"
#include "devicewindow/DeviceMainDlg.h"
#include "pages/TransCmdInfo.h"
#include "shell/Globals.h"
#include "shell/widgets/PrivateMessages.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <unistd.h>

using widgettest::Pump;
using widgettest::WaitUntil;

TEST(MainRoad, AScannerOnTheHomePageOpensItsConfigurationWindow) {
    CRecordingUiServices ui;  // a message would say why a step failed
    const std::string ini = hometest::PrepareProgram(*CQXDataStreamMnt::Instance());
    ASSERT_FALSE(ini.empty());
    g_programDir.clear();
    g_settingsDir.clear();
    COutSaveCmdMnt::Instance().Load();
    ASSERT_TRUE(CTransCmdInfo::Instance().Load());
    RegisterSettingControls();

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
        [](wxWindow* parent, DeviceRecord* record, bool online, int command, int* failure) -> CHalvorBase* {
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
