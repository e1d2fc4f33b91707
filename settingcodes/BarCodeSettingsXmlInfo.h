#pragma once
// The rendering values of one-dimensional setting codes, from Config/barcode.xml:
// root "setting", its child "D1" with one element a key. Missing keys and values
// out of range keep or fall to the defaults.
#include <wx/string.h>

class CBarCodeSettingsXmlInfo {
public:
    // The file under the program folder.
    bool Load();
    // False when the file cannot be read, its root is not "setting" or has no
    // child; true otherwise, also without a "D1" element.
    bool Load(const wxString& path);

    int m_barHeight = 254;   // "D1Height"
    int m_moduleWidth = 6;   // "D1Width"
    int m_fontWidth = 24;    // "FontWidth"
    int m_fontHeight = 60;   // "FontHeight"
    int m_fontWeight = 400;  // "fnWeight"
    bool m_showText = true;  // "show"
};

wxString BarCodeSettingsPath();
