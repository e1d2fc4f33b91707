// The home page's actions without windows: what choosing, opening and right-clicking
// a node of either tree gives, the locate message, and the local identify against
// the scanner simulator on a pseudo-terminal.
#include "devices/HomeActions.h"

#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "devices/GroupTreeModel.h"
#include "devices/TreeCtrlNodeInfo.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Ignores the text key and returns the built-in default, so the expected strings in the tables are
// the default texts and no language file is involved.
TranslateFn Defaults() {
    return [](const wxString&, const wxString& defaultText) { return defaultText; };
}

// The order carries meaning: the fixture treats values from kNetwork on as networked and values
// from kBehindBase on as behind a base, and uses the value as index into its vectors. A new device
// has to go into the matching range.
enum Device { kLocal, kLocalRfid, kNetwork, kNetworkRfid, kBehindBase, kBehindBaseRfid };

// The records stand for what discovery and enumeration make.
struct Fixture {
    Fixture() {
        for (int i = 0; i <= kBehindBaseRfid; ++i) {
            auto r = std::make_shared<DeviceRecord>();
            const bool network = i >= kNetwork;
            const bool rfid = i == kLocalRfid || i == kNetworkRfid || i == kBehindBaseRfid;
            r->connectionType = network ? kConnectionNetwork : kConnectionSerial;
            r->netInfo.Clear();
            // The RFID flag sits in a different place for each connection: in netInfo for
            // networked devices, in the record itself for serial ones. The actions have to look at
            // the one that fits the connection.
            if (network) r->netInfo.rfid = rfid;
            else r->rfidReader = rfid;
            // Kind 1 marks a device reached through a base. Its connection type is still network,
            // so code that looks at the connection type alone would take it for a networked
            // reader.
            r->homePageKind = i >= kBehindBase ? 1 : 0;
            r->serialNumber = wxString::Format(wxT("SN%d"), i);
            r->productName = wxT("ZEPH-HS100");
            r->systemInfo = wxString::Format(wxT("Serial Number:SN%d"), i);
            // Only this record has a base text. The expected information is the system text, \r\n,
            // then the base text, so device 4 gives "Serial Number:SN4\r\nBase:B1" while the
            // others end in \r\n.
            if (i == kBehindBase) r->baseSystemInfo = wxT("Base:B1");
            auto* model = new CDeviceInfo;
            // The same picture path as the catalogue entry below, so one expectation covers device
            // nodes and the model node.
            model->m_picturePath = wxT("hs100.png");
            model->m_compareKey = wxT("HS1XX");
            r->SetCatalogueModel(model);
            records.push_back(r);
            auto node = std::make_unique<CTreeCtrlNodeInfo>();
            node->kind = network ? kNodeNetwork : kNodeAttached;
            // owner shares ownership of the record, while record is a plain pointer to the same
            // object. Open requests carry both, and the tests compare both.
            node->owner = r;
            node->record = r.get();
            nodes.push_back(std::move(node));
        }
        catalogue.m_name = wxT("HS-100");
        catalogue.m_offlineVersion = wxT("V3.2");
        catalogue.m_picturePath = wxT("hs100.png");
        modelNode.kind = kNodeOffline;
        // Points at a member of this same fixture, so the fixture has to stay where it was built.
        // The node has a model but no record, which is how an offline catalogue entry differs from
        // a device.
        modelNode.model = &catalogue;
        // The category has the same kind as the networked device nodes, so kind alone cannot tell
        // them apart; the category is the one given no record.
        networkCategory.kind = kNodeNetwork;
        root.kind = kNodeRoot;
    }
    const CTreeCtrlNodeInfo* Node(int device) const { return nodes[device].get(); }
    DeviceRecord* Record(int device) const { return records[device].get(); }
    DeviceRecordPtr Owner(int device) const { return records[device]; }

    std::vector<DeviceRecordPtr> records;
    std::vector<std::unique_ptr<CTreeCtrlNodeInfo>> nodes;
    CDeviceInfo catalogue;
    CTreeCtrlNodeInfo modelNode, networkCategory, root;
};

