// The home page under Xvfb against the simulators: a scanner on a pseudo-terminal
// and readers announcing themselves over UDP on loopback.
#include "devices/HomePageDlg.h"

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "devices/TreeCtrlEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "sim/CommandTable.h"
#include "sim/DiscoverySim.h"
#include "sim/ScannerSim.h"

#include "HomePageTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <fstream>
#include <unistd.h>

using widgettest::Pump;
using widgettest::WaitUntil;

namespace {

// Spreads test processes over listening ports by process id: 300 slots of 64 ports, from 42000 up
// to 61136, so the result always fits in 16 bits. Process 1234 gets slot 34, thus 42000 + 34 * 64
// = 44176. Two processes share a port only when their ids differ by a multiple of 300.
uint16_t HomeListenPort() { return static_cast<uint16_t>(42000 + (getpid() % 300) * 64); }

std::string Ip(int i) { return "127.0.1." + std::to_string(i); }
// Pads the last byte to two hex digits: 10 gives "0A", 16 gives "10". Above 255 it would no longer
// be one byte.
std::string Mac(int i) { return "02:00:00:00:01:" + std::string(i < 16 ? "0" : "") + wxString::Format("%X", i).ToStdString(); }

// Fixture for a page fed by two simulators: segment_ is the one whose port the page queries, while
// loose_ stays silent until Announce() is called. Tests add their devices first, then open the
// page and start a refresh.
class HomePage : public ::testing::Test {
protected:
    // The segment starts on port 0, so its real port is known only after Start(). The discovery
    // options are static and have to be set before OpenPage() builds a page.
    void SetUp() override {
        ini_ = hometest::PrepareProgram(mnt_);
        ASSERT_FALSE(ini_.empty());
        std::string error;
        ASSERT_TRUE(segment_.Start("127.0.0.1", 0, &error)) << error;
        ASSERT_TRUE(loose_.Start("127.0.0.1", 0, &error)) << error;
        DiscoveryOptions options = hometest::LoopbackDiscovery(segment_.Port(), HomeListenPort(), 1000);
        CHomePageDlg::SetDiscoveryOptions(options);
    }
    // Also runs when SetUp() or a test stopped early, hence the null checks. Destroy() only queues
    // the frame for deletion, so events are pumped to let the page go while mnt_ and the
    // simulators still exist. Resetting the static options keeps this test's ports from reaching
    // the next one.
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Pump(50);
        if (scanner_) scanner_->Stop();
        segment_.Stop();
        loose_.Stop();
        CHomePageDlg::SetDiscoveryOptions(DiscoveryOptions());
    }
    void StartScanner(int port) {
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadDefault());
        scanner_ = std::make_unique<sim::ScannerSim>(std::move(table));
        std::string error;
        ASSERT_TRUE(scanner_->StartSerial(port, ini_, &error)) << error;
    }
    // The page is a child of the frame and is deleted with it; it keeps using mnt_ through the
    // pointer given here. It is sized by hand so that it fills the frame before the first events
    // are pumped.
    void OpenPage() {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("home"), wxPoint(0, 0), wxSize(1180, 720));
        page_ = new CHomePageDlg(frame_, &mnt_);
        frame_->Show();
        page_->SetSize(frame_->GetClientSize());
        Pump(50);
    }
    // The count is read before the request is posted, so a refresh that finished earlier cannot
    // satisfy the wait. Networked devices may still arrive after it returns, so tests wait for the
    // tree separately.
    void RefreshAndWait() {
        const int done = page_->RefreshesDone();
        PostPrivateMessage(page_, WM_HOME_REFRESH_LIST, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return page_->RefreshesDone() > done; }, 20000));
    }
    // Index 0 holds the attached devices, index 1 the networked ones. Before the first rebuild
    // there is no root and the result is empty; otherwise the index must exist. The pointers are
    // borrowed from the tree and last only until the next rebuild.
    std::vector<CTreeCtrlNodeInfo*> Branch(size_t index) {
        std::vector<CTreeCtrlNodeInfo*> nodes;
        auto& online = page_->Tree()->Content().Online();
        if (online.empty()) return nodes;
        for (auto& n : online[0]->children[index]->children) nodes.push_back(n.get());
        return nodes;
    }
    // Returns null when the serial number is not listed. Callers look the node up anew each time
    // instead of keeping it, because a rebuild replaces the nodes.
    CTreeCtrlNodeInfo* NetworkNode(const wxString& serial) {
        for (CTreeCtrlNodeInfo* n : Branch(1))
            if (n->record && n->record->serialNumber == serial) return n;
        return nullptr;
    }
    // Announces a device from the loose simulator's socket (not heard by queries).
    void Announce(int from, const std::string& product, const std::string& serial, const std::string& mac,
                  const std::string& ip) {
        const sim::SimNetDevice d = sim::MakeTextDevice(product, serial, mac, ip);
        // `from` picks the loose_ device whose socket sends, so one must have been added before.
        // The payload comes from the arguments alone, which lets that one socket speak for many
        // different devices.
        ASSERT_TRUE(loose_.SendFrom(from, 0x10, 0x31, sim::KeyValuePayload(d.fields), DiscoveryListeningPort()));
    }

    std::string ini_;
    CQXDataStreamMnt mnt_;
    sim::DiscoverySim segment_;  // answers the page's queries
    sim::DiscoverySim loose_;    // announces only when the test says so
    std::unique_ptr<sim::ScannerSim> scanner_;
    wxFrame* frame_ = nullptr;
    CHomePageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(HomePage, AttachedAndAnnouncedDevicesComeAndGo) {
    // Gives NB2 the alias "Dock B". The temporary stream closes at the end of the statement, so
    // the file is complete before the page is opened.
    std::ofstream(testenv::SettingsDir() + "/rename.ini") << "[cfg]\ncnt=1\nkey0=NB2\nvalue0=Dock B\n";
    StartScanner(241);
    ASSERT_GE(segment_.AddDevice(sim::MakeTextDevice("ZEPH-FR500", "NB1", "02:00:00:00:00:01", "127.0.0.2")), 0);
    ASSERT_GE(segment_.AddDevice(sim::MakeTextDevice("ZEPH-FR500L", "NB2", "02:00:00:00:00:02", "127.0.0.3")), 0);
    // Provides socket 0 for Announce(). The page's queries go to segment_'s port, so NB3 does not
    // show up by itself.
    ASSERT_GE(loose_.AddDevice(sim::MakeTextDevice("ZEPH-HS900", "NB3", "02:00:00:00:00:03", "127.0.0.4")), 0);
    OpenPage();
    RefreshAndWait();
    // Sent after the refresh, since the page's intake of announcements is off while one runs.
    Announce(0, "ZEPH-HS900", "NB3", "02:00:00:00:00:03", "127.0.0.4");
    ASSERT_TRUE(WaitUntil([&] { return Branch(0).size() == 1 && Branch(1).size() == 3; }, 10000))
        << Branch(0).size() << " attached, " << Branch(1).size() << " networked";

    CTreeCtrlNodeInfo* attached = Branch(0)[0];
    EXPECT_TRUE(attached->text.Contains(wxT("SIM0001"))) << attached->text;
    // One attached scanner and three networked readers: the root counts both branches.
    EXPECT_TRUE(page_->Tree()->Content().Online()[0]->text.EndsWith(wxT("(4)")));
    ASSERT_NE(NetworkNode(wxT("NB1")), nullptr);
    EXPECT_TRUE(NetworkNode(wxT("NB1"))->text.Contains(wxT("_127.0.0.2\r\n"))) << NetworkNode(wxT("NB1"))->text;
    EXPECT_TRUE(NetworkNode(wxT("NB1"))->text.EndsWith(wxT(":NB1")));
    ASSERT_NE(NetworkNode(wxT("NB2")), nullptr);
    EXPECT_TRUE(NetworkNode(wxT("NB2"))->text.EndsWith(wxT("\r\nDock B")));  // the alias is the caption
    EXPECT_EQ(GetDeviceAlias(wxT("NB2")), wxT("Dock B"));
    // Asks whether a device other than the given one holds the alias: true for NB1, because NB2
    // has it, and false for NB2 itself.
    EXPECT_TRUE(IsAliasUsed(wxT("NB1"), wxT("Dock B")));
    EXPECT_FALSE(IsAliasUsed(wxT("NB2"), wxT("Dock B")));
    ASSERT_NE(NetworkNode(wxT("NB3")), nullptr);

    // The first device is chosen: its information and picture are shown.
    ASSERT_TRUE(WaitUntil([&] { return page_->Info()->Rows().Count() > 0; }, 3000));
    EXPECT_TRUE(page_->PictureShown());
    Pump(300);
    wxImage shot = widgettest::Capture(page_);
    ASSERT_TRUE(shot.IsOk());
    testenv::SaveArtifact(shot, "devices", "home_page_four_devices.png");

    // A networked device's information: seven lines without the optional versions.
    ASSERT_TRUE(NetworkNode(wxT("NB1"))->record);
    // Put into the panel directly, because the device chosen in the tree is another one.
    page_->Info()->SetInfoText(NetworkNode(wxT("NB1"))->record->systemInfo);
    EXPECT_EQ(page_->Info()->Rows().Count(), 7u);

    // The pty closes and NB3 falls silent: both are gone after the next refresh.
    scanner_->UnplugSerial();
    RefreshAndWait();
    // NB1 and NB2 return by answering queries. Waiting for them first shows that discovery works
    // again, so that NB3's absence below means something.
    ASSERT_TRUE(WaitUntil([&] { return NetworkNode(wxT("NB1")) && NetworkNode(wxT("NB2")); }, 10000));
    Pump(1200);  // one more periodic query
    EXPECT_TRUE(Branch(0).empty());
    EXPECT_EQ(NetworkNode(wxT("NB3")), nullptr);
    EXPECT_EQ(Branch(1).size(), 2u);

    // Known devices answering the periodic query unchanged rebuild nothing.
    Pump(400);
    // Taken after a pause, so that a rebuild still waiting is not counted against the periodic
    // query.
    const int settled = page_->RebuildCount();
    // The query has to be seen at the simulator first; otherwise an unchanged count could merely
    // mean that nothing was asked. The pause after it leaves time for the answers.
    ASSERT_TRUE(segment_.WaitForQueries(segment_.QueryCount() + 1, 3000));
    Pump(300);
    EXPECT_EQ(page_->RebuildCount(), settled);

    // A burst of ten new devices: at most two rebuilds.
    const int before = page_->RebuildCount();
    for (int i = 1; i <= 10; ++i) Announce(0, "ZEPH-FR500", "BURST" + std::to_string(i), Mac(i), Ip(i));
    // NB1 and NB2 plus the ten new ones. The pause that follows lets a late second rebuild run
    // before the count is checked.
    ASSERT_TRUE(WaitUntil([&] { return Branch(1).size() == 12; }, 5000)) << Branch(1).size();
    Pump(400);
    EXPECT_LE(page_->RebuildCount() - before, 2);
    EXPECT_GE(page_->RebuildCount() - before, 1);

    // An announcement that claims NB1's MAC address under another serial number
    // does not take over NB1's record.
    const DeviceRecord* nb1 = NetworkNode(wxT("NB1"))->record;
    Announce(0, "ZEPH-FR500", "IMPOSTOR", "02:00:00:00:00:01", "127.0.0.9");
    // The claimed address does not get the newcomer dropped either: it is listed beside NB1 under
    // its own serial number.
    ASSERT_TRUE(WaitUntil([&] { return NetworkNode(wxT("IMPOSTOR")) != nullptr; }, 5000));
    ASSERT_NE(NetworkNode(wxT("NB1")), nullptr);
    // Same record object as before, although the rebuild made new nodes: records outlive the nodes
    // that show them.
    EXPECT_EQ(NetworkNode(wxT("NB1"))->record, nb1);
    EXPECT_EQ(wxString(nb1->netInfo.ipAddress), wxT("127.0.0.2"));

    // Lower-case search text filters in upper case.
    page_->SearchEdit()->SetValue(wxT("burst1"));
    EXPECT_EQ(page_->Tree()->Content().FilterText(), wxT("BURST1"));
    ASSERT_TRUE(WaitUntil([&] { return Branch(1).size() == 2; }, 3000)) << Branch(1).size();  // BURST1, BURST10
}

