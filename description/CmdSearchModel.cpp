/*
 * Turns a device's page description into a tree of settings and answers text searches over the
 * same pages. Initialise fills m_pageCaptions from the navigation files before it builds the tree,
 * because BuildTree names page nodes from that map. FindMatches walks the description afresh and
 * does not use the tree. Both walks store the page in the items they hand out, and OpenResult
 * relies on that link to tell the view where to go. Nodes and rows hold plain pointers to items,
 * so they are valid only while those items live.
 */
#include "CmdSearchModel.h"

#include "CmdNameXmlInfo.h"
#include "DescriptionText.h"
#include "GroupNameXmlInfo.h"
#include "NavigationModel.h"
#include "PageMntXmlInfo.h"
#include "PageXmlInfo.h"
#include "shell/LanguageXmlInfo.h"

#include <wx/xml/xml.h>

// Reordering the list can change captions, because a key found in two files keeps the caption from
// the earlier one.
std::vector<wxString> CCmdSearchModel::NavigationFiles(bool rfidReader) {
    return {rfidReader ? wxT("maincfg_rfid.xml") : wxT("maincfg.xml"), wxT("maincfgScanning.xml"),
            wxT("maincfgPrefix.xml"), wxT("maincfgOutputSettings.xml"), wxT("maincfgOther.xml"),
            wxT("maincfgImageSave.xml"), wxT("maincfgCommunication.xml"), wxT("maincfg1D.xml"),
            wxT("maincfg2D.xml")};
}

// Letter case has to match exactly. BuildTree alone applies this test, so a search can still find
// such rows.
bool CCmdSearchModel::IsLeftOutOfTree(const wxString& controlType) {
    for (const wxChar* type : {wxT("COMMANDCENTER"), wxT("CREATEBARCODE"), wxT("COMPAREDEFAULT"), wxT("COMPAREXML"),
                               wxT("IMAGE")})
        if (controlType == type) return true;
    return false;
}

void CCmdSearchModel::Initialise(ICmdSearchView& view) {
    // Needed on a second call: AddCaption does not replace existing keys, so old captions would
    // otherwise survive.
    m_pageCaptions.clear();
    const bool rfid = m_commandObject && m_commandObject->IsRfidDevice();
    // The result is ignored on purpose of display: a file that fails to load costs only its
    // captions, and PageCaption then falls back to the page name.
    for (const wxString& file : NavigationFiles(rfid)) LoadNavigationTexts(file);
    view.ShowTree(BuildTree());
}

void CCmdSearchModel::AddCaption(const wxString& key, const wxString& langId) {
    // The first file that names a key gives its caption.
    m_pageCaptions.emplace(key, TranslateText(langId, langId));
}

// False without a device or a loadable file, and the captions held so far stay as they are. At the
// top level only TabNode elements count; below them ReadNodeTexts accepts elements of other names.
bool CCmdSearchModel::LoadNavigationTexts(const wxString& fileName) {
    if (!m_commandObject) return false;
    auto doc = nav::LoadNavigationFile(fileName);
    if (!doc) return false;
    for (const wxXmlNode* c = doc->GetRoot()->GetChildren(); c; c = c->GetNext()) {
        if (!nav::IsElement(c, wxT("TabNode"))) continue;
        AddCaption(pages::NodeAttribute(c, wxT("key")), pages::NodeAttribute(c, wxT("langID")));
        ReadNodeTexts(nav::FirstElement(c));
    }
    return true;
}

