#include "TabPageNodeXmlInfo.h"

#include "DescriptionText.h"
#include "PageMntXmlInfo.h"
#include "PageXmlInfo.h"

#include <wx/xml/xml.h>

bool CTabPageNodeXmlInfo::Read(const wxXmlNode* element) {
    if (!element || element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != wxT("Page")) return false;
    m_name = pages::NodeAttribute(element, wxT("name"));
    if (m_name.empty() || !m_cmdObject) return false;
    CPageMntXmlInfo* description = m_cmdObject->GetPageDescription();
    if (!description) return false;
    m_page = description->FindPage(m_name);
    return m_page && !m_page->IsEmpty();
}

CPageXmlInfo* CTabPageNodeXmlInfo::FindTabPage(const wxString& name) const {
    if (!m_cmdObject) return nullptr;
    CPageMntXmlInfo* description = m_cmdObject->GetPageDescription();
    CPageXmlInfo* page = description ? description->FindPage(m_name) : nullptr;
    return page ? page->FindTabPage(name) : nullptr;
}
