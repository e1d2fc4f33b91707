// The home page's actions on the chosen device: the locate icons that make a
// device show itself, aliases given by the rename icon and the context menu, the
// network settings of a networked reader, the group editor that saves a new group
// to the readers, and the firmware upgrade dialog.
#include "ConfigWindowSteps.h"
#include "Journey.h"
#include "JourneySteps.h"

#include "batch/ui/DeviceUpgradeDlg.h"
#include "common/TestEnvironment.h"
#include "devices/GroupCtrl.h"
#include "devices/GroupDialogs.h"
#include "devices/HomeGroupDlg.h"
#include "devices/HomePageDlg.h"
#include "devices/NetCfgDlg.h"
#include "devices/RenameDlg.h"
#include "devices/TreeCtrlEx.h"
#include "shell/Globals.h"
#include "shell/widgets/IPAddressCtrlEx.h"

#include <wx/listctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

namespace journey {
namespace {

const wxString kNetworkReader = wxT("ZEPH-FR500_127.0.0.2");
constexpr const char* kReaderMac = "02:00:00:00:00:01";

// The device tree's node whose first line reads `first` (user-interface thread).
CTreeCtrlNodeInfo* DeviceNode(const wxString& first) {
    CHomePageDlg* home = HomePage();
    if (!home) return nullptr;
    std::function<CTreeCtrlNodeInfo*(const TreeNodeList&)> walk = [&](const TreeNodeList& list) -> CTreeCtrlNodeInfo* {
        for (const auto& node : list) {
            if (node->text.BeforeFirst('\r') == first || node->text.BeforeFirst('\n') == first) return node.get();
            if (CTreeCtrlNodeInfo* found = walk(node->children)) return found;
        }
        return nullptr;
    };
    return walk(home->Tree()->Content().Online());
}

// The second line of a device's caption (its alias, or its serial number).
wxString SecondLine(const wxString& first) {
    CTreeCtrlNodeInfo* node = DeviceNode(first);
    return node ? node->text.AfterFirst('\n') : wxString(wxT("(no such device)"));
}

// Where the tree shows an icon of a device's row, as drawn last.
Spot IconOf(const wxString& first, wxRect CTreeCtrlNodeInfo::*icon) {
    CTreeCtrlNodeInfo* node = DeviceNode(first);
    if (!node || (node->*icon).IsEmpty()) return Spot();
    CTreeCtrlEx* tree = HomePage()->Tree();
    Spot spot;
    spot.found = true;
    spot.window = tree;
    spot.rect = wxRect(tree->ClientToScreen((node->*icon).GetTopLeft()), (node->*icon).GetSize());
    spot.text = first;
    spot.kind = wxT("device tree icon");
    return spot;
}

class HomeActions : public ConfigWindowJourney {
protected:
    // Clicks an icon of a device's row once the tree has drawn it there: the tree
    // places a row's icons when it paints the row, which comes after its choice.
    void ClickIcon(const wxString& first, wxRect CTreeCtrlNodeInfo::*icon, const std::string& step) {
        ASSERT_TRUE(WaitFor([&] { return IconOf(first, icon).found; }, step + ": its icon drawn"));
        ClickAt(OnUi<Spot>([&] { return IconOf(first, icon); }), step);
    }
    // The datagrams of a kind and type that the segment received since `from`.
    std::vector<std::string> Datagrams(uint8_t type, size_t from = 0) {
        std::vector<std::string> out;
        const std::vector<sim::SimDatagram> all = Segment()->Received();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].kind == 0x10 && all[i].type == type) out.push_back(all[i].payload);
        return out;
    }
    size_t DatagramCount() { return Segment()->Received().size(); }
    // The toolkit's message box in front says `text`; it is closed as a user does.
    void ExpectMessage(const std::string& text) {
        EXPECT_TRUE(WaitFor([&] { return Utf8(FrontNativeDialog().text) == text; }, "the message " + text, 30000));
        CloseFront();
    }
    // The networked reader answers its settings and commands with "accepted".
    void ReaderAccepts() {
        Segment()->ChangeDevice(0, [](sim::SimNetDevice& d) { d.settingResult = 1; });
    }
    // The network settings of the networked reader, chosen on the home page; the
    // dialog starts with the reader's address.
    void OpenNetworkSettings() {
        ChooseDevice(kNetworkReader);
        ClickPlaced(CHomePageDlg::IDC_NETWORK);
        ASSERT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() != nullptr; }, "the network settings dialog"));
        EXPECT_EQ(
            OnUi<wxString>([] { return ModalOf<CNetCfgDlg>()->AddressEdit(CNetCfgDlg::IDC_IP)->GetAddressText(); }),
            wxT("127.0.0.2"));
    }
    // Types a whole address into the dialog's address field, from its first part.
    void TypeAddress(const std::string& address) {
        ClickAt(OnUi<Spot>([] {
                    wxTextCtrl* first = ModalOf<CNetCfgDlg>()->AddressEdit(CNetCfgDlg::IDC_IP)->Field(0);
                    return FindWindowWhere([first](wxWindow* w) { return w == first; });
                }),
                "the address's first part");
        Key("a", "Control_L");
        Type(address);
    }
};

