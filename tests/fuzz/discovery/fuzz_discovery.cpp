// One received discovery datagram: header checks, payload parsing, the
// announcement it carries, and the same payload through both parsers and every
// announcement kind. Every text buffer must stay terminated within its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "connection/NetDiscovery.h"

namespace {

template <size_t N>
void CheckText(const wchar_t (&text)[N]) {
    bool terminated = false;
    for (size_t i = 0; i < N && !terminated; ++i) terminated = text[i] == 0;
    if (!terminated) std::abort();
}

void Check(const NetDeviceInfo& info) {
    CheckText(info.productName);
    CheckText(info.serialNumber);
    CheckText(info.macAddress);
    CheckText(info.ipAddress);
    CheckText(info.alias);
    CheckText(info.groupName);
    CheckText(info.groupModeText);
    CheckText(info.syncMaximumText);
    CheckText(info.baseSerialNumber);
    if (info.slaveCount < 0 || info.slaveCount > 32) std::abort();
    for (int i = 0; i < info.slaveCount; ++i) {
        CheckText(info.slaves[i].serial);
        CheckText(info.slaves[i].mac);
        CheckText(info.slaves[i].ip);
    }
    if (info.ipv4 != DottedAddressToInt(info.ipAddress) && info.ipAddress[0] != 0 &&
        std::wstring_view(info.ipAddress) != L"0.0.0.0")
        std::abort();
    NetDeviceInfo copy;
    copy.Clear();
    copy.CopyGroup(info);
    if (!copy.GroupEquals(info)) std::abort();
    (void)info.HasGroupSettings();
    (void)info.IsSameDevice(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DiscoveryDatagram datagram;
    if (ReadDiscoveryDatagram(data, size, datagram)) {
        bool group = false;
        if (auto info = AnnouncementOf(datagram, &group)) Check(*info);
    }
    // The whole input as a payload of each kind.
    const std::wstring text = DiscoveryPayloadText(data, size);
    for (const DiscoveryKeyMap& keys : {ParseKeyValueText(text), ParseJsonText(text)}) {
        for (AnnouncementKind kind : {AnnouncementKind::Device, AnnouncementKind::Json, AnnouncementKind::CordlessBase,
                                      AnnouncementKind::Group})
            Check(*ParseAnnouncement(kind, keys));
    }
    return 0;
}
