/*
 * Turns two XML files into lists of setting items by looking up each named command in the owner's
 * page description. ReadList only appends, so Load empties each list first; a file that cannot be
 * read leaves its list empty.
 */
#include "description/1D2DCmdMnt.h"

#include "description/DescriptionText.h"
#include "description/ModelInterfaces.h"
#include "description/PageMntXmlInfo.h"

#include <wx/xml/xml.h>

bool C1D2DCmdMnt::Load(ICommandObject* owner) {
    m_owner = owner;
    m_1DList.clear();
    ReadList(wxT("MulCfg1D.xml"), m_1DList);
    m_2DList.clear();
    return ReadList(wxT("MulCfg2D.xml"), m_2DList);
}

bool C1D2DCmdMnt::ReadList(const wxString& fileName, std::vector<CCmdNameXmlInfo*>& list) {
    auto doc = pages::LoadDescription(fileName, wxT("Page"));
    if (!doc) return false;
    CPageMntXmlInfo* description = m_owner ? m_owner->GetPageDescription() : nullptr;
    bool anyChild = false;
    for (const wxXmlNode* node = doc->GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE) continue;
        anyChild = true;
        if (node->GetName() != wxT("CommandName") || !description) continue;
        // Code types this device's pages do not offer are left out.
        if (CCmdNameXmlInfo* item = description->FindCommand(node->GetNodeContent().Strip(wxString::both)))
            list.push_back(item);
    }
    // True means that the file had an element child, even when no command was found or there was
    // no page description.
    return anyChild;
}