// Makes the ids readable in a failure message: 3 and 7 give "3 7 ".
std::string Names(const std::vector<int>& removed) {
    std::string out;
    for (int id : removed) out += std::to_string(id) + " ";
    return out;
}

}  // namespace

// One row per sort of node. Selecting a node yields the button states, the information text or a
// request to clear it, the picture, and whether to locate the device or add one.
TEST(HomeActions, DeviceTreeSelection) {
    Fixture f;
    struct Case {
        const char* what;
        const CTreeCtrlNodeInfo* node;
        // Nonzero stands for a hit on the node's icon. Its effect depends on the node: a device is
        // located, the networked category asks to add a device, and the catalogue model and the
        // root ignore it.
        intptr_t lParam;
        // The values in the rows follow the order of the failure message below: mode, parameters,
        // network, quick. An RFID reader differs from a scanner only in the last one, which is 0.
        ActionButtons buttons;
        const wchar_t* info;  // null: cleared
        bool locate, add;
    } cases[] = {
        {"no node", nullptr, 0, {0, false, false, 0}, nullptr, false, false},
        {"local scanner", f.Node(kLocal), 0, {5, true, false, 5}, L"Serial Number:SN0\r\n", false, false},
        {"local RFID reader: no quick view", f.Node(kLocalRfid), 0, {5, true, false, 0}, L"Serial Number:SN1\r\n", false, false},
        {"networked reader with its locate icon", f.Node(kNetwork), 1, {5, true, true, 5}, L"Serial Number:SN2\r\n", true, false},
        {"networked RFID reader", f.Node(kNetworkRfid), 0, {5, true, true, 0}, L"Serial Number:SN3\r\n", false, false},
        {"scanner behind a base: no network settings", f.Node(kBehindBase), 1, {5, true, false, 5},
         L"Serial Number:SN4\r\nBase:B1", true, false},
        {"catalogue model", &f.modelNode, 1, {0, true, false, 0}, L"Product Name:HS-100\r\nVERSION:V3.2", false, false},
        {"networked category's add icon", &f.networkCategory, 1, {0, false, false, 0}, nullptr, false, true},
        {"networked category without the icon", &f.networkCategory, 0, {0, false, false, 0}, nullptr, false, false},
        {"root", &f.root, 1, {0, false, false, 0}, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NodeSelection s = SelectDeviceNode(c.node, c.lParam, Defaults());
        EXPECT_EQ(s.buttons, c.buttons) << s.buttons.mode << s.buttons.parameters << s.buttons.network << s.buttons.quick;
        EXPECT_EQ(s.clearInfo, c.info == nullptr);
        // A cleared panel has neither text nor picture to compare, so both are checked only for
        // rows that expect a text.
        if (c.info) {
            EXPECT_EQ(s.infoText, wxString(c.info));
            EXPECT_EQ(s.picture, wxT("hs100.png"));
        }
        EXPECT_EQ(s.locate, c.locate);
        EXPECT_EQ(s.addDevice, c.add);
    }
}

TEST(HomeActions, GroupTreeSelectionAndOpen) {
    Fixture f;
    CDeviceGroupNodeXmlInfo group;
    group.kind = CDeviceGroupNodeXmlInfo::kGroup;
    group.name = wxT("Line 1");
    CGroupCtrlNodeInfo groupNode;
    groupNode.Init(group);

    // Makes a member node from group file data. A negative device leaves it without a record. The
    // online flag is set apart from the record, so a node can hold a record and still be offline.
    auto member = [&](int device, bool online) {
        CDeviceGroupNodeXmlInfo d;
        d.kind = CDeviceGroupNodeXmlInfo::kDevice;
        d.name = wxT("127.0.0.9");
        d.serial = wxT("OFF1");
        d.ip = wxT("127.0.0.9");
        d.mac = wxT("02:00:00:00:00:09");
        if (device >= 0) d.device = f.records[device];
        auto node = std::make_unique<CGroupCtrlNodeInfo>();
        node->Init(d);
        node->online = online;
        return node;
    };
    auto networked = member(kNetwork, true), rfid = member(kNetworkRfid, true), behind = member(kBehindBase, true);
    // The second of these holds the record of the networked reader but is not online. It must give
    // the same result as the one without a record: the flag decides, and the text comes from the
    // group file's name, serial, IP and MAC.
    auto offline = member(-1, false), stale = member(kNetwork, false);

    struct Case {
        const char* what;
        const CGroupCtrlNodeInfo* node;
        ActionButtons buttons;
        const wchar_t* info;  // null: cleared
        // The fields are the record, the catalogue model, a flag that is true for a device and
        // false for a catalogue entry, the view to open, and the shared owner of the record. An
        // empty optional means that nothing opens.
        std::optional<OpenRequest> open;
    } cases[] = {
        {"no node", nullptr, {0, false, false, 0}, nullptr, std::nullopt},
        {"online member", networked.get(), {5, true, true, 5}, L"Serial Number:SN2\r\n",
         OpenRequest{f.Record(kNetwork), nullptr, true, kOpenQuick, f.Owner(kNetwork)}},
        {"online RFID member opens on the parameter view", rfid.get(), {5, true, true, 0}, L"Serial Number:SN3\r\n",
         OpenRequest{f.Record(kNetworkRfid), nullptr, true, kOpenParameters, f.Owner(kNetworkRfid)}},
        {"scanner behind a base", behind.get(), {5, true, false, 5}, L"Serial Number:SN4\r\nBase:B1",
         OpenRequest{f.Record(kBehindBase), nullptr, true, kOpenQuick, f.Owner(kBehindBase)}},
        {"offline member: what the group file knows", offline.get(), {0, false, false, 0},
         L"状态:离线\r\n产品名称:127.0.0.9\r\n序列号:OFF1\r\nIP:127.0.0.9\r\nMAC:02:00:00:00:00:09\r\n", std::nullopt},
        {"member with a record but not online", stale.get(), {0, false, false, 0},
         L"状态:离线\r\n产品名称:127.0.0.9\r\n序列号:OFF1\r\nIP:127.0.0.9\r\nMAC:02:00:00:00:00:09\r\n", std::nullopt},
        {"group node", &groupNode, {0, false, false, 0}, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NodeSelection s = SelectGroupNode(c.node, Defaults());
        EXPECT_EQ(s.buttons, c.buttons);
        EXPECT_EQ(s.clearInfo, c.info == nullptr);
        if (c.info) {
            EXPECT_EQ(s.infoText, wxString(c.info));
        }
        // SelectGroupNode() takes no lParam, so there is no icon hit to report, and even an online
        // networked member asks for no locating.
        EXPECT_FALSE(s.locate);
        // Comparing optionals also covers the rows that open nothing: an empty one equals only
        // another empty one.
        EXPECT_EQ(OpenFromGroupNode(c.node), c.open);
    }
}

// Checks three ways of opening and the context menu against the same nodes. A double click picks
// the view by device, parameters for RFID readers and quick for scanners, while the other two
// requests have a fixed view for a device.
TEST(HomeActions, OpeningAndContextMenu) {
    Fixture f;
    using M = std::vector<int>;
    struct Case {
        const char* what;
        const CTreeCtrlNodeInfo* node;
        // QuickRequest() still answers for an RFID reader, so it does not refuse by device type.
        // What keeps such a reader from the quick view is the zero quick button and the
        // ID_MENU_QUICK removal.
        std::optional<OpenRequest> doubleClick, parameters, quick;
        // An empty list and no list differ: M{} removes nothing, so the networked reader keeps the
        // whole menu, whereas nullopt is the answer for a category or a missing node. The order of
        // the ids counts, since vectors are compared.
        std::optional<M> removed;
    } cases[] = {
        {"local scanner", f.Node(kLocal), OpenRequest{f.Record(kLocal), nullptr, true, kOpenQuick, f.Owner(kLocal)},
         OpenRequest{f.Record(kLocal), nullptr, true, kOpenParameters, f.Owner(kLocal)},
         OpenRequest{f.Record(kLocal), nullptr, true, kOpenQuick, f.Owner(kLocal)},
         M{ID_MENU_NETWORK}},
        {"local RFID reader: parameters, upgrade and alias only", f.Node(kLocalRfid),
         OpenRequest{f.Record(kLocalRfid), nullptr, true, kOpenParameters, f.Owner(kLocalRfid)},
         OpenRequest{f.Record(kLocalRfid), nullptr, true, kOpenParameters, f.Owner(kLocalRfid)},
         OpenRequest{f.Record(kLocalRfid), nullptr, true, kOpenQuick, f.Owner(kLocalRfid)},
         M{ID_MENU_NETWORK, ID_MENU_QUICK}},
        {"networked reader: everything", f.Node(kNetwork),
         OpenRequest{f.Record(kNetwork), nullptr, true, kOpenQuick, f.Owner(kNetwork)},
         OpenRequest{f.Record(kNetwork), nullptr, true, kOpenParameters, f.Owner(kNetwork)},
         OpenRequest{f.Record(kNetwork), nullptr, true, kOpenQuick, f.Owner(kNetwork)}, M{}},
        {"scanner behind a base: neither network settings nor alias", f.Node(kBehindBase),
         OpenRequest{f.Record(kBehindBase), nullptr, true, kOpenQuick, f.Owner(kBehindBase)},
         OpenRequest{f.Record(kBehindBase), nullptr, true, kOpenParameters, f.Owner(kBehindBase)},
         OpenRequest{f.Record(kBehindBase), nullptr, true, kOpenQuick, f.Owner(kBehindBase)},
         M{ID_MENU_RENAME, ID_MENU_NETWORK}},
        {"RFID reader behind a base", f.Node(kBehindBaseRfid),
         OpenRequest{f.Record(kBehindBaseRfid), nullptr, true, kOpenParameters, f.Owner(kBehindBaseRfid)},
         OpenRequest{f.Record(kBehindBaseRfid), nullptr, true, kOpenParameters, f.Owner(kBehindBaseRfid)},
         OpenRequest{f.Record(kBehindBaseRfid), nullptr, true, kOpenQuick, f.Owner(kBehindBaseRfid)},
         M{ID_MENU_RENAME, ID_MENU_NETWORK, ID_MENU_QUICK}},
        {"catalogue model: only parameters, offline", &f.modelNode,
         OpenRequest{nullptr, &f.catalogue, false, kOpenOffline, nullptr},
         OpenRequest{nullptr, &f.catalogue, false, kOpenOffline, nullptr}, std::nullopt,
         M{ID_MENU_UPGRADE, ID_MENU_NETWORK, ID_MENU_QUICK, ID_MENU_RENAME}},
        {"category node", &f.networkCategory, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"no node", nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpenFromDeviceNode(c.node), c.doubleClick);
        // ParameterRequest() and QuickRequest() take the parts of a node, not the node, so a
        // missing node is passed on as three null values and must open nothing.
        DeviceRecord* record = c.node ? c.node->record : nullptr;
        CDeviceInfo* model = c.node ? c.node->model : nullptr;
        const DeviceRecordPtr owner = c.node ? c.node->owner : nullptr;
        EXPECT_EQ(ParameterRequest(record, model, owner), c.parameters);
        EXPECT_EQ(QuickRequest(record, owner), c.quick);
        const auto removed = ContextMenuRemovals(c.node);
        // Stops here on a mismatch, so *c.removed below is read only when both sides hold a list.
        ASSERT_EQ(removed.has_value(), c.removed.has_value());
        if (removed) {
            EXPECT_EQ(*removed, *c.removed) << Names(*removed);
        }
    }
    // The catalogue model's key wins over the product name: this record is a ZEPH-HS100 but
    // compares as HS1XX. A record without a model falls back to its product name.
    EXPECT_EQ(UpgradeCompareKey(*f.Record(kLocal)), wxT("HS1XX"));
    DeviceRecord bare;
    bare.productName = wxT("ZEPH-XY9");
    EXPECT_EQ(UpgradeCompareKey(bare), wxT("ZEPH-XY9"));
}

TEST(HomeActions, LocateMessageForms) {
    DeviceRecord r;
    r.connectionType = kConnectionNetwork;
    r.netInfo.Clear();
    r.serialNumber = wxT("NB1");
    SetNetText(r.netInfo.macAddress, L"02:00:00:00:00:01");
    // The quote inside the version is there to exercise the JSON escaping checked below.
    SetNetText(r.netInfo.protocolVersion, L"2\"1");
    EXPECT_EQ(LocateWayFor(r), LocateWay::Message);

    // The second argument chooses the form: false gives Key=Value; pairs, true a JSON object. The
    // answer port appears only in the text form.
    auto text = BuildLocateMessage(r, false, 36511);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->kind, 0x10);
    EXPECT_EQ(text->type, 0x50);
    EXPECT_EQ(text->text, wxT("Serial Number=NB1;MAC Address=02:00:00:00:00:01;Blink Status=1;Answer Port=36511;"));
    auto json = BuildLocateMessage(r, true, 36511);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->kind, 0x20);
    EXPECT_EQ(json->type, 0x30);
    // Announced texts are escaped, so the message stays one JSON object.
    EXPECT_EQ(json->text, wxT("{\"ver\":\"2\\\"1\",\"sn\":\"NB1\",\"mac\":\"02:00:00:00:00:01\",\"blink\":1}"));

    // A serial number that would add keys of its own is not sent in the text form.
    r.serialNumber = wxT("NB1;Blink Status=0");
    // In the text form ; ends a field, so this serial would put Blink Status=0 ahead of the
    // message's own Blink Status=1. The builder returns nothing instead of a changed serial, and
    // callers must check the result before using it.
    EXPECT_FALSE(BuildLocateMessage(r, false, 36511));

    // The record is still a networked one with a MAC address; kind 1 alone switches it from a
    // message to the local identify.
    r.homePageKind = 1;
    EXPECT_EQ(LocateWayFor(r), LocateWay::LocalIdentify);
    DeviceRecord local;
    EXPECT_EQ(LocateWayFor(local), LocateWay::LocalIdentify);
}

