/*
 * Reads one page from its child elements and answers questions about it by walking its groups. The
 * page creates and deletes its groups, while each group does its own reading, in one of three ways
 * chosen by the element name. The queries run in group order, and the searches stop at the first
 * group that answers.
 */
#include "PageXmlInfo.h"

#include "CmdNameXmlInfo.h"
#include "DescriptionText.h"
#include "shell/Utilities.h"
#include "GroupNameXmlInfo.h"

#include <wx/xml/xml.h>

CPageXmlInfo::~CPageXmlInfo() {
    for (CGroupNameXmlInfo* group : m_groups) delete group;
}

bool CPageXmlInfo::Read(wxXmlNode* firstChild, int tag) {
    for (wxXmlNode* c = firstChild; c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString& n = c->GetName();
        if (n == wxT("Value")) {
            m_name = GetXmlNodeText(c);
            continue;
        }
        bool plain = n == wxT("GroupName"), tabs = n == wxT("TabGroupName"), tabsEx = n == wxT("TabGroupNameEx");
        if (!plain && !tabs && !tabsEx) continue;
        auto* group = new CGroupNameXmlInfo;
        // The group gets its links before it reads, so that its reader can already use them.
        group->m_cmdObject = m_cmdObject;
        group->m_description = m_description;
        bool ok = plain ? group->Read(c->GetChildren(), tag)
                        : tabs ? group->ReadTabGroup(c->GetChildren(), tag)
                               : group->ReadTabGroupEx(c->GetChildren(), tag);
        // A group that cannot be read is dropped alone; the page fails only when no group remains.
        if (!ok) {
            delete group;
            continue;
        }
        m_groups.push_back(group);
    }
    return !m_groups.empty();
}

// A page without groups counts as empty too.
bool CPageXmlInfo::IsEmpty() const {
    for (const CGroupNameXmlInfo* group : m_groups)
        if (!group->IsEmptyGroup()) return false;
    return true;
}

bool CPageXmlInfo::HasShownRows() const {
    for (const CGroupNameXmlInfo* group : m_groups) {
        // A group with a tab container counts as shown at once, whatever its rows say.
        if (group->m_hasTabContainer || group->m_hasTabContainerEx) return true;
        for (const CCmdNameXmlInfo* item : group->m_items) {
            // A row without a device record counts as shown even when its visible flag is clear.
            // For the others, a control that is on screen can still make up for a clear flag.
            if (item->m_visible || !item->m_hasDeviceRecord) return true;
            if (item->m_control && item->m_control->IsShown()) return true;
        }
    }
    return false;
}

void CPageXmlInfo::CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) const {
    for (const CGroupNameXmlInfo* group : m_groups) group->CollectCommands(map);
}

CPageXmlInfo* CPageXmlInfo::FindTabPage(const wxString& name) const {
    // The first group that knows the name wins, so a later tab page of the same name is not
    // reached.
    for (const CGroupNameXmlInfo* group : m_groups)
        if (CPageXmlInfo* page = group->FindTabPage(name)) return page;
    return nullptr;
}

bool CPageXmlInfo::SelectTabPage(const CPageXmlInfo* tabPage) const {
    if (!tabPage) return false;
    for (const CGroupNameXmlInfo* group : m_groups) {
        // A group has no container until the window layer gives it one, and until then it has no
        // tab to switch.
        if (!group->m_tabContainer) continue;
        bool holds = false;
        // Membership is tested by pointer, so another group's tab page of the same name does not
        // match. Only the request to the container goes by name.
        for (const CPageXmlInfo* page : group->m_tabPages) holds = holds || page == tabPage;
        // A container that declines does not end the search; later groups are still tried.
        if (holds && group->m_tabContainer->SelectTabByPageName(tabPage->m_name)) return true;
    }
    return false;
}
