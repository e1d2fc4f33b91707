#pragma once
// The device table of the barcode calculators (Config/deviceTool.xml): each
// reader's view angles, sensor width, picture and the reading ranges it reaches
// per code family. The chooser window owns one table and its tools read it;
// the device selection tool alone writes the three display fields.
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

// One code family with the reading range a reader reaches for it.
struct ToolReadingNode {
    wxString symbologies;  // as displayed
    wxString type;         // as displayed
    wxString mil;          // as written in the file; never converted
    double distance1 = 0;  // nearest reading distance, mm
    double distance2 = 0;  // farthest reading distance, mm
};

struct ToolDeviceInfo {
    double hfov = 0;  // full horizontal view angle, degrees
    double vfov = 0;  // full vertical view angle, degrees
    int32_t width = 1280;
    wxString name;
    // Field widths (mm) at the farthest distance last asked for; empty until the
    // device selection tool computes them.
    wxString hFieldText, vFieldText;
    std::vector<ToolReadingNode> nodes;
    uint32_t pictureIndex = 0;  // slot in the device selection tool's image list
    wxString image;             // picture file in Images/; may be empty

    // Sets both field texts ("%.07f") for a distance in mm.
    void ComputeFieldWidths(double distance);
};

class CDeviceTypeXml {
public:
    CDeviceTypeXml() = default;
    ~CDeviceTypeXml();
    CDeviceTypeXml(const CDeviceTypeXml&) = delete;
    CDeviceTypeXml& operator=(const CDeviceTypeXml&) = delete;

    // Reads Config/deviceTool.xml under the program folder. False, with the
    // table empty, when the file is missing, does not parse, has another root
    // than "tool" or a root without children.
    bool Load();
    void Clear();

    const std::vector<std::unique_ptr<ToolDeviceInfo>>& Devices() const { return m_devices; }
    std::vector<std::unique_ptr<ToolDeviceInfo>>& Devices() { return m_devices; }

private:
    std::vector<std::unique_ptr<ToolDeviceInfo>> m_devices;
};

wxString DeviceToolXmlPath();

// One row of the device selection list.
struct DeviceSelectionRow {
    ToolDeviceInfo* device = nullptr;
    const ToolReadingNode* node = nullptr;
};

// Recomputes every device's field widths for `farDistance` and returns, in
// table order, one row per node whose range covers near..far (both ends
// inclusive).
std::vector<DeviceSelectionRow> SelectDevices(CDeviceTypeXml& table, double nearDistance, double farDistance);
