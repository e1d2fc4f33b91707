// The address fields of the networked readers' dialogs and of the settings pages,
// used as a user uses them: the network settings refuse an address no reader can
// use before anything reaches the reader (the discovery segment receives nothing,
// the dialog stays open), the add-device dialog does not try such an address, and
// a number typed into a part that shows 0 takes the 0's place in the network
// settings, the add-device dialog and an address row of the fixed reader's pages.
#include "ConfigWindowSteps.h"
#include "Journey.h"
#include "JourneySteps.h"

#include "devices/AddDeviceDlg.h"
#include "devices/HomePageDlg.h"
#include "devices/NetCfgDlg.h"
#include "devices/TreeCtrlEx.h"
#include "shell/widgets/IPAddressCtrlEx.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace journey {
namespace {

const wxString kFieldsReader = wxT("ZEPH-FR500_127.0.0.2");

// The texts the shipped tables give the two languages.
struct FieldsTexts {
    const char* ok;
    const char* cancel;
    const char* emptied;    // the IP address left incomplete
    const char* multicast;  // the IP address 239.1.2.3
    const char* mask;       // the mask 255.0.255.0
};

FieldsTexts TextsOf(const std::string& language) {
    if (language == "en")
        return {"OK", "Cancel", "The IP address is incomplete: fill in all four parts.",
                "The IP address 239.1.2.3 cannot be used for a device. 0.0.0.0, 255.255.255.255 and multicast "
                "addresses (those starting with 224 to 239) are not allowed.",
                "The subnet mask 255.0.255.0 cannot be used. Its 1 bits must be continuous from the left (such as "
                "255.255.255.0), and it cannot be 0.0.0.0 or 255.255.255.255."};
    return {"确定", "取消", "IP地址不完整, 请填写全部四个部分!",
            "IP地址 239.1.2.3 不能用作设备的地址: 0.0.0.0, 255.255.255.255 和组播地址(224至239开头)都不可用!",
            "子网掩码 255.0.255.0 不可用: 掩码的1须从左起连续(如 255.255.255.0), 且不能是 0.0.0.0 或 "
            "255.255.255.255!"};
}

// One part of an address field on the screen (user-interface thread).
Spot PartOf(CIPAddressCtrlEx* address, int part) {
    if (!address) return Spot();
    wxTextCtrl* field = address->Field(part);
    return FindWindowWhere([field](wxWindow* w) { return w == field; });
}

Spot NetCfgPart(int editId, int part) {
    CNetCfgDlg* dlg = ModalOf<CNetCfgDlg>();
    return PartOf(dlg ? dlg->AddressEdit(editId) : nullptr, part);
}

Spot AddDevicePart(int part) {
    CAddDeviceDlg* dlg = ModalOf<CAddDeviceDlg>();
    return PartOf(dlg ? dlg->AddressEdit() : nullptr, part);
}

wxString PartText(const std::function<Spot()>& where) {
    auto* field = dynamic_cast<wxTextCtrl*>(where().window);
    return field ? field->GetValue() : wxString(wxT("(no such part)"));
}

class NetworkFields : public ConfigWindowJourney {
protected:
    // Clicks into a part at its left end, where the caret lands before the text
    // the part shows.
    void ClickBeforeText(const std::function<Spot()>& where, const std::string& step) {
        // A row of a page just shown is placed by the toolkit only at its next layout.
        ASSERT_TRUE(WaitFor([&] { return where().window && LaidOut(where().window); },
                            step + ": the toolkit placing it where wx has"));
        const Spot part = OnUi<Spot>(where);
        ASSERT_TRUE(part.found) << step;
        // The click waits until the X server has the part's own input window there.
        const wxPoint at(part.rect.x + 2, part.rect.y + part.rect.height / 2);
        ClickAtPoint(at, step, 1, part.window);
    }
    // Types 127 into a part that shows 0, from before the 0, and sees the part show 127.
    void Type127BeforeTheZero(const std::function<Spot()>& where, const std::string& field) {
        ASSERT_EQ(Utf8(OnUi<wxString>([&] { return PartText(where); })), "0") << field;
        ClickBeforeText(where, field + ", before its 0");
        // The keys go where the click put the keyboard: into the part.
        ASSERT_TRUE(WaitFor([&] { return where().window && wxWindow::FindFocus() == where().window; },
                            field + " taking the keys"))
            << Utf8(OnUi<wxString>([] { return wxWindow::FindFocus() ? NameOf(wxWindow::FindFocus()) : wxString(); }));
        Type("127");
        EXPECT_TRUE(WaitFor([&] { return PartText(where) == wxT("127"); }, field + " showing 127"))
            << Utf8(OnUi<wxString>([&] { return PartText(where); }));
    }
    void OpenNetworkSettings() {
        ChooseDevice(kFieldsReader);
        ClickPlaced(CHomePageDlg::IDC_NETWORK);
        ASSERT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() != nullptr; }, "the network settings dialog"));
    }
    // Types a whole address into a field of the network settings, from its first part.
    void TypeNetCfgAddress(int editId, const std::string& address) {
        ClickAt(OnUi<Spot>([editId] { return NetCfgPart(editId, 0); }), "the first part of field " + std::to_string(editId));
        Key("a", "Control_L");
        Type(address);
    }
    // The settings messages the discovery segment received since `from`.
    std::vector<std::string> SettingsSent(size_t from) {
        std::vector<std::string> out;
        const std::vector<sim::SimDatagram> all = Segment()->Received();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].type == 0x10) out.push_back(all[i].payload);
        return out;
    }
    // The toolkit's message box in front says `text`; it is closed as a user does.
    void ExpectMessageBox(const std::string& text, const std::string& shot) {
        EXPECT_TRUE(WaitFor([&] { return Utf8(FrontNativeDialog().text) == text; }, "the message " + text, 30000))
            << Utf8(OnUi<wxString>([] { return FrontNativeDialog().text; }));
        Shot(shot);
        CloseFront();
    }
};

