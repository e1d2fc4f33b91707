// The device tree's content: node texts, the online and offline lists, the
// re-selection by remembered text and the hit tests.
#include "devices/TreeCtrlNodeInfo.h"

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/HomePageServices.h"

#include <gtest/gtest.h>

namespace {

// Each test feeds hand-made network records into a stream manager, lets the tree build its nodes
// from that and from the loaded model catalogue, then checks the nodes and what the tree reported.
// The reports arrive through the callback set in SetUp and pile up in told_, so a test clears that
// list before the step it wants to count. No control draws here: rows and icons have the
// rectangles a test assigns, and HitTest works on those. A rebuild replaces the online nodes,
// while the remembered selection text lives on in the tree object.
struct Told {
    int message;
    CTreeCtrlNodeInfo* node;
    intptr_t lParam;
    // False for a single click, true for a double or right click.
    bool sent;
};

class TreeContent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CDeviceMnt::Instance()->Load(
            wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"), wxT("cn")));
        tree_.SetNotify([this](int m, CTreeCtrlNodeInfo* n, intptr_t l, bool s) { told_.push_back({m, n, l, s}); });
        // Only N2 has an alias. The empty answer for other serials makes the node text fall back
        // to the serial number.
        SetDeviceAliasSource([](const wxString& serial) { return serial == wxT("N2") ? wxString(wxT("Dock")) : wxString(); });
    }
    // The alias source is set through a free function, not held by the fixture, so it would carry
    // over into the next test.
    void TearDown() override { SetDeviceAliasSource(nullptr); }
    // The MAC address is derived from the serial (N1 gives "AA:N1"), so records with different
    // serials differ there too. A nonzero blink is what gives the node its locate icon.
    DeviceRecordPtr AddNetwork(const wchar_t* serial, const wchar_t* ip, uint8_t blink = 0) {
        auto r = std::make_shared<DeviceRecord>();
        r->connectionType = kConnectionNetwork;
        r->netInfo.Clear();
        SetNetText(r->netInfo.productName, L"ZEPH-NS100");
        SetNetText(r->netInfo.serialNumber, serial);
        SetNetText(r->netInfo.macAddress, (std::wstring(L"AA:") + serial).c_str());
        SetNetText(r->netInfo.ipAddress, ip);
        r->netInfo.ipv4 = DottedAddressToInt(ip);
        r->netInfo.blinkNotifySupport = blink;
        r->productName = wxT("ZEPH-NS100");
        r->serialNumber = serial;
        int changed = 0;
        EXPECT_TRUE(mnt_.AddOrUpdateDevice(r, &changed));
        return r;
    }
    // Needs a built online tree. The pointer belongs to the current nodes, so fetch it again after
    // Rebuild.
    CTreeCtrlNodeInfo* NetworkBranch() { return tree_.Online()[0]->children[1].get(); }
    void Rebuild() {
        tree_.ClearNodes(tree_.Online());
        tree_.BuildOnlineTree();
    }

    // Must stay declared before tree_, which takes its address and is destroyed first.
    CQXDataStreamMnt mnt_;
    CTreeCtrlNodeMntInfo tree_{&mnt_};
    std::vector<Told> told_;
};

}  // namespace

TEST_F(TreeContent, NoDeviceGivesCountZeroAndEmptySelection) {
    tree_.BuildOnlineTree();
    ASSERT_EQ(tree_.Online().size(), 1u);
    const CTreeCtrlNodeInfo& root = *tree_.Online()[0];
    EXPECT_EQ(root.text, wxString(L"所有在线设备(0)"));
    EXPECT_EQ(root.rootStatus, kRootOnline);
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_FALSE(root.children[0]->expanded);
    EXPECT_FALSE(root.children[1]->expanded);
    EXPECT_EQ(root.children[1]->locatePicture, wxT("add.png"));
    // A build with nothing to select still reports once, with a null node.
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0].message, WM_TREE_NODE_SELECTED);
    EXPECT_EQ(told_[0].node, nullptr);
}

