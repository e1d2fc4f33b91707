#pragma once
// One page of a page description: its groups in file order.
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <map>
#include <vector>

class CCmdNameXmlInfo;
class CGroupNameXmlInfo;
class wxXmlNode;

class CPageXmlInfo {
public:
    CPageXmlInfo() = default;
    virtual ~CPageXmlInfo();
    CPageXmlInfo(const CPageXmlInfo&) = delete;
    CPageXmlInfo& operator=(const CPageXmlInfo&) = delete;

    // True when the page has at least one group.
    bool Read(wxXmlNode* firstChild, int tag);
    bool IsEmpty() const;
    bool HasShownRows() const;
    void CollectCommands(std::map<wxString, CCmdNameXmlInfo*>& map) const;
    // Every tab page of the page's tab groups, in group order.
    CPageXmlInfo* FindTabPage(const wxString& name) const;
    // Asks the container of each tab group holding the tab page to show its
    // tab; true at the first that does.
    bool SelectTabPage(const CPageXmlInfo* tabPage) const;

    wxString m_name;
    std::vector<CGroupNameXmlInfo*> m_groups;  // owned
    ICommandObject* m_cmdObject = nullptr;
    bool m_check = false;
    wxString m_commandName;
    // Set by the description while the page's tab pages are read.
    class CPageMntXmlInfo* m_description = nullptr;
};
