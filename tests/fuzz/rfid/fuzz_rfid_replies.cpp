// Texts from an RFID reader: the first byte picks what reads the rest, a reply
// value of the action controls (read, antenna detection, extended antenna
// query, adaptive power status and samples) or a channel table file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rfid/AdaptivePower.h"
#include "rfid/HoppingChannels.h"
#include "rfid/ReaderReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0] % 3;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    using namespace rfidcodec;
    if (pick == 2) {
        std::vector<wxString> refused;
        const std::vector<wxString> table = ParseChannelTable(std::string(rest, size - 1), wxT("URFFHP"), &refused);
        ChannelSelection selection(table, ParseChannelCount(wxT("1-8"), table.size()));
        selection.AddAll();
        selection.Fill(selection.Value());
        selection.Remove(0);
        selection.Clear();
        return 0;
    }
    const wxString text = wxString::FromUTF8(rest, size - 1);
    ParseReadReply(text);
    ParseDetectionReply(text);
    DetectionAntennaCount(text);
    const auto states = ExtendedConnectionStates(text);
    const auto available = ExtendedAntennasAvailable(text);
    BuildExtendedAntennaValue(available, ExtendedAntennasChecked(text, available));
    ParseAdaptiveStatus(text);
    if (const auto samples = ParseAdaptiveSamples(text)) AxisLabels(AxisMaximum(samples->maxReads));
    ParseFilterValue(text);
    BuildAccessParams(ParseAccessParams(text, pick ? AccessKind::Read : AccessKind::Lock, 4),
                      pick ? AccessKind::Read : AccessKind::Lock);
    (void)states;
    return 0;
}
