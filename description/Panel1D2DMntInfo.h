#pragma once
// The on/off panel of a tab container: switchable items, each of which opens a
// settings page. A click on an item's switch writes its setting, a click in its
// frame asks the container to open the item's page; the container reaches the
// pages' setting items through the items' tab page records.
#include "description/SwitchPanelMntInfo.h"

#include <map>

class CPageXmlInfo;
class CTabPageNodeXmlInfo;

class CPanel1D2DInfo : public CSwitchPanelInfo {
public:
    CPanel1D2DInfo();
    ~CPanel1D2DInfo() override;
    // True when the node's first Page child resolves.
    bool Read(const wxXmlNode* element) override;

    std::unique_ptr<CTabPageNodeXmlInfo> m_page;

protected:
    wxString OnValueList(const CCmdNameXmlInfo& item) const override;
};

class CPanel1D2DMntInfo : public CSwitchPanelMntInfo {
public:
    CPanel1D2DMntInfo();
    ~CPanel1D2DMntInfo() override;

    // Reads Config/<fileName> and announces the first item (1183). The host sets
    // owner, notify and panel window first.
    bool Load(const wxString& fileName);
    // A click (or a double click): the header's switch, an item's switch, its
    // frame or its area; items announce where they were hit (1185).
    bool HitTest(bool doubleClick, int x, int y);
    // Message 1180.
    void SelectItem(CPanel1D2DInfo* item);
    // Selects the item whose page is (or holds the tab page) of that name.
    // True whether found or not: the caller stops looking at other containers.
    bool SelectByPageName(const wxString& name);

    CPanel1D2DInfo* Selected() const { return static_cast<CPanel1D2DInfo*>(m_selected); }
    CPanel1D2DInfo* Item(size_t i) const { return static_cast<CPanel1D2DInfo*>(m_items[i].get()); }

    // The setting items of the items' pages.
    CCmdNameXmlInfo* FindCommand(const wxString& name) const;
    void CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) const;
    void RestoreDefaults() const;

protected:
    std::unique_ptr<CSwitchPanelInfo> MakeSwitch() const override;

private:
    void Announce(int message, CSwitchPanelInfo* item, intptr_t where);
    // The pages the items open, each once, in item order.
    std::vector<CPageXmlInfo*> ItemPages() const;
};
