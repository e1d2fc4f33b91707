// The network parameters, add-device and rename dialogs under Xvfb, opened by the
// home page's openers against the simulators: readers announcing themselves over
// UDP on loopback, a scanner over TCP on 127.0.0.2 and one on a pseudo-terminal.
#include "devices/AddDeviceDlg.h"
#include "devices/HomePageDlg.h"
#include "devices/NetCfgDlg.h"
#include "devices/RenameDlg.h"
#include "devices/TreeCtrlEx.h"

#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/DeviceMnt.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/IPAddressCtrlEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "common/Artifacts.h"
#include "common/ScreenCapture.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "sim/CommandTable.h"
#include "sim/DiscoverySim.h"
#include "sim/ScannerSim.h"
#include "tests/common/RecordingUiServices.h"

#include "HomePageTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

using widgettest::Pump;
using widgettest::WaitUntil;

namespace {

// Gives a test process its own listening port, from 44000 up to 44000 + 299 * 64 = 63136, which
// fits in 16 bits. Process 1234 gets 1234 % 300 = 34 and so port 46176. Processes whose ids differ
// modulo 300 are at least 64 ports apart, so tests running side by side do not take each other's
// datagrams.
uint16_t DialogsListenPort() { return static_cast<uint16_t>(44000 + (getpid() % 300) * 64); }

// Expected in two different cases: when a reader refuses its network settings, and when a reader
// stays silent after a rename request.
constexpr const wchar_t* kNoAnswer = L"其他设备正在操作这台设备.";

// Returns what the command writes to its standard output. The exit status is dropped, so a command
// that fails counts for what it printed, and an empty string also stands for a pipe that could not
// be opened. Lines longer than the buffer arrive in pieces and are joined again by the appending.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

// rename.ini as Python's configparser reads it: "key=value" lines of [cfg], sorted.
std::string ReadAliasFileWithPython(const std::string& path) {
    // Turning interpolation off keeps a '%' in an alias as it is, and the str option transform
    // keeps the case of the keys. Sorting makes the result independent of the order in the file:
    // cnt, then key0, key1, then value0, value1. Without a file or a [cfg] section the script
    // fails and the result is empty.
    return RunCommand(
        "python3 -c \"import configparser,sys; c=configparser.ConfigParser(interpolation=None); c.optionxform=str; "
        "c.read(sys.argv[1], encoding='utf-8'); [print(k+'='+v) for k,v in sorted(c['cfg'].items())]\" '" +
        path + "'");
}

// Collects the IPv4 addresses that the ip tool reports, one interface address per output line. It
// is empty when the tool is not installed, so callers can use it only as a preference.
std::set<std::string> IpListedAddresses() {
    std::set<std::string> shown;
    std::istringstream lines(RunCommand("ip -4 -o addr 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(" inet ");
        if (at == std::string::npos) continue;
        shown.insert(line.substr(at + 6, line.find('/', at + 6) - at - 6));
    }
    return shown;
}

// Each test adds simulated devices, calls OpenPage and sets a script with WhenOpen before it opens
// a dialog. The opener blocks in the modal loop while the script works the dialog from inside;
// afterwards the test compares the result with the requests the simulated segment received, the
// messages ui_ recorded, the tree and the alias file.
class NetworkDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ini_ = hometest::PrepareProgram(mnt_);
        ASSERT_FALSE(ini_.empty());
        std::string error;
        ASSERT_TRUE(segment_.Start("127.0.0.1", 0, &error)) << error;
        // The segment has to be running by now, because its port goes into the options. The
        // options are set on the class and not on a page, so they must be in place before OpenPage
        // creates one.
        DiscoveryOptions options = hometest::LoopbackDiscovery(segment_.Port(), DialogsListenPort(), 1000);
        // Silent devices are given less time than on a real network.
        options.settingWaitMs = 2000;
        options.commandWaitMs = 2000;
        options.commandStepMs = 500;
        CHomePageDlg::SetDiscoveryOptions(options);
    }
    // The scripts stop first, so none of them can act on a dialog during the teardown. The frame
    // goes before the simulators, and the options return to their defaults because they are shared
    // by the whole process and would otherwise reach the next test.
    void TearDown() override {
        scripts_.Stop();
        // wxWidgets deletes a destroyed frame only later, from the event loop. The pumping that
        // follows lets this happen, and the page, a child of the frame that was given a pointer to
        // mnt_, goes with it while mnt_ still exists. The frame is null when a test ended before
        // OpenPage.
        if (frame_) frame_->Destroy();
        Pump(50);
        if (serial_) serial_->Stop();
        if (tcp_) tcp_->Stop();
        segment_.Stop();
        CHomePageDlg::SetDiscoveryOptions(DiscoveryOptions());
    }