TEST(HomeActions, LocalIdentifyFlashesTheSimulatedScanner) {
    // The simulator gets the same ini path as QXDS_INI, and the record below names the same port,
    // 243. These have to agree for the record to reach the simulator. The variable is set before
    // the first open.
    const std::string ini = testenv::SettingsDir() + "/QxDataStream.ini";
    setenv("QXDS_INI", ini.c_str(), 1);
    sim::ScannerSim sim;
    std::string error;
    ASSERT_TRUE(sim.StartSerial(243, ini, &error)) << error;
    DeviceRecord record;
    record.connectionType = kConnectionSerial;
    record.serialSettings.port = 243;
    record.serialSettings.baud = 115200;
    record.serialSettings.byte_size = 8;

    EXPECT_EQ(IdentifyLocalDevice(&record), 1);
    const auto frames = sim.ReceivedFrames();
    // The count is asserted first because the frames are then read by index. Each is searched for
    // its command, not compared whole, so the framing around it does not matter, but the order 0,
    // 2, 1 does.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NE(frames[0].find("ILLSCN*"), std::string::npos);
    EXPECT_NE(frames[1].find("#ILLSCN0"), std::string::npos);
    EXPECT_NE(frames[2].find("#ILLSCN2"), std::string::npos);
    EXPECT_NE(frames[3].find("#ILLSCN1"), std::string::npos);
    // The device is closed again: it can be opened at once.
    EXPECT_EQ(record.linkHandle, 0u);
    EXPECT_EQ(IdentifyLocalDevice(&record), 1);

    // A device that cannot be opened: nothing happens.
    sim.UnplugSerial();
    // Two identify runs have already left frames in the simulator, so the failed attempt is judged
    // by an unchanged count, not by an empty list.
    const size_t before = sim.ReceivedFrames().size();
    EXPECT_EQ(IdentifyLocalDevice(&record), 0);
    EXPECT_EQ(sim.ReceivedFrames().size(), before);
    sim.Stop();
}
