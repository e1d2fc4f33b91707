#include "batch/SymbologyNames.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

bool LoadSymbologyNames(const wxString& path, SymbologyNameMap& names) {
    names.clear();
    if (!wxFileName::FileExists(path)) return false;
    wxXmlDocument doc;
    {
        wxLogNull quiet;  // a malformed file only means unnamed code types
        if (!doc.Load(path, wxT("UTF-8")) || !doc.GetRoot()) return false;
    }
    const wxXmlNode* root = doc.GetRoot();
    if (root->GetName() != wxT("setting")) return false;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Symbologies")) continue;
        for (const wxXmlNode* node = child->GetChildren(); node; node = node->GetNext()) {
            if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("node")) continue;
            long value = 0;
            if (!node->GetAttribute(wxT("value")).ToLong(&value)) value = 0;
            names.emplace(static_cast<int>(value), node->GetAttribute(wxT("name")));
        }
        break;
    }
    return true;
}

wxString SymbologyName(const SymbologyNameMap& names, int code) {
    const auto it = names.find(code);
    return it == names.end() ? wxString(wxT("Unknown")) : it->second;
}