// Whether a picture of the screen shows `icon` at any place: every pixel the icon
// paints fully opaque is there as it is in the file.
bool ShowsPicture(const wxImage& screen, const wxImage& icon) {
    if (!screen.IsOk() || !icon.IsOk() || icon.GetWidth() > screen.GetWidth() || icon.GetHeight() > screen.GetHeight())
        return false;
    std::vector<wxPoint> opaque;
    for (int y = 0; y < icon.GetHeight(); ++y)
        for (int x = 0; x < icon.GetWidth(); ++x)
            if (!icon.HasAlpha() || icon.GetAlpha(x, y) == 255) opaque.emplace_back(x, y);
    if (opaque.empty()) return false;
    for (int top = 0; top + icon.GetHeight() <= screen.GetHeight(); ++top)
        for (int left = 0; left + icon.GetWidth() <= screen.GetWidth(); ++left) {
            bool all = true;
            for (const wxPoint& p : opaque) {
                const int sx = left + p.x, sy = top + p.y;
                if (screen.GetRed(sx, sy) != icon.GetRed(p.x, p.y) || screen.GetGreen(sx, sy) != icon.GetGreen(p.x, p.y) ||
                    screen.GetBlue(sx, sy) != icon.GetBlue(p.x, p.y)) {
                    all = false;
                    break;
                }
            }
            if (all) return true;
        }
    return false;
}

// The relative luminance of a colour (sRGB), and the contrast of two: 1 for the
// same colour, 21 for black on white; text is read easily from 4.5 on.
double LuminanceOf(unsigned char r, unsigned char g, unsigned char b) {
    auto channel = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}
double ContrastOf(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// What a drawn text button shows: the colour most of its inside has (its face), the
// pixels that stand apart from that face (its text), and how far the brightest of
// those stands from the face.
struct DrawnButton {
    wxColour face;
    int textPixels = 0;
    double textContrast = 1;
};
DrawnButton ReadDrawnButton(const wxImage& shot) {
    DrawnButton drawn;
    std::map<unsigned long, int> counts;
    const int inset = 3;  // past the frame and the rounded corners
    for (int y = inset; y < shot.GetHeight() - inset; ++y)
        for (int x = inset; x < shot.GetWidth() - inset; ++x)
            ++counts[(unsigned long)shot.GetRed(x, y) << 16 | (unsigned long)shot.GetGreen(x, y) << 8 | shot.GetBlue(x, y)];
    if (counts.empty()) return drawn;
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    drawn.face = wxColour((most->first >> 16) & 0xFF, (most->first >> 8) & 0xFF, most->first & 0xFF);
    const double face = LuminanceOf(drawn.face.Red(), drawn.face.Green(), drawn.face.Blue());
    for (int y = inset; y < shot.GetHeight() - inset; ++y)
        for (int x = inset; x < shot.GetWidth() - inset; ++x) {
            const double c = ContrastOf(face, LuminanceOf(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)));
            if (c >= 3) ++drawn.textPixels;
            drawn.textContrast = std::max(drawn.textContrast, c);
        }
    return drawn;
}

