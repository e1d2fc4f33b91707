/*
 * Models a list of panel items, each with an on/off switch part and one settings page. Loading
 * fills the list and tells the host which item is selected; clicks are matched against the items'
 * rectangles, update the selection and are announced to the host. Command lookup, collection and
 * restoring defaults all go through one list of the distinct pages behind the items. Without a
 * host the announcements are dropped and the state still changes.
 */
#include "Panel1D2DMntInfo.h"

#include "CmdNameXmlInfo.h"
#include "GroupNameXmlInfo.h"
#include "PageXmlInfo.h"
#include "TabPageNodeXmlInfo.h"

#include <wx/xml/xml.h>

#include <algorithm>

CPanel1D2DInfo::CPanel1D2DInfo() = default;
CPanel1D2DInfo::~CPanel1D2DInfo() = default;

wxString CPanel1D2DInfo::OnValueList(const CCmdNameXmlInfo& item) const { return item.m_settingsList; }

// Fails when either the switch part or the page cannot be read, so an item that was read
// successfully has a page.
bool CPanel1D2DInfo::Read(const wxXmlNode* element) {
    if (!ReadSwitch(element)) return false;
    // Only the first Page child counts.
    if (const wxXmlNode* pageElement = nav::FirstElement(element, wxT("Page"))) {
        auto page = std::make_unique<CTabPageNodeXmlInfo>(m_owner);
        if (page->Read(pageElement)) {
            m_page = std::move(page);
            // A zero check means the item has no switch, so there is no setting to bind to it.
            if (m_check != 0) LinkToItem(SettingItem(), 0);
        }
    }
    return m_page != nullptr;
}

// A virtual call in a constructor resolves to this class, so a derived class's own MakeSwitch does
// not shape the header.
CPanel1D2DMntInfo::CPanel1D2DMntInfo() { m_header = MakeSwitch(); }
CPanel1D2DMntInfo::~CPanel1D2DMntInfo() = default;

std::unique_ptr<CSwitchPanelInfo> CPanel1D2DMntInfo::MakeSwitch() const { return std::make_unique<CPanel1D2DInfo>(); }

void CPanel1D2DMntInfo::Announce(int message, CSwitchPanelInfo* item, intptr_t where) {
    if (m_notify) m_notify->SendNavigationMessage(message, item, where);
}

bool CPanel1D2DMntInfo::Load(const wxString& fileName) {
    if (!LoadSwitches(fileName)) return false;
    // The selected item may be null here, and the host is told even then.
    Announce(kMsgNavNodeChosen, m_selected, 0);
    return true;
}

// For each item the switch is tested first, then the frame, then the whole item, because these
// areas may overlap and the first match ends the search. A double click skips the header, switch
// and frame and can hit only the whole item.
bool CPanel1D2DMntInfo::HitTest(bool doubleClick, int x, int y) {
    if (!doubleClick && ToggleHeaderAt(x, y)) return true;
    for (auto& item : m_items) {
        if (!doubleClick && item->m_check != 0 && nav::Contains(item->m_switchRect, x, y)) {
            // State 1 turns off; every other state turns on.
            item->SetOn(item->m_onState != 1);
            // The selection is set before the announcement, since the host handles the message
            // before the call returns and may ask for it.
            m_selected = item.get();
            Announce(kMsgPanelItemHit, item.get(), kHitSwitch);
            return true;
        }
        if (!doubleClick && nav::Contains(item->m_frameRect, x, y)) {
            m_selected = item.get();
            Announce(kMsgPanelItemHit, item.get(), kHitFrame);
            return true;
        }
        if (nav::Contains(item->m_rect, x, y)) {
            m_selected = item.get();
            Announce(kMsgPanelItemHit, item.get(), kHitItem);
            return true;
        }
    }
    // A click that hits nothing clears the selection without telling the host.
    m_selected = nullptr;
    return false;
}

void CPanel1D2DMntInfo::SelectItem(CPanel1D2DInfo* item) {
    m_selected = item;
    // The host switches first and the panel repaints afterwards, so the drawing shows the new
    // selection.
    Announce(kMsgNavNodeChosen, item, 0);
    if (m_panelWindow) m_panelWindow->Repaint(false);
}

bool CPanel1D2DMntInfo::SelectByPageName(const wxString& name) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        CPanel1D2DInfo* item = Item(i);
        if (!item->m_page) continue;
        // An item matches by its own page name or by a tab page nested inside it, so asking for an
        // inner tab selects the item around it.
        if (item->m_page->m_name == name || item->m_page->FindTabPage(name)) {
            m_selected = item;
            Announce(kMsgNavNodeChosen, item, 0);
            break;
        }
    }
    // The answer is true even without a match; the selection then stays as it was and nothing is
    // announced.
    return true;
}

std::vector<CPageXmlInfo*> CPanel1D2DMntInfo::ItemPages() const {
    std::vector<CPageXmlInfo*> pages;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const CPanel1D2DInfo* item = Item(i);
        CPageXmlInfo* page = item->m_page ? item->m_page->m_page : nullptr;
        // Several items may lead to the same page. It is listed once, at the place of its first
        // item, so callers do not handle it twice.
        if (page && std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    }
    return pages;
}

// Pages are searched in item order, so the first item's page wins when a command occurs on
// several.
CCmdNameXmlInfo* CPanel1D2DMntInfo::FindCommand(const wxString& name) const {
    for (CPageXmlInfo* page : ItemPages())
        for (CGroupNameXmlInfo* group : page->m_groups)
            if (CCmdNameXmlInfo* found = group->FindCommand(name)) return found;
    return nullptr;
}

void CPanel1D2DMntInfo::CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) const {
    for (CPageXmlInfo* page : ItemPages()) page->CollectCommands(map);
}

// As each page is listed once, a page shared by two items has its defaults restored a single time.
void CPanel1D2DMntInfo::RestoreDefaults() const {
    for (CPageXmlInfo* page : ItemPages())
        for (CGroupNameXmlInfo* group : page->m_groups) group->RestoreDefaults();
}
