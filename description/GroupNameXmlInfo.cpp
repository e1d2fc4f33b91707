/*
 * Keeps the setting rows or tab pages of one group, from reading them out of XML to placing their
 * windows. Read fills m_items, while the two tab readers share ReadTabPages and fill m_tabPages;
 * each of them starts with Clear. For a group that belongs to an ASSEMBLY item, ApplyAssemblyRange
 * first settles which parts exist, LoadAssemblyParts splits the owner's values among them and
 * ComposeAssemblyValue joins them again. Layout, GetRowsHeight and GetHeight depend on the same
 * flags, m_shown and m_expanded, and have to count rows and gaps alike.
 */
#include "GroupNameXmlInfo.h"

#include "CmdNameXmlInfo.h"
#include "DescriptionText.h"
#include "shell/Parse.h"
#include "shell/Utilities.h"
#include "NumberNameXmlInfo.h"
#include "PageMntXmlInfo.h"
#include "PageXmlInfo.h"
#include "TransCmdInfo.h"

#include <wx/xml/xml.h>

#include <algorithm>

CGroupNameXmlInfo::CGroupNameXmlInfo() = default;

// The container is released through DestroyContainer, not with delete, as its interface asks of
// the owner.
CGroupNameXmlInfo::~CGroupNameXmlInfo() {
    Clear();
    delete m_titleControl;
    if (m_tabContainer) m_tabContainer->DestroyContainer();
}

// Frees what was read but leaves the title control, the tab container, the heading and the flags
// alone. The label width goes back to 0 because it was measured on the deleted rows.
void CGroupNameXmlInfo::Clear() {
    for (CCmdNameXmlInfo* item : m_items) delete item;
    m_items.clear();
    for (CPageXmlInfo* page : m_tabPages) delete page;
    m_tabPages.clear();
    delete m_number;
    m_number = nullptr;
    m_labelWidth = 0;
    m_itemsPerRepetition = 0;
}

// True tells the caller that the element was a heading and needs no further handling.
bool CGroupNameXmlInfo::ReadHeading(const wxXmlNode* element) {
    if (element->GetName() == wxT("Value")) {
        m_name = GetXmlNodeText(element);
        return true;
    }
    if (element->GetName() == wxT("langID")) {
        m_captionKey = GetXmlNodeText(element);
        return true;
    }
    return false;
}

bool CGroupNameXmlInfo::Read(wxXmlNode* firstChild, int tag) {
    Clear();
    for (wxXmlNode* c = firstChild; c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString& n = c->GetName();
        if (ReadHeading(c)) {
            continue;
        } else if (n == wxT("Command")) {
            auto* item = new CCmdNameXmlInfo;
            // The item gets its command object, group and nesting before its own Read, so that
            // they are in place while its children are read.
            item->m_cmdObject = m_cmdObject;
            item->m_group = this;
            item->m_nested = m_nested;
            if (!item->Read(c->GetChildren(), tag)) {
                delete item;
                continue;
            }
            // A repeated command keeps its first row. An item still under an old
            // name is the device's old command; the page shows it under the new
            // name only.
            wxString renamed = CTransCmdInfo::Instance().Map(item->m_commandName);
            if (FindCommand(item->m_commandName) || (!renamed.empty() && renamed != item->m_commandName)) {
                // Items are linked to the event table while reading, so a rejected one lets go of
                // its events before it is deleted.
                item->DetachEvents();
                delete item;
                continue;
            }
            m_items.push_back(item);
        } else if (n == wxT("Number")) {
            auto* number = new CNumberNameXmlInfo;
            if (number->Read(c->GetChildren())) {
                // A later Number that reads well replaces the earlier one; one that fails leaves
                // the earlier one in place.
                delete m_number;
                m_number = number;
            } else {
                delete number;
            }
        }
    }
    return !m_items.empty();
}

bool CGroupNameXmlInfo::ReadTabPages(wxXmlNode* firstChild, int tag, bool withAttributes) {
    Clear();
    for (wxXmlNode* c = firstChild; c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        if (ReadHeading(c)) {
            continue;
        } else if (c->GetName() == wxT("Page")) {
            auto* page = new CPageXmlInfo;
            page->m_cmdObject = m_cmdObject;
            page->m_description = m_description;
            if (withAttributes) {
                // Any text other than "0" turns the check on; a missing attribute counts as "0".
                page->m_check = pages::NodeAttribute(c, wxT("check"), wxT("0")) != wxT("0");
                page->m_commandName = pages::NodeAttribute(c, wxT("CommandName"));
            }
            if (!page->Read(c->GetChildren(), tag)) {
                delete page;
                continue;
            }
            m_tabPages.push_back(page);
            // Only a page that was read successfully is registered, so the description does not
            // get a pointer to a deleted page.
            if (m_description) m_description->RegisterTabPage(page);
        }
    }
    return !m_tabPages.empty();
}

