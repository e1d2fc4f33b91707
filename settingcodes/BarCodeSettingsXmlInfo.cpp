#include "settingcodes/BarCodeSettingsXmlInfo.h"

#include "shell/Globals.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstdlib>

namespace {

// A base-10 number at the start of the text; 0 when it does not start with one.
long LeadingNumber(const wxString& text) {
    const std::string narrow = text.Strip(wxString::both).ToStdString();
    return std::strtol(narrow.c_str(), nullptr, 10);
}

int AtLeastOne(long v, int fallback) { return v >= 1 && v <= INT32_MAX ? static_cast<int>(v) : fallback; }
int Within(long v, int low, int high, int fallback) { return v >= low && v <= high ? static_cast<int>(v) : fallback; }

}  // namespace

wxString BarCodeSettingsPath() { return ProgramFolder() + wxT("Config/barcode.xml"); }

bool CBarCodeSettingsXmlInfo::Load() { return Load(BarCodeSettingsPath()); }

bool CBarCodeSettingsXmlInfo::Load(const wxString& path) {
    if (!wxFileName::FileExists(path)) return false;
    wxLogNull quiet;  // an unreadable file leaves the defaults
    wxXmlDocument doc;
    if (!doc.Load(path, wxT("UTF-8"))) return false;
    const wxXmlNode* root = doc.GetRoot();
    if (!root || root->GetName() != wxT("setting") || !root->GetChildren()) return false;
    const wxXmlNode* d1 = root->GetChildren();
    while (d1 && !(d1->GetType() == wxXML_ELEMENT_NODE && d1->GetName() == wxT("D1"))) d1 = d1->GetNext();
    if (!d1) return true;
    for (const wxXmlNode* n = d1->GetChildren(); n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString& key = n->GetName();
        const long v = LeadingNumber(n->GetNodeContent());
        if (key == wxT("D1Height")) m_barHeight = AtLeastOne(v, 254);
        else if (key == wxT("D1Width")) m_moduleWidth = AtLeastOne(v, 6);
        else if (key == wxT("FontWidth")) m_fontWidth = AtLeastOne(v, 24);
        else if (key == wxT("FontHeight")) m_fontHeight = Within(v, 1, 400, 60);
        else if (key == wxT("fnWeight")) m_fontWeight = Within(v, 100, 900, 400);
        else if (key == wxT("show")) m_showText = v == 1;
    }
    return true;
}
