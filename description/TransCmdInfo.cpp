#include "TransCmdInfo.h"

#include "DescriptionText.h"

#include <wx/xml/xml.h>

CTransCmdInfo& CTransCmdInfo::Instance() {
    static CTransCmdInfo* table = [] {
        auto* t = new CTransCmdInfo;
        t->Load();
        return t;
    }();
    return *table;
}

const wxString& CTransCmdInfo::Map(const wxString& oldName) const {
    auto it = m_names.find(oldName);
    return it == m_names.end() ? m_empty : it->second;
}

bool CTransCmdInfo::Load() {
    auto doc = pages::LoadDescription(wxT("transCmd.xml"), wxT("setting"));
    if (!doc) return false;
    m_names.clear();
    for (const wxXmlNode* node = doc->GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("node")) continue;
        wxString oldName = pages::NodeAttribute(node, wxT("oldcmd"));
        wxString newName = pages::NodeAttribute(node, wxT("newcmd"));
        if (oldName.empty() || newName.empty()) continue;
        m_names.emplace(oldName, newName);
    }
    return true;
}