bool CGroupNameXmlInfo::ReadTabGroup(wxXmlNode* firstChild, int tag) {
    // The kind is set before reading and stays set even when no page could be read.
    m_isTabGroup = true;
    return ReadTabPages(firstChild, tag, true);
}

bool CGroupNameXmlInfo::ReadTabGroupEx(wxXmlNode* firstChild, int tag) {
    m_isTabGroupEx = true;
    return ReadTabPages(firstChild, tag, false);
}

CCmdNameXmlInfo* CGroupNameXmlInfo::FindCommand(const wxString& name) const {
    // Only a container flagged by m_hasTabContainer is searched. Its command wins over a row of
    // this group with the same name.
    if (m_hasTabContainer && m_tabContainer) {
        if (CCmdNameXmlInfo* item = m_tabContainer->FindCommand(name)) return item;
    }
    for (CCmdNameXmlInfo* item : m_items)
        if (item->m_commandName.CmpNoCase(name) == 0) return item;
    return nullptr;
}

// Page names are compared with case, unlike command names in FindCommand.
CPageXmlInfo* CGroupNameXmlInfo::FindTabPage(const wxString& name) const {
    if (!m_isTabGroup && !m_isTabGroupEx) return nullptr;
    for (CPageXmlInfo* page : m_tabPages)
        if (page->m_name == name) return page;
    return nullptr;
}

void CGroupNameXmlInfo::CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) const {
    if (m_hasTabContainer && m_tabContainer) m_tabContainer->CollectCommands(map);
    // emplace keeps a command that is already in the map, so the first one collected wins, and the
    // container's commands come before the group's own rows. Names that differ only in case get
    // separate keys here.
    for (CCmdNameXmlInfo* item : m_items) map.emplace(item->m_commandName, item);
}

// Decides whether the caption has a reason to stay. The row that triggered the event counts as
// shown, if it belongs to this group, unless the event applies to every value (flag 2). Tab groups
// always answer true, so row events do not switch their caption.
bool CGroupNameXmlInfo::HasShownRow(const CCmdNameXmlInfo* trigger, int flag) const {
    if (m_isTabGroup || m_isTabGroupEx) return true;
    for (CCmdNameXmlInfo* item : m_items) {
        if (item == trigger && flag != 2) return true;
        if (item->m_visible) return true;
        if (item->m_control && item->m_control->IsShown()) return true;
    }
    return false;
}

void CGroupNameXmlInfo::ShowCaption(bool show) {
    if (m_titleControl) m_titleControl->Show(show);
    // A cleared m_shown takes the whole group out of the page: Layout places nothing and GetHeight
    // gives 0.
    m_shown = show;
}

void CGroupNameXmlInfo::RestoreDefaults() {
    for (CCmdNameXmlInfo* item : m_items) item->RestoreDefault();
    if (m_hasTabContainer && m_tabContainer) m_tabContainer->RestoreDefaults();
    // The parts of an assembly are no device commands: a restore reaches the
    // device and the settings file only through the owner's composed value.
    if (m_ownerItem) ComposeAssemblyValue();
}

bool CGroupNameXmlInfo::IsEmptyGroup() const {
    // Such a group is empty when each of its pages is, and also when it has no pages.
    if (m_isTabGroupEx) {
        for (CPageXmlInfo* page : m_tabPages)
            if (!page->IsEmpty()) return false;
        return true;
    }
    return m_items.empty();
}

// Joins name and value of each part in item order without separators: TMO with 3000 and DLY with
// 500 give "TMO3000DLY500". SplitAssemblyValue relies on this order.
void CGroupNameXmlInfo::ComposeAssemblyValue() {
    if (!m_ownerItem) return;
    wxString text;
    for (CCmdNameXmlInfo* item : m_items) text += item->m_commandName + item->m_currentValue;
    m_ownerItem->SetValue(text, &text);
}