// The chosen scanner's actions 快速配置, 参数配置 and 固件升级 each show their icon
// beside the caption.
TEST_F(HomeActions, ActionButtonsShowTheirIcons) {
    Start({.serialScanner = true});
    ChooseDevice(wxT("ZEPH-HS100"));
    const struct {
        int id;
        const char* icon;
    } actions[] = {{CHomePageDlg::IDC_QUICK, "adv"}, {CHomePageDlg::IDC_PARAMETERS, "cfg"}, {CHomePageDlg::IDC_UPGRADE, "upgrade"}};
    std::vector<wxRect> shown;
    for (const auto& action : actions) {
        wxRect at;
        ASSERT_TRUE(WaitFor(
            [&] {
                const Spot spot = FindControlById(action.id);
                if (!spot.found || !Placed(spot.window)) return false;
                at = spot.rect;
                return true;
            },
            "the action button " + std::string(action.icon)));
        shown.push_back(at);
    }
    Shot("actions");
    const wxImage screen = Screen();
    for (size_t i = 0; i < shown.size(); ++i) {
        const std::string name = actions[i].icon;
        // The pointer rests on the device's node: the buttons show their normal (dark) icon.
        const wxImage icon(ProgramFolder() + wxT("Images/") + wxString(name + "0.png"));
        ASSERT_TRUE(icon.IsOk()) << name;
        EXPECT_TRUE(ShowsPicture(screen.GetSubImage(shown[i]), icon)) << "the icon " << name << " on its button";
    }
}

TEST_F(HomeActions, LocateIconsMakeTheChosenDeviceShowItself) {
    Start({.networkReader = true, .fixedReader = true});
    // The reader announces that it can blink; the list taken again shows its icon.
    Segment()->ChangeDevice(0, [](sim::SimNetDevice& d) { d.fields.emplace_back("Supp Blink Notify", "1"); });
    RefreshHomeList();
    ChooseDevice(kNetworkReader);
    const size_t before = DatagramCount();
    ClickIcon(kNetworkReader, &CTreeCtrlNodeInfo::locateRect, "locate the reader");
    ASSERT_TRUE(WaitFor([&] { return !Datagrams(0x50, before).empty(); }, "the locate message at the reader", 10000));
    const std::string message = Datagrams(0x50, before).front();
    EXPECT_EQ(message.rfind(std::string("Serial Number=NET0001;MAC Address=") + kReaderMac + ";Blink Status=1;Answer Port=", 0),
              0u)
        << message;
    // Locating does not take the reader's information off the page.
    EXPECT_TRUE(OnUi<bool>([] { return FindControlById(CHomePageDlg::IDC_NETWORK).found; }));

    // An attached fixed reader shows itself through its own connection.
    const wxString fixed = OnUi<wxString>([] {
        for (const ShownItem& item : ItemsOf(HomePage()->Tree()))
            if (item.kind == wxT("device tree node") && item.text.StartsWith(wxT("ZEPH-VZ")) &&
                item.text.Contains(wxT("\n")))  // a device, not the offline model
                return item.text.BeforeFirst('\r').BeforeFirst('\n');
        return wxString();
    });
    ASSERT_FALSE(fixed.empty()) << "the fixed reader in the list";
    ChooseDevice(fixed);
    const size_t frames = Frames(FixedReader()).size();
    ClickIcon(fixed, &CTreeCtrlNodeInfo::locateRect, "locate the fixed reader");
    EXPECT_TRUE(WaitFor([&] { return Received(FixedReader(), "ILLSCN*", frames); }, "the reader asked for its light",
                        10000));
    EXPECT_TRUE(WaitFor([&] { return Received(FixedReader(), "#ILLSCN", frames); }, "the reader's light switched",
                        10000));
    Shot("located");
}

