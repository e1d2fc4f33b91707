// The rules of the network parameters, add-device and rename dialogs without a
// display: the change test, the messages byte for byte, this computer's adapters
// from a made-up /sys/class/net tree, the alias checks and the texts.
#include "devices/AddDeviceRules.h"
#include "devices/NetCfgRules.h"
#include "devices/RenameRules.h"

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/NetDiscovery.h"
#include "shell/LanguageXmlInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

wxString Default(const wxString&, const wxString& text) { return text; }

NetDeviceInfo NetDevice(const wchar_t* ip, const wchar_t* mask, const wchar_t* gateway, uint8_t dhcp) {
    NetDeviceInfo info;
    info.Clear();
    SetNetText(info.ipAddress, ip);
    SetNetText(info.subnetMask, mask);
    SetNetText(info.gateway, gateway);
    SetNetText(info.macAddress, L"02:00:00:00:0A:01");
    info.dhcp = dhcp;
    return info;
}

// One interface of the made-up tree: the class entry links to its device folder.
struct FakeInterface {
    std::string name;
    std::string devicePath;  // under sys/devices
    std::string type;
    std::string addrLen;
    std::string uevent;
};

std::string MakeSysTree(const std::vector<FakeInterface>& interfaces) {
    const fs::path root = testenv::MakeTempDir("sysnet");
    const fs::path classNet = root / "sys" / "class" / "net";
    fs::create_directories(classNet);
    for (const FakeInterface& i : interfaces) {
        const fs::path device = root / "sys" / "devices" / i.devicePath;
        fs::create_directories(device);
        std::ofstream(device / "type") << i.type << "\n";
        std::ofstream(device / "addr_len") << i.addrLen << "\n";
        std::ofstream(device / "uevent") << "INTERFACE=" << i.name << "\n" << i.uevent;
        fs::create_directory_symlink(fs::path("../../devices") / i.devicePath, classNet / i.name);
    }
    return classNet.string();
}

std::vector<std::string> Strings(const wxArrayString& list) {
    std::vector<std::string> out;
    for (const wxString& s : list) out.push_back(s.ToStdString());
    return out;
}

}  // namespace

