/*
 * Loads a page description into owned pages and answers lookups by page name and by command name.
 * Loading parses the file, drops the old pages, reads the new ones, then passes on the device
 * values that no page item claimed. The name maps only borrow their pointers; ownership of
 * top-level pages lies in a separate list. The command map is built at the first request and kept
 * until the next clear.
 */
#include "PageMntXmlInfo.h"

#include "CmdNameXmlInfo.h"
#include "DescriptionText.h"
#include "DeviceCmdNameMntXmlInfo.h"
#include "EventAllCommandMnt.h"
#include "GroupNameXmlInfo.h"
#include "PageXmlInfo.h"

#include <wx/xml/xml.h>

CPageMntXmlInfo::~CPageMntXmlInfo() { Clear(); }

void CPageMntXmlInfo::Clear() {
    // Events and conditions keep the items they found; they must not outlive them.
    if (m_cmdObject) {
        if (CEventAllCommandMnt* events = m_cmdObject->GetEventTable()) events->ForgetItems();
    }
    // The maps point into the pages, so they are emptied before the pages are deleted.
    m_commands.clear();
    m_allPages.clear();
    m_pages.clear();
    for (CPageXmlInfo* page : m_ownedPages) delete page;
    m_ownedPages.clear();
}

bool CPageMntXmlInfo::Load(const wxString& fileName, int) {
    auto doc = pages::LoadDescription(fileName, wxT("Pages"));
    if (!doc) return false;
    // The old pages go only once the new document is parsed, which is what keeps them intact when
    // loading fails.
    Clear();
    for (wxXmlNode* node = doc->GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("Page")) continue;
        auto* page = new CPageXmlInfo;
        // Both links must be set before Read, because the page passes them on to each group it
        // creates.
        page->m_cmdObject = m_cmdObject;
        page->m_description = this;
        if (!page->Read(node->GetChildren(), 0)) {
            delete page;
            continue;
        }
        m_ownedPages.push_back(page);
        // emplace keeps the first page of a name. A second page of the same name is still owned
        // and deleted, but cannot be found by name.
        m_pages.emplace(page->m_name, page);
        m_allPages.emplace(page->m_name, page);
    }
    // This has to follow the page loop: records count as claimed only once the items have looked
    // them up.
    if (m_cmdObject) {
        if (CDeviceCmdNameMntXmlInfo* records = m_cmdObject->GetDeviceCommands()) {
            CDeviceCmdNameMntXmlInfo::ValueMap unclaimed;
            if (records->CollectUnclaimed(unclaimed)) {
                m_cmdObject->ClearValueMap();
                for (const auto& [name, record] : unclaimed) m_cmdObject->SetValue(name, record->m_currentValue);
            }
        }
    }
    return true;
}

void CPageMntXmlInfo::RegisterTabPage(CPageXmlInfo* page) {
    if (page) m_allPages.emplace(page->m_name, page);
}

CPageXmlInfo* CPageMntXmlInfo::FindPage(const wxString& name) const {
    auto it = m_allPages.find(name);
    return it == m_allPages.end() ? nullptr : it->second;
}

const std::map<wxString, CCmdNameXmlInfo*>& CPageMntXmlInfo::GetAllCommands() {
    // Pages registered after the map was filled are not in it until Clear empties it.
    if (m_commands.empty()) {
        // Pages are walked in name order, not file order. If pages B and A both hold a command,
        // the item on A is entered first and wins.
        for (const auto& [name, page] : m_allPages) {
            for (CGroupNameXmlInfo* group : page->m_groups)
                for (CCmdNameXmlInfo* item : group->m_items) m_commands.emplace(item->m_commandName, item);
        }
    }
    return m_commands;
}

CCmdNameXmlInfo* CPageMntXmlInfo::FindCommand(const wxString& name) {
    const auto& commands = GetAllCommands();
    auto it = commands.find(name);
    return it == commands.end() ? nullptr : it->second;
}