    // Shows the page and waits for its first full refresh, so that tests start from a filled tree.
    // Simulated devices should be added before this call if they are to be found by that refresh.
    void OpenPage() {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("home"), wxPoint(0, 0), wxSize(1180, 720));
        page_ = new CHomePageDlg(frame_, &mnt_);
        frame_->Show();
        page_->SetSize(frame_->GetClientSize());
        Pump(50);
        RefreshAndWait();
    }
    void RefreshAndWait() {
        // The count is read before the message is posted, so even a refresh that ends quickly is
        // seen as a rise. The message is only queued here; it is handled while WaitUntil runs the
        // event loop.
        const int done = page_->RefreshesDone();
        PostPrivateMessage(page_, WM_HOME_REFRESH_LIST, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return page_->RefreshesDone() > done; }, 20000));
    }
    // Lists the nodes of one category below the first online node: index 0 holds the local
    // devices, index 1 the networked ones. The list is empty while nothing is online. The pointers
    // belong to the tree, so tests look nodes up again after each step instead of keeping them
    // over a rebuild.
    std::vector<CTreeCtrlNodeInfo*> Branch(size_t index) {
        std::vector<CTreeCtrlNodeInfo*> nodes;
        auto& online = page_->Tree()->Content().Online();
        if (online.empty()) return nodes;
        for (auto& n : online[0]->children[index]->children) nodes.push_back(n.get());
        return nodes;
    }
    // Finds a node by serial number within one category. Nodes without a record are passed over,
    // and null means the device is not listed at the moment.
    CTreeCtrlNodeInfo* Node(size_t branch, const wxString& serial) {
        for (CTreeCtrlNodeInfo* n : Branch(branch))
            if (n->record && n->record->serialNumber == serial) return n;
        return nullptr;
    }
    // Waits for the node in the tree first and only then asks the manager, so a returned record
    // belongs to a device the page already shows. Null after ten seconds without it.
    DeviceRecordPtr WaitForNetworkDevice(const wxString& serial) {
        if (!WaitUntil([&] { return Node(1, serial) != nullptr; }, 10000)) return nullptr;
        return mnt_.FindNetworkDeviceBySerial(serial);
    }
    // Describes a simulated reader. A result of 1 confirms a settings or rename request and 0
    // refuses it. The alias is announced under the same field name, "P Alias", that a rename
    // request uses; without one the field is left out.
    sim::SimNetDevice Reader(const std::string& serial, const std::string& mac, const std::string& ip, int result,
                             const char* alias = nullptr) {
        sim::SimNetDevice d = sim::MakeTextDevice("ZEPH-FR500", serial, mac, ip);
        d.settingResult = result;
        if (alias) d.fields.emplace_back("P Alias", alias);
        return d;
    }
    // Picks the datagrams of one type: 0x10 for network settings, 0x60 for aliases. The segment
    // keeps everything since the start of the test, so a test with several steps notes the count
    // before a step and compares with that.
    std::vector<sim::SimDatagram> Requests(uint8_t type) const {
        std::vector<sim::SimDatagram> out;
        for (const sim::SimDatagram& d : segment_.Received())
            if (d.type == type) out.push_back(d);
        return out;
    }
    std::vector<wxString> Messages() {
        std::vector<wxString> out;
        for (const auto& m : ui_.Messages()) out.push_back(m.text);
        return out;
    }

    // Runs `script` inside the modal loop of the next dialog of type Dlg.
    template <class Dlg>
    void WhenOpen(std::function<void(Dlg&)> script) {
        // Earlier scripts are cleared first, because ClickIcon takes a run count above zero as the
        // sign that the present script has run. This must be called before the dialog is opened,
        // as the opener does not return until the dialog has ended.
        scripts_.Reset();
        scripts_.WhenOpen<Dlg>(std::move(script));
    }
    // Saves what the screen shows of the window with the test artifacts and reads it back.
    void Screenshot(wxWindow* window, const wxString& name) {
        // Only once a paint has arrived does the screen show the window and not
        // whatever was there before.
        ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
        // The counter is shared with the handler because the handler stays bound to the window
        // after this function has returned; a plain local would be gone by the next paint.
        // Skipping the event lets the window still paint itself.
        auto painted = std::make_shared<int>(0);
        window->Bind(wxEVT_PAINT, [painted](wxPaintEvent& e) {
            ++*painted;
            e.Skip();
        });
        window->Refresh();
        ASSERT_TRUE(WaitUntil([&] { return *painted > 0; }, 5000)) << "no paint arrived";
        // The paint event arrives before its drawing is necessarily on the screen, so the display
        // gets a little more time before the capture.
        Pump(200);
        const wxImage shot = testenv::CaptureWindow(window);
        ASSERT_TRUE(shot.IsOk());
        EXPECT_EQ(shot.GetSize(), window->GetClientSize());
        testenv::SaveArtifact(shot, "devices", name.ToStdString(wxConvUTF8));
    }
    // Draws the device tree, so that the node rectangles are those of the present
    // nodes, and clicks the middle of the rectangle `where` gives.
    void ClickTree(CTreeCtrlNodeInfo* node, const std::function<wxRect(const CTreeCtrlNodeInfo&)>& where) {
        ASSERT_NE(node, nullptr);
        CTreeCtrlEx* tree = page_->Tree();
        wxBitmap bitmap(tree->GetClientSize());
        {
            wxMemoryDC dc(bitmap);
            tree->RenderTo(dc, bitmap.GetSize());
        }
        // The rectangle is asked for only after the drawing, which is what places the nodes. An
        // empty one means that the node does not have the icon looked for. A rectangle at x 100
        // with width 16 is clicked at x 108.
        const wxRect rect = where(*node);
        ASSERT_FALSE(rect.IsEmpty());
        tree->LeftDown(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    // Clicks the icon of the node that opens a dialog and waits until its flow is over.
    void ClickIcon(CTreeCtrlNodeInfo* node, wxRect CTreeCtrlNodeInfo::*icon) {
        ClickTree(node, [icon](const CTreeCtrlNodeInfo& n) { return n.*icon; });
        // Both conditions are needed: m_intake is 0 while a dialog is open and 1 otherwise, so
        // before the dialog opens it is already 1, and the run count alone would be satisfied
        // while the dialog's flow is still going on.
        ASSERT_TRUE(WaitUntil([&] { return scripts_.Run() > 0 && page_->m_intake.load() == 1; }, 60000));
        Pump(20);
    }
    // Chooses the node by a click on its row, left of its icons.
    void SelectRow(CTreeCtrlNodeInfo* node) {
        ClickTree(node, [](const CTreeCtrlNodeInfo& n) {
            // The usable part of the row ends at the leftmost icon present. Half of that width is
            // returned and ClickTree takes its middle, so the click falls a quarter of the way
            // along: with the row at 0 and the first icon at 200, at x 50.
            int right = n.rowRect.GetRight();
            for (const wxRect& icon : {n.locateRect, n.renameRect})
                if (!icon.IsEmpty()) right = std::min(right, icon.x);
            return wxRect(n.rowRect.x, n.rowRect.y, (right - n.rowRect.x) / 2, n.rowRect.height);
        });
        Pump(20);
        ASSERT_EQ(page_->Tree()->Content().Selected(), node);
    }
    void ClickRename(CTreeCtrlNodeInfo* node) { ClickIcon(node, &CTreeCtrlNodeInfo::renameRect); }
    // The category node of the networked devices, whose icon adds a device.
    CTreeCtrlNodeInfo* NetworkCategory() {
        auto& online = page_->Tree()->Content().Online();
        return online.empty() ? nullptr : online[0]->children[1].get();
    }
    // The network settings button of the right pane, as a click sends it.
    void PressNetworkButton() {
        // ProcessEvent handles the click before it returns, including the whole modal dialog, so
        // the test can check the outcome right after this call.
        wxCommandEvent click(wxEVT_BUTTON, CHomePageDlg::IDC_NETWORK);
        page_->FindWindow(CHomePageDlg::IDC_NETWORK)->GetEventHandler()->ProcessEvent(click);
    }
    std::string AliasFile() const { return testenv::SettingsDir() + "/rename.ini"; }

    std::string ini_;
    CRecordingUiServices ui_;
    CQXDataStreamMnt mnt_;
    sim::DiscoverySim segment_;
    // Created only by the tests that need a scanner of that kind; TearDown skips the ones left
    // null.
    std::unique_ptr<sim::ScannerSim> serial_, tcp_;
    // Plain pointers, since wxWidgets owns its windows: TearDown destroys the frame, and the page
    // goes with it as its child.
    wxFrame* frame_ = nullptr;
    CHomePageDlg* page_ = nullptr;
    hometest::ModalScripts scripts_;
};

}  // namespace

