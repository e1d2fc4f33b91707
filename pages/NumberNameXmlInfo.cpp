#include "NumberNameXmlInfo.h"

#include "DescriptionText.h"

#include <wx/xml/xml.h>

bool CNumberNameXmlInfo::Read(wxXmlNode* firstChild) {
    for (wxXmlNode* c = firstChild; c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString& n = c->GetName();
        if (n == wxT("CommandName")) {
            m_tag = pages::NodeText(c);
        } else if (n == wxT("SettingsList")) {
            m_list = pages::NodeText(c);
            m_listKey = pages::NodeAttribute(c, wxT("langID"));
            m_list = pages::Translate(m_listKey, m_list);
        } else if (n == wxT("Split")) {
            m_split = pages::NodeText(c);
        }
    }
    return true;
}

bool CNumberNameXmlInfo::SetRange(const wxString& range) {
    wxString first, last, display;
    if (pages::TranslateValueList(range, first, last, display)) {
        m_lower = static_cast<int>(pages::LeadingNumber(first));
        m_upper = static_cast<int>(pages::LeadingNumber(last));
    }
    return true;
}
