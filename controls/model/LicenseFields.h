#pragma once
// The driver's-licence element extraction value: which identification-card data
// elements the reader sends, in which order and with which separators. The
// tables of selectable entries, the value text the device receives and how such
// a text is read back, without windows.
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

struct LicenseFieldEntry {
    int32_t kind = 0;   // 0 first element list, 1 second element list, 2 separator character
    wxString text;      // what the editor's lists show
    uint8_t code = 0;   // element code (5 to 58) or the separator's character value
};

// The three tables live for the whole run; entries are referred to by address.
extern std::array<LicenseFieldEntry, 34> LicenseDataFields;
extern std::array<LicenseFieldEntry, 20> LicenseDataFields2;
extern std::array<LicenseFieldEntry, 256> LicenseSeparators;

// Fills the three tables (always with the same content, so refilling moves nothing).
void FillLicenseFieldTables();

using LicenseEntryList = std::vector<const LicenseFieldEntry*>;

// The element entry with the code, first in the first list then in the second; null when none.
const LicenseFieldEntry* FindLicenseElement(uint8_t code);

// The value text of a list with the two flags: flag digit, byte count, bytes as lower-case hex.
wxString EncodeLicenseValue(const LicenseEntryList& entries, bool advancedFormatting, bool elementExtraction);
// Bytes of the stream of an encoding: 4 flag bytes, one per element, two per separator.
size_t LicenseStreamLength(const LicenseEntryList& entries);
// The byte count field has three digits, so a stream of this many bytes cannot be written.
constexpr size_t kLicenseStreamLimit = 1000;

struct LicenseParseResult {
    enum Outcome { NoStream, Complete, Abandoned } outcome = NoStream;
    // The flags as read so far; unset when the value did not carry them.
    bool advancedSeen = false, advanced = false;
    bool extractionSeen = false, extraction = false;
    LicenseEntryList entries;
};
// Reads a value text: the stream after the first four characters (flag digit and
// byte count are not examined). Dates and separator texts are skipped.
LicenseParseResult ParseLicenseValue(const wxString& value);
