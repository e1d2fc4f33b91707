/*
 * Reads the tag, list text and separator of a repeated group of items from its child elements, and
 * separately turns a range text into two integer bounds. Elements of other names are ignored, and
 * an absent one leaves its member empty.
 */
#include "NumberNameXmlInfo.h"

#include "DescriptionText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/Parse.h"

#include <wx/xml/xml.h>

bool CNumberNameXmlInfo::Read(wxXmlNode* firstChild) {
    for (wxXmlNode* c = firstChild; c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString& n = c->GetName();
        if (n == wxT("CommandName")) {
            m_tag = GetXmlNodeText(c);
        } else if (n == wxT("SettingsList")) {
            m_list = GetXmlNodeText(c);
            m_listKey = pages::NodeAttribute(c, wxT("langID"));
            // The file's own text is handed over along with the key, so both must be read before
            // this call.
            m_list = TranslateText(m_listKey, m_list);
        } else if (n == wxT("Split")) {
            m_split = GetXmlNodeText(c);
        }
    }
    return true;
}

bool CNumberNameXmlInfo::SetRange(const wxString& range) {
    wxString first, last, display;
    // When the expansion fails the earlier bounds stay, which are 0 and 0 on a new object, and the
    // answer is still true.
    if (TranslateValueList(range, first, last, display)) {
        m_lower = static_cast<int>(LeadingDecimal(first));
        m_upper = static_cast<int>(LeadingDecimal(last));
    }
    return true;
}