TEST_F(NetworkDialogs, NetworkSettingsWithoutChangesAndWithDhcp) {
    ASSERT_GE(segment_.AddDevice(Reader("NET1", "02:00:00:00:0C:01", "127.0.0.21", 1)), 0);
    OpenPage();
    const DeviceRecordPtr record = WaitForNetworkDevice(wxT("NET1"));
    ASSERT_TRUE(record);

    // Opened by the network settings button for the device chosen in the tree. OK
    // without changes: nothing is sent and the dialog ends with Cancel.
    int ended = 0;
    WhenOpen<CNetCfgDlg>([&](CNetCfgDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), wxString(L"网络参数设置"));
        EXPECT_EQ(dlg.AddressEdit(CNetCfgDlg::IDC_IP)->GetAddressText(), wxT("127.0.0.21"));
        EXPECT_EQ(dlg.AddressEdit(CNetCfgDlg::IDC_MASK)->GetAddressText(), wxT("255.0.0.0"));
        EXPECT_EQ(dlg.AddressEdit(CNetCfgDlg::IDC_GATEWAY)->GetAddressText(), wxT("127.0.0.1"));
        EXPECT_FALSE(dlg.DhcpBox()->GetValue());
        EXPECT_TRUE(dlg.AddressEdit(CNetCfgDlg::IDC_IP)->Field(0)->IsEnabled());
        // This computer's addresses are listed, one row each.
        EXPECT_EQ(size_t(dlg.LocalList()->GetItemCount()), dlg.LocalAddresses().size());
        Screenshot(&dlg, wxT("network_parameters_dialog.png"));
        // The dialog's handlers are called directly, as its buttons would. EndResult is read
        // inside the script, because the dialog may not outlive the opener's return.
        dlg.OnOK();
        ended = dlg.EndResult();
    });
    SelectRow(Node(1, wxT("NET1")));
    PressNetworkButton();
    EXPECT_EQ(scripts_.Run(), 1);
    EXPECT_EQ(ended, IDCANCEL);
    EXPECT_TRUE(Requests(0x10).empty());

    // DHCP switched on with the addresses unchanged: DHCP 1 and the old addresses,
    // then three more seconds.
    long took = 0;
    WhenOpen<CNetCfgDlg>([&](CNetCfgDlg& dlg) {
        dlg.DhcpBox()->SetValue(true);
        // SetValue changes the box without sending an event, so the click handler has to be called
        // for the address fields to be disabled.
        dlg.OnDhcpClicked();
        EXPECT_FALSE(dlg.AddressEdit(CNetCfgDlg::IDC_IP)->Field(0)->IsEnabled());
        EXPECT_FALSE(dlg.AddressEdit(CNetCfgDlg::IDC_GATEWAY)->Field(3)->IsEnabled());
        wxStopWatch watch;
        dlg.OnOK();
        took = watch.Time();
    });
    // Taken before the dialog opens, so that the refresh which OK starts is counted even if it
    // ends before the wait below.
    const int refreshes = page_->RefreshesDone();
    EXPECT_EQ(page_->OpenNetworkSettings(record), IDOK);
    const std::vector<sim::SimDatagram> sent = Requests(0x10);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 0x10);
    // The whole text is compared, which fixes the order of the fields as well. The answer port
    // tells the device where to send its result and differs from process to process, so it is put
    // in at run time.
    EXPECT_EQ(sent[0].payload, "Serial Number=NET1;MAC Address=02:00:00:00:0C:01;Device Use DHCP=1;"
                               "Device IP Address=127.0.0.21;Device SubNetmask=255.0.0.0;"
                               "Device Gateway Address=127.0.0.1;Answer Port=" +
                                   std::to_string(DiscoveryListeningPort()) + ";");
    // The time is taken around OnOK alone, so this shows that the handler itself holds the dialog
    // open while the device settles.
    EXPECT_GE(took, CNetCfgDlg::kDhcpSettleMs);
    std::printf("DHCP on: the dialog ended %ld ms after OK\n", took);
    EXPECT_TRUE(ui_.Messages().empty());
    // OK refreshes the lists.
    EXPECT_TRUE(WaitUntil([&] { return page_->RefreshesDone() > refreshes; }, 20000));
    EXPECT_EQ(page_->m_intake.load(), 1);
    // Only networked devices have network settings.
    auto local = std::make_shared<DeviceRecord>();
    // The result 0 is neither IDOK nor IDCANCEL: no dialog was shown, and therefore no script is
    // prepared.
    EXPECT_EQ(page_->OpenNetworkSettings(local), 0);
}

