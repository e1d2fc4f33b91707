#pragma once
// The program's language for a test: the languages whose texts a test can judge on
// this machine, and one made the program's for a scope.
#include "common/PixelChecks.h"
#include "common/TestEnvironment.h"
#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"

#include <string>
#include <vector>

namespace testenv {

// English always; Chinese first, where some font of the machine draws it.
inline std::vector<std::string> JudgedLanguages() {
    std::vector<std::string> languages;
    if (ChineseIsDrawn()) languages.push_back("cn");
    languages.push_back("en");
    return languages;
}

// `lang` ("cn" or "en") written to the program's settings and its text table
// active while the object lives; Loaded() says whether the table was read.
class ProgramLanguage {
public:
    explicit ProgramLanguage(const std::string& lang) {
        platform::WriteProfileString(SettingsDir() + "/zeph.ini", "cfg", "lang", lang);
        m_loaded = m_table.Load();
        if (m_loaded) CLanguageXmlInfo::SetActive(&m_table);
    }
    ~ProgramLanguage() {
        if (m_loaded) CLanguageXmlInfo::SetActive(nullptr);
    }
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;
    bool Loaded() const { return m_loaded; }

private:
    CLanguageXmlInfo m_table;
    bool m_loaded = false;
};

}  // namespace testenv
