#pragma once
// The repetition of an ASSEMBLY group's items: the tag that separates the
// repetition bounds in the range text, and the bounds.
#include <wx/string.h>

class wxXmlNode;

class CNumberNameXmlInfo {
public:
    virtual ~CNumberNameXmlInfo() = default;
    bool Read(wxXmlNode* firstChild);
    // Expands the range text and takes its first and last values as the bounds.
    bool SetRange(const wxString& range);

    wxString m_tag;        // CommandName
    wxString m_list;       // SettingsList, translated
    wxString m_listKey;    // its langID
    wxString m_split;      // Split
    int m_lower = 0;
    int m_upper = 0;
};
