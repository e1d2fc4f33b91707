#include "shell/LanguageXmlInfo.h"

#include "common/TestEnvironment.h"
#include "shell/Globals.h"

#include "platform/FileUtil.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string ConfigDir() { return testenv::ProgramDir() + "/Config"; }

void WriteConfig(const std::string& name, const std::string& text) {
    platform::MakeDirectories(ConfigDir());
    ASSERT_TRUE(platform::WriteFileAtomically(ConfigDir() + "/" + name, text));
}

void SetLang(const std::string& code) {
    platform::WriteProfileString(std::string(ToolSettingsPath().utf8_str()), "cfg", "lang", code);
}

// A language list with three languages and small text tables.
void WriteFixture() {
    WriteConfig("language.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>\n"
                "<property name=\"cn\" file=\"t_cn.xml\" help=\"cn.pdf\">中文</property>\n"
                "<property name=\"Cn\" file=\"t_cn.xml\">Mixed</property>\n"
                "<property name=\"en\" file=\"t_en.xml\" help=\"en.pdf\">English</property>\n"
                "<property file=\"nameless.xml\">skipped</property>\n"
                "<other name=\"x\"/>\n"
                "<default name=\"en\"/>\n</language>\n");
    WriteConfig("t_cn.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>\n"
                "<property name=\"ID_DEVICE_GET_ERROR\">获取设备失败</property>\n</language>\n");
    WriteConfig("t_en.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>\n"
                "<property name=\"ID_DEVICE_GET_ERROR\">Could not read the device</property>\n"
                "<property name=\"id_twice\">first</property>\n"
                "<property name=\"ID_TWICE\">second</property>\n"
                "<property name=\"\">empty key</property>\n"
                "<property>no key</property>\n"
                "<note name=\"ID_NOTE\">not a property</note>\n</language>\n");
}

class ActiveTable {
public:
    explicit ActiveTable(CLanguageXmlInfo* table) { CLanguageXmlInfo::SetActive(table); }
    ~ActiveTable() { CLanguageXmlInfo::SetActive(nullptr); }
};

}  // namespace

