// The networked reader as a user meets it beside the simulated segment and its
// TCP side: a reader without a gateway (0.0.0.0, as on a direct cable) takes a new
// address through the network settings, while a gateway no reader can use is still
// refused; and after a short outage of the reader the monitoring page polls its
// counts and pictures again and the configuration window goes on showing its reads.
#include "ConfigWindowSteps.h"
#include "ImageJourney.h"
#include "Journey.h"
#include "JourneySteps.h"

#include "batch/ui/DeviceStatisticsDlg.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "devices/DeviceStatistics.h"
#include "devices/HomePageDlg.h"
#include "devices/NetCfgDlg.h"
#include "devices/TreeCtrlEx.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "shell/widgets/IPAddressCtrlEx.h"

#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace journey {
namespace network_reader_journey {

const wxString kReader = wxT("ZEPH-FR500_127.0.0.2");

// Whether the home page lists a device whose first line reads `first` (user-interface thread).
bool Listed(const wxString& first) {
    CHomePageDlg* home = HomePage();
    if (!home) return false;
    std::function<bool(const TreeNodeList&)> walk = [&](const TreeNodeList& list) {
        for (const auto& node : list) {
            if (node->text.BeforeFirst('\n').BeforeFirst('\r') == first) return true;
            if (walk(node->children)) return true;
        }
        return false;
    };
    return walk(home->Tree()->Content().Online());
}

// One part of an address field of the network settings on the screen (user-interface thread).
Spot SettingsPart(int editId, int part) {
    CNetCfgDlg* dlg = ModalOf<CNetCfgDlg>();
    wxTextCtrl* field = dlg ? dlg->AddressEdit(editId)->Field(part) : nullptr;
    return field ? FindWindowWhere([field](wxWindow* w) { return w == field; }) : Spot();
}

wxString SettingsAddress(int editId) {
    return OnUi<wxString>([editId] {
        CNetCfgDlg* dlg = ModalOf<CNetCfgDlg>();
        return dlg ? dlg->AddressEdit(editId)->GetAddressText() : wxString(wxT("(no dialog)"));
    });
}

struct SettingsTexts {
    const char* ok;
    const char* multicastGateway;  // the gateway 230.1.1.1 refused
};

SettingsTexts SettingsTextsOf(const std::string& language) {
    if (language == "en")
        return {"OK",
                "The gateway 230.1.1.1 cannot be used. 255.255.255.255 and multicast addresses (those starting with "
                "224 to 239) are not allowed. Enter 0.0.0.0 for no gateway."};
    return {"确定", "网关 230.1.1.1 不可用: 255.255.255.255 和组播地址(224至239开头)都不能用作网关; 没有网关时请填 0.0.0.0!"};
}

class NoGatewayReader : public ConfigWindowJourney, public ::testing::WithParamInterface<const char*> {
protected:
    // Types a whole address into a field of the network settings, from its first part.
    void TypeSettingsAddress(int editId, const std::string& address) {
        ClickAt(OnUi<Spot>([editId] { return SettingsPart(editId, 0); }),
                "the first part of field " + std::to_string(editId));
        Key("a", "Control_L");
        Type(address);
        EXPECT_TRUE(WaitFor([&] { return SettingsAddress(editId) == wxString::FromUTF8(address); },
                            "field " + std::to_string(editId) + " showing " + address));
    }
    // The network settings messages the segment received since `from`.
    std::vector<std::string> SettingsSent(size_t from) {
        std::vector<std::string> out;
        const std::vector<sim::SimDatagram> all = Segment()->Received();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].kind == 0x10 && all[i].type == 0x10) out.push_back(all[i].payload);
        return out;
    }
};