// Goes depth first and puts captions from all levels into one flat map. An element without a key
// adds nothing itself, but its children are still read.
void CCmdSearchModel::ReadNodeTexts(const wxXmlNode* first) {
    for (const wxXmlNode* e = first; e; e = e->GetNext()) {
        if (e->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString key = pages::NodeAttribute(e, wxT("key"));
        if (!key.empty()) AddCaption(key, pages::NodeAttribute(e, wxT("langID")));
        ReadNodeTexts(nav::FirstElement(e));
    }
}

wxString CCmdSearchModel::PageCaption(const wxString& pageName) const {
    auto it = m_pageCaptions.find(pageName);
    return it == m_pageCaptions.end() ? pageName : it->second;
}

wxString CCmdSearchModel::ItemCaption(const CCmdNameXmlInfo& item) {
    return item.m_langId.empty() ? item.m_friendlyText : TranslateText(item.m_langId, item.m_friendlyText);
}

wxString CCmdSearchModel::GroupCaption(const CGroupNameXmlInfo& group) {
    return TranslateText(group.m_captionKey, group.m_name);
}

// A page's groups are collected before its own node is made, since only then is it known whether
// anything is left to show. Without a device or description the tree is empty.
std::vector<SearchTreeNode> CCmdSearchModel::BuildTree() {
    std::vector<SearchTreeNode> roots;
    CPageMntXmlInfo* description = m_commandObject ? m_commandObject->GetPageDescription() : nullptr;
    if (!description) return roots;
    for (const auto& [name, page] : description->Pages()) {
        if (page->IsEmpty()) continue;
        std::vector<SearchTreeNode> groups;
        for (CGroupNameXmlInfo* group : page->m_groups) {
            // A tab group is taken when one of its pages shows something; it
            // lists no setting of its own, so it is dropped again below.
            bool taken = !group->m_items.empty();
            if (group->m_isTabGroup || group->m_isTabGroupEx) {
                taken = false;
                for (CPageXmlInfo* tab : group->m_tabPages) taken = taken || !tab->IsEmpty();
            }
            if (!taken) continue;
            group->m_page = page;
            SearchTreeNode groupNode{GroupCaption(*group), true, nullptr, {}};
            for (CCmdNameXmlInfo* item : group->m_items) {
                if (IsLeftOutOfTree(item->m_controlType)) continue;
                item->m_page = page;
                // Caption "Volume" with command "ABCDEF" gives the text "Volume_ABCDEF".
                groupNode.children.push_back(
                    {wxString::Format(wxT("%s_%s"), ItemCaption(*item), item->m_commandName), true, item, {}});
            }
            if (!groupNode.children.empty()) groups.push_back(std::move(groupNode));
        }
        if (groups.empty()) continue;
        // This counts all groups of the page, not just those kept. With three groups of which one
        // survives, the page still gets a node above it; a page with a single group puts that
        // group directly at the root, without a page caption.
        if (page->m_groups.size() >= 2) {
            roots.push_back({PageCaption(name), true, nullptr, std::move(groups)});
        } else {
            for (SearchTreeNode& g : groups) roots.push_back(std::move(g));
        }
    }
    return roots;
}

// Unlike BuildTree, this skips neither empty pages nor action rows, so it can return items the
// tree does not show. An empty text would match every setting; Search returns before passing one.
std::vector<SearchResult> CCmdSearchModel::FindMatches(const wxString& text) {
    std::vector<SearchResult> rows;
    CPageMntXmlInfo* description = m_commandObject ? m_commandObject->GetPageDescription() : nullptr;
    if (!description) return rows;
    for (const auto& [name, page] : description->Pages()) {
        for (CGroupNameXmlInfo* group : page->m_groups) {
            group->m_page = page;
            for (CCmdNameXmlInfo* item : group->m_items) {
                item->m_page = page;
                const wxString caption = ItemCaption(*item);
                // The text comes upper-cased: captions are compared without regard
                // to case ("tone" finds "Good read tone"), mnemonics as they are.
                if (!item->m_commandName.Contains(text) && !caption.Upper().Contains(text)) continue;
                SearchResult row;
                row.item = item;
                // Command "ABCDEF", caption "Volume" and group "Sound" give
                // "(ABCDEF)Volume_Sound". The group comes from the item's own link, and a null
                // link gives the shorter form.
                row.text = item->m_group ? wxString::Format(wxT("(%s)%s_%s"), item->m_commandName, caption,
                                                            GroupCaption(*item->m_group))
                                         : wxString::Format(wxT("(%s)%s"), item->m_commandName, caption);
                rows.insert(rows.begin(), row);
            }
        }
    }
    return rows;
}

void CCmdSearchModel::Search(ICmdSearchView& view) {
    wxString text = view.GetSearchText();
    text.Trim(true).Trim(false);
    // Returning before the results are deleted leaves the previous list in place for blank input.
    if (text.empty()) return;
    view.DeleteAllResults();
    text.MakeUpper();
    // Redrawing stays off during the inserts and must be switched on again, so an early return
    // added below would leave the list frozen.
    view.SetResultsRedraw(false);
    // The list shows each match above the ones found before it.
    std::vector<SearchResult> rows = FindMatches(text);
    // For matches walked as A, B, C the rows are C, B, A. Going through them backwards inserts A,
    // B, C, each at the top, so the view also ends with C, B, A.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) view.InsertFirstResult(*it);
    view.SetResultsRedraw(true);
}

// Page and group nodes carry no item and do nothing. For a setting, Search reads the command name
// back from the view, so other settings containing that text are listed too.
void CCmdSearchModel::OnTreeSelect(ICmdSearchView& view, CCmdNameXmlInfo* item) {
    if (!item) return;
    view.SetSearchText(item->m_commandName);
    Search(view);
}

void CCmdSearchModel::OpenResult(ICmdSearchView& view, CCmdNameXmlInfo* item) {
    // The page link is set by BuildTree or FindMatches; without it there is no page name to pass
    // on.
    if (!item || !item->m_page) return;
    view.ShowSetting(item->m_page->m_name, item);
    view.HideSearch();
}

// Resets text, results and selection but keeps the captions and the tree.
void CCmdSearchModel::OnDeactivate(ICmdSearchView& view) {
    view.SetSearchText(wxString());
    view.DeleteAllResults();
    view.HideSearch();
    view.SelectFirstRoot();
}