TEST(NetCfgRules, ChangeTestComparesTextsWithoutLetterCaseAndTheDhcpState) {
    struct Case {
        const char* what;
        NetDeviceInfo device;
        NetCfgChoice choice;
        bool unchanged;
    } cases[] = {
        {"same addresses, DHCP off", NetDevice(L"192.168.1.10", L"255.255.255.0", L"192.168.1.1", 0),
         {false, wxT("192.168.1.10"), wxT("255.255.255.0"), wxT("192.168.1.1")}, true},
        {"same addresses, DHCP on", NetDevice(L"192.168.1.10", L"255.255.255.0", L"192.168.1.1", 1),
         {true, wxT("192.168.1.10"), wxT("255.255.255.0"), wxT("192.168.1.1")}, true},
        {"DHCP switched on", NetDevice(L"192.168.1.10", L"255.255.255.0", L"192.168.1.1", 0),
         {true, wxT("192.168.1.10"), wxT("255.255.255.0"), wxT("192.168.1.1")}, false},
        {"DHCP switched off", NetDevice(L"192.168.1.10", L"255.255.255.0", L"192.168.1.1", 1),
         {false, wxT("192.168.1.10"), wxT("255.255.255.0"), wxT("192.168.1.1")}, false},
        {"a DHCP byte other than 1 is off", NetDevice(L"10.0.0.5", L"255.0.0.0", L"10.0.0.1", 2),
         {false, wxT("10.0.0.5"), wxT("255.0.0.0"), wxT("10.0.0.1")}, true},
        {"letter case does not count", NetDevice(L"10.0.0.5", L"255.0.0.0", L"GATEWAY", 0),
         {false, wxT("10.0.0.5"), wxT("255.0.0.0"), wxT("gateway")}, true},
        {"texts, not numbers, are compared", NetDevice(L"192.168.001.010", L"255.255.255.0", L"192.168.1.1", 0),
         {false, wxT("192.168.1.10"), wxT("255.255.255.0"), wxT("192.168.1.1")}, false},
        {"new address", NetDevice(L"192.168.1.10", L"255.255.255.0", L"192.168.1.1", 0),
         {false, wxT("192.168.1.11"), wxT("255.255.255.0"), wxT("192.168.1.1")}, false},
        {"new mask", NetDevice(L"192.168.1.10", L"255.255.255.0", L"192.168.1.1", 0),
         {false, wxT("192.168.1.10"), wxT("255.255.0.0"), wxT("192.168.1.1")}, false},
        {"new gateway", NetDevice(L"192.168.1.10", L"255.255.255.0", L"192.168.1.1", 0),
         {false, wxT("192.168.1.10"), wxT("255.255.255.0"), wxT("192.168.1.254")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsNetCfgUnchanged(c.device, c.choice), c.unchanged);
    }
    EXPECT_TRUE(IsLocalAddress(0xC0A8010A, {0x7F000001, 0xC0A8010A}));
    EXPECT_FALSE(IsLocalAddress(0xC0A8010B, {0x7F000001, 0xC0A8010A}));
    EXPECT_FALSE(IsLocalAddress(0xC0A8010B, {}));
}

TEST(NetCfgRules, DeviceMessagesByteForByte) {
    const NetDeviceInfo device = NetDevice(L"192.168.1.10", L"255.255.255.0", L"192.168.1.1", 0);
    struct Case {
        std::optional<wxString> message;
        const char* expected;
    } cases[] = {
        {BuildNetCfgMessage(wxT("SN123"), device, {false, wxT("192.168.1.20"), wxT("255.255.0.0"), wxT("192.168.1.254")},
                            36511),
         "Serial Number=SN123;MAC Address=02:00:00:00:0A:01;Device Use DHCP=0;Device IP Address=192.168.1.20;"
         "Device SubNetmask=255.255.0.0;Device Gateway Address=192.168.1.254;Answer Port=36511;"},
        {BuildNetCfgMessage(wxT("SN123"), device, {true, wxT("192.168.1.10"), wxT("255.255.255.0"), wxT("192.168.1.1")},
                            36513),
         "Serial Number=SN123;MAC Address=02:00:00:00:0A:01;Device Use DHCP=1;Device IP Address=192.168.1.10;"
         "Device SubNetmask=255.255.255.0;Device Gateway Address=192.168.1.1;Answer Port=36513;"},
        {BuildAliasMessage({wxT("old"), wxT("SN9"), true, wxT("02:00:00:00:0A:09"), 0}, wxT("Line 3"), 36511),
         "Serial Number=SN9;MAC Address=02:00:00:00:0A:09;P Alias=Line 3;Answer Port=36511;"},
        {BuildAliasMessage({wxT("old"), wxT("SN9"), true, wxT("02:00:00:00:0A:09"), 0}, wxString(), 36511),
         "Serial Number=SN9;MAC Address=02:00:00:00:0A:09;P Alias=;Answer Port=36511;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_TRUE(c.message);
        EXPECT_EQ(c.message->utf8_string(), std::string(c.expected));
    }
}

TEST(NetCfgRules, DeviceTextsThatWouldAddKeysAreNotSent) {
    // A reader announcing such a serial number or MAC address would otherwise have
    // the message read with keys of its own choosing.
    const NetCfgChoice choice{true, wxT("192.168.1.10"), wxT("255.255.255.0"), wxT("192.168.1.1")};
    const struct {
        const wchar_t* serial;
        const wchar_t* mac;
        bool sent;
    } cases[] = {
        {L"SN123", L"02:00:00:00:0A:01", true},
        {L"SN123;Device Use DHCP=0", L"02:00:00:00:0A:01", false},
        {L"SN=1", L"02:00:00:00:0A:01", false},
        {L"SN123", L"02:00;Device IP Address=10.0.0.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.serial) + wxT(" ") + c.mac);
        NetDeviceInfo device = NetDevice(L"192.168.1.10", L"255.255.255.0", L"192.168.1.1", 0);
        SetNetText(device.macAddress, c.mac);
        EXPECT_EQ(BuildNetCfgMessage(c.serial, device, choice, 36511).has_value(), c.sent);
        EXPECT_EQ(BuildAliasMessage({wxT("old"), c.serial, true, c.mac, 0}, wxT("Line 3"), 36511).has_value(), c.sent);
    }
}

// Static addresses a reader cannot use are refused before anything is sent; a
// reader given one drops off the network. The first fault found is the one told.
TEST(NetCfgRules, AddressesNoReaderCanUseAreRefused) {
    using F = NetAddressFault;
    struct Case {
        const char* what;
        AddressParts ip, mask, gateway;
        NetAddressFault fault;
    } cases[] = {
        {"a usable set", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"0"}, {L"192", L"168", L"1", L"1"},
         F::None},
        {"the simulated readers' set", {L"127", L"0", L"0", L"9"}, {L"255", L"0", L"0", L"0"}, {L"127", L"0", L"0", L"1"},
         F::None},
        {"a 31-bit mask has no network or broadcast address", {L"10", L"0", L"0", L"0"},
         {L"255", L"255", L"255", L"254"}, {L"10", L"0", L"0", L"1"}, F::None},
        {"a 30-bit mask", {L"10", L"0", L"0", L"1"}, {L"255", L"255", L"255", L"252"}, {L"10", L"0", L"0", L"2"},
         F::None},
        {"a mask of one bit", {L"10", L"0", L"0", L"1"}, {L"128", L"0", L"0", L"0"}, {L"100", L"0", L"0", L"1"},
         F::None},
        {"the IP address emptied", {L"", L"", L"", L""}, {L"255", L"255", L"255", L"0"}, {L"192", L"168", L"1", L"1"},
         F::IpIncomplete},
        {"one part of the IP address empty", {L"192", L"168", L"", L"20"}, {L"255", L"255", L"255", L"0"},
         {L"192", L"168", L"1", L"1"}, F::IpIncomplete},
        {"IP 0.0.0.0", {L"0", L"0", L"0", L"0"}, {L"255", L"255", L"255", L"0"}, {L"192", L"168", L"1", L"1"},
         F::IpUnusable},
        {"IP 255.255.255.255", {L"255", L"255", L"255", L"255"}, {L"255", L"255", L"255", L"0"},
         {L"192", L"168", L"1", L"1"}, F::IpUnusable},
        {"IP multicast, lowest", {L"224", L"0", L"0", L"1"}, {L"255", L"255", L"255", L"0"}, {L"224", L"0", L"0", L"2"},
         F::IpUnusable},
        {"IP multicast, highest", {L"239", L"255", L"255", L"250"}, {L"255", L"255", L"255", L"0"},
         {L"239", L"255", L"255", L"1"}, F::IpUnusable},
        {"just below multicast", {L"223", L"255", L"255", L"1"}, {L"255", L"255", L"255", L"0"},
         {L"223", L"255", L"255", L"254"}, F::None},
        {"just above multicast", {L"240", L"0", L"0", L"1"}, {L"255", L"255", L"255", L"0"}, {L"240", L"0", L"0", L"254"},
         F::None},
        {"IP is its subnet's network address", {L"192", L"168", L"1", L"0"}, {L"255", L"255", L"255", L"0"},
         {L"192", L"168", L"1", L"1"}, F::IpNotHost},
        {"IP is its subnet's broadcast address", {L"192", L"168", L"1", L"255"}, {L"255", L"255", L"255", L"0"},
         {L"192", L"168", L"1", L"1"}, F::IpNotHost},
        {"the mask emptied", {L"192", L"168", L"1", L"20"}, {L"", L"", L"", L""}, {L"192", L"168", L"1", L"1"},
         F::MaskIncomplete},
        {"mask 0.0.0.0", {L"192", L"168", L"1", L"20"}, {L"0", L"0", L"0", L"0"}, {L"192", L"168", L"1", L"1"},
         F::MaskUnusable},
        {"mask 255.255.255.255", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"255"},
         {L"192", L"168", L"1", L"1"}, F::MaskUnusable},
        {"mask with a gap", {L"192", L"168", L"1", L"20"}, {L"255", L"0", L"255", L"0"}, {L"192", L"168", L"1", L"1"},
         F::MaskUnusable},
        {"mask with a one after its zeros", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"1"},
         {L"192", L"168", L"1", L"1"}, F::MaskUnusable},
        {"mask of ones from the right", {L"192", L"168", L"1", L"20"}, {L"0", L"0", L"0", L"255"},
         {L"192", L"168", L"1", L"1"}, F::MaskUnusable},
        {"the gateway emptied", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"0"}, {L"", L"", L"", L""},
         F::GatewayIncomplete},
        // No gateway (a direct cable, a network without a router): taken, whatever the subnet.
        {"gateway 0.0.0.0", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"0"}, {L"0", L"0", L"0", L"0"},
         F::None},
        {"gateway 0.0.0.0 beside a 30-bit mask", {L"10", L"0", L"0", L"1"}, {L"255", L"255", L"255", L"252"},
         {L"0", L"0", L"0", L"0"}, F::None},
        {"gateway 0.0.0.0 does not pass over a fault of the mask", {L"192", L"168", L"1", L"20"},
         {L"255", L"0", L"255", L"0"}, {L"0", L"0", L"0", L"0"}, F::MaskUnusable},
        {"gateway 0.0.0.1", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"0"}, {L"0", L"0", L"0", L"1"},
         F::GatewayNotInSubnet},
        {"gateway 255.255.255.255", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"0"},
         {L"255", L"255", L"255", L"255"}, F::GatewayUnusable},
        {"gateway multicast", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"0"}, {L"230", L"1", L"1", L"1"},
         F::GatewayUnusable},
        {"gateway in another subnet", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"0"},
         {L"192", L"168", L"2", L"1"}, F::GatewayNotInSubnet},
        {"gateway is the subnet's broadcast address", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"0"},
         {L"192", L"168", L"1", L"255"}, F::GatewayNotInSubnet},
        {"gateway is the subnet's network address", {L"192", L"168", L"1", L"20"}, {L"255", L"255", L"255", L"0"},
         {L"192", L"168", L"1", L"0"}, F::GatewayNotInSubnet},
        {"the IP address is told before the mask", {L"0", L"0", L"0", L"0"}, {L"255", L"0", L"255", L"0"},
         {L"", L"", L"", L""}, F::IpUnusable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NetAddressFault fault = CheckStaticAddresses(c.ip, c.mask, c.gateway);
        EXPECT_EQ(static_cast<int>(fault), static_cast<int>(c.fault));
        EXPECT_EQ(NetAddressFaultText(fault, c.ip, c.mask, c.gateway, Default).empty(), c.fault == F::None);
    }
    EXPECT_EQ(NetAddressFaultField(F::IpNotHost), 0);
    EXPECT_EQ(NetAddressFaultField(F::MaskUnusable), 1);
    EXPECT_EQ(NetAddressFaultField(F::GatewayNotInSubnet), 2);
    EXPECT_EQ(FirstEmptyPart({L"1", L"", L"", L"4"}), 1);
    EXPECT_EQ(FirstEmptyPart({L"1", L"2", L"3", L"4"}), 0);
}

