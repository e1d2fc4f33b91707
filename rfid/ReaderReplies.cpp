#include "rfid/ReaderReplies.h"

#include "rfid/RfidCodecs.h"
#include "rfid/ReplyFields.h"
#include "shell/Parse.h"

#include <cmath>

namespace rfidcodec {

namespace {

// The list entry a decimal value names, else `fallback`.
int ListValue(const wxString& text, long low, long high, int fallback) {
    long v = 0;
    return WholeNumber(text, &v) && v >= low && v <= high ? static_cast<int>(v) : fallback;
}

bool AllDigits(const wxString& text) {
    for (wxUniChar c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

wxString WithoutLeadingZeros(const wxString& text) {
    size_t i = 0;
    while (i < text.length() && text[i] == '0') ++i;
    return text.substr(i);
}

}  // namespace

AccessFields ParseAccessParams(const wxString& params, AccessKind kind, int antennaCount) {
    AccessFields f;
    if (kind == AccessKind::Kill) {
        const KillFields k = ParseKillParams(params, antennaCount);
        f.password = k.password;
        f.matchBank = k.bank;
        f.start = k.start;
        f.length = k.length;
        f.data = k.data;
        f.timeout = k.timeout;
        f.antenna = k.antenna;
        return f;
    }
    const CParse parse(params, 1);
    f.password = Value(parse, wxT("W"));
    f.matchBank = ListValue(Value(parse, wxT("M")), 1, 3, 1);
    f.start = Value(parse, wxT("P"));
    f.length = Value(parse, wxT("L"));
    f.data = Value(parse, wxT("V"));
    f.x = ListValue(Value(parse, wxT("X")), 0, 3, 0);
    if (kind == AccessKind::Lock) {
        f.lockAction = ListValue(Value(parse, wxT("Y")), 0, 3, 0);
    } else {
        f.y = Value(parse, wxT("Y"));
        f.z = Value(parse, wxT("Z"));
    }
    f.timeout = Value(parse, wxT("T"));
    f.antenna = ListValue(Value(parse, wxT("N")), 1, antennaCount, 1);
    return f;
}

wxString BuildAccessParams(const AccessFields& f, AccessKind kind) {
    if (kind == AccessKind::Kill)
        return BuildKillParams({f.password, f.matchBank, f.start, f.length, f.data, f.timeout, f.antenna});
    const wxString match = wxString::Format(wxT("%sW%dM%sP%sL%sV%dX"), f.password, f.matchBank, f.start, f.length,
                                            PadMatchData(f.data, f.length), f.x);
    const wxString middle = kind == AccessKind::Lock ? wxString::Format(wxT("%dY"), f.lockAction)
                                                     : wxString::Format(wxT("%sY%sZ"), f.y, f.z);
    return match + middle + wxString::Format(wxT("%sT%dN"), f.timeout, f.antenna);
}

std::optional<wxString> ParseReadReply(const wxString& reply) {
    if (!IsTagResultOk(reply)) return std::nullopt;
    const size_t r = reply.find('R');
    if (r == wxString::npos) return std::nullopt;
    wxString data;
    for (size_t i = r + 1; i < reply.length(); ++i) data += wxUniChar(reply[i].GetValue() & 0xFF);
    return data;
}

int WriteDataLimit(const std::optional<wxString>& lengthReply) {
    // Edits count characters in ints: a reply beyond any tag memory is held to
    // what they can count rather than overflowing.
    constexpr long kMostBytes = 65535;
    long bytes = 0;
    if (!lengthReply || !WholeNumber(*lengthReply, &bytes) || bytes <= 0) return 1;
    return static_cast<int>(std::min(bytes, kMostBytes));
}

FilterFields ParseFilterValue(const wxString& value) {
    FilterFields f;
    const CParse parse(value, 1);
    f.password = Value(parse, wxT("W"));
    f.bank = ListValue(Value(parse, wxT("M")), 1, 3, 1);
    f.start = Value(parse, wxT("P"));
    f.length = Value(parse, wxT("L"));
    f.data = Value(parse, wxT("V"));
    f.inverse = Value(parse, wxT("R")) == wxT("1");
    return f;
}

wxString BuildFilterValue(const FilterFields& f) {
    return wxString::Format(wxT("%sW%dM%sP%sL%sV%dR"), f.password, f.bank, f.start, f.length,
                            PadMatchData(f.data, f.length), f.inverse ? 1 : 0);
}

int DetectionAntennaCount(const wxString& rangeText) {
    const NumberRange range = ParseMinMax(Value(CParse(rangeText), wxT("A")));
    return range.valid && range.max > 0 && range.max <= kMostAntennas ? static_cast<int>(range.max) : 4;
}

std::optional<std::vector<DetectionRow>> ParseDetectionReply(const wxString& reply) {
    const CParse parse(reply);
    long result = -1;
    if (!WholeNumber(Value(parse, wxT("R")), &result) || result != 0) return std::nullopt;
    const wxString data = Value(parse, wxT("D"));
    if (data.empty() || data.length() % 9 != 0) return std::nullopt;
    std::vector<DetectionRow> rows;
    for (size_t i = 0; i < data.length(); i += 9) {
        const wxString loss = data.substr(i + 6, 3);
        if (!AllDigits(loss)) return std::nullopt;
        DetectionRow row;
        row.frequency = WithoutLeadingZeros(data.substr(i, 6));
        row.returnLoss = static_cast<int>(LeadingDecimal(loss));
        row.vswr = VswrText(row.returnLoss);
        rows.push_back(row);
    }
    return rows;
}

wxString VswrText(int returnLoss) {
    const double e = std::pow(10.0, static_cast<double>(static_cast<float>(returnLoss) / 200.0f));
    if (std::fabs(e - 1.0) <= 0.000001) return wxString(L"\u221E");
    return wxString::Format(wxT("%.2f"), (e + 1.0) / (e - 1.0));
}

wxString ExtendedAntennaName(int index) {
    wxString name;
    name += wxUniChar('A' + index / 8);
    name += wxUniChar('A' + index % 8);
    return name;
}

std::array<int, kExtendedAntennas> ExtendedConnectionStates(const wxString& reply) {
    const CParse parse(reply);
    std::array<int, kExtendedAntennas> states{};
    for (int i = 0; i < kExtendedAntennas; ++i) {
        const wxString v = Value(parse, ExtendedAntennaName(i));
        states[i] = v == wxT("0") ? kNotConnected : v == wxT("1") ? kConnected : kClosed;
    }
    return states;
}

std::array<bool, kExtendedAntennas> ExtendedAntennasAvailable(const wxString& rangeText) {
    const CParse parse(rangeText);
    std::array<bool, kExtendedAntennas> available{};
    for (int i = 0; i < kExtendedAntennas; ++i) available[i] = !Value(parse, ExtendedAntennaName(i)).empty();
    return available;
}

std::array<bool, kExtendedAntennas> ExtendedAntennasChecked(const wxString& value,
                                                            const std::array<bool, kExtendedAntennas>& available) {
    const CParse parse(value);
    std::array<bool, kExtendedAntennas> checked{};
    for (int i = 0; i < kExtendedAntennas; ++i)
        checked[i] = available[i] && Value(parse, ExtendedAntennaName(i)) != wxT("0");
    return checked;
}

wxString BuildExtendedAntennaValue(const std::array<bool, kExtendedAntennas>& available,
                                   const std::array<bool, kExtendedAntennas>& checked) {
    wxString value;
    for (int i = 0; i < kExtendedAntennas; ++i)
        if (available[i]) value += (checked[i] ? wxT("1") : wxT("0")) + ExtendedAntennaName(i);
    return value;
}

}  // namespace rfidcodec
