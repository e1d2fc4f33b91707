// Bytes a device pushes: the frame scan of a network connection, own and group
// results, the grade readers, binary result packets, log frames and the
// evaluation JSON.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <vector>

#include "connection/PushedData.h"
#include "connection/QXDeviceDataStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DeviceRecord network, serial;
    network.connectionType = kConnectionNetwork;
    serial.connectionType = kConnectionSerial;
    static CQXDeviceDataStream link;  // one connection, its packets recycled per input
    PacketList packets;
    link.SetRecord(&network);
    link.HandlePushedData(data, static_cast<uint32_t>(size), false, kPushedMakePackets, &packets);
    link.ParseOwnResults(data, static_cast<uint32_t>(size), false, &packets);
    link.ParseGroupResults(data, static_cast<uint32_t>(size), true, &packets);
    link.SetRecord(&serial);
    link.HandlePushedData(data, static_cast<uint32_t>(size), true, kPushedMakePackets, &packets);
    uint8_t kind = 0;
    CheckResultPacket(data, size, &kind);
    std::vector<BinaryResultBody> bodies;
    SplitBinaryResultBlock(data, size, bodies);
    int32_t level = 0;
    wxString text;
    ParseLogFrame(data, size, &level, &text);
    std::unique_ptr<AlgorithmTestResult> json(ParseNetworkJsonResult(data, static_cast<long>(size)));
    return 0;
}