TEST_F(HomeActions, RenameIconGivesTheScannerAnAliasTheTreeShows) {
    Start({.serialScanner = true});
    ChooseDevice(wxT("ZEPH-HS100"));
    EXPECT_EQ(OnUi<wxString>([] { return SecondLine(wxT("ZEPH-HS100")); }), wxString(L"序列号:SIM0001"));
    ClickIcon(wxT("ZEPH-HS100"), &CTreeCtrlNodeInfo::renameRect, "the rename icon");
    ASSERT_TRUE(WaitFor([] { return ModalOf<CRenameDlg>() != nullptr; }, "the alias dialog"));
    // A character that would break the device's key=value messages is refused.
    TypeInto(CRenameDlg::IDC_ALIAS, "Line=4");
    Click(wxString(L"确定"));
    ExpectMessage("不能包含字符 ;=!");
    ASSERT_TRUE(WaitFor([] { return ModalOf<CRenameDlg>() != nullptr; }, "the alias dialog still open"));
    TypeInto(CRenameDlg::IDC_ALIAS, "Line-4");
    Shot("alias-typed");
    Click(wxString(L"确定"));
    ASSERT_TRUE(WaitFor([] { return ModalOf<CRenameDlg>() == nullptr; }, "the alias dialog closed"));
    EXPECT_TRUE(WaitFor([] { return SecondLine(wxT("ZEPH-HS100")) == wxT("Line-4"); }, "the alias in the tree"));
    // The alias is kept for the next start.
    std::ifstream ini(testenv::SettingsDir() + "/rename.ini");
    const std::string kept((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("Line-4"), std::string::npos) << "rename.ini holds the alias: " << kept;
    Shot("alias-shown");
}

TEST_F(HomeActions, AliasOfAReaderThatKeepsItsOwnGoesToTheReader) {
    Start({.networkReader = true});
    // The reader keeps an alias of its own and announces it.
    Segment()->ChangeDevice(0, [](sim::SimNetDevice& d) { d.fields.emplace_back("P Alias", "Dock-1"); });
    ReaderAccepts();
    RefreshHomeList();
    ASSERT_TRUE(WaitFor([] { return SecondLine(kNetworkReader) == wxT("Dock-1"); }, "the reader's own alias shown"));
    ChooseDevice(kNetworkReader);
    // The context menu's 别名.
    ASSERT_TRUE(ClickHomeTreeItem(kNetworkReader, wxT("device tree node"), 3));
    ClickItem(wxString(L"别名"), 10000, wxT("menu item"));
    ASSERT_TRUE(WaitFor([] { return ModalOf<CRenameDlg>() != nullptr; }, "the alias dialog"));
    EXPECT_EQ(OnUi<wxString>([] {
                  const Spot edit = FindControlById(CRenameDlg::IDC_ALIAS);
                  return edit.found ? static_cast<wxTextCtrl*>(edit.window)->GetValue() : wxString();
              }),
              wxT("Dock-1"))
        << "the dialog starts with the reader's alias";
    const size_t before = DatagramCount();
    TypeInto(CRenameDlg::IDC_ALIAS, "Dock-2");
    Click(wxString(L"确定"));
    ExpectMessage("保存成功!");
    const std::vector<std::string> sent = Datagrams(0x60, before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind(std::string("Serial Number=NET0001;MAC Address=") + kReaderMac + ";P Alias=Dock-2;Answer Port=", 0),
              0u)
        << sent[0];
    EXPECT_TRUE(WaitFor([] { return ModalOf<CRenameDlg>() == nullptr && SecondLine(kNetworkReader) == wxT("Dock-2"); },
                        "the new alias in the tree"));
    Shot("reader-alias");
}

TEST_F(HomeActions, NetworkSettingsSendTheReaderItsNewAddress) {
    // The dialog waits far longer for the reader than this test waits for the
    // dialog: it can only close on the reader's own answer.
    ::setenv("VENDRIX_TEST_SETTING_WAIT_MS", "120000", 1);
    Start({.networkReader = true});
    OpenNetworkSettings();
    if (HasFatalFailure()) return;
    // An address of this computer, as its list shows, is refused before anything goes out.
    const wxString local = OnUi<wxString>([] {
        const Spot list = FindControlById(CNetCfgDlg::IDC_LOCAL_LIST);
        auto* l = list.found ? dynamic_cast<wxListCtrl*>(list.window) : nullptr;
        return l && l->GetItemCount() > 0 ? l->GetItemText(0) : wxString();
    });
    size_t before = DatagramCount();
    if (!local.empty()) {
        TypeAddress(Utf8(local));
        Click(wxString(L"确定"));
        ExpectMessage("IP冲突");
        EXPECT_TRUE(Datagrams(0x10, before).empty()) << "nothing sent for a conflicting address";
    } else {
        Note("this computer lists no address of its own: the conflict is not tried");
    }
    // A reader that refuses the change: the dialog says so and stays.
    TypeAddress("127.0.0.9");
    Shot("new-address");
    Click(wxString(L"确定"));
    ExpectMessage("其他设备正在操作这台设备.");
    std::vector<std::string> sent = Datagrams(0x10, before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind(std::string("Serial Number=NET0001;MAC Address=") + kReaderMac +
                                ";Device Use DHCP=0;Device IP Address=127.0.0.9;Device SubNetmask=255.0.0.0;"
                                "Device Gateway Address=127.0.0.1;Answer Port=",
                            0),
              0u)
        << sent[0];
    ASSERT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() != nullptr; }, "the dialog still open"));
    // The reader that takes it moves to the new address first and answers from
    // there: the dialog closes and the list, taken again, shows it at its new address.
    ReaderAccepts();
    Segment()->ChangeDevice(0, [](sim::SimNetDevice& d) { d.takesNewAddressFirst = true; });
    const int done = OnUi<int>([] { return HomePage()->RefreshesDone(); });
    before = DatagramCount();
    Click(wxString(L"确定"));
    EXPECT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() == nullptr; }, "the dialog closed", 30000));
    EXPECT_TRUE(MessageBoxText().empty()) << Utf8(MessageBoxText());
    EXPECT_EQ(Datagrams(0x10, before).size(), 1u);
    EXPECT_TRUE(WaitFor([done] { return HomePage()->RefreshesDone() > done; }, "the list refreshed", 30000));
    EXPECT_TRUE(WaitFor([] { return DeviceNode(wxT("ZEPH-FR500_127.0.0.9")) != nullptr; },
                        "the reader listed at its new address", 30000));
    Shot("reader-moved");
}

