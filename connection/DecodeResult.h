#pragma once
// One decoded code that a device pushed, with its position, quality grades and
// timing. The device connection makes and owns these packets; the image and
// read-test views show them.
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

struct DecodeResult {
    DecodeResult();
    // Empties texts, arrays and grades for reuse: symbology -1, quality, length
    // and library 0, first-in-frame and group role 1.
    void Reset();
    // The data text with every 0 shown as a blank.
    wxString GetText() const;

    std::vector<uint8_t> dataBytes;
    std::wstring dataText;
    int32_t dataLength = 0;
    int32_t symbologyId = -1;
    wxString aiText;
    wxString ppmText;
    wxString timeText;
    int32_t quality = 0;
    uint8_t firstCode = 1;
    wxString ownerSerial;
    wxString ownerMac;
    wxString ownerIp;
    int32_t groupRole = 1;
    int32_t configLibraryId = 0;
    int32_t grades29158[14];
    int32_t grades15416[10];
    int32_t grades15415[13];
};

// Quality grade keys, in the order of the grade arrays.
extern const char* const kGradeKeys29158[14];
extern const char* const kGradeKeys15416[10];
extern const char* const kGradeKeys15415[13];
