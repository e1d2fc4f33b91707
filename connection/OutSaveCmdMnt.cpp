/*
 * Loads the command names that IsExcluded checks from an XML document into one shared set on first
 * use.
 */
#include "connection/OutSaveCmdMnt.h"

#include "description/DescriptionText.h"
#include "shell/Utilities.h"

#include <wx/xml/xml.h>

COutSaveCmdMnt& COutSaveCmdMnt::Instance() {
    // Never deleted, so it outlives the static destructors at exit.
    static COutSaveCmdMnt* instance = [] {
        auto* mnt = new COutSaveCmdMnt;
        mnt->Load();
        return mnt;
    }();
    return *instance;
}

bool COutSaveCmdMnt::Load() {
    // Cleared first, so a failed reload drops the earlier names too.
    m_names.clear();
    std::unique_ptr<wxXmlDocument> doc = pages::LoadDescription(wxT("OutSaveCmd.xml"), wxT("Command"));
    if (!doc) return false;
    for (wxXmlNode* n = doc->GetRoot()->GetChildren(); n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != wxT("CommandName")) continue;
        wxString name = GetXmlNodeText(n);
        if (!name.empty()) m_names.insert(name);
    }
    return true;
}