TEST_F(HomeActions, NetworkSettingsOfAReaderThatNeverAnswersCountAsTaken) {
    // The dialog's wait for the reader's result, shortened from its 20 s.
    ::setenv("VENDRIX_TEST_SETTING_WAIT_MS", "3000", 1);
    Start({.networkReader = true});
    Segment()->ChangeDevice(0, [](sim::SimNetDevice& d) { d.silent = true; });
    OpenNetworkSettings();
    if (HasFatalFailure()) return;
    TypeAddress("127.0.0.9");
    const int done = OnUi<int>([] { return HomePage()->RefreshesDone(); });
    const size_t before = DatagramCount();
    Click(wxString(L"确定"));
    // The settings went out; no answer came, and the dialog ends as if the reader
    // took them: closed without a message, the list taken again.
    EXPECT_TRUE(WaitFor([&] { return Datagrams(0x10, before).size() == 1; }, "the settings sent", 10000));
    EXPECT_TRUE(WaitFor([] { return ModalOf<CNetCfgDlg>() == nullptr; }, "the dialog closed", 30000));
    EXPECT_TRUE(MessageBoxText().empty()) << Utf8(MessageBoxText());
    EXPECT_TRUE(WaitFor([done] { return HomePage()->RefreshesDone() > done; }, "the list refreshed", 30000));
    Shot("silent-reader");
}