class NetworkFieldsRefusal : public NetworkFields, public ::testing::WithParamInterface<const char*> {};

// With the IP address emptied, OK sends nothing and says why; so does an address
// no reader can have and a mask whose ones are not contiguous. The dialog stays
// open each time, and Cancel then leaves it.
TEST_P(NetworkFieldsRefusal, AddressesNoReaderCanUseAreRefusedWithNothingSent) {
    const FieldsTexts texts = TextsOf(GetParam());
    Start({.language = GetParam(), .networkReader = true});
    OpenNetworkSettings();
    if (HasFatalFailure()) return;
    const size_t before = Segment()->Received().size();
    for (int part = 0; part < 4; ++part) {
        ClickAt(OnUi<Spot>([part] { return NetCfgPart(CNetCfgDlg::IDC_IP, part); }),
                "part " + std::to_string(part) + " of the IP address");
        Key("a", "Control_L");
        Key("BackSpace");
    }
    ASSERT_TRUE(WaitFor(
        [] {
            CNetCfgDlg* dlg = ModalOf<CNetCfgDlg>();
            return dlg && dlg->AddressEdit(CNetCfgDlg::IDC_IP)->GetFields() == std::array<wxString, 4>{};
        },
        "the IP address emptied"));
    Shot("address-emptied");
    Click(wxString::FromUTF8(texts.ok));
    ExpectMessageBox(texts.emptied, "emptied-refused");
    EXPECT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() != nullptr; }, "the dialog still open"));

    TypeNetCfgAddress(CNetCfgDlg::IDC_IP, "239.1.2.3");
    Click(wxString::FromUTF8(texts.ok));
    ExpectMessageBox(texts.multicast, "multicast-refused");

    TypeNetCfgAddress(CNetCfgDlg::IDC_IP, "127.0.0.9");
    TypeNetCfgAddress(CNetCfgDlg::IDC_MASK, "255.0.255.0");
    Click(wxString::FromUTF8(texts.ok));
    ExpectMessageBox(texts.mask, "mask-refused");

    EXPECT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() != nullptr; }, "the dialog still open"));
    EXPECT_EQ(SettingsSent(before), std::vector<std::string>{}) << "nothing reaches the reader";
    Click(wxString::FromUTF8(texts.cancel));
    EXPECT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() == nullptr; }, "the dialog closed by Cancel"));
    EXPECT_EQ(SettingsSent(before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Languages, NetworkFieldsRefusal, ::testing::Values("cn", "en"));

// In both dialogs of the networked readers a number typed into a part that shows 0
// replaces the 0, though the click put the caret before it. The add-device dialog
// does not try 0.0.0.0, the address it opens with.
TEST_F(NetworkFields, NumbersTypedIntoAPartShowingZeroReplaceItInBothDialogs) {
    Start({.networkReader = true});
    OpenNetworkSettings();
    if (HasFatalFailure()) return;
    const size_t before = Segment()->Received().size();
    Type127BeforeTheZero([] { return NetCfgPart(CNetCfgDlg::IDC_IP, 1); }, "the IP address's second part");
    Type127BeforeTheZero([] { return NetCfgPart(CNetCfgDlg::IDC_GATEWAY, 2); }, "the gateway's third part");
    EXPECT_EQ(Utf8(OnUi<wxString>([] { return ModalOf<CNetCfgDlg>()->AddressEdit(CNetCfgDlg::IDC_IP)->GetAddressText(); })),
              "127.127.0.2");
    Shot("network-settings-typed");
    Click(wxString(L"取消"));
    ASSERT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() == nullptr; }, "the network settings closed"));
    EXPECT_EQ(SettingsSent(before), std::vector<std::string>{});

    // The add icon of the networked devices' category, once the list has settled.
    Spot add;
    ASSERT_TRUE(WaitFor(
        [&] {
            CHomePageDlg* home = HomePage();
            if (!home || home->RefreshRunning() || home->RebuildPending()) return false;
            const auto& online = home->Tree()->Content().Online();
            if (online.empty() || online[0]->children.size() < 2) return false;
            const wxRect icon = online[0]->children[1]->locateRect;
            if (icon.IsEmpty()) return false;
            CTreeCtrlEx* tree = home->Tree();
            add = Spot();
            add.found = true;
            add.window = tree;
            add.rect = wxRect(tree->ClientToScreen(icon.GetTopLeft()), icon.GetSize());
            return true;
        },
        "the networked devices' add icon, between refreshes of the list"));
    ClickAt(add, "add a device");
    ASSERT_TRUE(WaitFor([] { return ModalOf<CAddDeviceDlg>() != nullptr; }, "the add-device dialog"));
    Click(wxString(L"添加"));
    ExpectMessageBox("IP地址 0.0.0.0 不能用作设备的地址: 0.0.0.0, 255.255.255.255 和组播地址(224至239开头)都不可用!",
                     "add-device-refused");
    ASSERT_TRUE(WaitFor([] { return ModalOf<CAddDeviceDlg>() != nullptr; }, "the add-device dialog still open"));
    Type127BeforeTheZero([] { return AddDevicePart(0); }, "the device address's first part");
    Shot("add-device-typed");
    Click(wxString(L"取消"));
    EXPECT_TRUE(WaitFor([] { return ModalOf<CAddDeviceDlg>() == nullptr; }, "the add-device dialog closed"));
}