TEST_F(HomePage, RefreshRequestsDuringARefreshAndTabs) {
    OpenPage();
    // The three requests are posted without pumping in between, so they are handled in this order.
    PostPrivateMessage(page_, WM_HOME_REFRESH_LIST, 0, 0);
    PostPrivateMessage(page_, WM_HOME_REFRESH_LIST, 0, 0);     // ignored
    PostPrivateMessage(page_, WM_HOME_REFRESH_LIST, 1500, 0);  // one more run
    ASSERT_TRUE(WaitUntil([&] { return page_->RefreshesDone() == 1; }, 20000));
    // Checked with no pumping since the count changed: the page must be usable and taking
    // announcements by the time a refresh counts as done.
    EXPECT_TRUE(page_->IsEnabled());
    EXPECT_EQ(page_->m_intake.load(), 1);
    // The list is rebuilt after the refresh (the tree is empty until then).
    ASSERT_TRUE(WaitUntil([&] { return !page_->Tree()->Content().Online().empty(); }, 2000));
    // No device was added, yet the root and its attached branch exist, only empty.
    EXPECT_TRUE(page_->Tree()->Content().Online()[0]->text.EndsWith(wxT("(0)")));
    EXPECT_TRUE(page_->Tree()->Content().Online()[0]->children[0]->children.empty());
    page_->ShowGroupsTab();
    EXPECT_FALSE(page_->SearchEdit()->IsShown());
    page_->ShowDevicesTab();
    EXPECT_TRUE(page_->SearchEdit()->IsShown());
}

