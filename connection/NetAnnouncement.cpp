#include "connection/NetAnnouncement.h"

#include "platform/CodePage.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <vector>

namespace {

// Leading decimal digits (after an optional sign), saturated to 32 bits; 0 when none.
int32_t LeadingNumber(std::wstring_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

class CAnnouncementReader {
public:
    CAnnouncementReader(const DiscoveryKeyMap& keys, NetDeviceInfo& info) : m_keys(keys), m_info(info) {}

    const std::wstring* Find(const wchar_t* key) const {
        auto it = m_keys.find(key);
        return it == m_keys.end() ? nullptr : &it->second;
    }
    template <size_t N>
    void Text(const wchar_t* key, wchar_t (&field)[N]) const {
        const std::wstring* value = Find(key);
        if (value && !value->empty()) SetNetText(field, *value);
    }
    void Number(const wchar_t* key, int32_t& field) const {
        if (const std::wstring* value = Find(key)) field = LeadingNumber(*value);
    }
    void Flag(const wchar_t* key, uint8_t& field) const {
        if (const std::wstring* value = Find(key)) field = static_cast<uint8_t>(LeadingNumber(*value) & 0xFF);
    }
    template <size_t N>
    void Address(const wchar_t* key, wchar_t (&field)[N], const wchar_t* fallback) const {
        const std::wstring* value = Find(key);
        SetNetText(field, value ? std::wstring_view(*value) : std::wstring_view(fallback));
    }
    void IpAddress(const wchar_t* key) const {
        const std::wstring* value = Find(key);
        SetNetText(m_info.ipAddress, value ? std::wstring_view(*value) : std::wstring_view(L"0.0.0.0"));
        m_info.ipv4 = value ? DottedAddressToInt(m_info.ipAddress) : 0;
    }
    void Alias(const wchar_t* key) const {
        const std::wstring* value = Find(key);
        m_info.hasAlias = value ? 1 : 0;
        if (value) SetNetText(m_info.alias, *value);
    }
    // N<text>: the number from the start, the text between the last '<' and the last '>'.
    template <size_t N>
    void NumberAndText(const wchar_t* key, int32_t& number, wchar_t (&text)[N]) const {
        const std::wstring* value = Find(key);
        if (!value) return;
        const size_t open = value->rfind(L'<'), close = value->rfind(L'>');
        if (open == std::wstring::npos || close == std::wstring::npos || open == 0 || open > close) return;
        number = LeadingNumber(*value);
        SetNetText(text, std::wstring_view(*value).substr(open + 1, close - open - 1));
    }
    // <a,b,c>,<a,b,c>,...
    void Slaves(const wchar_t* key) const {
        const std::wstring* value = Find(key);
        if (!value) return;
        std::vector<std::wstring> pieces;
        size_t start = 0;
        for (size_t i = 0; i < value->size(); ++i) {
            if ((*value)[i] == L'>' && i + 1 < value->size() && (*value)[i + 1] == L',') {
                pieces.push_back(value->substr(start, i + 1 - start));
                start = i + 2;
            }
        }
        pieces.push_back(value->substr(std::min(start, value->size())));
        for (std::wstring& piece : pieces) {
            std::erase(piece, L'<');
            std::erase(piece, L'>');
            if (piece.empty()) continue;
            if (m_info.slaveCount >= 32) break;
            NetSlaveEntry& entry = m_info.slaves[m_info.slaveCount++];
            size_t part = 0, from = 0;
            while (part < 3) {
                const size_t comma = piece.find(L',', from);
                const std::wstring_view text =
                    std::wstring_view(piece).substr(from, comma == std::wstring::npos ? std::wstring::npos : comma - from);
                if (part == 0 && text.size() < 32) SetNetText(entry.serial, text);
                if (part == 1 && text.size() < 18) SetNetText(entry.mac, text);
                if (part == 2 && text.size() < 65) SetNetText(entry.ip, text);
                ++part;
                if (comma == std::wstring::npos) break;
                from = comma + 1;
            }
        }
    }
    // The group fields shared by the device and group announcements.
    void GroupFields() const {
        Text(L"Gr Name", m_info.groupName);
        Flag(L"Gr En", m_info.groupEnabled);
        Flag(L"Gr Role", m_info.groupRole);
        Address(L"Gr Mst IP", m_info.groupMasterIp, L"0.0.0.0");
        Text(L"Gr Mst MAC", m_info.groupMasterMac);
        Text(L"Gr Mst SN", m_info.groupMasterSerial);
        Flag(L"Gr ID", m_info.groupId);
        Number(L"Gr Max", m_info.groupMaximum);
        NumberAndText(L"Gr mode", m_info.groupMode, m_info.groupModeText);
        NumberAndText(L"Gr sync mode", m_info.syncMode, m_info.syncModeText);
        NumberAndText(L"Gr sync min", m_info.syncMinimum, m_info.syncMinimumText);
        NumberAndText(L"Gr sync max", m_info.syncMaximum, m_info.syncMaximumText);
        Slaves(L"Gr slave");
    }

private:
    const DiscoveryKeyMap& m_keys;
    NetDeviceInfo& m_info;
};

void ReadDevice(const CAnnouncementReader& r, NetDeviceInfo& info) {
    r.Text(L"Product Name", info.productName);
    r.Text(L"Firmware Version", info.firmwareVersion);
    r.Text(L"kernel Version", info.kernelVersion);
    r.Text(L"LightBoard Version", info.lightBoardVersion);
    r.Text(L"FPGABoard Version", info.fpgaBoardVersion);
    r.Text(L"Decoder Version", info.decoderVersion);
    r.Text(L"Hardware Version", info.hardwareVersion);
    r.Text(L"Serial Number", info.serialNumber);
    r.Text(L"OEM Serial Number", info.oemSerialNumber);
    r.Text(L"Manufacturing Date", info.manufacturingDate);
    r.Text(L"MAC Address", info.macAddress);
    r.IpAddress(L"Ip Address");
    r.Number(L"Tcp Port Number", info.controlPort);
    r.Number(L"Log Port", info.logPort);
    r.Number(L"DLL", info.dllValue);
    r.Alias(L"P Alias");
    if (const std::wstring* rfid = r.Find(L"rfid"); rfid && LeadingNumber(*rfid) == 1) info.rfid = 1;
    r.Flag(L"Is Connected To Configtool", info.configToolConnected);
    r.Address(L"SubNetmask", info.subnetMask, L"255.255.255.0");
    r.Address(L"Gateway Address", info.gateway, L"0.0.0.0");
    r.Flag(L"Use DHCP", info.dhcp);
    r.Flag(L"Upgrade Restart", info.upgradeRestart);
    r.Flag(L"Supp Gr", info.groupSupport);
    r.Flag(L"Supp Blink Notify", info.blinkNotifySupport);
    r.Flag(L"TranCode", info.tranCode);
    r.GroupFields();
}

void ReadJson(const CAnnouncementReader& r, NetDeviceInfo& info) {
    r.Text(L"ver", info.protocolVersion);
    r.Text(L"name", info.productName);
    r.Text(L"kernel_v", info.kernelVersion);
    r.Text(L"light_v", info.lightBoardVersion);
    r.Text(L"fpga_v", info.fpgaBoardVersion);
    r.Text(L"al_v", info.decoderVersion);
    r.Text(L"ai_v", info.aiVersion);
    r.Text(L"hard_v", info.hardwareVersion);
    r.Text(L"sn", info.serialNumber);
    r.Text(L"date", info.manufacturingDate);
    r.Text(L"mac", info.macAddress);
    r.IpAddress(L"ip");
    r.Number(L"ctrl_port", info.controlPort);
    r.Number(L"data_port", info.dataPort);
    r.Number(L"mo_port", info.monitorPort);
    r.Number(L"log_port", info.logPort);
    r.Number(L"dll", info.dllValue);
    r.Alias(L"alias");
    r.Flag(L"cfg_state", info.configToolConnected);
    r.Address(L"mask", info.subnetMask, L"255.255.255.0");
    r.Address(L"gateway", info.gateway, L"0.0.0.0");
    r.Flag(L"dhcp", info.dhcp);
    r.Flag(L"g_en", info.groupSupport);
    r.Flag(L"blink", info.blinkNotifySupport);
    SetNetText(info.groupMasterIp, L"0.0.0.0");
}

void ReadCordlessBase(const CAnnouncementReader& r, NetDeviceInfo& info) {
    r.Text(L"Gun Product Name", info.productName);
    r.Text(L"Gun Bt Version", info.btVersion);
    r.Text(L"Gun Firmware Version", info.firmwareVersion);
    r.Text(L"Gun Decoder Version", info.decoderVersion);
    r.Text(L"Gun Hardware Version", info.hardwareVersion);
    r.Text(L"Gun Serial Number", info.serialNumber);
    r.Text(L"Gun uVEX Ver", info.uvexVersion);
    r.Text(L"Gun OEM Serial Number", info.oemSerialNumber);
    r.Text(L"Gun Manufacturing Date", info.manufacturingDate);
    r.Text(L"Base MAC Address", info.macAddress);
    r.IpAddress(L"Base Ip Address");
    r.Text(L"Base Product Name", info.baseProductName);
    r.Text(L"Base Bt Version", info.baseBtVersion);
    r.Text(L"Base Firmware Version", info.baseFirmwareVersion);
    r.Text(L"Base Hardware Version", info.baseHardwareVersion);
    r.Text(L"Base Decoder Version", info.baseDecoderVersion);
    r.Text(L"Base Serial Number", info.baseSerialNumber);
    r.Text(L"Base OEM Serial Number", info.baseOemSerialNumber);
    r.Text(L"Base Manufacturing Date", info.baseManufacturingDate);
    r.Flag(L"Base Is Connected To Configtool", info.configToolConnected);
    r.Address(L"Base SubNetmask", info.subnetMask, L"255.255.255.0");
    r.Address(L"Base Gateway Address", info.gateway, L"0.0.0.0");
    r.Flag(L"Base Use DHCP", info.dhcp);
    r.Flag(L"Base Upgrade Restart", info.upgradeRestart);
    if (const std::wstring* som = r.Find(L"Base Som")) info.baseSom = LeadingNumber(*som) != 0 ? 1 : 0;
    r.Text(L"Base kernel Version", info.kernelVersion);
    r.Text(L"Gun kernel Version", info.kernelVersion);
    r.Flag(L"Supp Blink Notify", info.blinkNotifySupport);
    r.Flag(L"TranCode", info.tranCode);
    if (info.baseSom) {
        r.Number(L"Gun Tcp Port Number", info.controlPort);
        r.Number(L"Gun Log Port", info.logPort);
        r.Number(L"Base Tcp Port Number", info.baseControlPort);
    } else {
        r.Number(L"Base Tcp Port Number", info.controlPort);
        r.Number(L"Base Log Port", info.logPort);
    }
    r.Number(L"Log Port", info.logPort);
    r.Number(L"DLL", info.dllValue);
    r.Alias(L"P Alias");
    SetNetText(info.groupMasterIp, L"0.0.0.0");
    // A base without its scanner announces itself in the scanner's place.
    if (!info.baseSom && info.productName[0] == 0) {
        std::copy_n(info.baseProductName, 64, info.productName);
        std::copy_n(info.baseSerialNumber, 64, info.serialNumber);
        std::copy_n(info.baseFirmwareVersion, 64, info.firmwareVersion);
        std::copy_n(info.baseHardwareVersion, 64, info.hardwareVersion);
        std::copy_n(info.baseManufacturingDate, 64, info.manufacturingDate);
        std::copy_n(info.baseOemSerialNumber, 64, info.oemSerialNumber);
        info.baseConnected = 0;
    }
}

void ReadGroup(const CAnnouncementReader& r, NetDeviceInfo& info) {
    r.Text(L"Serial Number", info.serialNumber);
    r.Text(L"MAC Address", info.macAddress);
    r.GroupFields();
    SetNetText(info.ipAddress, L"0.0.0.0");
    SetNetText(info.subnetMask, L"255.255.255.0");
    SetNetText(info.gateway, L"0.0.0.0");
}

}  // namespace

DiscoveryKeyMap ParseKeyValueText(std::wstring_view text) {
    DiscoveryKeyMap keys;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring_view::npos) end = text.size();
        const std::wstring_view segment = text.substr(start, end - start);
        if (!segment.empty()) {
            const size_t eq = segment.find(L'=');
            std::wstring_view key = segment.substr(0, eq), value;
            if (eq != std::wstring_view::npos) {
                value = segment.substr(eq + 1);
                value = value.substr(0, value.find(L'='));
            }
            keys.emplace(std::wstring(key), std::wstring(value));
        }
        start = end + 1;
    }
    return keys;
}