// The reader announces the gateway 0.0.0.0; with DHCP off it is given a new address
// and keeps its gateway: the settings reach it, it moves there and the home page
// lists it at its new address. A multicast gateway typed on the way is refused
// first, with nothing sent.
TEST_P(NoGatewayReader, TakesANewAddressThroughTheNetworkSettings) {
    const SettingsTexts texts = SettingsTextsOf(GetParam());
    // The dialog waits far longer for the reader than this test waits for the
    // dialog: it can only close on the reader's own answer.
    ::setenv("VENDRIX_TEST_SETTING_WAIT_MS", "120000", 1);
    Start({.language = GetParam(), .networkReader = true});
    if (HasFatalFailure()) return;
    Segment()->ChangeDevice(0, [](sim::SimNetDevice& d) {
        for (auto& [key, value] : d.fields)
            if (key == "Gateway Address") value = "0.0.0.0";
        d.settingResult = 1;
        d.takesNewAddressFirst = true;
    });
    // The list taken again, as the reader now announces itself.
    RefreshHomeList();
    if (HasFatalFailure()) return;
    ChooseDevice(kReader);
    ClickPlaced(CHomePageDlg::IDC_NETWORK);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() != nullptr; }, "the network settings dialog"));
    EXPECT_EQ(Utf8(SettingsAddress(CNetCfgDlg::IDC_GATEWAY)), "0.0.0.0") << "the gateway the reader announced";
    EXPECT_FALSE(OnUi<bool>([] { return ModalOf<CNetCfgDlg>()->DhcpBox()->GetValue(); })) << "DHCP off";
    const size_t before = Segment()->Received().size();

    TypeSettingsAddress(CNetCfgDlg::IDC_IP, "127.0.0.7");
    TypeSettingsAddress(CNetCfgDlg::IDC_GATEWAY, "230.1.1.1");
    Click(wxString::FromUTF8(texts.ok));
    EXPECT_TRUE(WaitFor([&] { return Utf8(FrontNativeDialog().text) == texts.multicastGateway; },
                        "the multicast gateway refused", 30000))
        << Utf8(OnUi<wxString>([] { return FrontNativeDialog().text; }));
    Shot("multicast-gateway-refused");
    CloseFront();
    ASSERT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() != nullptr; }, "the dialog still open"));
    EXPECT_EQ(SettingsSent(before), std::vector<std::string>{}) << "nothing reaches the reader";

    TypeSettingsAddress(CNetCfgDlg::IDC_GATEWAY, "0.0.0.0");
    Shot("new-address-no-gateway");
    Click(wxString::FromUTF8(texts.ok));
    EXPECT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() == nullptr; }, "the dialog closed", 30000));
    EXPECT_EQ(Utf8(OnUi<wxString>([] { return FrontNativeDialog().text; })), "") << "no message";
    const std::vector<std::string> sent = SettingsSent(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("Serial Number=NET0001;MAC Address=02:00:00:00:00:01;Device Use DHCP=0;"
                            "Device IP Address=127.0.0.7;Device SubNetmask=255.0.0.0;Device Gateway Address=0.0.0.0;"
                            "Answer Port=",
                            0),
              0u)
        << sent[0];
    EXPECT_TRUE(WaitFor([] { return Listed(wxT("ZEPH-FR500_127.0.0.7")); }, "the reader listed at its new address",
                        30000));
    Shot("reader-moved");
}

INSTANTIATE_TEST_SUITE_P(Languages, NoGatewayReader, ::testing::Values("cn", "en"));

// The reader reads by itself, so its results arrive between every exchange, and
// its TCP side dies and comes back on the same port a second later.
class ReaderOutage : public MonitoringSteps<ImageJourney>, public ::testing::WithParamInterface<const char*> {
protected:
    void SetCounts(const std::string& value) {
        sim::SimCommand counts;
        counts.name = "DBGCNT";
        counts.current = value;
        counts.mode = sim::SimCommand::ReadOnly;
        NetworkReader()->Engine().SetCommand(counts);
    }
    static CDeviceStatistics* StatisticsPanel() {
        auto* window = dynamic_cast<CDeviceStatisticsDlg*>(
            FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceStatisticsDlg*>(w) != nullptr; }).window);
        return window ? window->StatisticsPanel() : nullptr;
    }
    wxString ShownCounts() {
        return OnUi<wxString>([] { return StatisticsPanel() ? StatisticsPanel()->Counts().Line() : wxString(); });
    }
    // Drops the reader's TCP side for a second; the frames it receives from the
    // index returned on are the ones sent to it after the outage.
    size_t Outage() {
        NetworkReader()->DropTcpFor(1000);
        const size_t from = Frames(NetworkReader()).size();
        EXPECT_TRUE(WaitFor([this] { return NetworkReader()->TcpOutageOver(); }, "the reader back on its port"));
        return from;
    }
};

