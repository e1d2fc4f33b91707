#include "controls/model/LicenseFields.h"

#include "shell/Utilities.h"

std::array<LicenseFieldEntry, 34> LicenseDataFields;
std::array<LicenseFieldEntry, 20> LicenseDataFields2;
std::array<LicenseFieldEntry, 256> LicenseSeparators;

namespace {

struct ElementRow {
    const wchar_t* text;
    uint8_t code;
};

// The element codes follow the identifiers of both lists sorted together: DAA is 5, DDG 58.
constexpr ElementRow kDataFields[34] = {
    {L"(DAC)Customer First Name", 7},
    {L"(DAD)Customer Middle Name(s)", 8},
    {L"(DAG)Address \u2013 Street1", 10},
    {L"(DAH)Address \u2013 Street2", 11},
    {L"(DAI)Address \u2013 City", 12},
    {L"(DAJ)Address \u2013 Jurisdiction Code", 13},
    {L"(DAK)Address \u2013 Postal Code", 14},
    {L"(DAQ)Customer ID Number", 20},
    {L"(DAU)Physical Description \u2013 Height", 24},
    {L"(DAW)Weight (pounds)", 26},
    {L"(DAY)Physical Description \u2013 Eye Color", 27},
    {L"(DAZ)Hair color", 28},
    {L"(DBA)Document Expiration Date", 29},
    {L"(DBB)Date of Birth", 30},
    {L"(DBC)Physical Description \u2013 Sex", 31},
    {L"(DBD)Document Issue Date", 32},
    {L"(DBG)Alias / AKA Given Name", 35},
    {L"(DCA)Jurisdiction-specific vehicle class", 40},
    {L"(DCB)Jurisdiction-specific restriction codes", 41},
    {L"(DCD)Jurisdiction-specific endorsement codes", 42},
    {L"(DCE)Physical Description \u2013 Weight Range", 43},
    {L"(DCF)Document Discriminator", 44},
    {L"(DCG)Country Identification", 45},
    {L"(DCJ)Audit information", 47},
    {L"(DCK)Inventory control number", 48},
    {L"(DCS)Customer Family Name", 49},
    {L"(DCU)Name Suffix", 51},
    {L"(DDA)Compliance Type", 52},
    {L"(DDB)Card Revision Date", 53},
    {L"(DDC)HAZMAT Endorsement Expiration Date", 54},
    {L"(DDD)Limited Duration Document Indicator", 55},
    {L"(DDE)Family name truncation", 56},
    {L"(DDF)First name truncation", 57},
    {L"(DDG)Middle name truncation", 58},
};

constexpr ElementRow kDataFields2[20] = {
    {L"(DAA)Driver License Name", 5},
    {L"(DAB)Driver Last Name", 6},
    {L"(DAE)Driver Name Suffix", 9},
    {L"(DAL)Driver Residence Street Address 1", 15},
    {L"(DAM)Driver Residence Street Address 2", 16},
    {L"(DAN)Driver Residence City", 17},
    {L"(DAO)Driver Residence Jurisdiction Code", 18},
    {L"(DAP)Driver Residence Postal Code", 19},
    {L"(DAR)Driver License Classification Code", 21},
    {L"(DAS)Driver License Restriction Code", 22},
    {L"(DAT)Driver License Endorsements Code", 23},
    {L"(DAV)Height (CM)", 25},
    {L"(DBE)Issue Timestamp", 33},
    {L"(DBF)Number of Duplicates", 34},
    {L"(DBH)Organ Donor", 36},
    {L"(DBI)Non-Resident Indicator", 37},
    {L"(DBJ)Unique Customer Identifier", 38},
    {L"(DBK)Social Security Number", 39},
    {L"(DCH)Federal Commercial Vehicle Codes", 46},
    {L"(DCT)Customer Given Names", 50},
};

constexpr const wchar_t* kControlNames[33] = {
    L"[00 NUL]", L"[01 SOH]", L"[02 STX]", L"[03 ETX]", L"[04 EOT]", L"[05 ENQ]", L"[06 ACK]",
    L"[07 BEL]", L"[08 BS]",  L"[09 HT]",  L"[0A LF]",  L"[0B VT]",  L"[0C FF]",  L"[0D CR]",
    L"[0E S0]",  L"[0F SI]",  L"[10 DLE]", L"[11 DC1]", L"[12 DC2]", L"[13 DC3]", L"[14 DC4]",
    L"[15 NAK]", L"[16 SYN]", L"[17 ETB]", L"[18 CAN]", L"[19 EM]",  L"[1A SUB]", L"[1B ESC]",
    L"[1C FS]",  L"[1D GS]",  L"[1E RS]",  L"[1F US]",  L"[20 SPACE]",
};

// Stream tokens.
constexpr uint8_t kSeparatorToken = 90, kDateToken = 91, kTextToken = 92, kAdvancedToken = 93,
                  kExtractionToken = 94;

template <size_t N>
void FillElements(std::array<LicenseFieldEntry, N>& table, const ElementRow (&rows)[N], int32_t kind) {
    for (size_t i = 0; i < N; ++i) {
        table[i].kind = kind;
        table[i].text = rows[i].text;
        table[i].code = rows[i].code;
    }
}

bool AsciiDigits(const std::vector<uint8_t>& bytes, size_t from, size_t count, int& number) {
    number = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') return false;
        number = number * 10 + (bytes[i] - '0');
    }
    return true;
}

}  // namespace

