/*
 * Fills read test records from the device's JSON and picks the overall grade to show.
 * ParseReadTestJson handles a whole result with its list of codes, while ParseQualityHex and
 * ParseQualityJson handle quality data alone; both routes end in ReadQualityMember. Absent members
 * leave the record's values as they were, so its starting values show through, with -1 for a grade
 * not given. The chosen two-dimensional grading standard is shared by the whole program and steers
 * SelectOverallGrade.
 */
#include "imaging/ReadTestResult.h"

#include <cJSON.h>

#include <atomic>
#include <mutex>
#include <string>

#include "connection/DecodeResult.h"
#include "connection/PushedData.h"
#include "description/Symbologies.h"
#include "platform/CodePage.h"
#include "shell/Utilities.h"

// The position of a name is the index of its grade in the record's array. "cALL" must stay first
// in all three tables, since SelectOverallGrade reads element 0.
const char* const kGradeItems15416[kGrades15416] = {"cALL", "cDEC", "cEDGE", "cSC",  "cMINR",
                                                    "cMINE", "cMOD", "cQZ",  "cDCE", "cDEF"};
const char* const kGradeItems15415[kGrades15415] = {"cALL", "cDEC", "cSC", "cMOD", "cRM",  "cFPD", "cFID",
                                                    "cVID", "cAN",  "cGN", "cUEC", "cPGH", "cPGV"};
const char* const kGradeItems29158[kGrades29158] = {"cALL", "cDEC", "cCC", "cCM",  "cRM",  "cFPD", "cFID",
                                                    "cVID", "cAN",  "cGN", "cUEC", "cPGH", "cPGV", "cMR"};

namespace {

template <size_t N>
void FillMinusOne(int32_t (&values)[N]) {
    for (auto& v : values) v = -1;
}

// Owns the parsed tree: pointers obtained from Member are valid while this object lives. The root
// is null when the text does not parse, which cJSON_Delete accepts.
struct JsonDoc {
    explicit JsonDoc(const wxString& text) {
        const std::string utf8 = platform::WideToUtf8(text.ToStdWstring());
        root = cJSON_ParseWithLength(utf8.data(), utf8.size());
    }
    ~JsonDoc() { cJSON_Delete(root); }
    JsonDoc(const JsonDoc&) = delete;
    JsonDoc& operator=(const JsonDoc&) = delete;
    cJSON* root = nullptr;
};

// cJSON's lookup compares names without regard to case and returns the first match.
const cJSON* Member(const cJSON* object, const char* name) {
    // A null object gives null, so lookups can be chained without a check at each level.
    return object ? cJSON_GetObjectItem(object, name) : nullptr;
}

// When the member is missing or not a number, `value` keeps what the caller put there; callers
// rely on this for their defaults.
bool IntMember(const cJSON* object, const char* name, int32_t& value) {
    const cJSON* m = Member(object, name);
    if (!m || !cJSON_IsNumber(m)) return false;
    // cJSON's whole value is held to the int range; converting the double itself
    // would be undefined beyond it.
    value = m->valueint;
    return true;
}

bool TextMember(const cJSON* object, const char* name, wxString& value) {
    const cJSON* m = Member(object, name);
    if (!m || !cJSON_IsString(m) || !m->valuestring) return false;
    value = wxString(platform::Utf8ToWide(m->valuestring));
    return true;
}

// A grade missing from the block stays as it was, normally -1.
void FillBlock(const cJSON* block, const char* const* items, int count, int32_t* grades) {
    for (int i = 0; i < count; ++i) IntMember(block, items[i], grades[i]);
}

// True when the quality member exists; fills each block it holds.
bool ReadQualityMember(const cJSON* root, ReadTestResult& record, bool markGrades) {
    const cJSON* quality = Member(root, "CodeQualitySt");
    if (!quality) return false;
    struct Block {
        const char* name;
        const char* const* items;
        int count;
        int32_t* grades;
    } blocks[] = {{"ISO15416", kGradeItems15416, kGrades15416, record.iso15416},
                  {"ISO15415", kGradeItems15415, kGrades15415, record.iso15415},
                  {"ISO29158", kGradeItems29158, kGrades29158, record.iso29158}};
    for (const Block& b : blocks) {
        const cJSON* block = Member(quality, b.name);
        if (!block) continue;
        // Set when a known block is present, even if none of its grades could be read.
        if (markGrades) record.hasGrades = 1;
        FillBlock(block, b.items, b.count, b.grades);
    }
    return true;
}

// "4142" → "AB": each pair one character whose code is the byte.
wxString HexPairsToChars(const wxString& hex) {
    wxString out;
    const std::wstring h = hex.ToStdWstring();
    // The loop condition drops an odd last digit.
    for (size_t i = 0; i + 1 < h.size(); i += 2) out += wxUniChar(static_cast<wchar_t>(HexPairToByte(h[i], h[i + 1])));
    return out;
}

// Atomic because SelectOverallGrade reads it without the lock. It starts false, in keeping with
// the standard named below.
std::atomic<bool> g_twoDIs29158{false};
std::mutex g_gradingLock;
wxString g_gradingStandard = wxT("ISO/IEC 15415");

}  // namespace

const wchar_t* const kGradingStandard29158 = L"ISO/IEC TR 29158(AIM DPM-1-2006)";

ReadTestResult::ReadTestResult() {
    FillMinusOne(iso29158);
    FillMinusOne(iso15416);
    FillMinusOne(iso15415);
}