namespace {

// The value of each part: the text after its command name up to the next
// part's name ("TMO3000DLY500" gives 3000 and 500); empty when a name is missing.
std::vector<wxString> SplitAssemblyValue(const wxString& value, const std::vector<CCmdNameXmlInfo*>& parts) {
    std::vector<wxString> values(parts.size());
    wxString rest = value;
    for (size_t i = 0; i < parts.size(); ++i) {
        const wxString& name = parts[i]->m_commandName;
        int pos = name.empty() ? wxNOT_FOUND : rest.Find(name);
        if (pos == wxNOT_FOUND) continue;
        // With "TMO3000DLY500" the rest is now "3000DLY500"; DLY is found at 4, so the value is
        // "3000" and the rest becomes "DLY500" for the next part. If the next name is missing,
        // this part takes all the remaining text and the later parts stay empty.
        rest = rest.Mid(pos + name.length());
        int next = i + 1 < parts.size() && !parts[i + 1]->m_commandName.empty()
                       ? rest.Find(parts[i + 1]->m_commandName)
                       : wxNOT_FOUND;
        values[i] = next == wxNOT_FOUND ? rest : rest.Left(next);
        rest = next == wxNOT_FOUND ? wxString() : rest.Mid(next);
    }
    return values;
}

}  // namespace

// Each of the four values is split on its own, because a part may be present in one and missing in
// another; it then gets an empty string for the missing one. The lists have one entry per part, so
// the index i fits them all.
void CGroupNameXmlInfo::LoadAssemblyParts() {
    if (!m_ownerItem) return;
    const std::vector<wxString> current = SplitAssemblyValue(m_ownerItem->m_currentValue, m_items);
    const std::vector<wxString> device = SplitAssemblyValue(m_ownerItem->m_deviceValue, m_items);
    const std::vector<wxString> saved = SplitAssemblyValue(m_ownerItem->m_savedValue, m_items);
    const std::vector<wxString> def = SplitAssemblyValue(m_ownerItem->m_defaultValue, m_items);
    for (size_t i = 0; i < m_items.size(); ++i) {
        CCmdNameXmlInfo* part = m_items[i];
        part->m_currentValue = part->m_displayText = current[i];
        part->m_deviceValue = device[i];
        part->m_savedValue = saved[i];
        part->m_defaultValue = def[i];
    }
}

// In a range the limits stand before the name, the reverse of a value: "0-3600TMO0-500DLY" gives
// TMO the range "0-3600" and DLY "0-500". With a Number, its range and tag come first. A missing
// tag returns false before anything has been changed.
bool CGroupNameXmlInfo::ApplyAssemblyRange(const wxString& range) {
    wxString rest = range;
    if (m_number) {
        int pos = rest.Find(m_number->m_tag);
        if (m_number->m_tag.empty() || pos == wxNOT_FOUND) return false;
        m_number->SetRange(rest.Left(pos));
        rest = rest.Mid(pos + m_number->m_tag.length());
    }
    std::vector<CCmdNameXmlInfo*> kept;
    for (CCmdNameXmlInfo* item : m_items) {
        int pos = item->m_commandName.empty() ? wxNOT_FOUND : rest.Find(item->m_commandName);
        if (pos == wxNOT_FOUND) {
            // A part that the range does not name is removed from the group for good.
            delete item;
            continue;
        }
        item->m_range = rest.Left(pos);
        // A part's rows check their numbers against its own "a-b".
        long low = 0, high = 0;
        if (ParseIntRange(item->m_range, low, high)) {
            item->m_minimum = static_cast<int>(low);
            item->m_maximum = static_cast<int>(high);
        }
        rest = rest.Mid(pos + item->m_commandName.length());
        kept.push_back(item);
    }
    // Until this assignment m_items still holds pointers to the parts deleted above, so nothing in
    // the loop may look items up through the group.
    m_items = kept;
    // Counted before the copies are added, so it stays the size of one repetition.
    m_itemsPerRepetition = static_cast<int>(m_items.size());
    if (m_number) {
        std::vector<CCmdNameXmlInfo*> copies;
        // The kept parts are the first repetition, so only the difference is copied: with limits 1
        // and 3 and two parts, four copies are added and m_items holds six. Copies follow in part
        // order, one whole repetition after the other.
        for (int i = 0; i < m_number->m_upper - m_number->m_lower; ++i) {
            for (size_t k = 0; k < kept.size(); ++k) {
                auto* copy = new CCmdNameXmlInfo;
                copy->CopyFrom(kept[k]);
                copies.push_back(copy);
            }
        }
        m_items.insert(m_items.end(), copies.begin(), copies.end());
    }
    return true;
}

namespace {
constexpr int kRowGap = 6;           // between rows, and after the caption row
constexpr int kTabValueWidth = 160;  // value width of a group showing tabs
constexpr int kTabLabelWidth = 160;  // label column of a group showing an on/off panel
constexpr int kTabInset = 10;        // a tab container sits this far inside the caption's indent
constexpr int kNoControlWidth = 40;  // value width counted for a row without control
}  // namespace