TEST(Language, LookupUpperCasesTheKeyAndFallsBackToTheDefault) {
    WriteFixture();
    SetLang("en");
    CLanguageXmlInfo table;
    ASSERT_TRUE(table.Load());
    ActiveTable active(&table);
    EXPECT_EQ(table.m_isChinese, 0);
    EXPECT_EQ(g_uiLanguageId, 1033);
    EXPECT_EQ(table.m_defaultCode, wxT("en"));
    EXPECT_EQ(table.m_languages.size(), 3u);
    EXPECT_EQ(g_helpFilePath, ProgramFolder() + wxT("Doc/en.pdf"));

    struct Case { const char* key; const char* expected; } cases[] = {
        {"ID_DEVICE_GET_ERROR", "Could not read the device"},
        {"id_device_get_error", "Could not read the device"},
        {"ID_TWICE", "first"},        // the first text of a key stays
        {"", "default"},              // an empty key never matches
        {"ID_NOTE", "default"},       // only "property" elements count
        {"ID_MISSING", "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(TranslateText(c.key, wxT("default")), wxString::FromUTF8(c.expected));
    }
    EXPECT_EQ(TranslateLabel(wxT("ID_DEVICE_GET_ERROR"), wxT("x")), wxT("Could not read the device:"));
}

TEST(Language, LanguageCodesMatchExactly) {
    WriteFixture();
    struct Case { const char* lang; bool loaded; int chinese; int uiLanguage; const char* text; } cases[] = {
        {"cn", true, 1, 2052, "获取设备失败"},
        {"CN", false, 1, 2052, "默认"},  // no language is written CN: defaults throughout
        {"Cn", true, 1, 2052, "获取设备失败"},
        {"", false, 1, 2052, "默认"},
        {"de", false, 1, 2052, "默认"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        SetLang(c.lang);
        g_uiLanguageId = 0;
        CLanguageXmlInfo table;
        ActiveTable active(&table);
        EXPECT_EQ(table.Load(), c.loaded);
        EXPECT_EQ(table.m_isChinese, c.chinese);
        if (c.loaded) {
            EXPECT_EQ(g_uiLanguageId, c.uiLanguage);
        }
        EXPECT_EQ(TranslateText(wxT("ID_DEVICE_GET_ERROR"), wxString::FromUTF8("默认")), wxString::FromUTF8(c.text));
    }
}

TEST(Language, MissingHelpAttributeGivesTheDocFolder) {
    WriteFixture();
    SetLang("Cn");
    CLanguageXmlInfo table;
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(g_helpFilePath, ProgramFolder() + wxT("Doc/"));
    EXPECT_EQ(table.m_languageCode, wxT("Cn"));
}

TEST(Language, InvalidFilesLeaveEveryTextAtItsDefault) {
    struct Case { const char* name; const char* list; const char* texts; } cases[] = {
        {"missing list", nullptr, "<language><property name=\"K\">x</property></language>"},
        {"wrong root", "<languages><property name=\"en\" file=\"t.xml\"/></languages>",
         "<language><property name=\"K\">x</property></language>"},
        {"root without children", "<language/>", "<language><property name=\"K\">x</property></language>"},
        {"broken list", "<language><property name=\"en\"", "<language><property name=\"K\">x</property></language>"},
        {"missing text file", "<language><property name=\"en\" file=\"none.xml\"/></language>", nullptr},
        {"broken text file", "<language><property name=\"en\" file=\"t.xml\"/></language>", "<language><prop"},
        {"text file without children", "<language><property name=\"en\" file=\"t.xml\"/></language>",
         "<language></language>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        std::filesystem::remove_all(ConfigDir(), ec);
        platform::MakeDirectories(ConfigDir());
        if (c.list) WriteConfig("language.xml", c.list);
        if (c.texts) WriteConfig("t.xml", c.texts);
        SetLang("en");
        CLanguageXmlInfo table;
        ActiveTable active(&table);
        EXPECT_FALSE(table.Load());
        EXPECT_EQ(TranslateText(wxT("K"), wxT("default")), wxT("default"));
    }
}

TEST(Language, ShippedFilesOfferChineseByDefaultAndEnglish) {
    testenv::InstallProgramFiles();
    CLanguageXmlInfo table;
    ActiveTable active(&table);
    ASSERT_TRUE(table.Load());  // no zeph.ini: [cfg] lang defaults to cn
    EXPECT_EQ(table.m_defaultCode, wxT("cn"));
    EXPECT_EQ(table.m_isChinese, 1);
    EXPECT_EQ(TranslateText(wxT("IDCANCEL"), wxT("Cancel")), wxString::FromUTF8("取消"));
    ASSERT_NE(table.FindLanguage(wxT("en")), nullptr);
    EXPECT_EQ(table.FindLanguage(wxT("EN")), nullptr);

    SetLang("en");
    CLanguageXmlInfo english;
    ActiveTable activeEnglish(&english);
    ASSERT_TRUE(english.Load());
    EXPECT_EQ(TranslateText(wxT("idcancel"), wxString::FromUTF8("取消")), wxT("Cancel"));
    // The two shipped files hold the same keys.
    for (const auto& [key, text] : table.m_texts) EXPECT_EQ(english.m_texts.count(key), 1u) << key;
    for (const auto& [key, text] : english.m_texts) EXPECT_EQ(table.m_texts.count(key), 1u) << key;
}

TEST(Language, WithoutATableEveryTextIsItsDefault) {
    CLanguageXmlInfo::SetActive(nullptr);
    EXPECT_EQ(TranslateText(wxT("IDOK"), wxT("OK")), wxT("OK"));
    EXPECT_EQ(TranslateLabel(wxT("IDOK"), wxString::FromUTF8("名称")), wxString::FromUTF8("名称:"));
}

TEST(Language, EveryShippedLanguageOpensAGuideTheBuildInstalls) {
    // The shipped language list, and the guides the build lays beside the program.
    testenv::InstallProgramFiles();
    const std::vector<LanguageEntry> languages = [] {
        CLanguageXmlInfo table;
        table.Load();
        return table.m_languages;
    }();
    ASSERT_GE(languages.size(), 2u);
    for (const LanguageEntry& entry : languages) {
        SCOPED_TRACE(entry.code.utf8_string());
        SetLang(entry.code.utf8_string());
        CLanguageXmlInfo table;
        ASSERT_TRUE(table.Load());
        const wxString folder = ProgramFolder();
        ASSERT_TRUE(g_helpFilePath.StartsWith(folder)) << g_helpFilePath;
        const std::string inProgram = g_helpFilePath.Mid(folder.length()).utf8_string();
        EXPECT_EQ(inProgram, "Doc/help_" + entry.code.utf8_string() + ".pdf");
        EXPECT_TRUE(std::filesystem::is_regular_file(testenv::BuildProgramDir() + "/" + inProgram)) << inProgram;
    }
}