void ReadTestResult::Reset() {
    endFlag = 0;
    result = 0;
    symbologyId = 0;
    decodeTimeMs = 0.0;
    hasGrades = 0;
    // A reset record shows "/" in its text fields, not empty strings.
    for (wxString* s : {&codeText, &symbologyName, &readRateText, &decodeTimeText, &qualityText, &ip, &mac,
                        &serialNumber})
        *s = wxT("/");
    FillMinusOne(iso29158);
    FillMinusOne(iso15416);
    FillMinusOne(iso15415);
    ClearCodes();
}

// Leaves record.hasGrades alone, unlike the parsing of a full result.
bool ParseQualityJson(const wxString& text, ReadTestResult& record) {
    JsonDoc doc(text);
    if (!doc.root) return false;
    return ReadQualityMember(doc.root, record, false);
}

// Gathers all bytes before converting, so a character made of several bytes reaches the conversion
// whole; HexPairsToChars instead makes one character of each pair. Five digits give two bytes.
wxString DeviceHexToText(const wxString& hex) {
    const std::wstring h = hex.ToStdWstring();
    std::string bytes(h.size() / 2, '\0');
    for (size_t i = 0; i + 1 < h.size(); i += 2) bytes[i / 2] = static_cast<char>(HexPairToByte(h[i], h[i + 1]));
    return wxString(DeviceBytesToText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool ParseQualityHex(const wxString& hex, ReadTestResult& record) {
    return ParseQualityJson(DeviceHexToText(hex), record);
}

// The result tells whether the quality member was found, so false does not mean that the record is
// empty: codes and flags may have been filled in already.
bool ParseReadTestJson(const wxString& json, const CSymbologies* symbologies, ReadTestResult& record) {
    JsonDoc doc(json);
    if (!doc.root) return false;
    const cJSON* root = doc.root;
    record.fromJson = 1;
    IntMember(root, "result", record.result);
    IntMember(root, "endFlag", record.endFlag);
    TextMember(root, "ip", record.ip);
    TextMember(root, "mac", record.mac);
    TextMember(root, "sn", record.serialNumber);
    const cJSON* list = Member(root, "list");
    const cJSON* element = nullptr;
    // cJSON_IsArray is false for a null pointer, so a missing list simply gives no codes.
    if (cJSON_IsArray(list)) {
        cJSON_ArrayForEach(element, list) {
            int32_t len = 0, quality = 0;
            // An entry needs both numbers; without either it is skipped and the rest of the list
            // still counts.
            if (!IntMember(element, "len", len) || !IntMember(element, "c_q", quality)) continue;
            auto code = std::make_unique<ReadTestCode>();
            code->length = len;
            code->qualityScore = quality;
            const cJSON* ppm = Member(element, "ppm");
            // A raw value of 40 becomes "2.50".
            if (ppm && cJSON_IsNumber(ppm)) code->ppmText = wxString::Format(wxT("%.2f"), ppm->valuedouble * 0.0625);
            const cJSON* time = Member(element, "d_t");
            if (time && cJSON_IsNumber(time)) {
                // Times below 1 are raised to 1, so 0.3 is shown as "1.00ms".
                const double t = time->valuedouble < 1 ? 1.0 : time->valuedouble;
                code->timeText = wxString::Format(wxT("%.2fms"), t);
                // With several codes the last one that has a time sets the record's time, which
                // CReadTestBuffer then adds to its total.
                record.decodeTimeMs = t;
            }
            // An absent "ai" therefore shows as "0", while a negative one leaves the text unset.
            int32_t library = 0, id = 0, ai = 0;
            IntMember(element, "l_id", library);
            IntMember(element, "c_id", id);
            IntMember(element, "ai", ai);
            code->libraryIndex = library;
            code->symbologyId = id;
            code->symbologyName = symbologies ? symbologies->GetName(id) : wxString();
            if (ai >= 0) code->aiText = wxString::Format(wxT("%d"), ai);
            wxString hex;
            if (TextMember(element, "code", hex)) code->codeText = HexPairsToChars(hex);
            record.codes.push_back(std::move(code));
        }
    }
    return ReadQualityMember(root, record, true);
}

void SetTwoDGradingStandard(const wxString& standard) {
    // One lock covers the text and the flag, so that concurrent setters cannot leave the two
    // disagreeing.
    std::lock_guard<std::mutex> guard(g_gradingLock);
    g_gradingStandard = standard;
    // The text must match exactly; anything else selects the ISO 15415 grades.
    g_twoDIs29158 = standard == kGradingStandard29158;
}

wxString TwoDGradingStandard() {
    std::lock_guard<std::mutex> guard(g_gradingLock);
    return g_gradingStandard;
}

int32_t SelectOverallGrade(int symbologyId, const int32_t iso29158[kGrades29158],
                           const int32_t iso15416[kGrades15416], const int32_t iso15415[kGrades15415],
                           const CSymbologies* symbologies) {
    // Without a symbology table no code counts as type two, and the ISO 15416 grade is returned.
    if (symbologies && symbologies->IsTypeTwo(symbologyId)) return g_twoDIs29158 ? iso29158[0] : iso15415[0];
    return iso15416[0];
}

int32_t SelectOverallGrade(const DecodeResult& r, const CSymbologies* symbologies) {
    return SelectOverallGrade(r.symbologyId, r.grades29158, r.grades15416, r.grades15415, symbologies);
}

// A grade of -1, meaning not given, becomes empty text; 0 is a real grade and gets its letter.
wxString OverallGradeText(int32_t grade) { return grade < 0 ? wxString() : GradeToLetter(grade); }
