#pragma once
// A loaded page description file: pages, groups and setting items.
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class CCmdNameXmlInfo;
class CPageXmlInfo;

class CPageMntXmlInfo {
public:
    explicit CPageMntXmlInfo(ICommandObject* cmdObject = nullptr) : m_cmdObject(cmdObject) {}
    virtual ~CPageMntXmlInfo();
    CPageMntXmlInfo(const CPageMntXmlInfo&) = delete;
    CPageMntXmlInfo& operator=(const CPageMntXmlInfo&) = delete;

    // Loads Config/<fileName> (root Pages). False, with the description
    // unchanged, when the file cannot be read.
    bool Load(const wxString& fileName, int unused = 0);
    CPageXmlInfo* FindPage(const wxString& name) const;
    const std::map<wxString, CCmdNameXmlInfo*>& GetAllCommands();
    CCmdNameXmlInfo* FindCommand(const wxString& name);
    void Clear();

    // Enters a tab page under its name unless the name is there already.
    void RegisterTabPage(CPageXmlInfo* page);
    const std::map<wxString, CPageXmlInfo*>& Pages() const { return m_pages; }

    ICommandObject* m_cmdObject;

private:
    std::map<wxString, CPageXmlInfo*> m_pages;     // the first page of each name
    std::vector<CPageXmlInfo*> m_ownedPages;       // every top-level page, owned
    std::map<wxString, CPageXmlInfo*> m_allPages;  // not owning
    std::map<wxString, CCmdNameXmlInfo*> m_commands;
};
