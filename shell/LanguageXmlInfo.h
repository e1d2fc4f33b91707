#pragma once
// The text table: every text the program shows is looked up by key in the table
// of the selected language, with the caller's (Chinese) default when the table
// has no entry. The languages on offer come from Config/language.xml.
#include "ToolSettings.h"

#include <wx/string.h>

#include <map>
#include <vector>

struct LanguageEntry {
    wxString code;         // "name" attribute, e.g. "cn"
    wxString displayName;  // element text
    wxString textFile;     // "file" attribute, relative to language.xml's folder
    wxString helpPath;     // Doc/<help> under the program folder
};

class CLanguageXmlInfo {
public:
    CLanguageXmlInfo();
    virtual ~CLanguageXmlInfo() = default;

    // Loads zeph.ini, the language list and the selected language's texts; true
    // when a language was selected and its text file was read.
    bool Load();
    // The stored text for the key (upper-cased), else `defaultText`; an empty key
    // always gives the default.
    wxString LookupText(const wxString& key, const wxString& defaultText) const;
    // The language with exactly this code (letter case counts), or null.
    const LanguageEntry* FindLanguage(const wxString& code) const;
    // Selects the language named by [cfg] lang and reads its text file.
    bool SelectLanguage();

    static bool ReadLanguageList(const wxString& path, wxString& defaultCode, std::vector<LanguageEntry>& list);
    static bool ReadTextTable(const wxString& path, std::map<wxString, wxString>& table);

    wxString m_defaultCode;
    std::map<wxString, wxString> m_texts;
    std::vector<LanguageEntry> m_languages;
    int m_isChinese = 1;
    wxString m_languageCode = wxT("cn");
    ToolSettings m_toolSettings;

    // The table that TranslateText reads: the main window's, once it exists.
    static void SetActive(CLanguageXmlInfo* table);
    static CLanguageXmlInfo* Active();
};

// Path of Config/language.xml under the program folder.
wxString LanguageListPath();

// The translated text, or `defaultText` while no table is active or it lacks the key.
wxString TranslateText(const wxString& key, const wxString& defaultText);
// The same with ":" appended, for labels in front of fields.
wxString TranslateLabel(const wxString& key, const wxString& defaultText);

void ClearLanguageList(std::vector<LanguageEntry>& list);
