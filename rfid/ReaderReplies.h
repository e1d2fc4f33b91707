#pragma once
// The texts of the RFID action controls, without any window: the lock, read and
// write parameter strings, the tag filter value, the antenna detection reply with
// its VSWR figures, the extended antennas' states and settings value.
// Values are letter-tagged texts: each value stands before its letter.
#include <array>
#include <optional>
#include <vector>

#include <wx/string.h>

namespace rfidcodec {

// ---- lock, read and write: W M P L V X Y [Z] T N; kill: K M P L V T N
enum class AccessKind { Lock, Read, Write, Kill };

struct AccessFields {
    wxString password;
    int matchBank = 1;  // 1 EPC, 2 TID, 3 User
    wxString start, length, data;
    int x = 0;  // lock target (0 EPC, 1 User, 2 access, 3 kill password) or memory bank (0 RFU .. 3 User)
    int lockAction = 0;  // lock: 0 lock, 1 unlock, 2 permanent lock, 3 permanent unlock
    wxString y, z;       // read and write: start address and number of words or write data
    wxString timeout;
    int antenna = 1;
};
// A list value the dialog does not offer selects the list's first entry.
AccessFields ParseAccessParams(const wxString& params, AccessKind kind, int antennaCount);
// The match data padded as the kill dialog pads it; the write data goes as typed.
wxString BuildAccessParams(const AccessFields& fields, AccessKind kind);

// The read data after the reply's first "R" when "R" reads 0; none otherwise.
std::optional<wxString> ParseReadReply(const wxString& reply);
// The result box is emptied before a line is added once it holds more lines.
constexpr long kMaxResultLines = 60000;
// How many bytes the write data may hold: the stored length reply as a decimal
// number, 1 when there is none, it is empty, not a number or 0.
int WriteDataLimit(const std::optional<wxString>& lengthReply);

// ---- tag filter: W M P L V R
struct FilterFields {
    wxString password;
    int bank = 1;  // 1 EPC, 2 TID, 3 User
    wxString start, length, data;
    bool inverse = false;
};
FilterFields ParseFilterValue(const wxString& value);
// The data right-padded to whole bytes of the length; a longer text is kept.
wxString BuildFilterValue(const FilterFields& fields);

// ---- antenna detection: "R" result, "D" groups of 6 frequency and 3 return-loss digits
// The highest antenna number from the range text's "A" value (4 without one).
int DetectionAntennaCount(const wxString& rangeText);
struct DetectionRow {
    wxString frequency;  // the six digits without leading zeros
    int returnLoss = 0;  // tenths of a decibel
    wxString vswr;
};
// None when the result is not 0, the data is empty, not whole groups or a
// return loss is not three digits.
std::optional<std::vector<DetectionRow>> ParseDetectionReply(const wxString& reply);
// "%.2f" of (E + 1) / (E - 1) with E = 10^(RL / 200); a return loss of 0 is a
// total reflection, whose ratio is infinite.
wxString VswrText(int returnLoss);

// ---- extended antennas: AA..AH, BA..BH, CA..CH, DA..DH
constexpr int kExtendedAntennas = 32;
wxString ExtendedAntennaName(int index);  // 0 to 31
enum ExtendedState { kNotConnected = 0, kConnected = 1, kClosed = 2 };
std::array<int, kExtendedAntennas> ExtendedConnectionStates(const wxString& reply);
// An antenna is available when the range text holds a value for its name.
std::array<bool, kExtendedAntennas> ExtendedAntennasAvailable(const wxString& rangeText);
// Available antennas are on unless the value says "0" for them.
std::array<bool, kExtendedAntennas> ExtendedAntennasChecked(const wxString& value,
                                                            const std::array<bool, kExtendedAntennas>& available);
wxString BuildExtendedAntennaValue(const std::array<bool, kExtendedAntennas>& available,
                                   const std::array<bool, kExtendedAntennas>& checked);

}  // namespace rfidcodec