TEST_F(NetworkDialogs, NetworkSettingsTakeOnlyTheDevicesOwnResult) {
    ASSERT_GE(segment_.AddDevice(Reader("OK1", "02:00:00:00:0C:11", "127.0.0.22", 1)), 0);
    ASSERT_GE(segment_.AddDevice(Reader("REFUSES", "02:00:00:00:0C:12", "127.0.0.23", 0)), 0);
    sim::SimNetDevice silent = Reader("SILENT", "02:00:00:00:0C:13", "127.0.0.24", 1);
    // The device still announces itself, so it appears in the tree; only its answers to requests
    // are missing.
    silent.silent = true;
    ASSERT_GE(segment_.AddDevice(silent), 0);
    // Another device at the silent one's address refuses every request, naming
    // itself: its refusal is no answer of the device the settings were sent to,
    // whose silence counts as the change taken.
    sim::SimNetDevice meddler = Reader("MEDDLER", "02:00:00:00:0C:14", "127.0.0.24", 0);
    meddler.answersEveryRequest = true;
    ASSERT_GE(segment_.AddDevice(meddler), 0);
    OpenPage();
    ASSERT_TRUE(WaitForNetworkDevice(wxT("MEDDLER")));

    // The expected value is the dialog's result. A refusal leaves the dialog open until the script
    // cancels it, hence IDCANCEL there.
    struct Case {
        const char* serial;
        int expected;
    } cases[] = {{"REFUSES", IDCANCEL}, {"SILENT", IDOK}, {"OK1", IDOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        const DeviceRecordPtr record = WaitForNetworkDevice(wxString::FromUTF8(c.serial));
        ASSERT_TRUE(record);
        ui_.messages.clear();
        const size_t before = Requests(0x10).size();
        wxString errorAfterOk;
        bool stayedOpen = false;
        WhenOpen<CNetCfgDlg>([&](CNetCfgDlg& dlg) {
            // The address must differ from the present one, as OK without a change sends nothing.
            // The state after OK is read before cancelling, because the cancel ends the dialog and
            // sets its result.
            dlg.AddressEdit(CNetCfgDlg::IDC_IP)->SetAddress(DottedVersionToInt(wxT("127.0.0.99")));
            dlg.OnOK();
            errorAfterOk = dlg.ErrorText();
            stayedOpen = dlg.IsModal() && dlg.EndResult() == 0;
            // A dialog that is still open has to be ended here, or OpenNetworkSettings would never
            // return.
            if (stayedOpen) dlg.OnCancelButton();
        });
        EXPECT_EQ(page_->OpenNetworkSettings(record), c.expected);
        EXPECT_EQ(Requests(0x10).size(), before + 1);
        if (c.expected == IDOK) {
            EXPECT_TRUE(ui_.Messages().empty());
            EXPECT_TRUE(errorAfterOk.empty());
            EXPECT_TRUE(WaitUntil([&] { return page_->RefreshesDone() >= 2; }, 20000));
        } else {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(errorAfterOk, wxString(kNoAnswer));
            EXPECT_EQ(Messages(), std::vector<wxString>{wxString(kNoAnswer)});
        }
    }
}

// Settings whose message is too long for a datagram never leave: the dialog says
// they were not sent and stays open; they are not taken as a silent reader's are
// (above).
TEST_F(NetworkDialogs, NetworkSettingsThatCannotBeSentAreReportedNotSent) {
    ASSERT_GE(segment_.AddDevice(Reader("LONG1", "02:00:00:00:0C:31", "127.0.0.26", 1)), 0);
    OpenPage();
    const DeviceRecordPtr record = WaitForNetworkDevice(wxT("LONG1"));
    ASSERT_TRUE(record);
    // A serial number that makes the message longer than a datagram takes.
    record->serialNumber = wxString(1100, wxT('S'));
    wxString error;
    bool stayedOpen = false;
    WhenOpen<CNetCfgDlg>([&](CNetCfgDlg& dlg) {
        dlg.AddressEdit(CNetCfgDlg::IDC_IP)->SetAddress(DottedVersionToInt(wxT("127.0.0.98")));
        dlg.OnOK();
        error = dlg.ErrorText();
        stayedOpen = dlg.IsModal() && dlg.EndResult() == 0;
        if (stayedOpen) dlg.OnCancelButton();
    });
    EXPECT_EQ(page_->OpenNetworkSettings(record), IDCANCEL);
    const wxString notSent(L"网络参数未发送: 消息太长, 无法发送!");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(error, notSent);
    EXPECT_EQ(Messages(), std::vector<wxString>{notSent});
    EXPECT_TRUE(Requests(0x10).empty());
}

TEST_F(NetworkDialogs, AnAddressOfThisComputerIsRefusedBeforeAnythingIsSent) {
    ASSERT_GE(segment_.AddDevice(Reader("NET2", "02:00:00:00:0C:21", "127.0.0.25", 1)), 0);
    OpenPage();
    const DeviceRecordPtr record = WaitForNetworkDevice(wxT("NET2"));
    ASSERT_TRUE(record);
    const std::set<std::string> shown = IpListedAddresses();
    WhenOpen<CNetCfgDlg>([&](CNetCfgDlg& dlg) {
        ASSERT_GT(dlg.LocalList()->GetItemCount(), 0) << "neither an adapter nor the host name gave an address";
        // Prefer an address that `ip` shows; the host-name list may hold others.
        wxString mine = dlg.LocalList()->GetItemText(0);
        // The last listed address that the ip tool also shows is taken. If none matches, or the
        // tool is missing, the first row stays chosen.
        for (int i = 0; i < dlg.LocalList()->GetItemCount(); ++i)
            if (shown.count(dlg.LocalList()->GetItemText(i).ToStdString())) mine = dlg.LocalList()->GetItemText(i);
        std::printf("this computer's address given to the device: %s\n", mine.utf8_str().data());
        dlg.AddressEdit(CNetCfgDlg::IDC_IP)->SetAddress(DottedVersionToInt(mine));
        dlg.OnOK();
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(dlg.EndResult(), 0);
        // With DHCP the device takes no static address: no conflict.
        dlg.DhcpBox()->SetValue(true);
        dlg.OnDhcpClicked();
        // Switching to DHCP removes the conflict text from the dialog. Only the one recorded
        // message is expected below, so this step must not raise another.
        EXPECT_TRUE(dlg.MessageText().empty());
        dlg.OnCancelButton();
    });
    EXPECT_EQ(page_->OpenNetworkSettings(record), IDCANCEL);
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"IP冲突")});
    EXPECT_TRUE(Requests(0x10).empty());
}