// The add-device dialog connects to the address it is given: one no reader can
// have is refused, and 0.0.0.0 (which reaches this computer) above all.
TEST(AddDeviceRules, AddressesNoReaderCanHaveAreNotTried) {
    const std::pair<AddressParts, NetAddressFault> cases[] = {
        {{L"127", L"0", L"0", L"2"}, NetAddressFault::None},
        {{L"10", L"20", L"30", L"40"}, NetAddressFault::None},
        {{L"", L"", L"", L""}, NetAddressFault::IpIncomplete},
        {{L"10", L"20", L"30", L""}, NetAddressFault::IpIncomplete},
        {{L"0", L"0", L"0", L"0"}, NetAddressFault::IpUnusable},
        {{L"255", L"255", L"255", L"255"}, NetAddressFault::IpUnusable},
        {{L"224", L"0", L"0", L"251"}, NetAddressFault::IpUnusable},
        {{L"239", L"1", L"2", L"3"}, NetAddressFault::IpUnusable},
    };
    for (const auto& [ip, fault] : cases) {
        SCOPED_TRACE((ip[0] + wxT(".") + ip[1] + wxT(".") + ip[2] + wxT(".") + ip[3]).utf8_string());
        EXPECT_EQ(static_cast<int>(CheckDeviceAddress(ip)), static_cast<int>(fault));
    }
}