TEST_P(ReaderOutage, MonitoringPageCountsMoveAgainAfterIt) {
    Start({.language = GetParam(), .networkReader = true});
    if (HasFatalFailure()) return;
    SetCounts("7M9N0D140T");
    NetworkReader()->StartPushingResults({sim::SimBarcode{}}, 200);
    OpenMonitoring(wxT("NET0001"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([this] { return ShownCounts() == wxT("9,7,77.78,20.00"); }, "the reader's counts", 30000))
        << Utf8(ShownCounts());
    Shot("counts-before");
    const wxRect panel = OnUi<wxRect>([] { return StatisticsPanel()->GetScreenRect(); });
    const wxImage drawnBefore = ScreenPart(panel);

    const size_t from = Outage();
    SetCounts("8M10N0D150T");
    EXPECT_TRUE(WaitFor(
        [&] { return Received(NetworkReader(), "#DBGCNT", from) && Received(NetworkReader(), "IMGGET", from); },
        "the counts and a picture asked of the reader again", 30000));
    EXPECT_TRUE(WaitFor([this] { return ShownCounts() == wxT("10,8,80.00,18.75"); }, "the new counts shown", 30000))
        << Utf8(ShownCounts());
    Shot("counts-after");
    const wxImage drawnAfter = ScreenPart(panel);
    ASSERT_TRUE(drawnBefore.IsOk() && drawnAfter.IsOk());
    EXPECT_NE(0, std::memcmp(drawnBefore.GetData(), drawnAfter.GetData(), size_t(panel.width) * panel.height * 3))
        << "the panel drawn anew with the new counts";
    ClickId(kHomeButton);
    EXPECT_TRUE(WaitFor([] { return StatisticsPanel() == nullptr; }, "the home page"));
}

// The same outage while the configuration window shows the reader's live picture
// and its reads: afterwards the window asks for pictures again and lists new reads.
TEST_P(ReaderOutage, ConfigurationWindowGoesOnShowingReadsAfterIt) {
    Start({.language = GetParam(), .networkReader = true});
    if (HasFatalFailure()) return;
    // A link that carries the reader's pictures.
    NetworkReader()->Engine().SetCommand({"INTERF", "1", "0", "0|1|2|3", sim::SimCommand::Ok});
    NetworkReader()->StartPushingResults({sim::SimBarcode{}}, 200);
    OpenConfigurationWindow(kReader, true);
    if (HasFatalFailure()) return;
    ClickId(CDeviceCfgQuickDlg::ID_PREVIEW);
    auto reads = [] {
        CImageOptDlg* panel = WindowImagePanel();
        return panel ? panel->ResultPanel()->ResultList()->GetItemCount() : 0;
    };
    ASSERT_TRUE(WaitFor([&] { return reads() > 0 && Received(NetworkReader(), "IMGGET"); },
                        "the live picture and the reader's reads", 30000));
    const size_t from = Outage();
    const int readsBefore = OnUi<int>(reads);
    EXPECT_TRUE(WaitFor([&] { return Received(NetworkReader(), "IMGGET", from); }, "a picture asked again", 30000));
    EXPECT_TRUE(WaitFor([&] { return reads() > readsBefore; }, "new reads listed", 30000));
    Shot("reads-after");
    ClickId(CDeviceCfgQuickDlg::ID_PREVIEW);
    ClickId(kHomeButton);
    EXPECT_TRUE(WaitFor([] { return ConfigurationWindow() == nullptr; }, "the home page", 30000));
}

INSTANTIATE_TEST_SUITE_P(Languages, ReaderOutage, ::testing::Values("cn", "en"));

}  // namespace network_reader_journey
}  // namespace journey
