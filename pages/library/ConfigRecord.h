#pragma once
// One configuration set of a device's configuration library as it travels
// between device and program: a 48-byte little-endian header followed by the
// set's own settings as grouped command text, the whole written as upper-case
// hexadecimal text. A library is its records joined by "|".
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace configrecord {

// The header as the device lays it out; the codec writes and reads the bytes one
// by one, so the host's byte order never matters.
struct RecordHeader {
    uint16_t number;      // position in the library, from 0
    uint8_t retry;        // CMDRETRY, 1 to 255
    uint8_t enable;       // '1' enabled, '0' not
    char name[32];        // zero-padded, no terminator when all 32 bytes are used
    uint32_t textLength;  // byte count of the command text
    uint8_t group[2];     // image group, or "99" for none
    uint8_t task[2];      // image task, or "99" for none
    uint8_t reserved[4];  // "9999"
};
static_assert(sizeof(RecordHeader) == 48, "the record header is 48 bytes");
static_assert(offsetof(RecordHeader, name) == 4 && offsetof(RecordHeader, textLength) == 36 &&
                  offsetof(RecordHeader, group) == 40 && offsetof(RecordHeader, reserved) == 44,
              "the record header keeps the device's field offsets");

constexpr size_t kHeaderBytes = sizeof(RecordHeader);
constexpr size_t kNameBytes = 32;
constexpr int kMaxCommands = 1024;
// A piece of library text shorter than this is not a record.
constexpr size_t kMinRecordChars = 26;

struct RecordValues {
    int number = 0;
    int retry = 0;
    bool enabled = false;
    wxString name;
    bool hasGroup = false, hasTask = false;
    int group = 0, task = 0;
    // Command name (six letters) and value, in record order.
    std::vector<std::pair<wxString, wxString>> commands;
};

// The record text; empty with `error` set when the set has no command, a command
// holds "," or ";" or has a name the device would read back as another (not six
// characters, or shorter with a value), or the name or the text cannot be
// written in the code page. `error` names the command when one is at fault.
wxString Encode(const RecordValues& values, wxString* error = nullptr);

// Fills `out` (all but its number) from a record text. False when the text is
// not a whole header and text of hex digits, or holds more than kMaxCommands
// commands (`out` is then left unchanged), and false with the header's fields
// taken when it holds no command.
bool Decode(const wxString& text, RecordValues& out, bool* headerRead = nullptr);

// The grouped command text: "EXPFGN1,FET20;FOCPOS300;". An entry joins the group
// before it with "," only when the reader takes it back as the same command.
wxString CommandText(const std::vector<std::pair<wxString, wxString>>& commands);

// Pieces of a library text that may be records (longer than 25 characters).
std::vector<wxString> SplitLibrary(const wxString& text);
wxString JoinLibrary(const std::vector<wxString>& records);

// The code page of names and command text, both ways (the device stores bytes).
int RecordCodePage();
// Bytes a name needs in that code page; -1 when it cannot be written there.
int NameByteCount(const wxString& name);

// "MPCQRY" + the number as two decimal digits.
wxString QueryCommand(int number);

}  // namespace configrecord