void FillLicenseFieldTables() {
    FillElements(LicenseDataFields, kDataFields, 0);
    FillElements(LicenseDataFields2, kDataFields2, 1);
    for (int c = 0; c < 256; ++c) {
        LicenseFieldEntry& e = LicenseSeparators[static_cast<size_t>(c)];
        e.kind = 2;
        e.code = static_cast<uint8_t>(c);
        if (c <= 0x20)
            e.text = kControlNames[c];
        else if (c <= 0x7E)
            e.text = wxString::Format(wxT("[%2x  %c]"), c, static_cast<wxChar>(c));
        else
            e.text = wxString::Format(wxT("[%2x   ]"), c);
    }
}

const LicenseFieldEntry* FindLicenseElement(uint8_t code) {
    for (const LicenseFieldEntry& e : LicenseDataFields)
        if (e.code == code) return &e;
    for (const LicenseFieldEntry& e : LicenseDataFields2)
        if (e.code == code) return &e;
    return nullptr;
}

size_t LicenseStreamLength(const LicenseEntryList& entries) {
    size_t length = 4;
    for (const LicenseFieldEntry* e : entries) length += e && e->kind == 2 ? 2 : 1;
    return length;
}

wxString EncodeLicenseValue(const LicenseEntryList& entries, bool advancedFormatting, bool elementExtraction) {
    std::vector<uint8_t> stream = {kAdvancedToken, static_cast<uint8_t>(advancedFormatting ? 1 : 0),
                                   kExtractionToken, static_cast<uint8_t>(elementExtraction ? 1 : 0)};
    for (const LicenseFieldEntry* e : entries) {
        if (!e) continue;
        if (e->kind == 2) stream.push_back(kSeparatorToken);
        stream.push_back(e->code);
    }
    wxString text = wxString::Format(wxT("%d%03d"), advancedFormatting ? 1 : 0, static_cast<int>(stream.size()));
    for (uint8_t b : stream) text += wxString::Format(wxT("%02x"), b);
    return text;
}

LicenseParseResult ParseLicenseValue(const wxString& value) {
    LicenseParseResult r;
    const wxString hex = value.length() > 4 ? value.Mid(4) : wxString();
    if (hex.empty() || hex.length() % 2 != 0) return r;
    FillLicenseFieldTables();
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.length() / 2);
    for (size_t i = 0; i + 1 < hex.length(); i += 2)
        bytes.push_back(HexPairToByte(static_cast<wchar_t>(hex[i].GetValue()), static_cast<wchar_t>(hex[i + 1].GetValue())));

    r.outcome = LicenseParseResult::Abandoned;
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b = bytes[i];
        const size_t left = n - i - 1;  // bytes after this one
        if (b == kDateToken) {
            // Month, day and year; the editor keeps no date, so an implausible one is skipped alike.
            if (left < 8) return r;
            i += 9;
        } else if (b == kTextToken) {
            int length = 0;
            if (left < 2) return r;
            if (!AsciiDigits(bytes, i + 1, 2, length)) length = 0;
            if (left - 2 < static_cast<size_t>(length)) return r;
            i += 3 + static_cast<size_t>(length);
        } else if (b == kAdvancedToken) {
            if (left < 1) return r;
            r.advancedSeen = true;
            r.advanced = bytes[i + 1] == 1;
            if (left == 1) return r;
            i += 2;
        } else if (b == kExtractionToken) {
            if (left < 1) return r;
            r.extractionSeen = true;
            r.extraction = bytes[i + 1] == 1;
            i += 2;
        } else if (b == kSeparatorToken) {
            if (left < 1) break;
            r.entries.push_back(&LicenseSeparators[bytes[i + 1]]);
            i += 2;
        } else {
            if (const LicenseFieldEntry* e = FindLicenseElement(b)) r.entries.push_back(e);
            ++i;
        }
    }
    r.outcome = LicenseParseResult::Complete;
    return r;
}
