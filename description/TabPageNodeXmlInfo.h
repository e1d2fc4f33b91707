#pragma once
// A Page node of a navigation file, resolved against the page description.
// Its page dialog is made by the window layer.
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <memory>

class CPageXmlInfo;
class wxXmlNode;

class CTabPageNodeXmlInfo {
public:
    explicit CTabPageNodeXmlInfo(ICommandObject* cmdObject = nullptr) : m_cmdObject(cmdObject) {}
    virtual ~CTabPageNodeXmlInfo() = default;

    // True when the element is a Page whose named page exists and is not empty.
    bool Read(const wxXmlNode* element);
    CPageXmlInfo* FindTabPage(const wxString& name) const;

    wxString m_name;
    CPageXmlInfo* m_page = nullptr;  // not owned
    ICommandObject* m_cmdObject;
    // The page window, made on demand by the window layer; it goes with the node.
    std::unique_ptr<IOwnedWindow> m_pageWindow;
};