TEST_F(HomeActions, GroupEditorSavesANewGroupToTheReader) {
    Start({.networkReader = true});
    ReaderAccepts();
    ChooseDevice(kNetworkReader);
    ClickPlaced(CHomePageDlg::IDC_EDIT_GROUPS);
    auto groupPage = [] {
        return dynamic_cast<CHomeGroupDlg*>(
            FindWindowWhere([](wxWindow* w) { return dynamic_cast<CHomeGroupDlg*>(w) != nullptr; }).window);
    };
    ASSERT_TRUE(WaitFor([&] { return groupPage() != nullptr; }, "the group editor page"));
    // The reader is in no group yet.
    EXPECT_TRUE(OnUi<bool>([&] {
        CGroupCtrlNodeInfo* root = groupPage()->UngroupedRoot();
        return root && root->children.size() == 1 && root->children[0]->data.serial == wxT("NET0001");
    }));
    Shot("group-page");
    ClickPlaced(CHomeGroupDlg::IDC_NEW_GROUP);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CGroupNewDlg>() != nullptr; }, "the new group dialog"));
    TypeInto(CGroupNewDlg::IDC_NAME, "Hall A");
    // The reader's check box, at the start of its row.
    const Spot box = OnUi<Spot>([] {
        CGroupNewDlg* dlg = ModalOf<CGroupNewDlg>();
        return TreeListCheckBox(dlg->Tree(), dlg->Tree()->GetFirstChild(dlg->TopItem()));
    });
    ASSERT_TRUE(box.found) << "the reader's row in the new group dialog";
    ClickAt(box, "tick the reader");
    ASSERT_TRUE(WaitFor(
        [] {
            CGroupNewDlg* dlg = ModalOf<CGroupNewDlg>();
            return dlg && dlg->TickedDevices().size() == 1 && dlg->SelectedMaster() != nullptr;
        },
        "the reader ticked and offered as master"));
    Shot("new-group");
    Click(wxString(L"确定"));
    ASSERT_TRUE(WaitFor([] { return ModalOf<CGroupNewDlg>() == nullptr; }, "the new group dialog closed"));
    EXPECT_TRUE(WaitFor(
        [&] {
            CHomeGroupDlg* page = groupPage();
            const auto& roots = page->Groups()->Holder().roots;
            return roots.size() == 1 && roots[0]->data.name == wxT("Hall A") && roots[0]->children.size() == 1 &&
                   page->UngroupedRoot()->children.empty();
        },
        "the group with its reader on the right, none left on the left"));
    // The reader's row is the chosen one and shows its text buttons, whose white
    // texts must read on their face as drawn on the screen.
    struct ShownButton {
        int code = 0;
        wxRect rect;  // on the screen
    };
    std::vector<ShownButton> buttons;
    ASSERT_TRUE(WaitFor(
        [&] {
            buttons.clear();
            CGroupCtrl* groups = groupPage()->Groups();
            CGroupCtrlNodeInfo* chosen = groups->Holder().selected;
            if (!chosen || chosen->data.serial != wxT("NET0001")) return false;
            for (int code : {CGroupCtrl::kSetMaster, CGroupCtrl::kDelete, CGroupCtrl::kAttributes})
                if (chosen->buttonShown[code] && !chosen->buttonRects[code].IsEmpty())
                    buttons.push_back({code, wxRect(groups->ClientToScreen(chosen->buttonRects[code].GetTopLeft()),
                                                    chosen->buttonRects[code].GetSize())});
            return buttons.size() >= 2;
        },
        "the reader's row chosen with its text buttons drawn"));
    Shot("group-buttons");
    for (const ShownButton& button : buttons) {
        SCOPED_TRACE(button.code);
        // The screen shows the button once the tree's paint has reached the X server:
        // its face, whatever colour it has, covers the row's own blue there.
        wxImage shot;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            shot = ScreenPart(button.rect);
            const bool drawn = shot.IsOk() && !(shot.GetRed(shot.GetWidth() / 2, 3) == 12 &&
                                                shot.GetGreen(shot.GetWidth() / 2, 3) == 52 &&
                                                shot.GetBlue(shot.GetWidth() / 2, 3) == 132);
            if (drawn || std::chrono::steady_clock::now() > until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(shot.IsOk());
        const DrawnButton drawn = ReadDrawnButton(shot);
        Note("text button " + std::to_string(button.code) + ": face " + Utf8(drawn.face.GetAsString(wxC2S_HTML_SYNTAX)) +
             ", " + std::to_string(drawn.textPixels) + " text pixels, contrast " + std::to_string(drawn.textContrast));
        EXPECT_GE(drawn.textPixels, 20) << "the button's text stands apart from its face";
        EXPECT_GE(drawn.textContrast, 4.5) << "white text on the face " << Utf8(drawn.face.GetAsString(wxC2S_HTML_SYNTAX));
    }

    const size_t before = DatagramCount();
    ClickPlaced(CHomeGroupDlg::IDC_SAVE);
    ExpectMessage("保存成功!");
    const std::vector<std::string> sent = Datagrams(0x40, before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind(std::string("Gr ID=1;Serial Number=NET0001;MAC Address=") + kReaderMac +
                                ";Gr En=1;Gr Role=1;Gr Mst MAC=" + kReaderMac +
                                ";Gr Mst SN=NET0001;Gr Mst IP=127.0.0.2;Gr Name=Hall A;",
                            0),
              0u)
        << sent[0];
    EXPECT_NE(sent[0].find("Gr slave=;Answer Port="), std::string::npos) << sent[0];
    Shot("group-saved");
    // Back on the home page by the page's return button.
    ClickPlaced(CHomeGroupDlg::IDC_RETURN);
    EXPECT_TRUE(WaitFor([] { return HomePage() && HomePage()->IsShownOnScreen(); }, "the home page again"));
}

