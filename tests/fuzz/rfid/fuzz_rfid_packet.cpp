// Bytes from an RFID reader: the first byte picks what reads the rest, a status
// packet (its sync bytes, length and check byte made right half of the time, so
// the item decoding is reached) merged into a tag table, or a text given to the
// setting controls' codecs as range text, value and parameter string.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "connection/RfidTagReport.h"
#include "rfid/RfidCodecs.h"
#include "rfid/TagTable.h"

namespace {

void Packet(const uint8_t* data, size_t size, bool frame) {
    std::vector<uint8_t> packet;
    if (frame) {
        const size_t length = size > 0xFFFF ? 0xFFFF : size;
        packet = {0xAA, 0x55, 0xBB, 0xCC, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
        packet.insert(packet.end(), data, data + length);
        uint8_t check = 0;
        for (uint8_t b : packet) check ^= b;
        packet.push_back(check);
    } else {
        packet.assign(data, data + size);
    }
    RfidTagReport report;
    if (!DecodeRfidPacket(packet.data(), static_cast<uint32_t>(packet.size()), &report)) return;
    CTagTable table;
    table.AddTag(report);
    table.AddTag(report);
    table.Refresh();
}

void Texts(const uint8_t* data, size_t size) {
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    using namespace rfidcodec;
    const EnableAntennas enable = AntennaEnableChoices(text);
    BuildAntennaEnableValue(enable, AntennaEnableSelection(text, enable));
    const PowerAntennas power = AntennaPowerRanges(text);
    AntennaPowerTexts(text);
    BuildAntennaPowerValue(power, {}, {});
    ConnectedAntennas(text);
    const TriggerParts parts = SplitTriggerText(text);
    TriggerInputs(parts.input);
    ParseMinMax(parts.duration);
    const wxString params = SubstituteSelectedEpc(text, 'K', wxT("E200"));
    const TagOperationRanges ranges = ParseTagOperationRanges(text);
    BuildKillParams(ParseKillParams(params, ranges.antennaCount));
    BuildReadParams(ParseReadParams(text));
    IsTagResultOk(text);
    NormalisePassword(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 3) {
    case 0: Packet(data + 1, size - 1, true); break;
    case 1: Packet(data + 1, size - 1, false); break;
    default: Texts(data + 1, size - 1); break;
    }
    return 0;
}