TEST_F(TreeContent, NodeTextsIconsAndReselection) {
    AddNetwork(L"N1", L"127.0.0.2", 1);
    DeviceRecordPtr second = AddNetwork(L"N2", L"127.0.0.3");
    tree_.BuildOnlineTree();
    ASSERT_EQ(NetworkBranch()->children.size(), 2u);
    // The model name is read from the catalogue, so the expected texts don't depend on its
    // wording.
    const wxString model = NetworkBranch()->children[0]->record->catalogueModel->m_name;
    struct Case {
        const char* what;
        size_t index;
        wxString text;
        bool locate;
    } cases[] = {
        {"no alias: serial number", 0, model + wxString(L"_127.0.0.2\r\n序列号:N1"), true},
        {"alias from the alias store", 1, model + wxT("_127.0.0.3\r\nDock"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CTreeCtrlNodeInfo& node = *NetworkBranch()->children[c.index];
        EXPECT_EQ(node.text, c.text);
        EXPECT_EQ(node.HasLocateIcon(), c.locate);
        EXPECT_TRUE(node.HasRenameIcon());
        EXPECT_EQ(node.kind, kNodeNetwork);
    }
    EXPECT_TRUE(tree_.Online()[0]->text.EndsWith(wxT("(2)")));
    EXPECT_EQ(tree_.Selected(), NetworkBranch()->children[0].get());  // the first device node

    // A remembered text selects the same device after a rebuild.
    tree_.Online()[0]->expanded = true;
    // The row covers y 100 to 139, so the click at (50, 120) selects N2 and its text is
    // remembered.
    NetworkBranch()->children[1]->rowRect = wxRect(10, 100, 300, 40);
    ASSERT_TRUE(tree_.HitTest(tree_.Online(), wxPoint(50, 120), 0));
    // Drops the click's own report, so the count below covers the rebuild alone.
    told_.clear();
    Rebuild();
    EXPECT_EQ(tree_.Selected(), NetworkBranch()->children[1].get());
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0].node, tree_.Selected());

    // A renamed node keeps its place; the remembered text stays the old one, so a
    // rebuild in between falls back to the first device node.
    EXPECT_TRUE(tree_.SetNodeText(second.get(), wxT("renamed")));
    EXPECT_EQ(NetworkBranch()->children[1]->text, wxT("renamed"));
    // Every serial now gets the alias "Other", so no rebuilt node ends in "Dock" as the remembered
    // text does.
    SetDeviceAliasSource([](const wxString&) { return wxString(wxT("Other")); });
    Rebuild();
    EXPECT_EQ(tree_.Selected(), NetworkBranch()->children[0].get());

    // A filter that matches nothing behaves like no device.
    tree_.SetFilterText(wxT("NOTHING-LIKE-IT"));
    // The filter takes effect when the tree is built. Both records are still in the manager, but
    // the root counts only the nodes that pass.
    Rebuild();
    EXPECT_TRUE(tree_.Online()[0]->text.EndsWith(wxT("(0)")));
}

