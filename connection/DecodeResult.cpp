#include "connection/DecodeResult.h"

const char* const kGradeKeys29158[14] = {
    "BQ29158_cALL", "BQ29158_cDEC", "BQ29158_cCC",  "BQ29158_cCM",  "BQ29158_cRM",
    "BQ29158_cFPD", "BQ29158_cFID", "BQ29158_cVID", "BQ29158_cAN",  "BQ29158_cGN",
    "BQ29158_cUEC", "BQ29158_cPGH", "BQ29158_cPGV", "BQ29158_cMR"};
const char* const kGradeKeys15416[10] = {
    "BQ15416_cALL", "BQ15416_cDEC", "BQ15416_cEDGE", "BQ15416_cSC",  "BQ15416_cMINR",
    "BQ15416_cMINE", "BQ15416_cMOD", "BQ15416_cQZ",  "BQ15416_cDCE", "BQ15416_cDEF"};
const char* const kGradeKeys15415[13] = {
    "BQ15415_cALL", "BQ15415_cDEC", "BQ15415_cSC",  "BQ15415_cMOD", "BQ15415_cRM",
    "BQ15415_cFPD", "BQ15415_cFID", "BQ15415_cVID", "BQ15415_cAN",  "BQ15415_cGN",
    "BQ15415_cUEC", "BQ15415_cPGH", "BQ15415_cPGV"};

DecodeResult::DecodeResult() {
    for (auto& g : grades29158) g = -1;
    for (auto& g : grades15416) g = -1;
    for (auto& g : grades15415) g = -1;
    Reset();
}

void DecodeResult::Reset() {
    dataBytes.clear();
    dataText.clear();
    dataLength = 0;
    symbologyId = -1;
    aiText.clear();
    ppmText.clear();
    timeText.clear();
    quality = 0;
    firstCode = 1;
    ownerSerial.clear();
    ownerMac.clear();
    ownerIp.clear();
    groupRole = 1;
    configLibraryId = 0;
    // A record reused for a serial result must not show the grades of an earlier
    // network frame: serial readers write no grade blocks.
    for (auto& g : grades29158) g = -1;
    for (auto& g : grades15416) g = -1;
    for (auto& g : grades15415) g = -1;
}

wxString DecodeResult::GetText() const {
    wxString out;
    out.reserve(dataText.size());
    for (wchar_t c : dataText) out += c == 0 ? wxUniChar(' ') : wxUniChar(c);
    return out;
}