// The fixed reader's address rows: 127 typed into the mask's last part, which
// shows 0, is the mask the row takes when it is left.
TEST_F(NetworkFields, NumbersTypedIntoAPartShowingZeroReplaceItInAnAddressRow) {
    Start({.fixedReader = true});
    OpenOnline(wxT("ZEPH-VZ470"));
    if (HasFatalFailure()) return;
    ShowPage(wxT("网络"), wxT("Network"));
    if (HasFatalFailure()) return;
    ASSERT_EQ(Utf8(CurrentValue(wxT("NETMSK"))), "255.255.255.0");
    auto lastPart = [] {
        CCmdNameXmlInfo* item = Setting(wxT("NETMSK"));
        auto* control = item ? dynamic_cast<CControlBase*>(item->m_control) : nullptr;
        return PartOf(control ? dynamic_cast<CIPAddressCtrlEx*>(control->GetValueWindow()) : nullptr, 3);
    };
    Type127BeforeTheZero(lastPart, "the mask's last part");
    Key("Tab");
    EXPECT_TRUE(WaitFor([] { return Setting(wxT("NETMSK"))->m_currentValue == wxT("255.255.255.127"); },
                        "the mask taken as 255.255.255.127"))
        << Utf8(CurrentValue(wxT("NETMSK")));
    Shot("mask-row-typed");
    LeaveDroppingChanges();
}

}  // namespace
}  // namespace journey
