// The member check run before an archive is unpacked: listings as text, and real
// archives listed by the 7-Zip program.
#include "platform/ArchiveCheck.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ArchiveCheck, ListingVerdicts) {
    struct Case {
        const char* what;
        const char* listing;
        bool safe;
    } cases[] = {
        {"plain files and folders", "Path = a.txt\nAttributes = A -rw-r--r--\n\nPath = sub/b.bin\nFolder = -\n", true},
        {"tar with dot folder", "Path = .\nFolder = +\nMode = drwxr-xr-x\nSymbolic Link = \nHard Link = \n", true},
        {"dots inside a name", "Path = a..b/..c\n", true},
        {"windows line ends", "Path = a.txt\r\nAttributes = A\r\n", true},
        {"climbs out", "Path = ../evil.txt\n", false},
        {"climbs out in the middle", "Path = sub/../../evil.txt\n", false},
        {"backslash climb", "Path = sub\\..\\..\\evil.txt\n", false},
        {"absolute", "Path = /etc/evil\n", false},
        {"absolute backslash", "Path = \\evil\n", false},
        {"empty name", "Path = \n", false},
        {"zip link", "Path = lnk\nAttributes =  lrwxrwxrwx\n", false},
        {"7z link", "Path = lnk\nAttributes = A lrwxrwxrwx\n", false},
        {"tar link mode", "Path = lnk\nMode = lrwxrwxrwx\n", false},
        {"tar link target", "Path = lnk\nSymbolic Link = /etc/passwd\n", false},
        {"tar hard link", "Path = h\nMode = -rw-r--r--\nHard Link = ../../etc/passwd\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::ArchiveListingIsSafe(c.listing), c.safe) << c.what;
}

TEST(ArchiveCheck, RealArchives) {
    const std::string dir = testenv::MakeTempDir("archives");
    const std::string script = testenv::SourceDir() + "/tests/sim/make_archive.py";
    auto make = [&](const std::string& name, const std::string& kind, std::vector<std::string> members) {
        std::vector<std::string> args = {script, dir + "/" + name, kind};
        args.insert(args.end(), members.begin(), members.end());
        EXPECT_EQ(platform::RunProcess(VENDRIX_PYTHON3, args, 30000).value_or(-1), 0) << name;
        return dir + "/" + name;
    };
    // A 7z archive with a stored symbolic link, made by the 7-Zip program itself.
    fs::create_directories(dir + "/content/sub");
    platform::WriteFileAtomically(dir + "/content/sub/a.txt", "a");
    fs::create_symlink("/etc/passwd", dir + "/content/lnk");
    platform::SpawnOptions quiet;
    quiet.quiet = true;
    quiet.workingDir = dir + "/content";
    ASSERT_EQ(platform::RunProcess("7zz", {"a", dir + "/good.7z", "sub"}, 30000, quiet).value_or(-1), 0);
    ASSERT_EQ(platform::RunProcess("7zz", {"a", "-snl", dir + "/link.7z", "sub", "lnk"}, 30000, quiet).value_or(-1), 0);
    platform::WriteFileAtomically(dir + "/damaged.7z", "7z\xBC\xAF\x27\x1C not really an archive");

    struct Case {
        std::string package;
        bool safe;
    } cases[] = {
        {dir + "/good.7z", true},
        {dir + "/link.7z", false},
        {make("good.zip", "zip", {"file:a.txt=x", "dir:sub", "file:sub/b.txt=y"}), true},
        {make("climb.zip", "zip", {"file:a.txt=x", "file:../../escaped.txt=x"}), false},
        {make("absolute.zip", "zip", {"file:/tmp/escaped.txt=x"}), false},
        {make("link.zip", "zip", {"link:lnk=/etc/passwd"}), false},
        {make("link.tar", "tar", {"file:a.txt=x", "link:lnk=/etc"}), false},
        {make("hard.tar", "tar", {"file:a.txt=x", "hardlink:h=a.txt"}), false},
        {make("good.tar", "tar", {"dir:sub", "file:sub/a.txt=x"}), true},
        {dir + "/damaged.7z", false},
        {dir + "/missing.7z", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ArchiveMembersAreSafe("7zz", c.package, 30000), c.safe) << c.package;
    EXPECT_FALSE(platform::ArchiveMembersAreSafe("/no/such/archiver", dir + "/good.7z", 30000));
}
