#include "LanguageXmlInfo.h"

#include "Globals.h"

#include "platform/FileUtil.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <atomic>
#include <memory>

namespace {

std::atomic<CLanguageXmlInfo*> g_activeTable{nullptr};

// Loads a UTF-8 XML file whose root is "language" with children; null otherwise.
std::unique_ptr<wxXmlDocument> LoadLanguageXml(const wxString& path) {
    if (!platform::FileExists(std::string(path.utf8_str()))) return nullptr;
    wxLogNull quiet;  // a broken file is reported by the caller, not by a log window
    auto doc = std::make_unique<wxXmlDocument>();
    if (!doc->Load(path, wxT("UTF-8"))) return nullptr;
    const wxXmlNode* root = doc->GetRoot();
    if (!root || root->GetName() != wxT("language") || !root->GetChildren()) return nullptr;
    return doc;
}

}  // namespace

CLanguageXmlInfo::CLanguageXmlInfo() = default;

void CLanguageXmlInfo::SetActive(CLanguageXmlInfo* table) { g_activeTable = table; }
CLanguageXmlInfo* CLanguageXmlInfo::Active() { return g_activeTable; }

wxString LanguageListPath() { return ProgramFolder() + wxT("Config/language.xml"); }

bool CLanguageXmlInfo::Load() {
    LoadToolSettings(m_toolSettings);
    m_languages.clear();
    ReadLanguageList(LanguageListPath(), m_defaultCode, m_languages);
    return SelectLanguage();
}

wxString CLanguageXmlInfo::LookupText(const wxString& key, const wxString& defaultText) const {
    if (key.empty()) return defaultText;
    auto it = m_texts.find(key.Upper());
    return it == m_texts.end() ? defaultText : it->second;
}

const LanguageEntry* CLanguageXmlInfo::FindLanguage(const wxString& code) const {
    for (const auto& entry : m_languages)
        if (entry.code == code) return &entry;
    return nullptr;
}

bool CLanguageXmlInfo::SelectLanguage() {
    const LanguageEntry* entry = FindLanguage(m_toolSettings.lang);
    if (!entry) return false;
    m_languageCode = entry->code;
    g_helpFilePath = entry->helpPath;
    m_texts.clear();
    wxString folder = wxFileName(LanguageListPath()).GetPath();
    wxString textPath = folder + wxT("/") + entry->textFile;
    if (entry->code.IsSameAs(wxT("cn"), false)) {
        m_isChinese = 1;
        g_uiLanguageId = 2052;
    } else {
        m_isChinese = 0;
        g_uiLanguageId = 1033;
    }
    return ReadTextTable(textPath, m_texts);
}

bool CLanguageXmlInfo::ReadLanguageList(const wxString& path, wxString& defaultCode,
                                        std::vector<LanguageEntry>& list) {
    auto doc = LoadLanguageXml(path);
    if (!doc) return false;
    list.clear();
    for (const wxXmlNode* node = doc->GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE) continue;
        if (node->GetName() == wxT("property")) {
            LanguageEntry entry;
            entry.code = node->GetAttribute(wxT("name"));
            if (entry.code.empty()) continue;
            entry.displayName = node->GetNodeContent();
            entry.textFile = node->GetAttribute(wxT("file"));
            entry.helpPath = ProgramFolder() + wxT("Doc/") + node->GetAttribute(wxT("help"));
            list.push_back(entry);
        } else if (node->GetName() == wxT("default")) {
            defaultCode = node->GetAttribute(wxT("name"));
        }
    }
    return true;
}

bool CLanguageXmlInfo::ReadTextTable(const wxString& path, std::map<wxString, wxString>& table) {
    auto doc = LoadLanguageXml(path);
    if (!doc) return false;
    table.clear();
    for (const wxXmlNode* node = doc->GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("property")) continue;
        wxString key = node->GetAttribute(wxT("name"));
        if (key.empty()) continue;
        table.emplace(key.Upper(), node->GetNodeContent());  // the first text of a key stays
    }
    return true;
}

wxString TranslateText(const wxString& key, const wxString& defaultText) {
    const CLanguageXmlInfo* table = CLanguageXmlInfo::Active();
    return table ? table->LookupText(key, defaultText) : defaultText;
}

wxString TranslateLabel(const wxString& key, const wxString& defaultText) {
    return TranslateText(key, defaultText) + wxT(":");
}

void ClearLanguageList(std::vector<LanguageEntry>& list) { list.clear(); }