TEST_F(TreeContent, HitTestsOfGlyphRowAndIcons) {
    AddNetwork(L"N1", L"127.0.0.2", 1);
    tree_.BuildOnlineTree();
    CTreeCtrlNodeInfo* branch = NetworkBranch();
    CTreeCtrlNodeInfo* device = branch->children[0].get();
    branch->rowRect = wxRect(10, 50, 300, 40);
    // The glyph lies inside the branch's row, as both icons lie inside the device's row. A point
    // such as (235, 115) hits row and icon alike, and the icon has to win.
    branch->expanderRect = wxRect(20, 60, 16, 16);
    device->rowRect = wxRect(20, 100, 290, 40);
    device->locateRect = wxRect(230, 110, 20, 20);
    device->renameRect = wxRect(260, 110, 20, 20);
    // The cases share one tree and depend on their order: branchExpanded is the state after the
    // click, so the glyph at (25, 65) first gives false, then true.
    struct Case {
        const char* what;
        wxPoint at;
        int action;
        int message;
        intptr_t lParam;
        bool branchExpanded;
    } cases[] = {
        {"row of a branch only selects", {100, 60}, 0, WM_TREE_NODE_SELECTED, 0, true},
        {"glyph collapses and selects", {25, 65}, 0, WM_TREE_NODE_SELECTED, 0, false},
        {"glyph expands again", {25, 65}, 0, WM_TREE_NODE_SELECTED, 0, true},
        {"locate icon", {235, 115}, 0, WM_TREE_NODE_SELECTED, 1, true},
        {"rename icon posts only the rename", {265, 115}, 0, WM_TREE_NODE_RENAME, 0, true},
        {"double click toggles and is sent", {100, 60}, 1, WM_TREE_NODE_DOUBLE_CLICK, 0, false},
        {"double click again", {100, 60}, 1, WM_TREE_NODE_DOUBLE_CLICK, 0, true},
        {"right click on a device", {100, 120}, 2, WM_TREE_NODE_RIGHT_CLICK, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told_.clear();
        ASSERT_TRUE(tree_.HitTest(tree_.Online(), c.at, c.action));
        // Exactly one report per click: the rename icon must not announce a selection as well.
        ASSERT_EQ(told_.size(), 1u);
        EXPECT_EQ(told_[0].message, c.message);
        EXPECT_EQ(told_[0].lParam, c.lParam);
        EXPECT_EQ(told_[0].sent, c.action != 0);
        EXPECT_EQ(branch->expanded, c.branchExpanded);
    }
    told_.clear();
    // A click below all rows clears both the selection and the remembered text, but reports
    // nothing.
    EXPECT_FALSE(tree_.HitTest(tree_.Online(), wxPoint(100, 900), 0));
    EXPECT_EQ(tree_.Selected(), nullptr);
    EXPECT_TRUE(tree_.RememberedText().empty());
    EXPECT_TRUE(told_.empty());
}

TEST_F(TreeContent, OfflineListFromTheCatalogueBuiltOnce) {
    tree_.BuildOfflineTree();
    ASSERT_EQ(tree_.Offline().size(), 1u);
    const CTreeCtrlNodeInfo& root = *tree_.Offline()[0];
    EXPECT_EQ(root.rootStatus, kRootOffline);
    EXPECT_FALSE(root.expanded);
    const auto& categories = CDeviceMnt::Instance()->Categories();
    ASSERT_EQ(root.children.size(), categories.size());
    for (size_t i = 0; i < categories.size(); ++i) {
        size_t visible = 0;
        // Hidden models get no node, so they are left out of the expected count.
        for (const auto& [k, m] : categories[i]->m_devices) visible += m->m_hide ? 0 : 1;
        EXPECT_EQ(root.children[i]->children.size(), visible);
        // A category whose models are all hidden is still listed, but keeps the root kind instead
        // of the offline one.
        EXPECT_EQ(root.children[i]->kind, visible ? kNodeOffline : kNodeRoot);
    }
    // The same root address after a second call shows that the existing list was kept.
    CTreeCtrlNodeInfo* kept = tree_.Offline()[0].get();
    tree_.BuildOfflineTree();
    EXPECT_EQ(tree_.Offline()[0].get(), kept);
}

TEST_F(TreeContent, BaseWithItsScannerShowsTheScannerUnderTheBase) {
    DeviceRecordPtr base = AddNetwork(L"BASE1", L"127.0.0.5");
    auto* scanner = new DeviceRecord;
    scanner->connectionType = kConnectionNetwork;
    // The copied network data still carries serial BASE1, while the record's own serial is GUN1.
    // The text checks below thus show that the address comes from the shared data and the serial
    // from the record.
    scanner->netInfo = base->netInfo;
    scanner->serialNumber = wxT("GUN1");
    scanner->productName = wxT("ZEPH-HS900");
    // The scanner is never added to mnt_, so its catalogue data is attached here by hand.
    CDeviceMnt::Instance()->AttachDeviceInfo(scanner);
    base->linkedRecord = scanner;
    tree_.BuildOnlineTree();
    ASSERT_EQ(NetworkBranch()->children.size(), 1u);
    CTreeCtrlNodeInfo* baseNode = NetworkBranch()->children[0].get();
    EXPECT_TRUE(baseNode->expanded);
    ASSERT_EQ(baseNode->children.size(), 1u);
    CTreeCtrlNodeInfo* gun = baseNode->children[0].get();
    EXPECT_EQ(gun->record, scanner);
    EXPECT_FALSE(gun->HasRenameIcon());
    EXPECT_TRUE(gun->text.Contains(wxT("_127.0.0.5\r\n")));
    EXPECT_TRUE(gun->text.EndsWith(wxT(":GUN1")));
    EXPECT_EQ(tree_.Selected(), gun);  // the last node made for the first device
}
