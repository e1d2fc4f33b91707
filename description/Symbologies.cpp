/*
 * Loads the code type table from its XML file into two maps keyed by number, one for names and one
 * for kinds. Load must run before the lookups find anything; until then they give their fallback
 * answers.
 */
#include "description/Symbologies.h"

#include "description/DescriptionText.h"

#include <wx/crt.h>
#include <wx/xml/xml.h>

bool CSymbologies::Load() {
    m_names.clear();
    m_kinds.clear();
    auto doc = pages::LoadDescription(wxT("Symbologies.xml"), wxT("setting"));
    if (!doc) return false;
    bool anyChild = false;
    for (const wxXmlNode* child = doc->GetRoot()->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE) continue;
        anyChild = true;
        if (child->GetName() != wxT("Symbologies")) continue;
        for (const wxXmlNode* node = child->GetChildren(); node; node = node->GetNext()) {
            if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("node")) continue;
            // Decimal as the device reports it; text that is no number reads as 0.
            const int number = wxAtoi(pages::NodeAttribute(node, wxT("value")));
            m_names.emplace(number, pages::NodeAttribute(node, wxT("name")));
            const wxString kind = pages::NodeAttribute(node, wxT("type"));
            // A code type without a kind gets no entry, so IsTypeTwo answers false for it while
            // GetName still knows it.
            if (!kind.empty()) m_kinds.emplace(number, wxAtoi(kind));
        }
        // Later Symbologies elements are not read.
        break;
    }
    // Any element under the root is enough for success, so true does not promise a filled table.
    return anyChild;
}

wxString CSymbologies::GetName(int number) const {
    auto it = m_names.find(number);
    return it == m_names.end() ? wxString(wxT("Unknown")) : it->second;
}

bool CSymbologies::IsTypeTwo(int number) const {
    auto it = m_kinds.find(number);
    return it != m_kinds.end() && it->second == 2;
}
