#include "settingcodes/DeviceTypeXml.h"

#include "settingcodes/BarcodeToolFormulas.h"
#include "settingcodes/QuickSelectionXml.h"
#include "shell/Globals.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

namespace {

bool IsElement(const wxXmlNode* node, const wxChar* name) {
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

double DoubleAttribute(const wxXmlNode* node, const wxString& name) {
    wxString text;
    return node->GetAttribute(name, &text) ? LeadingDouble(text) : 0.0;
}

void ReadNodes(const wxXmlNode* first, ToolDeviceInfo& device) {
    for (const wxXmlNode* n = first; n; n = n->GetNext()) {
        if (!IsElement(n, wxT("node"))) continue;
        ToolReadingNode node;
        node.type = n->GetAttribute(wxT("type"));
        node.symbologies = n->GetAttribute(wxT("symbologies"));
        node.mil = n->GetAttribute(wxT("mil"));
        node.distance1 = DoubleAttribute(n, wxT("distance1"));
        node.distance2 = DoubleAttribute(n, wxT("distance2"));
        device.nodes.push_back(node);
    }
}

}  // namespace

void ToolDeviceInfo::ComputeFieldWidths(double distance) {
    hFieldText = FormatFixed(FieldWidth(distance, hfov), 7);
    vFieldText = FormatFixed(FieldWidth(distance, vfov), 7);
}

CDeviceTypeXml::~CDeviceTypeXml() { Clear(); }

void CDeviceTypeXml::Clear() { m_devices.clear(); }

wxString DeviceToolXmlPath() { return ProgramFolder() + wxT("Config/deviceTool.xml"); }

bool CDeviceTypeXml::Load() {
    Clear();
    const wxString path = DeviceToolXmlPath();
    if (!wxFileName::FileExists(path)) return false;
    wxLogNull quiet;  // an unusable table leaves the tools without devices, silently
    wxXmlDocument doc;
    if (!doc.Load(path, wxT("UTF-8"))) return false;
    const wxXmlNode* root = doc.GetRoot();
    if (!root || root->GetName() != wxT("tool") || !root->GetChildren()) return false;
    for (const wxXmlNode* node = root->GetChildren(); node; node = node->GetNext()) {
        if (!IsElement(node, wxT("device"))) continue;
        auto d = std::make_unique<ToolDeviceInfo>();
        d->name = node->GetAttribute(wxT("name"));
        d->hfov = DoubleAttribute(node, wxT("hfov"));
        d->vfov = DoubleAttribute(node, wxT("vfov"));
        wxString width;
        d->width = node->GetAttribute(wxT("width"), &width) ? LeadingInt32(width) : 1280;
        d->image = node->GetAttribute(wxT("image"));
        ReadNodes(node->GetChildren(), *d);
        m_devices.push_back(std::move(d));
    }
    return true;
}

std::vector<DeviceSelectionRow> SelectDevices(CDeviceTypeXml& table, double nearDistance, double farDistance) {
    std::vector<DeviceSelectionRow> rows;
    for (auto& device : table.Devices()) {
        device->ComputeFieldWidths(farDistance);
        for (const ToolReadingNode& node : device->nodes) {
            if (nearDistance >= node.distance1 && node.distance2 >= farDistance) rows.push_back({device.get(), &node});
        }
    }
    return rows;
}
