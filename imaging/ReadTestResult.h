#pragma once
// The outcome of one read of an automatic read test with its decoded codes, the
// readers of the device's JSON test and quality messages, and the choice of the
// grade shown for a code.
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class CSymbologies;
struct DecodeResult;

constexpr int kGrades15416 = 10;
constexpr int kGrades15415 = 13;
constexpr int kGrades29158 = 14;

// Item codes of the grade blocks, in block order.
extern const char* const kGradeItems15416[kGrades15416];
extern const char* const kGradeItems15415[kGrades15415];
extern const char* const kGradeItems29158[kGrades29158];

struct ReadTestCode {
    wxString timeText;
    wxString codeText;
    int32_t length = 0;
    wxString ppmText;
    wxString symbologyName;
    int32_t symbologyId = 0;
    int32_t libraryIndex = -1;
    int32_t qualityScore = 0;
    wxString aiText;
};

struct ReadTestResult {
    ReadTestResult();
    // Strings "/", numbers 0, grades -1, codes emptied; fromJson stays.
    void Reset();
    void ClearCodes() { codes.clear(); }

    int32_t endFlag = 0;
    int32_t result = 0;
    wxString codeText;
    wxString symbologyName;
    int32_t symbologyId = 0;
    wxString readRateText;
    wxString decodeTimeText;
    double decodeTimeMs = 0.0;
    wxString qualityText;
    uint8_t hasGrades = 0;
    int32_t iso29158[kGrades29158];
    int32_t iso15416[kGrades15416];
    int32_t iso15415[kGrades15415];
    uint8_t fromJson = 0;
    wxString ip;
    wxString mac;
    wxString serialNumber;
    std::vector<std::unique_ptr<ReadTestCode>> codes;
};

// Fills the record from a JSON test message; true when it holds "CodeQualitySt".
// Text that is not JSON leaves the record untouched.
bool ParseReadTestJson(const wxString& json, const CSymbologies* symbologies, ReadTestResult& record);
// Reads the "CodeQualitySt" blocks of a quality JSON into the record's grades;
// false when the text is not JSON or lacks that member.
bool ParseQualityJson(const wxString& text, ReadTestResult& record);
// The quality JSON given as hexadecimal pairs of its bytes.
bool ParseQualityHex(const wxString& hex, ReadTestResult& record);
// Text the device sent as hexadecimal pairs of its bytes (UTF-8 when valid, else
// the ANSI code page); an odd last digit is dropped.
wxString DeviceHexToText(const wxString& hex);

// The process-wide 2-D grading choice of the grading panel.
extern const wchar_t* const kGradingStandard29158;
void SetTwoDGradingStandard(const wxString& standard);
wxString TwoDGradingStandard();

// The overall grade shown for a code: ISO/IEC TR 29158 or 15415 for 2-D codes
// (by the grading choice), ISO/IEC 15416 for all others.
int32_t SelectOverallGrade(int symbologyId, const int32_t iso29158[kGrades29158], const int32_t iso15416[kGrades15416],
                           const int32_t iso15415[kGrades15415], const CSymbologies* symbologies);
int32_t SelectOverallGrade(const DecodeResult& r, const CSymbologies* symbologies);
// GradeToLetter of the grade, empty when it is negative.
wxString OverallGradeText(int32_t grade);