// Each message names what was typed, in both tables, and the defaults are the
// Chinese table's.
TEST(NetCfgRules, AddressMessagesNameTheTypedAddresses) {
    std::map<wxString, wxString> cn, en;
    ASSERT_TRUE(CLanguageXmlInfo::ReadTextTable(wxString::FromUTF8(testenv::SourceDir() + "/Config/text_cn.xml"), cn));
    ASSERT_TRUE(CLanguageXmlInfo::ReadTextTable(wxString::FromUTF8(testenv::SourceDir() + "/Config/text_en.xml"), en));
    auto from = [](const std::map<wxString, wxString>& table) {
        return [&table](const wxString& key, const wxString&) {
            const auto it = table.find(key.Upper());
            return it == table.end() ? wxString(wxT("(missing ") + key + wxT(")")) : it->second;
        };
    };
    const AddressParts ip{L"192", L"168", L"1", L"20"}, mask{L"255", L"0", L"255", L"0"},
        gateway{L"192", L"168", L"7", L"1"};
    const struct {
        NetAddressFault fault;
        std::vector<const wchar_t*> named;
    } cases[] = {
        {NetAddressFault::IpIncomplete, {}},
        {NetAddressFault::IpUnusable, {L"192.168.1.20"}},
        {NetAddressFault::IpNotHost, {L"192.168.1.20", L"255.0.255.0"}},
        {NetAddressFault::MaskIncomplete, {}},
        {NetAddressFault::MaskUnusable, {L"255.0.255.0"}},
        {NetAddressFault::GatewayIncomplete, {}},
        {NetAddressFault::GatewayUnusable, {L"192.168.7.1"}},
        {NetAddressFault::GatewayNotInSubnet, {L"192.168.7.1", L"192.168.1.20", L"255.0.255.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        const wxString byDefault = NetAddressFaultText(c.fault, ip, mask, gateway, Default);
        EXPECT_EQ(NetAddressFaultText(c.fault, ip, mask, gateway, from(cn)), byDefault);
        const wxString english = NetAddressFaultText(c.fault, ip, mask, gateway, from(en));
        EXPECT_FALSE(english.Contains(wxT("(missing")));
        for (const wxString& text : {byDefault, english}) {
            EXPECT_FALSE(text.Contains(wxT("%")));
            for (const wchar_t* address : c.named) EXPECT_TRUE(text.Contains(address)) << text.utf8_string();
        }
    }
}

TEST(NetCfgRules, UserTextsAreTheTablesDefaults) {
    struct Case {
        wxString text;
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {AddDeviceFailureText(AddDeviceStep::ConnectFailed, Default), L"ID_TEXT_DLG_DEVICE_ADD_ERROR1",
         L"连接设备失败,请确定设备IP端口是否正确!"},
        {AddDeviceFailureText(AddDeviceStep::IdentityFailed, Default), L"ID_ERROR_GET_DEVICE_INFO", L"获取设备信息失败!"},
        {AddDeviceFailureText(AddDeviceStep::AlreadyKnown, Default), L"ID_TEXT_DLG_DEVICE_alreadyExists",
         L"设备已经存在"},
        {AliasResultText(0, Default), L"ID_SAVE_ERROR", L"保存失败!"},
        {AliasResultText(3, Default), L"ID_SAVE_ERROR", L"保存失败!"},
        {AliasResultText(kDiscoveryCommandTimedOut, Default), L"ID_IMAGE_FAIL_CONF_TCP_IS_CONNECTED",
         L"其他设备正在操作这台设备."},
    };
    std::map<wxString, wxString> cn, en;
    ASSERT_TRUE(CLanguageXmlInfo::ReadTextTable(wxString::FromUTF8(testenv::SourceDir() + "/Config/text_cn.xml"), cn));
    ASSERT_TRUE(CLanguageXmlInfo::ReadTextTable(wxString::FromUTF8(testenv::SourceDir() + "/Config/text_en.xml"), en));
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.key).utf8_string());
        EXPECT_EQ(c.text, wxString(c.expected));
        EXPECT_EQ(cn[wxString(c.key).Upper()], wxString(c.expected));
        EXPECT_FALSE(en[wxString(c.key).Upper()].empty());
    }
    EXPECT_TRUE(AliasResultText(1, Default).empty());
    EXPECT_TRUE(AddDeviceFailureText(AddDeviceStep::Added, Default).empty());
    // The other texts of the three dialogs, in both tables.
    const std::map<const wchar_t*, const wchar_t*> others = {
        {L"ID_TEXT_IP_ERROR", L"IP冲突"},          {L"ID_ERROR_CHAR", L"不能包含字符 ;=!"},
        {L"ID_MENU_RENAME_ERROR1", L"别名已经存在!"}, {L"ID_SAVE_OK", L"保存成功!"},
        {L"ID_MENU_RENAME", L"别名"},              {L"ID_TEXT_NETSMK_1", L"子网掩码"},
        {L"ID_TEXT_NETGIP_1", L"网关"},            {L"ID_CFG_ETHERNET_local_IP", L"本地IP地址"},
        {L"ID_TEXT_PORT", L"端口"},                {L"ID_TEXT_ADD", L"添加"},
        {L"ID_TEXT_DLG_DEVICE_ADD", L"添加设备"},   {L"ID_CFG_ETHERNET_SETTINGS_local_IP", L"IP"},
    };
    for (const auto& [key, text] : others) {
        SCOPED_TRACE(wxString(key).utf8_string());
        EXPECT_EQ(cn[wxString(key).Upper()], wxString(text));
        EXPECT_FALSE(en[wxString(key).Upper()].empty());
    }
}