TEST_F(NetworkDialogs, AddingAReaderByAddress) {
    sim::CommandTable table;
    ASSERT_TRUE(table.LoadDefault());
    tcp_ = std::make_unique<sim::ScannerSim>(std::move(table));
    tcp_->SetTcpAddress("127.0.0.2");
    std::string error;
    // The usual control port when it is free, else any.
    if (!tcp_->StartTcp(CAddDeviceDlg::kDefaultPort, 0, &error)) {
        ASSERT_TRUE(tcp_->StartTcp(0, 0, &error)) << error;
    }
    // Read back from the simulator, because the fallback start with port 0 leaves the choice to
    // the system.
    const int port = tcp_->ControlPort();
    std::printf("scanner simulator on 127.0.0.2:%d\n", port);
    OpenPage();
    ASSERT_EQ(mnt_.NetworkDeviceCount(), 0u);

    auto enter = [&](uint32_t address, int tcpPort, std::function<void(CAddDeviceDlg&)> after) {
        ui_.messages.clear();
        // The script runs after enter has returned, so the address, the port and the callback are
        // copied into it; references to these parameters would dangle by then.
        WhenOpen<CAddDeviceDlg>([&, address, tcpPort, after](CAddDeviceDlg& dlg) {
            EXPECT_EQ(page_->m_intake.load(), 0);
            dlg.AddressEdit()->SetAddress(address);
            // The field opens with the default port in it, so it is emptied first. The digits are
            // then typed one at a time to pass through the same checks as keyboard input.
            dlg.PortEdit()->ChangeValue(wxString());
            for (wxChar c : wxString::Format(wxT("%d"), tcpPort)) dlg.PortEdit()->TypeChar(c);
            EXPECT_EQ(dlg.PortEdit()->GetValueNumber(), tcpPort);
            dlg.OnOK();
            if (after) after(dlg);
            if (dlg.IsModal()) dlg.OnCancelButton();
        });
    };
    auto tryAdd = [&](uint32_t address, int tcpPort, std::function<void(CAddDeviceDlg&)> after) {
        enter(address, tcpPort, after);
        const int result = page_->OpenAddDevice();
        EXPECT_EQ(page_->m_intake.load(), 1);
        return result;
    };

    // The dialog as it opens: the default port; a port beyond 65535 cannot be typed.
    WhenOpen<CAddDeviceDlg>([&](CAddDeviceDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), wxString(L"添加设备"));
        EXPECT_EQ(dlg.PortEdit()->GetValue(), wxT("36520"));
        Screenshot(&dlg, wxT("add_device_dialog.png"));
        dlg.PortEdit()->ChangeValue(wxString());
        for (wxChar c : wxString(wxT("99999"))) dlg.PortEdit()->TypeChar(c);
        // The first four digits give 9999, which is in range; the fifth would make 99999, and the
        // field holds the highest port instead.
        EXPECT_EQ(dlg.PortEdit()->GetValue(), wxT("65535"));
        dlg.OnCancelButton();
    });
    EXPECT_EQ(page_->OpenAddDevice(), IDCANCEL);

    // Added through the add icon of the networked devices' category node.
    const uint32_t simAddress = DottedVersionToInt(wxT("127.0.0.2"));
    int ended = 0;
    enter(simAddress, port, [&](CAddDeviceDlg& dlg) { ended = dlg.EndResult(); });
    ClickIcon(NetworkCategory(), &CTreeCtrlNodeInfo::locateRect);
    EXPECT_EQ(ended, IDOK);
    EXPECT_TRUE(ui_.Messages().empty());
    // The reader is listed among the networked devices, known but not connected.
    ASSERT_TRUE(WaitUntil([&] { return Node(1, wxT("SIM0001")) != nullptr; }, 5000));
    const DeviceRecordPtr added = mnt_.FindNetworkDeviceBySerial(wxT("SIM0001"));
    ASSERT_TRUE(added);
    EXPECT_EQ(wxString(added->netInfo.ipAddress), wxT("127.0.0.2"));
    EXPECT_EQ(added->netInfo.controlPort, port);
    EXPECT_EQ(wxString(added->netInfo.productName), wxT("ZEPH-HS100"));
    EXPECT_EQ(added->linkHandle, 0u);
    // The dialog connects only to ask the reader who it is. The connection must be closed again
    // after adding, which fits the empty link handle above.
    EXPECT_TRUE(WaitUntil([&] { return tcp_->TcpConnectionCount() == 0; }, 3000));
    EXPECT_TRUE(Node(1, wxT("SIM0001"))->text.Contains(wxT("_127.0.0.2\r\n")));

    // Nothing listens on this port.
    const int closedPort = testenv::FreeLoopbackPort();
    // A listener whose queue is full drops the connection request: the connection
    // times out.
    const int crowded = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in crowdedAddress{};
    crowdedAddress.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.3", &crowdedAddress.sin_addr);
    socklen_t size = sizeof crowdedAddress;
    // The port in the zeroed address is 0, so the system picks a free one; getsockname then writes
    // it into the same structure, for the filler's connect and the table of failures.
    ASSERT_EQ(::bind(crowded, reinterpret_cast<sockaddr*>(&crowdedAddress), sizeof crowdedAddress), 0);
    // On Linux a backlog of 0 still takes one finished connection. The filler uses up that place
    // and nobody accepts it, so both sockets must stay open until the loop over the failures is
    // done.
    ASSERT_EQ(::listen(crowded, 0), 0);
    ::getsockname(crowded, reinterpret_cast<sockaddr*>(&crowdedAddress), &size);
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&crowdedAddress), sizeof crowdedAddress), 0);
    // A reader that does not answer its identity query.
    sim::CommandTable mute;
    ASSERT_TRUE(mute.LoadDefault());
    sim::ScannerSim silent(std::move(mute));
    silent.SetTcpAddress("127.0.0.4");
    ASSERT_TRUE(silent.StartTcp(0, 0, &error)) << error;
    // Far more replies are dropped than one identity query can need, so repeated attempts go
    // unanswered too.
    silent.DropNextReplies(1000);

    struct Failure {
        const char* what;
        const wchar_t* address;
        int port;
        AddDeviceStep step;
        const wchar_t* message;
    } failures[] = {
        {"the same reader again", L"127.0.0.2", port, AddDeviceStep::AlreadyKnown, L"设备已经存在"},
        {"nothing listens", L"127.0.0.2", closedPort, AddDeviceStep::ConnectFailed,
         L"连接设备失败,请确定设备IP端口是否正确!"},
        {"the connection times out", L"127.0.0.3", ntohs(crowdedAddress.sin_port), AddDeviceStep::ConnectFailed,
         L"连接设备失败,请确定设备IP端口是否正确!"},
        {"no identity", L"127.0.0.4", silent.ControlPort(), AddDeviceStep::IdentityFailed, L"获取设备信息失败!"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        // Starts with a value that none of the failures expects, so a script that never ran cannot
        // pass for a correct step.
        AddDeviceStep step = AddDeviceStep::Added;
        bool stayedOpen = false;
        wxStopWatch watch;
        long told = 0;
        const int result = tryAdd(DottedVersionToInt(f.address), f.port, [&](CAddDeviceDlg& dlg) {
            told = watch.Time();
            step = dlg.LastStep();
            stayedOpen = dlg.IsModal() && dlg.EndResult() == 0;
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(step, f.step);
        EXPECT_EQ(Messages(), std::vector<wxString>{wxString(f.message)});
        std::printf("%s: told after %ld ms\n", f.what, told);
        // Nothing of a failed try is left in the manager.
        EXPECT_EQ(mnt_.NetworkDeviceCount(), 1u);
        // Comparing the pointers shows that the first reader's record is still the same object and
        // was not replaced by the second attempt to add it.
        EXPECT_EQ(mnt_.FindNetworkDeviceBySerial(wxT("SIM0001")), added);
    }
    ::close(filler);
    ::close(crowded);
    silent.Stop();
}

TEST_F(NetworkDialogs, RenamingReadersThatKeepTheirAlias) {
    // The three readers cover the three outcomes of a rename: REN1 confirms, REN2 refuses and REN3
    // does not answer.
    ASSERT_GE(segment_.AddDevice(Reader("REN1", "02:00:00:00:0D:01", "127.0.0.31", 1, "Gate 3")), 0);
    ASSERT_GE(segment_.AddDevice(Reader("REN2", "02:00:00:00:0D:02", "127.0.0.32", 0, "Old")), 0);
    sim::SimNetDevice silent = Reader("REN3", "02:00:00:00:0D:03", "127.0.0.33", 1, "Quiet");
    silent.silent = true;
    ASSERT_GE(segment_.AddDevice(silent), 0);
    OpenPage();
    for (const wchar_t* serial : {L"REN1", L"REN2", L"REN3"}) ASSERT_TRUE(WaitForNetworkDevice(serial));
    const wxString model = Node(1, wxT("REN1"))->record->catalogueModel->m_name;
    EXPECT_EQ(Node(1, wxT("REN1"))->text, model + wxT("_127.0.0.31\r\nGate 3"));
    const std::string answerPort = std::to_string(DiscoveryListeningPort());
    auto aliasRequests = [&] { return Requests(0x60); };

    // A new alias in Chinese: sent in the OEM code page, confirmed, shown and stored.
    WhenOpen<CRenameDlg>([&](CRenameDlg& dlg) {
        EXPECT_EQ(page_->m_intake.load(), 0);
        EXPECT_EQ(dlg.GetTitle(), wxString(L"别名"));
        EXPECT_EQ(dlg.AliasEdit()->GetValue(), wxT("Gate 3"));
        Screenshot(&dlg, wxT("rename_dialog.png"));
        dlg.AliasEdit()->SetValue(wxString(L"仓库一号"));
        dlg.OnOK();
    });
    ClickRename(Node(1, wxT("REN1")));
    ASSERT_EQ(aliasRequests().size(), 1u);
    EXPECT_EQ(aliasRequests()[0].kind, 0x10);
    // The four characters of the alias travel as eight bytes, two for each, and not as UTF-8,
    // while rename.ini below is read as UTF-8.
    EXPECT_EQ(aliasRequests()[0].payload, "Serial Number=REN1;MAC Address=02:00:00:00:0D:01;P Alias=\xb2\xd6\xbf\xe2"
                                          "\xd2\xbb\xba\xc5;Answer Port=" + answerPort + ";");
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"保存成功!")});
    EXPECT_EQ(Node(1, wxT("REN1"))->text, model + wxString(L"_127.0.0.31\r\n仓库一号"));
    EXPECT_EQ(wxString(mnt_.FindNetworkDeviceBySerial(wxT("REN1"))->netInfo.alias), wxString(L"仓库一号"));
    // The tree and the manager must share one record; with two copies a rename could show in one
    // and be missing in the other.
    EXPECT_EQ(Node(1, wxT("REN1"))->record, mnt_.FindNetworkDeviceBySerial(wxT("REN1")).get());
    EXPECT_EQ(ReadAliasFileWithPython(AliasFile()), "cnt=1\nkey0=REN1\nvalue0=仓库一号\n");
    // A rebuild keeps the caption, and so does the device's next announcement.
    SendPrivateMessage(page_, WM_HOME_REBUILD_NOW, 0, 0);
    // The rebuild message is sent and not posted, so the tree has been rebuilt by the time of this
    // check. The nodes are looked up afresh for the same reason.
    EXPECT_EQ(Node(1, wxT("REN1"))->text, model + wxString(L"_127.0.0.31\r\n仓库一号"));
    EXPECT_EQ(page_->Tree()->Content().Selected(), Node(1, wxT("REN1")));

    // A refusal and silence: told, the dialog stays, nothing changes.
    struct Refused {
        const char* serial;
        const wchar_t* caption;
        const wchar_t* message;
    } refused[] = {{"REN2", L"_127.0.0.32\r\nOld", L"保存失败!"}, {"REN3", L"_127.0.0.33\r\nQuiet", kNoAnswer}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.serial);
        ui_.messages.clear();
        const size_t before = aliasRequests().size();
        bool stayedOpen = false;
        WhenOpen<CRenameDlg>([&](CRenameDlg& dlg) {
            dlg.AliasEdit()->SetValue(wxT("New name"));
            dlg.OnOK();
            stayedOpen = dlg.IsModal() && dlg.EndResult() == 0;
            // The dialog stays open after a failed rename, so the script closes it to let the
            // click's flow finish.
            dlg.Close();
        });
        ClickRename(Node(1, wxString::FromUTF8(r.serial)));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(aliasRequests().size(), before + 1);
        EXPECT_EQ(Messages(), std::vector<wxString>{wxString(r.message)});
        EXPECT_EQ(Node(1, wxString::FromUTF8(r.serial))->text, model + wxString(r.caption));
        EXPECT_EQ(ReadAliasFileWithPython(AliasFile()), "cnt=1\nkey0=REN1\nvalue0=仓库一号\n");
    }

    // ';' and '=' are refused before anything is sent.
    ui_.messages.clear();
    // This count serves the next three steps: the forbidden characters add nothing, clearing the
    // alias adds one request and OK without a change adds a second.
    size_t before = aliasRequests().size();
    WhenOpen<CRenameDlg>([&](CRenameDlg& dlg) {
        for (const wchar_t* bad : {L"a;b", L"a=b"}) {
            dlg.AliasEdit()->SetValue(bad);
            dlg.OnOK();
        }
        EXPECT_TRUE(dlg.IsModal());
        dlg.Close();
    });
    ClickRename(Node(1, wxT("REN1")));
    EXPECT_EQ(aliasRequests().size(), before);
    EXPECT_EQ(Messages(), (std::vector<wxString>{wxString(L"不能包含字符 ;=!"), wxString(L"不能包含字符 ;=!")}));

    // Clearing the alias: sent empty, confirmed, the serial number is shown again.
    ui_.messages.clear();
    WhenOpen<CRenameDlg>([&](CRenameDlg& dlg) {
        EXPECT_EQ(dlg.AliasEdit()->GetValue(), wxString(L"仓库一号"));
        dlg.AliasEdit()->SetValue(wxString());
        dlg.OnOK();
    });
    ClickRename(Node(1, wxT("REN1")));
    ASSERT_EQ(aliasRequests().size(), before + 1);
    EXPECT_EQ(aliasRequests().back().payload,
              "Serial Number=REN1;MAC Address=02:00:00:00:0D:01;P Alias=;Answer Port=" + answerPort + ";");
    // With an empty alias the second line of the caption falls back to the serial number.
    EXPECT_EQ(Node(1, wxT("REN1"))->text, model + wxString(L"_127.0.0.31\r\n序列号:REN1"));
    // The entry is kept with an empty value instead of being removed, so the count stays 1.
    const std::string cleared = "cnt=1\nkey0=REN1\nvalue0=\n";
    EXPECT_EQ(ReadAliasFileWithPython(AliasFile()), cleared);
    CAliasMap reloaded;
    reloaded.Load(wxString::FromUTF8(AliasFile()));
    EXPECT_EQ(reloaded.Get(wxT("REN1")), wxString());

    // OK without a change still asks the device, but writes nothing.
    ui_.messages.clear();
    // The file is removed so that any write would create it again; its absence afterwards proves
    // that nothing was stored.
    std::remove(AliasFile().c_str());
    WhenOpen<CRenameDlg>([&](CRenameDlg& dlg) { dlg.OnOK(); });
    ClickRename(Node(1, wxT("REN1")));
    EXPECT_EQ(aliasRequests().size(), before + 2);
    EXPECT_EQ(aliasRequests().back().payload,
              "Serial Number=REN1;MAC Address=02:00:00:00:0D:01;P Alias=;Answer Port=" + answerPort + ";");
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"保存成功!")});
    EXPECT_FALSE(std::ifstream(AliasFile()).good());
    EXPECT_EQ(Node(1, wxT("REN1"))->text, model + wxString(L"_127.0.0.31\r\n序列号:REN1"));
    EXPECT_EQ(page_->m_intake.load(), 1);
}

