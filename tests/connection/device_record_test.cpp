// Device records: keys, copies, and when two records are the same link or the
// same device; the fixed text buffers of the network information.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "connection/DeviceInfo.h"
#include "connection/DeviceRecord.h"
#include "connection/HomePageServices.h"

namespace {

void MakeNetwork(DeviceRecord& r, const wchar_t* serial, const wchar_t* mac, const wchar_t* ip) {
    r.connectionType = kConnectionNetwork;
    r.serialNumber = serial;
    r.productName = L"ZEPH-FR500";
    SetNetText(r.netInfo.serialNumber, serial);
    SetNetText(r.netInfo.productName, L"ZEPH-FR500");
    SetNetText(r.netInfo.macAddress, mac);
    SetNetText(r.netInfo.ipAddress, ip);
    r.netInfo.ipv4 = DottedAddressToInt(ip);
}

TEST(NetText, WritesAreZeroFilledAndCutToTheField) {
    wchar_t field[8];
    std::memset(field, 0x55, sizeof field);
    SetNetText(field, L"ABCDEFGHIJK");
    EXPECT_EQ(std::wstring(field), L"ABCDEFG");  // 7 units and the terminator
    SetNetText(field, L"XY");
    EXPECT_EQ(std::wstring(field), L"XY");
    for (size_t i = 2; i < 8; ++i) EXPECT_EQ(field[i], 0) << i;  // no tail of the longer text

    wchar_t other[8] = {};
    SetNetText(other, L"XY");
    EXPECT_TRUE(SameNetText(field, other));
}

TEST(NetText, DottedAddresses) {
    struct Case {
        const wchar_t* text;
        uint32_t value;
    } cases[] = {
        {L"127.0.0.1", 0x7F000001u}, {L"0.0.0.0", 0u}, {L"192.168.1.20", 0xC0A80114u}, {L"", 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(DottedAddressToInt(c.text), c.value) << std::wstring(c.text).size();
}

TEST(DeviceRecord, Keys) {
    DeviceRecord usb;
    wxString key = wxT("stale");
    usb.GetKey(key);
    EXPECT_EQ(key, wxEmptyString);  // before the identity query
    usb.serialNumber = wxT("SN1");
    SetNetText(usb.netInfo.macAddress, L"AA");  // never part of a local record's key
    EXPECT_EQ(usb.Key(), wxT("SN1"));

    DeviceRecord net;
    MakeNetwork(net, L"SN1", L"00:11:22:33:44:55", L"127.0.0.2");
    EXPECT_EQ(net.Key(), wxT("SN100:11:22:33:44:55"));
    SetNetText(net.netInfo.macAddress, L"00:11:22:33:44:66");
    EXPECT_EQ(net.Key(), wxT("SN100:11:22:33:44:66"));
}

TEST(DeviceRecord, SameLinkAndSameDevice) {
    auto serial = [](uint16_t port, uint32_t baud, const wchar_t* sn) {
        auto r = std::make_unique<DeviceRecord>();
        r->connectionType = kConnectionSerial;
        r->serialSettings.port = port;
        r->serialSettings.baud = baud;
        r->serialSettings.byte_size = 8;
        r->serialNumber = sn;
        return r;
    };
    struct Case {
        const char* what;
        std::unique_ptr<DeviceRecord> a, b;
        bool sameLink, sameDevice;
    };
    std::vector<Case> cases;
    cases.push_back({"same port, other baud rate", serial(3, 9600, L"S1"), serial(3, 115200, L"S1"), false, true});
    cases.push_back({"same port and framing", serial(3, 9600, L"S1"), serial(3, 9600, L"S1"), true, true});
    cases.push_back({"other serial number", serial(3, 9600, L"S1"), serial(3, 9600, L"S2"), false, false});
    {
        auto a = serial(3, 9600, L""), b = serial(4, 9600, L"");
        a->cpdText = b->cpdText = wxT("CPD-7");
        cases.push_back({"no serial numbers, equal CPD texts", std::move(a), std::move(b), false, true});
    }
    {
        auto a = serial(3, 9600, L""), b = serial(4, 9600, L"");
        a->cpdText = wxT("CPD-7");
        b->cpdText = wxT("CPD-8");
        cases.push_back({"no serial numbers, other CPD texts", std::move(a), std::move(b), false, false});
    }
    // Nothing tells two devices without serial number and CPD text apart: they
    // stay two devices.
    cases.push_back({"no serial numbers, no CPD texts", serial(3, 9600, L""), serial(4, 9600, L""), false, false});
    {
        auto a = serial(3, 9600, L""), b = serial(3, 9600, L"");
        a->systemInfo = wxT("one");
        b->systemInfo = wxT("two");
        cases.push_back({"no serial number: system information decides the link", std::move(a), std::move(b),
                         false, false});
    }
    {
        auto a = serial(3, 9600, L"GUN1"), b = serial(5, 9600, L"BASE1");
        a->hasBase = b->hasBase = 1;
        a->baseSerialNumber = b->baseSerialNumber = wxT("BASE1");
        cases.push_back({"a base reached through two ports", std::move(a), std::move(b), false, true});
    }
    {
        auto a = serial(3, 9600, L"S1"), b = serial(3, 9600, L"S1");
        b->connectionType = kConnectionUsb;
        cases.push_back({"other connection types", std::move(a), std::move(b), false, true});
    }
    {
        auto a = std::make_unique<DeviceRecord>(), b = std::make_unique<DeviceRecord>();
        MakeNetwork(*a, L"N1", L"M1", L"127.0.0.2");
        MakeNetwork(*b, L"N1", L"M1", L"127.0.0.3");
        cases.push_back({"network device at another address", std::move(a), std::move(b), true, true});
    }
    {
        auto a = std::make_unique<DeviceRecord>(), b = std::make_unique<DeviceRecord>();
        MakeNetwork(*a, L"", L"M1", L"127.0.0.2");
        MakeNetwork(*b, L"", L"M1", L"127.0.0.3");
        cases.push_back({"network device without serial number at another address", std::move(a), std::move(b),
                         false, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a->IsSameLink(*c.b), c.sameLink);
        EXPECT_EQ(c.b->IsSameLink(*c.a), c.sameLink);
        EXPECT_EQ(c.a->IsSameDevice(*c.b), c.sameDevice);
        EXPECT_EQ(c.b->IsSameDevice(*c.a), c.sameDevice);
    }
}

TEST(DeviceRecord, CopyNeverSharesTheModelOrTheLinkAndCopiesTheLinkedRecordDeeply) {
    DeviceRecord source;
    MakeNetwork(source, L"SN9", L"M9", L"127.0.0.9");
    source.linkHandle = 77;  // an open link and its error belong to the source alone
    source.lastLinkError = 5;
    source.displayLabel = wxT("shown");
    source.homePageKind = 2;
    source.cpdText = wxT("C");
    source.SetCatalogueModel(new CDeviceInfo);
    source.linkedRecord = new DeviceRecord;
    source.linkedRecord->serialNumber = wxT("SUB");

    DeviceRecord copy;
    copy.displayLabel = wxT("mine");
    copy.SetCatalogueModel(new CDeviceInfo);
    copy.lastLinkError = 2;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.linkHandle, 0u);
    EXPECT_EQ(copy.lastLinkError, 2u);
    EXPECT_EQ(copy.catalogueModel, nullptr);
    EXPECT_EQ(copy.displayLabel, wxT("mine"));
    EXPECT_EQ(copy.serialNumber, wxT("SN9"));
    EXPECT_EQ(copy.homePageKind, 2u);
    EXPECT_EQ(copy.cpdText, wxT("C"));
    EXPECT_TRUE(copy.IsSameNetworkDevice(source.netInfo));
    ASSERT_NE(copy.linkedRecord, nullptr);
    EXPECT_NE(copy.linkedRecord, source.linkedRecord);
    EXPECT_EQ(copy.linkedRecord->serialNumber, wxT("SUB"));

    // Without a linked record in the source the copy keeps its own.
    DeviceRecord plain;
    DeviceRecord* own = copy.linkedRecord;
    copy.CopyFrom(plain);
    EXPECT_EQ(copy.linkedRecord, own);
}

TEST(DeviceRecord, FilterFindsNetworkDevicesByAddressButLocalOnesNever) {
    SetDeviceAliasSource([](const wxString& serial) { return serial == wxT("SN1") ? wxString(wxT("dock")) : wxString(); });
    DeviceRecord net;
    MakeNetwork(net, L"SN1", L"M1", L"127.0.0.42");
    net.SetCatalogueModel(new CDeviceInfo);
    net.catalogueModel->m_name = wxT("ZEPH-FR500");
    DeviceRecord local;
    local.connectionType = kConnectionSerial;
    local.serialNumber = wxT("SN1");
    SetNetText(local.netInfo.ipAddress, L"127.0.0.42");

    struct Case {
        const char* filter;
        bool network, local;
    } cases[] = {
        {"", true, true},
        {"127.0.0.42", true, false},
        {"SN1", true, true},
        {"DOCK", true, true},  // the home page's alias
        {"FR500", true, false},
        {"NOPE", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(net.MatchesFilter(wxString::FromUTF8(c.filter)), c.network);
        EXPECT_EQ(local.MatchesFilter(wxString::FromUTF8(c.filter)), c.local);
    }
    // An announced alias takes the place of the home page's.
    net.netInfo.hasAlias = 1;
    SetNetText(net.netInfo.alias, L"Line 4");
    EXPECT_TRUE(net.MatchesFilter(wxT("LINE 4")));
    EXPECT_FALSE(net.MatchesFilter(wxT("DOCK")));
    // A network record's linked record is tried too.
    net.linkedRecord = new DeviceRecord;
    net.linkedRecord->connectionType = kConnectionNetwork;
    net.linkedRecord->serialNumber = wxT("INNER");
    EXPECT_TRUE(net.MatchesFilter(wxT("INNER")));
    SetDeviceAliasSource(nullptr);
}

TEST(NetDeviceInfo, SameDeviceBaseAndGroupBlocks) {
    NetDeviceInfo a, b;
    a.Clear();
    SetNetText(a.productName, L"P");
    SetNetText(a.ipAddress, L"127.0.0.2");
    b = a;
    SetNetText(b.ipAddress, L"127.0.0.3");
    EXPECT_FALSE(a.IsSameDevice(b));  // no serial number: the address counts
    SetNetText(a.serialNumber, L"S");
    SetNetText(b.serialNumber, L"S");
    EXPECT_TRUE(a.IsSameDevice(b));

    a.cordless = b.cordless = 1;
    SetNetText(a.baseSerialNumber, L"B1");
    b.baseSerialNumber[0] = 0;
    EXPECT_FALSE(a.BaseEquals(b));
    SetNetText(b.baseSerialNumber, L"B1");
    SetNetText(b.baseBtVersion, L"other");
    b.baseControlPort = 9;
    EXPECT_TRUE(a.BaseEquals(b));  // Bluetooth version and ports aside
    b.ResetBase();
    EXPECT_EQ(std::wstring(b.baseBtVersion), L"other");
    EXPECT_EQ(b.baseSerialNumber[0], 0);
    EXPECT_EQ(b.baseControlPort, 0);

    NetDeviceInfo g, h;
    g.Clear();
    h.Clear();
    g.groupSupport = 1;
    EXPECT_FALSE(g.HasGroupSettings());
    SetNetText(g.syncModeText, L"fast");
    EXPECT_TRUE(g.HasGroupSettings());
    g.groupRole = 2;
    g.groupId = 7;
    g.slaveCount = 32;  // a full list is compared and copied like any other
    SetNetText(g.slaves[31].serial, L"LAST");
    EXPECT_FALSE(h.GroupEquals(g));
    h.CopyGroup(g);
    EXPECT_TRUE(h.GroupEquals(g));
    EXPECT_EQ(h.groupRole, 2);
    EXPECT_EQ(h.groupId, 0);         // not copied
    EXPECT_EQ(h.groupSupport, 0);    // not copied
    EXPECT_EQ(std::wstring(h.slaves[31].serial), L"LAST");
}

}  // namespace