// The caption row is placed even when the group is collapsed; rows and tabs only when it is
// expanded. A group with a container places no rows of its own.
void CGroupNameXmlInfo::Layout(int top, int left, int width, const RowRect& area) {
    if (!m_titleControl || !m_shown) return;
    m_titleControl->SetGeometry(top, left, width);
    m_titleControl->LayoutAt(area);
    if (!m_expanded) return;
    if (m_showTitle) top += m_titleControl->GetRowHeight() + kRowGap;
    if (m_tabContainer) {
        RowRect r;
        m_titleControl->GetPageClientRect(r);
        r.left += left;
        r.right += left;
        // A page narrower than its rows gives the container the rows' width: the
        // page scrolls across to the rest.
        if (width > 0 && r.Width() < width) r.right = r.left + width;
        const int x = r.left + m_indent - kTabInset;
        const int y = r.top + top;
        if (m_isTabGroupEx)
            m_tabContainer->Place(x, y, r.right - kTabInset - x, r.bottom + top - y);
        else
            m_tabContainer->Place(x, y, r.right - kTabInset - x, m_tabContainer->GetPreferredHeight());
        return;
    }
    for (CCmdNameXmlInfo* item : m_items) {
        if (!item->m_control) continue;
        // Hidden rows get a position too but take no height, so the next row lands on the same
        // top.
        item->SetControlGeometry(top, left, width, area);
        if (item->m_control->IsShown()) top += item->m_control->GetRowHeight() + kRowGap;
    }
}

// Must add up rows as Layout does, including the gap after the last one: two shown rows of 30 give
// 72, and a caption row of 30 brings GetHeight to 108.
int CGroupNameXmlInfo::GetRowsHeight() const {
    if (!m_titleControl || !m_shown || !m_expanded) return 0;
    if (m_tabContainer) return m_tabContainer->GetHeight();
    int height = 0;
    for (const CCmdNameXmlInfo* item : m_items)
        if (item->m_control && item->m_control->IsShown()) height += item->m_control->GetRowHeight() + kRowGap;
    return height;
}

int CGroupNameXmlInfo::GetHeight() const {
    if (!m_titleControl || !m_shown) return 0;
    return (m_showTitle ? m_titleControl->GetRowHeight() + kRowGap : 0) + GetRowsHeight();
}

int CGroupNameXmlInfo::GetLabelWidth(const TextMeasurer& measure) {
    if (m_tabContainer) return m_tabContainer->GetLabelWidth(measure);
    // Zero means not measured yet. After a label changes, both the row's and the group's
    // m_labelWidth must return to 0 before the new text counts.
    if (m_labelWidth != 0) return m_labelWidth;
    int widest = 0;
    for (CCmdNameXmlInfo* item : m_items) {
        if (item->m_labelWidth == 0 && item->m_control) item->m_labelWidth = item->m_control->MeasureLabel(measure);
        widest = std::max(widest, item->m_labelWidth);
    }
    m_labelWidth = widest;
    return widest;
}

int CGroupNameXmlInfo::GetValueWidth() const {
    if (m_tabContainer && m_isTabGroup) {
        // The on/off panel spans the label and the value columns: the value column
        // takes what the panel needs beyond its label column.
        return std::max(kTabValueWidth, m_tabContainer->GetInnerPageWidth() - kTabLabelWidth);
    }
    if (m_tabContainer && m_isTabGroupEx) {
        int inner = m_tabContainer->GetInnerPageWidth();
        return inner > 0 ? inner + 20 : 0;
    }
    // Hidden rows count as well, and nothing is cached here, unlike the label width.
    int widest = 0;
    for (const CCmdNameXmlInfo* item : m_items)
        widest = std::max(widest, item->m_control ? item->m_control->GetValueWidth() : kNoControlWidth);
    return widest;
}

bool CGroupNameXmlInfo::Show(bool expand) {
    // Set before the windows change, because Layout and the SHOW events read it.
    m_expanded = expand;
    for (CCmdNameXmlInfo* item : m_items)
        if (item->m_control) item->m_control->Show(expand && item->m_shownByEvents);
    if (m_tabContainer) m_tabContainer->Show(expand);
    if (m_titleControl) {
        m_titleControl->SyncState();
        // The parent is laid out last, when the rows already have their new visibility, since
        // heights count shown rows only.
        m_titleControl->RelayoutParent();
    }
    return true;
}

bool CGroupNameXmlInfo::Enable(bool enabled) {
    for (CCmdNameXmlInfo* item : m_items)
        if (item->m_control) item->m_control->Enable(enabled);
    if (m_tabContainer) m_tabContainer->Enable(enabled);
    return true;
}