DiscoveryKeyMap ParseJsonText(std::wstring_view text) {
    DiscoveryKeyMap keys;
    const std::string utf8 = platform::WideToUtf8(text);
    cJSON* root = cJSON_ParseWithLength(utf8.data(), utf8.size());
    if (!root) return keys;
    if (cJSON_IsObject(root)) {
        for (const cJSON* item = root->child; item; item = item->next) {
            if (!item->string) continue;
            std::wstring value;
            if (cJSON_IsNumber(item)) {
                const double d = item->valuedouble;
                const int n = d >= INT_MAX ? INT_MAX : d <= INT_MIN ? INT_MIN : d != d ? 0 : static_cast<int>(d);
                value = std::to_wstring(n);
            } else if (cJSON_IsString(item) && item->valuestring) {
                value = platform::Utf8ToWide(item->valuestring);
            } else if (cJSON_IsArray(item) || cJSON_IsObject(item)) {
                if (char* printed = cJSON_PrintUnformatted(item)) {
                    value = platform::Utf8ToWide(printed);
                    cJSON_free(printed);
                }
            }
            keys.emplace(platform::Utf8ToWide(item->string), std::move(value));
        }
    }
    cJSON_Delete(root);
    return keys;
}

std::unique_ptr<NetDeviceInfo> ParseAnnouncement(AnnouncementKind kind, const DiscoveryKeyMap& keys) {
    auto info = std::make_unique<NetDeviceInfo>();
    info->Clear();
    info->groupMaximum = 12;
    if (kind != AnnouncementKind::Group) {
        info->cordless = kind == AnnouncementKind::CordlessBase ? 1 : 0;
        info->baseConnected = 1;
    }
    CAnnouncementReader reader(keys, *info);
    switch (kind) {
        case AnnouncementKind::Device: ReadDevice(reader, *info); break;
        case AnnouncementKind::Json: ReadJson(reader, *info); break;
        case AnnouncementKind::CordlessBase: ReadCordlessBase(reader, *info); break;
        case AnnouncementKind::Group: ReadGroup(reader, *info); break;
    }
    return info;
}

std::wstring DiscoveryPayloadText(const uint8_t* payload, size_t length) {
    return platform::CodePageToWide(std::string_view(reinterpret_cast<const char*>(payload), length),
                                    platform::AnsiCodePage());
}
