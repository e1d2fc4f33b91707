/*
 * Pins the INI functions to profile semantics: small files are written, read or changed through
 * the profile calls, and the values, key lists or raw bytes are compared. The calls take the path
 * and hold no handle, so the file carries the state from one call to the next. Section and key
 * names match whatever their case.
 */
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(IniFile, ReadsWithProfileSemantics) {
    std::string path = testenv::SettingsDir() + "/t.ini";
    WriteFileAtomically(path,
                        "[cfg]\r\nLanguage = en \r\nquoted=\"  padded \"\r\nsingle='x'\r\nNum=42abc\r\n"
                        "neg=-7\r\nword=abc\r\nempty=\r\n[Other]\nLanguage=cn\n");
    // An empty value that is present beats the default, so "empty" gives "" and not dflt. A
    // default that is used loses its trailing blanks.
    struct Case { const char* section; const char* key; const char* def; std::string expected; } cases[] = {
        {"cfg", "Language", "", "en"},
        {"CFG", "LANGUAGE", "", "en"},
        {"cfg", "quoted", "", "  padded "},
        {"cfg", "single", "", "x"},
        {"cfg", "empty", "dflt", ""},
        {"cfg", "missing", "dflt  ", "dflt"},
        {"nosuch", "Language", "d", "d"},
        {"other", "language", "", "cn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(GetProfileString(path, c.section, c.key, c.def), c.expected);
    }
    // Digits count up to the first other character, so 42abc gives 42. A key without digits gives
    // 0; the default 5 comes back for the absent key.
    struct IntCase { const char* key; int def; int expected; } ints[] = {
        {"Num", 0, 42}, {"neg", 0, -7}, {"word", 5, 0}, {"empty", 5, 0}, {"missing", 5, 5},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetProfileInt(path, "cfg", c.key, c.def), c.expected);
    }
    EXPECT_EQ(GetProfileString(testenv::SettingsDir() + "/absent.ini", "a", "b", "d"), "d");
}

TEST(IniFile, WritesCreateReplaceAndDelete) {
    std::string path = testenv::SettingsDir() + "/sub/w.ini";
    MakeDirectories(testenv::SettingsDir() + "/sub");
    ASSERT_TRUE(WriteProfileString(path, "USER", "Name", "admin"));
    ASSERT_TRUE(WriteProfileString(path, "user", "NAME", "root"));     // same key, other case
    ASSERT_TRUE(WriteProfileString(path, "user", "Level", "3"));
    ASSERT_TRUE(WriteProfileString(path, "cfg", "TIMEREFRESH", "15"));
    EXPECT_EQ(GetProfileString(path, "USER", "name", ""), "root");
    EXPECT_EQ(GetProfileInt(path, "USER", "level", 0), 3);
    // The second write replaced the first and brought its spelling NAME, while the section keeps
    // its first spelling USER.
    EXPECT_EQ(GetProfileKeys(path, "user"), (std::vector<std::string>{"NAME", "Level"}));
    EXPECT_EQ(GetProfileSectionNames(path), (std::vector<std::string>{"USER", "cfg"}));

    ASSERT_TRUE(DeleteProfileKey(path, "USER", "name"));
    EXPECT_EQ(GetProfileString(path, "USER", "Name", "gone"), "gone");
    ASSERT_TRUE(DeleteProfileSection(path, "user"));
    EXPECT_EQ(GetProfileSectionNames(path), (std::vector<std::string>{"cfg"}));
    EXPECT_EQ(GetProfileInt(path, "cfg", "TIMEREFRESH", 0), 15);
}

TEST(IniFile, WriteKeepsCommentsAndOtherLines) {
    std::string path = testenv::SettingsDir() + "/c.ini";
    WriteFileAtomically(path, "; comment\n[a]\nx=1\n\n[b]\ny=2\n");
    ASSERT_TRUE(WriteProfileString(path, "a", "z", "3"));
    std::string content;
    ReadWholeFile(path, content);
    // The new key goes after x=1 and before the blank line that closes the section.
    EXPECT_EQ(content, "; comment\n[a]\nx=1\nz=3\n\n[b]\ny=2\n");
}

TEST(IniFile, WriteToUnwritableFolderFails) {
    // No folder can be created under /proc, so this fails even for root.
    EXPECT_FALSE(WriteProfileString("/proc/no/such/dir/x.ini", "a", "b", "c"));
}
