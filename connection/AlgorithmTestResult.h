#pragma once
// One result of the decoder evaluation that a networked device sends as JSON.
#include <cstdint>
#include <vector>

#include <wx/string.h>

struct AlgorithmBarcodeRecord {
    wxString code;
    int32_t length = 0;
    int32_t type = 0;
    float ppm = 0.0f;
    wxString quality;
    wxString local;
};

struct AlgorithmTestResult {
    int32_t runState = 0;
    wxString result;
    wxString picturePath;
    wxString ipAddress;
    wxString serialNumber;
    int32_t time = 0;
    int32_t pictureTotal = 0;
    int32_t pictureId = 0;
    std::vector<AlgorithmBarcodeRecord> barcodes;
    std::vector<wxString> texts;
};
