#pragma once
// The optics table of the quick device selection tool (Config/deviceTool_quick.xml):
// the readers with their resolution, depth-of-field data, working range, view
// angles and per-barcode-type needs, and the barcode types the user picks from.
// The table only reads the file; the tool's dialog owns it for its lifetime.
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxItemContainer;

// One entry of an angle table: look-up values from min (inclusive) to max
// (exclusive); max 0 leaves the entry open-ended.
struct AngleRange {
    int32_t min = 0;
    int32_t max = 0;
    double angle = 0;  // degrees
};

// What one barcode type needs on one reader.
struct QuickBarcodeFactor {
    wxString type;
    double value = 0;        // pixels per module
    double coefficient = 0;  // depth-of-field coefficient
};

struct QuickBarcodeType {
    wxString type;  // matched against the readers' factors
    wxString name;  // shown in the barcode type list
};

struct QuickDeviceInfo {
    int32_t width = 1280;
    int32_t height = 960;  // kept with the record; no calculation uses it
    double focus = 0;
    double aperture = 0;
    double distance = 0;       // focused distance of a fixed-focus reader, mm
    double angeldistance = 0;  // view angle of the depth-of-field limits, degrees
    bool LiquidLens = false;
    int32_t min = 0;         // shortest working distance of a liquid-lens reader, mm
    int32_t max = 0;         // longest working distance, mm; 0: no limit
    int32_t rangeLimit = 0;  // usable far limit, written by the range update
    int32_t offset = 0;      // mm added to the mounting height for the field
    wxString name;
    wxString image;  // picture file in Images/tool/
    std::vector<QuickBarcodeFactor> barcodeFactors;
    std::vector<AngleRange> angleH, angleV;          // by distance
    std::vector<AngleRange> angleViewH, angleViewV;  // by required field size

    // The factor of this barcode type (exact, case-sensitive type match, first in
    // file order); false with both outputs untouched when the reader has none.
    bool FindBarcodeFactor(const QuickBarcodeType& barcodeType, double& value, double& coefficient) const;
};

// The angle that a table gives for a look-up value (a distance or a field size in
// mm); false with `angle` untouched when it gives none. A table of one entry
// answers every value; otherwise the first entry with min <= value < max, or an
// open-ended one, answers.
bool LookupAngle(const std::vector<AngleRange>& table, int32_t value, double& angle);

class CQuickSelectionXml {
public:
    CQuickSelectionXml() = default;
    virtual ~CQuickSelectionXml();
    CQuickSelectionXml(const CQuickSelectionXml&) = delete;
    CQuickSelectionXml& operator=(const CQuickSelectionXml&) = delete;

    // Rebuilds both lists from Config/deviceTool_quick.xml under the program
    // folder. False, with both lists empty, when the file is missing, does not
    // parse, has another root than "tool" or a root without children.
    bool Load();
    void Clear();

    const std::vector<std::unique_ptr<QuickDeviceInfo>>& Devices() const { return m_devices; }
    const std::vector<std::unique_ptr<QuickBarcodeType>>& BarcodeTypes() const { return m_barcodeTypes; }

    // Each record's name in table order with the record as the item's data, then
    // the first item selected (defined with the windows).
    void FillDeviceList(wxItemContainer& list) const;
    void FillBarcodeTypeList(wxItemContainer& list) const;

    // Longest distance at which the code keeps `pixelsPerModule`; 0 when the
    // angle or the requirement is 0.
    int32_t MaxReadDistance(int32_t width, double angle, double mil, double pixelsPerModule) const;
    // Depth-of-field limits of a fixed-focus reader; 0 without focus or angle
    // data. The near limit never drops below 0, the far limit never exceeds `limit`.
    int32_t NearFocusLimit(int32_t width, double distance, double focus, double aperture, double coefficient,
                           double mil, double angeldistance) const;
    int32_t FarFocusLimit(int32_t width, double distance, double focus, double aperture, double coefficient,
                          double mil, double angeldistance, int32_t limit) const;

    double m_mmPerMil = 0.0254;

private:
    // The shared part of both limits: the product term of the formula, or false
    // when the focus or the view angle is too small to divide by.
    bool FocusTerm(int32_t width, double distance, double focus, double aperture, double coefficient, double mil,
                   double angeldistance, double& term) const;

    std::vector<std::unique_ptr<QuickDeviceInfo>> m_devices;
    std::vector<std::unique_ptr<QuickBarcodeType>> m_barcodeTypes;
};

// Path of the optics table under the program folder.
wxString QuickSelectionXmlPath();

// Attribute numbers: the longest leading decimal number, 0 when the text does not
// begin with one (an empty text included); integers saturate at the i32 range.
int32_t LeadingInt32(const wxString& text);
double LeadingDouble(const wxString& text);
