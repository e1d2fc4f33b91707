#pragma once
// The texts of the RFID setting controls, without any window: permitted-range
// texts turned into choices and limits, setting values read into fields and
// built back from them, the tag operations' parameter strings and their replies.
// Values and ranges are letter-tagged texts: each value stands before its letter.
#include <array>
#include <optional>
#include <vector>

#include <wx/string.h>

namespace rfidcodec {

constexpr int kAntennas = 8;

// "min-max" with exactly two parts; `valid` false for any other form.
struct NumberRange {
    bool valid = false;
    long min = 0;
    long max = 0;
};
NumberRange ParseMinMax(const wxString& text);

// ---- antenna enable: one letter per antenna, A to H, value 0 or 1
struct EnableAntenna {
    bool visible = false;      // its letter occurs in the range text
    std::vector<int> choices;  // 0 (disabled) when min is 0, 1 (enabled) when max is 1
};
using EnableAntennas = std::array<EnableAntenna, kAntennas>;
EnableAntennas AntennaEnableChoices(const wxString& rangeText);
// Per antenna the index of the choice the value selects (the first when the
// value names none, or when the letter has no value).
std::array<int, kAntennas> AntennaEnableSelection(const wxString& value, const EnableAntennas& antennas);
// The visible antennas in letter order, each its chosen number and its letter.
wxString BuildAntennaEnableValue(const EnableAntennas& antennas, const std::array<int, kAntennas>& chosen);

// ---- antenna power: antenna n reads with letter 'A' + 2(n-1), writes with the next
struct PowerAntenna {
    bool visible = false;  // both letters are in the range text
    NumberRange read;
    NumberRange write;
};
using PowerAntennas = std::array<PowerAntenna, kAntennas>;
PowerAntennas AntennaPowerRanges(const wxString& rangeText);
// The edits' texts a value gives; an absent letter leaves its edit as it is.
struct PowerTexts {
    std::array<std::optional<wxString>, kAntennas> read;
    std::array<std::optional<wxString>, kAntennas> write;
};
PowerTexts AntennaPowerTexts(const wxString& value);
wxString BuildAntennaPowerValue(const PowerAntennas& antennas, const std::array<wxString, kAntennas>& read,
                                const std::array<wxString, kAntennas>& write);

// ---- answers of the query buttons
// Per antenna named in the answer (1A0B...): connected (true) or not.
std::vector<std::pair<int, bool>> ConnectedAntennas(const wxString& answer);
enum class InputLevel { High, Low };
InputLevel InputLevelOf(const wxString& answer);

// ---- trigger inventory mode: input "A", signal "B", duration "C", split by position
struct TriggerParts {
    wxString input, signal, duration;
    bool Complete() const { return !input.empty() && !signal.empty() && !duration.empty(); }
};
TriggerParts SplitTriggerText(const wxString& text);
// The offered inputs (0 to 4) of the range text's input list, in list order.
std::vector<int> TriggerInputs(const wxString& inputList);
wxString BuildTriggerValue(int input, int signal, const wxString& duration);

// ---- tag operations (kill, lock, read, write)
// With a selected EPC: everything after the first password letter up to the last
// "V" becomes a match of the whole EPC in the EPC bank; unchanged without an
// EPC, without the letter or without a "V".
wxString SubstituteSelectedEpc(const wxString& params, wxChar passwordLetter, const wxString& epc);
// Passwords are 8 hexadecimal digits: cut or right-padded with "0".
wxString NormalisePassword(const wxString& text);
// Match data right-padded with "0" to whole bytes of the match length in bits;
// a longer text is kept.
wxString PadMatchData(const wxString& data, const wxString& lengthText);
// The reply's "R" value is present and reads 0.
bool IsTagResultOk(const wxString& reply);

// One list entry per antenna: a count no reader has would only fill the lists.
constexpr long kMostAntennas = 255;

struct TagOperationRanges {
    NumberRange start, length, timeout;
    int antennaCount = 4;
};
TagOperationRanges ParseTagOperationRanges(const wxString& rangeText);

struct KillFields {
    wxString password;
    int bank = 1;  // 1 EPC, 2 TID, 3 User
    wxString start, length, data, timeout;
    int antenna = 1;
};
// A bank or antenna the dialog does not offer selects its first entry.
KillFields ParseKillParams(const wxString& params, int antennaCount);
// K M P L V T N; the match data padded as PadMatchData does.
wxString BuildKillParams(const KillFields& fields);

// ---- embedded read parameters: W M P L
struct ReadFields {
    wxString password;
    int bank = 0;  // 0 RFU, 1 EPC, 2 TID, 3 User
    wxString start, length;
};
ReadFields ParseReadParams(const wxString& value);
wxString BuildReadParams(const ReadFields& fields);

}  // namespace rfidcodec