TEST_F(NetworkDialogs, RenamingALocalDevice) {
    // Written before the page opens. OTHER is not among the simulated devices, so the refusal
    // below shows that stored aliases count even for devices that are not present.
    std::ofstream(AliasFile()) << "[cfg]\ncnt=1\nkey0=OTHER\nvalue0=Dock B\n";
    sim::CommandTable table;
    ASSERT_TRUE(table.LoadDefault());
    serial_ = std::make_unique<sim::ScannerSim>(std::move(table));
    std::string error;
    ASSERT_TRUE(serial_->StartSerial(243, ini_, &error)) << error;
    OpenPage();
    ASSERT_TRUE(WaitUntil([&] { return Node(0, wxT("SIM0001")) != nullptr; }, 10000));
    const wxString model = Node(0, wxT("SIM0001"))->record->catalogueModel->m_name;

    // An alias another device has is refused; the dialog stays for another try.
    WhenOpen<CRenameDlg>([&](CRenameDlg& dlg) {
        EXPECT_TRUE(dlg.AliasEdit()->GetValue().empty());
        dlg.AliasEdit()->SetValue(wxT("Dock B"));
        dlg.OnOK();
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(dlg.EndResult(), 0);
        // At most 18 characters are taken.
        dlg.AliasEdit()->ChangeValue(wxString());
        // The text has 26 characters and is added one by one; the field stops at the limit and
        // keeps "Bench 1 of the sec", which is what the second OK then stores.
        for (wxChar c : wxString(wxT("Bench 1 of the second hall"))) dlg.AliasEdit()->AppendText(wxString(c));
        EXPECT_EQ(dlg.AliasEdit()->GetValue().length(), size_t(kAliasMaxLength));
        dlg.OnOK();
    });
    ClickRename(Node(0, wxT("SIM0001")));
    EXPECT_EQ(Messages(), std::vector<wxString>{wxString(L"别名已经存在!")});
    const wxString taken = wxString(wxT("Bench 1 of the second hall")).Left(kAliasMaxLength);
    // A local device has no address in its caption: the model is followed directly by the line
    // with the alias.
    EXPECT_EQ(Node(0, wxT("SIM0001"))->text, model + wxT("\r\n") + taken);
    EXPECT_EQ(GetDeviceAlias(wxT("SIM0001")), taken);
    // The new alias is added after the existing entry, which keeps its number, and the count rises
    // to 2.
    EXPECT_EQ(ReadAliasFileWithPython(AliasFile()),
              "cnt=2\nkey0=OTHER\nkey1=SIM0001\nvalue0=Dock B\nvalue1=" + taken.ToStdString() + "\n");
    // Renaming a local device is a matter of the alias file alone; no request goes out on the
    // network.
    EXPECT_TRUE(Requests(0x60).empty());
    EXPECT_EQ(page_->m_intake.load(), 1);
}
