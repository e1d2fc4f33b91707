/*
 * Checks which names count as plain file names and that an atomic write replaces a file's whole
 * content, using the test settings directory.
 */
#include "platform/FileUtil.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(FileUtil, PlainFileNames) {
    // x..y has no separator and is still refused: two adjacent dots are enough.
    struct Case { const char* name; bool plain; } cases[] = {
        {"pageinfo.xml", true}, {"a b.png", true}, {"../x.xml", false}, {"sub/x.xml", false},
        {"..", false}, {"", false}, {"c:\\x.xml", false}, {"x..y", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::IsPlainFileName(c.name), c.plain);
    }
}

TEST(FileUtil, AtomicWriteReplacesWholeFile) {
    std::string path = testenv::SettingsDir() + "/f.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old content"));
    ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
    std::string c;
    ASSERT_TRUE(platform::ReadWholeFile(path, c));
    EXPECT_EQ(c, "new");
    // The write does not create a missing parent folder; it returns false.
    EXPECT_FALSE(platform::WriteFileAtomically(testenv::SettingsDir() + "/missing/f.txt", "x"));
}