TEST_F(HomeActions, FirmwareUpgradeOffersChoosingAFile) {
    Start({.serialScanner = true});
    ChooseDevice(wxT("ZEPH-HS100"));
    ClickPlaced(CHomePageDlg::IDC_UPGRADE);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CDeviceUpgradeDlg>() != nullptr; }, "the upgrade dialog"));
    Shot("upgrade-dialog");
    ClickId(CDeviceUpgradeDlg::kChooseId);
    ASSERT_TRUE(WaitFor([] { return ShownFileChooser() != nullptr; }, "the firmware file chooser"));
    // It offers the firmware packages.
    const std::string filter = OnUi<std::string>([] {
        GtkFileFilter* f = gtk_file_chooser_get_filter(ShownFileChooser());
        const char* name = f ? gtk_file_filter_get_name(f) : nullptr;
        return std::string(name ? name : "");
    });
    EXPECT_NE(filter.find("*.bin"), std::string::npos) << filter;
    Shot("file-chooser");
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return ShownFileChooser() == nullptr && ModalOf<CDeviceUpgradeDlg>() != nullptr; },
                        "back in the upgrade dialog"));
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return ModalOf<CDeviceUpgradeDlg>() == nullptr; }, "the upgrade dialog closed"));
}

}  // namespace
}  // namespace journey
