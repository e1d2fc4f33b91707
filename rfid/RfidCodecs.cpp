#include "rfid/RfidCodecs.h"

#include "rfid/ReplyFields.h"
#include "shell/Parse.h"

#include <algorithm>

namespace rfidcodec {

namespace {

wxString Letter(int index) { return wxString(wxUniChar('A' + index)); }

}  // namespace

NumberRange ParseMinMax(const wxString& text) {
    NumberRange range;
    std::vector<wxString> parts;
    SplitString(text, wxT("-"), parts);
    long lo = 0, hi = 0;
    if (parts.size() == 2 && WholeNumber(parts[0], &lo) && WholeNumber(parts[1], &hi)) {
        range.valid = true;
        range.min = lo;
        range.max = hi;
    }
    return range;
}

EnableAntennas AntennaEnableChoices(const wxString& rangeText) {
    EnableAntennas antennas;
    const CParse parse(rangeText);
    for (int i = 0; i < kAntennas; ++i) {
        EnableAntenna& a = antennas[i];
        a.visible = rangeText.Find(Letter(i)) != wxNOT_FOUND;
        const NumberRange range = ParseMinMax(Value(parse, Letter(i)));
        if (!range.valid) continue;
        if (range.min == 0) a.choices.push_back(0);
        if (range.max == 1) a.choices.push_back(1);
    }
    return antennas;
}

std::array<int, kAntennas> AntennaEnableSelection(const wxString& value, const EnableAntennas& antennas) {
    std::array<int, kAntennas> selected{};
    const CParse parse(value);
    for (int i = 0; i < kAntennas; ++i) {
        long number = 0;
        if (!WholeNumber(Value(parse, Letter(i)), &number)) continue;
        const auto& choices = antennas[i].choices;
        for (size_t c = 0; c < choices.size(); ++c) {
            if (choices[c] == number) selected[i] = static_cast<int>(c);
        }
    }
    return selected;
}

wxString BuildAntennaEnableValue(const EnableAntennas& antennas, const std::array<int, kAntennas>& chosen) {
    wxString value;
    for (int i = 0; i < kAntennas; ++i) {
        if (antennas[i].visible) value << chosen[i] << Letter(i);
    }
    return value;
}

PowerAntennas AntennaPowerRanges(const wxString& rangeText) {
    PowerAntennas antennas;
    const CParse parse(rangeText);
    for (int i = 0; i < kAntennas; ++i) {
        const wxString read = Value(parse, Letter(2 * i)), write = Value(parse, Letter(2 * i + 1));
        antennas[i].visible = !read.empty() && !write.empty();
        antennas[i].read = ParseMinMax(read);
        antennas[i].write = ParseMinMax(write);
    }
    return antennas;
}

PowerTexts AntennaPowerTexts(const wxString& value) {
    PowerTexts texts;
    const CParse parse(value);
    for (int i = 0; i < kAntennas; ++i) {
        const wxString read = Value(parse, Letter(2 * i)), write = Value(parse, Letter(2 * i + 1));
        if (!read.empty()) texts.read[i] = read;
        if (!write.empty()) texts.write[i] = write;
    }
    return texts;
}

wxString BuildAntennaPowerValue(const PowerAntennas& antennas, const std::array<wxString, kAntennas>& read,
                                const std::array<wxString, kAntennas>& write) {
    wxString value;
    for (int i = 0; i < kAntennas; ++i) {
        if (antennas[i].visible) value << read[i] << Letter(2 * i) << write[i] << Letter(2 * i + 1);
    }
    return value;
}

std::vector<std::pair<int, bool>> ConnectedAntennas(const wxString& answer) {
    std::vector<std::pair<int, bool>> antennas;
    const CParse parse(answer);
    for (int i = 0; i < kAntennas; ++i) {
        const wxString v = Value(parse, Letter(i));
        if (!v.empty()) antennas.emplace_back(i + 1, v == wxT("1"));
    }
    return antennas;
}

InputLevel InputLevelOf(const wxString& answer) { return answer == wxT("1") ? InputLevel::High : InputLevel::Low; }

TriggerParts SplitTriggerText(const wxString& text) {
    TriggerParts parts;
    const size_t a = text.find('A');
    if (a == wxString::npos) return parts;
    const size_t b = text.find('B', a + 1);
    if (b == wxString::npos) return parts;
    const size_t c = text.find('C', b + 1);
    if (c == wxString::npos) return parts;
    parts.input = text.substr(0, a);
    parts.signal = text.substr(a + 1, b - a - 1);
    parts.duration = text.substr(b + 1, c - b - 1);
    return parts;
}

std::vector<int> TriggerInputs(const wxString& inputList) {
    // Only inputs 0 to 4 exist: each part's range is cut to them instead of being
    // expanded number by number, so a reader announcing a wide range costs nothing.
    constexpr long kFirstInput = 0, kLastInput = 4;
    std::vector<wxString> parts;
    SplitString(inputList, wxT("|"), parts);
    std::vector<int> inputs;
    for (const wxString& part : parts) {
        long low = 0, high = 0;
        if (!ParseIntRange(part, low, high)) low = high = LeadingDecimal(part);
        for (long v = std::max(low, kFirstInput); v <= std::min(high, kLastInput); ++v)
            inputs.push_back(static_cast<int>(v));
    }
    return inputs;
}

wxString BuildTriggerValue(int input, int signal, const wxString& duration) {
    return wxString::Format(wxT("%dA%dB%sC"), input, signal, duration);
}

wxString SubstituteSelectedEpc(const wxString& params, wxChar passwordLetter, const wxString& epc) {
    if (epc.empty()) return params;
    const size_t letter = params.find(passwordLetter);
    const size_t v = params.rfind('V');
    if (letter == wxString::npos || v == wxString::npos) return params;
    return wxString::Format(wxT("%s1M32P%dL%sV%s"), params.substr(0, letter + 1), static_cast<int>(4 * epc.length()),
                            epc, params.substr(v + 1));
}

wxString NormalisePassword(const wxString& text) {
    if (text.length() >= 8) return text.substr(0, 8);
    return text + wxString(wxT('0'), 8 - text.length());
}

wxString PadMatchData(const wxString& data, const wxString& lengthText) {
    // A length no tag memory has (the field counts 16-bit words' bits, so at most
    // 65535) is left for the reader to refuse rather than padded out of memory.
    constexpr long kMaxMatchBits = 65535;
    const long bits = lengthText.empty() ? 0 : LeadingDecimal(lengthText);
    if (bits <= 0 || bits > kMaxMatchBits) return data;
    const size_t digits = 2 * static_cast<size_t>(bits / 8 + (bits % 8 != 0 ? 1 : 0));
    if (data.length() >= digits) return data;
    return data + wxString(wxT('0'), digits - data.length());
}

bool IsTagResultOk(const wxString& reply) {
    const wxString r = Value(CParse(reply, 1), wxT("R"));
    long v = -1;
    return WholeNumber(r, &v) && v == 0;
}

TagOperationRanges ParseTagOperationRanges(const wxString& rangeText) {
    TagOperationRanges ranges;
    const CParse parse(rangeText, 1);
    ranges.start = ParseMinMax(Value(parse, wxT("P")));
    ranges.length = ParseMinMax(Value(parse, wxT("L")));
    ranges.timeout = ParseMinMax(Value(parse, wxT("T")));
    const NumberRange antennas = ParseMinMax(Value(parse, wxT("N")));
    if (antennas.valid && antennas.max > 0 && antennas.max <= kMostAntennas) ranges.antennaCount = static_cast<int>(antennas.max);
    return ranges;
}

KillFields ParseKillParams(const wxString& params, int antennaCount) {
    KillFields f;
    const CParse parse(params, 1);
    f.password = Value(parse, wxT("K"));
    long bank = 0, antenna = 0;
    if (WholeNumber(Value(parse, wxT("M")), &bank) && bank >= 1 && bank <= 3) f.bank = static_cast<int>(bank);
    f.start = Value(parse, wxT("P"));
    f.length = Value(parse, wxT("L"));
    f.data = Value(parse, wxT("V"));
    f.timeout = Value(parse, wxT("T"));
    if (WholeNumber(Value(parse, wxT("N")), &antenna) && antenna >= 1 && antenna <= antennaCount)
        f.antenna = static_cast<int>(antenna);
    return f;
}

wxString BuildKillParams(const KillFields& f) {
    return wxString::Format(wxT("%sK%dM%sP%sL%sV%sT%dN"), f.password, f.bank, f.start, f.length,
                            PadMatchData(f.data, f.length), f.timeout, f.antenna);
}

ReadFields ParseReadParams(const wxString& value) {
    ReadFields f;
    const CParse parse(value, 1);
    f.password = Value(parse, wxT("W"));
    long bank = 0;
    if (WholeNumber(Value(parse, wxT("M")), &bank) && bank >= 0 && bank <= 3) f.bank = static_cast<int>(bank);
    f.start = Value(parse, wxT("P"));
    f.length = Value(parse, wxT("L"));
    return f;
}

wxString BuildReadParams(const ReadFields& f) {
    return wxString::Format(wxT("%sW%dM%sP%sL"), f.password, f.bank, f.start, f.length);
}

}  // namespace rfidcodec