// Measures rather than judges: the timings are recorded and printed but have no limit, so a slow
// machine fails only if the 200 devices do not appear in time.
TEST_F(HomePage, TwoHundredNetworkedDevices) {
    for (int i = 1; i <= 200; ++i)
        ASSERT_GE(segment_.AddDevice(sim::MakeTextDevice("ZEPH-FR500", "MANY" + std::to_string(i),
                                                         "02:00:00:00:" + std::string(i < 16 ? "0" : "") +
                                                             wxString::Format("%X", i).ToStdString() + ":00",
                                                         Ip(i))),
                  0);
    OpenPage();
    // Started before the refresh, so the time until shown includes the whole refresh and the wait
    // for the answers.
    wxStopWatch all;
    RefreshAndWait();
    ASSERT_TRUE(WaitUntil([&] { return Branch(1).size() == 200; }, 20000)) << Branch(1).size();
    const long untilShown = all.Time();
    constexpr int kRuns = 10;
    wxStopWatch rebuild;
    // Sent, not posted: each rebuild is finished when the call returns, so the elapsed time
    // divided by the runs is the cost of one.
    for (int i = 0; i < kRuns; ++i) SendPrivateMessage(page_, WM_HOME_REBUILD_NOW, 0, 0);
    const double rebuildMs = double(rebuild.Time()) / kRuns;
    // Made once outside the timed loop, so that allocating the bitmap does not count as painting.
    wxBitmap bitmap(page_->Tree()->GetClientSize());
    wxStopWatch paint;
    for (int i = 0; i < kRuns; ++i) {
        wxMemoryDC dc(bitmap);
        page_->Tree()->RenderTo(dc, bitmap.GetSize());
    }
    const double paintMs = double(paint.Time()) / kRuns;
    RecordProperty("rebuild_ms", std::to_string(rebuildMs));
    RecordProperty("tree_paint_ms", std::to_string(paintMs));
    std::printf("200 networked devices: shown after %ld ms; rebuild %.2f ms; tree paint %.2f ms\n", untilShown,
                rebuildMs, paintMs);
}