TEST(NetCfgRules, AdapterFilterOnAFedTree) {
    const std::vector<FakeInterface> tree = {
        {"eth0", "pci0000:00/0000:00:1f.6/net/eth0", "1", "6", ""},
        {"wlan0", "pci0000:00/0000:00:14.3/net/wlan0", "1", "6", "DEVTYPE=wlan\n"},
        {"lo", "virtual/net/lo", "772", "6", ""},
        {"docker0", "virtual/net/docker0", "1", "6", "DEVTYPE=bridge\n"},
        {"veth7", "virtual/net/veth7", "1", "6", ""},
        {"bnep0", "pci0000:00/0000:00:14.0/usb1/1-10/1-10:1.0/bluetooth/hci0/bnep0/net/bnep0", "1", "6",
         "DEVTYPE=bluetooth\n"},
        {"pan1", "platform/serial0/pan1/net/pan1", "1", "6", "DEVTYPE=bluetooth\n"},
        {"ib0", "pci0000:00/0000:03:00.0/net/ib0", "32", "20", ""},
        {"tun0", "pci0000:00/fake/net/tun0", "65534", "0", ""},
    };
    const std::string sys = MakeSysTree(tree);
    auto host = [](wxArrayString& out) { out.push_back(wxT("10.9.9.9")); };
    const std::vector<InterfaceAddress> everything = {
        {"lo", "127.0.0.1"},       {"eth0", "192.168.1.5"},  {"eth0", "0.0.0.0"},     {"docker0", "172.17.0.1"},
        {"wlan0", "10.0.0.7"},     {"veth7", "169.254.3.3"}, {"bnep0", "192.168.44.2"}, {"pan1", "192.168.45.2"},
        {"ib0", "10.1.1.1"},       {"tun0", "10.8.0.1"},     {"eth0", "192.168.2.5"},  {"gone0", "10.7.7.7"},
    };
    struct Case {
        const char* what;
        std::vector<InterfaceAddress> addresses;
        std::vector<std::string> expected;
    } cases[] = {
        {"adapters only, in order, without 0.0.0.0", everything, {"192.168.1.5", "10.0.0.7", "192.168.2.5"}},
        {"a virtual and a Bluetooth adapter contribute nothing: host-name addresses",
         {{"lo", "127.0.0.1"}, {"docker0", "172.17.0.1"}, {"bnep0", "192.168.44.2"}, {"pan1", "192.168.45.2"}},
         {"10.9.9.9"}},
        {"an adapter with only 0.0.0.0: host-name addresses", {{"eth0", "0.0.0.0"}}, {"10.9.9.9"}},
        {"no interfaces: host-name addresses", {}, {"10.9.9.9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxArrayString out;
        out.push_back(wxT("left over"));
        ListLocalAddressesFrom(c.addresses, sys, host, out);
        EXPECT_EQ(Strings(out), c.expected);
    }
    for (const char* name : {"", ".", "..", "../net/eth0", "nothing"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsEthernetAdapter(sys, name));
    }
}

TEST(NetCfgRules, ThisComputersAddressesAreThoseIpLists) {
    // What the dialog lists comes from the adapters that `ip` shows, or else from
    // the host name.
    std::set<std::string> shown;
    FILE* ip = popen("ip -4 -o addr 2>/dev/null", "r");
    ASSERT_NE(ip, nullptr);
    char line[512];
    while (fgets(line, sizeof line, ip)) {
        std::string text(line);
        const size_t at = text.find(" inet ");
        if (at == std::string::npos) continue;
        const size_t start = at + 6, end = text.find('/', start);
        shown.insert(text.substr(start, end - start));
    }
    ASSERT_EQ(pclose(ip), 0) << "ip -4 -o addr failed";
    ASSERT_FALSE(shown.empty());
    for (const InterfaceAddress& a : ListInterfaceAddresses()) EXPECT_TRUE(shown.count(a.address)) << a.address;

    wxArrayString listed, host;
    ListLocalAddresses(listed);
    ListHostAddresses(host);
    bool fromAdapters = true;
    for (const wxString& address : listed) fromAdapters = fromAdapters && shown.count(address.ToStdString()) > 0;
    if (!fromAdapters) {
        EXPECT_EQ(Strings(listed), Strings(host));
    }
    for (const wxString& address : listed) EXPECT_NE(address, wxT("0.0.0.0"));
    std::printf("this computer's addresses as the dialog lists them (%s):", fromAdapters ? "adapters" : "host name");
    for (const wxString& address : listed) std::printf(" %s", address.utf8_str().data());
    std::printf("\n");
}

class RenameRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CDeviceMnt::Instance()->Load(
            wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"), wxT("cn")));
    }
    DeviceRecordPtr Networked(const wchar_t* serial, const wchar_t* mac, const wchar_t* ip, const wchar_t* alias) {
        auto r = std::make_shared<DeviceRecord>();
        r->connectionType = kConnectionNetwork;
        r->serialNumber = serial;
        r->productName = wxT("ZEPH-FR500");
        SetNetText(r->netInfo.productName, L"ZEPH-FR500");
        SetNetText(r->netInfo.serialNumber, serial);
        SetNetText(r->netInfo.macAddress, mac);
        SetNetText(r->netInfo.ipAddress, ip);
        r->netInfo.ipv4 = DottedAddressToInt(ip);
        if (alias) {
            r->netInfo.hasAlias = 1;
            SetNetText(r->netInfo.alias, alias);
        }
        return r;
    }
    CQXDataStreamMnt mnt;
};

TEST_F(RenameRules, WhatTheDialogStartsWith) {
    int changed = 0;
    ASSERT_TRUE(mnt.AddOrUpdateDevice(Networked(L"KEEPS", L"02:00:00:00:0B:01", L"10.0.0.21", L"Gate 3"), &changed));
    ASSERT_TRUE(mnt.AddOrUpdateDevice(Networked(L"PLAIN", L"02:00:00:00:0B:02", L"10.0.0.22", nullptr), &changed));
    DeviceRecord local;
    local.connectionType = kConnectionSerial;
    const std::map<wxString, wxString> stored = {{wxT("KEEPS"), wxT("from file")}, {wxT("PLAIN"), wxT("Dock")},
                                                 {wxT("ALONE"), wxT("Bench")}};
    auto storedAlias = [&](const wxString& s) {
        auto found = stored.find(s);
        return found == stored.end() ? wxString() : found->second;
    };
    struct Case {
        const char* what;
        const DeviceRecord* record;
        RenamePlan expected;
    };
    local.serialNumber = wxT("KEEPS");
    DeviceRecord localAlone;
    localAlone.connectionType = kConnectionUsb;
    localAlone.serialNumber = wxT("ALONE");
    DeviceRecord localPlain;
    localPlain.connectionType = kConnectionUsb;
    localPlain.serialNumber = wxT("PLAIN");
    const Case cases[] = {
        {"a reader that keeps its alias", mnt.FindNetworkDeviceBySerial(wxT("KEEPS")).get(),
         {wxT("Gate 3"), wxT("KEEPS"), true, wxT("02:00:00:00:0B:01"), DottedAddressToInt(L"10.0.0.21")}},
        {"a reader without one", mnt.FindNetworkDeviceBySerial(wxT("PLAIN")).get(),
         {wxT("Dock"), wxT("PLAIN"), false, wxString(), 0}},
        {"a local device whose networked twin keeps its alias", &local,
         {wxT("from file"), wxT("KEEPS"), true, wxT("02:00:00:00:0B:01"), DottedAddressToInt(L"10.0.0.21")}},
        {"a local device whose twin keeps none", &localPlain, {wxT("Dock"), wxT("PLAIN"), false, wxString(), 0}},
        {"a local device alone", &localAlone, {wxT("Bench"), wxT("ALONE"), false, wxString(), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.record, nullptr);
        const RenamePlan plan = PlanRename(*c.record, mnt, storedAlias);
        EXPECT_EQ(plan.alias, c.expected.alias);
        EXPECT_EQ(plan.serialNumber, c.expected.serialNumber);
        EXPECT_EQ(plan.deviceStoresAlias, c.expected.deviceStoresAlias);
        EXPECT_EQ(plan.macAddress, c.expected.macAddress);
        EXPECT_EQ(plan.address, c.expected.address);
    }
}

TEST(RenameRulesChecks, AliasChecks) {
    const std::map<wxString, wxString> stored = {{wxT("SN1"), wxT("Dock B")}, {wxT("SN2"), wxT("Gate")}};
    auto isUsed = [&](const wxString& serial, const wxString& alias) {
        for (const auto& [s, a] : stored)
            if (a == alias && s != serial) return true;
        return false;
    };
    const RenamePlan local{wxString(), wxT("SN2"), false, wxString(), 0};
    const RenamePlan keeps{wxString(), wxT("SN2"), true, wxT("02:00:00:00:0B:01"), 1};
    struct Case {
        const char* what;
        const char* alias;
        const RenamePlan& plan;
        AliasCheck expected;
    } cases[] = {
        {"plain", "Line 3", local, AliasCheck::Ok},
        {"';' refused", "Line;3", local, AliasCheck::BadCharacter},
        {"'=' refused", "a=b", local, AliasCheck::BadCharacter},
        {"';' refused before anything is sent", "x;", keeps, AliasCheck::BadCharacter},
        {"another device's alias", "Dock B", local, AliasCheck::InUse},
        {"its own alias again", "Gate", local, AliasCheck::Ok},
        {"empty", "", local, AliasCheck::Ok},
        {"a reader that keeps its alias is not checked for duplicates", "Dock B", keeps, AliasCheck::Ok},
        {"letter case counts", "dock b", local, AliasCheck::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckAlias(wxString::FromUTF8(c.alias), c.plan, isUsed), c.expected);
    }
}

TEST_F(RenameRules, ARevisedRecordTakesThePlaceOfTheOneHandedOut) {
    int changed = 0;
    ASSERT_TRUE(mnt.AddOrUpdateDevice(Networked(L"KEEPS", L"02:00:00:00:0B:01", L"10.0.0.21", L"Gate 3"), &changed));
    const DeviceRecordPtr held = mnt.FindNetworkDeviceBySerial(wxT("KEEPS"));
    const DeviceRecordPtr next =
        mnt.ReviseNetworkDevice(held, [](DeviceRecord& r) { SetNetText(r.netInfo.alias, L"Gate 4"); });
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, held);
    EXPECT_EQ(wxString(held->netInfo.alias), wxT("Gate 3"));  // what was handed out stays as it was
    EXPECT_EQ(mnt.FindNetworkDeviceBySerial(wxT("KEEPS")), next);
    EXPECT_EQ(mnt.FindNetworkDeviceByAddress(DottedAddressToInt(L"10.0.0.21")), next);
    EXPECT_EQ(wxString(next->netInfo.alias), wxT("Gate 4"));
    EXPECT_NE(next->catalogueModel, nullptr);
    EXPECT_EQ(mnt.NetworkDeviceCount(), 1u);
    // The old version is no longer the manager's: nothing changes.
    EXPECT_EQ(mnt.ReviseNetworkDevice(held, [](DeviceRecord& r) { r.serialNumber = wxT("X"); }), nullptr);
    EXPECT_EQ(mnt.ReviseNetworkDevice(nullptr, {}), nullptr);
}

TEST(AddDeviceRules, TheRecordOfAnAddress) {
    const DeviceRecordPtr r = MakeAddedRecord(0x7F000002, 36520);
    EXPECT_EQ(r->connectionType, kConnectionNetwork);
    EXPECT_EQ(wxString(r->netInfo.ipAddress), wxT("127.0.0.2"));
    EXPECT_EQ(r->netInfo.ipv4, 0x7F000002u);
    EXPECT_EQ(r->netInfo.controlPort, 36520);
    EXPECT_EQ(r->netInfo.logPort, 0);
    uint16_t portWord = 0;
    std::memcpy(&portWord, reinterpret_cast<const uint8_t*>(&r->usbEntry) + sizeof(r->usbEntry) - 2, 2);
    EXPECT_EQ(portWord, 36520);
}
