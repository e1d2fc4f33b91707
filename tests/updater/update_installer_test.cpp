// Installing a downloaded package: unpacked in the staging folder and moved into
// the program folder file by file; refused packages change nothing.
#include "updater/Update/TambleUpdateRules.h"
#include "updater/Update/UpdateInstaller.h"
#include "platform/Process.h"
#include "UpdateTestSupport.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using updatetest::Files;
using updatetest::ReadFile;
using updatetest::Snapshot;

namespace {

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = testenv::ProgramDir();
        staging_ = StagingFolder(program_);
        fs::create_directories(staging_);
        std::ofstream(program_ + "/keep.txt") << "kept";
        std::ofstream(program_ + "/a.txt") << "old a";
    }
    // Puts the package where the download leaves it: "<staging>/<name>.update".
    void Downloaded(const std::string& package, const std::string& name) {
        fs::create_directories(staging_);
        fs::copy_file(package, staging_ + "/" + name + ".update");
    }
    // The program folder's files; the staging folder is the installer's own.
    Files Installed() const {
        Files files = Snapshot(program_);
        std::erase_if(files, [](const auto& f) { return f.first.rfind(kStagingFolderName, 0) == 0; });
        return files;
    }
    bool Install(const std::string& name) {
        CUpdateInstaller installer(program_, staging_);
        return installer.Install(name, [this](const std::string& line) { log_.push_back(line); });
    }
    std::string Log() const {
        std::string all;
        for (const auto& l : log_) all += l + "\n";
        return all;
    }
    std::string program_, staging_;
    std::vector<std::string> log_;
};

}  // namespace

TEST_F(InstallerTest, SubFoldersAndReplacementsTakeTheirPlace) {
    const std::string package = testenv::MakeTempDir("pkg") + "/update.7z";
    updatetest::MakePackage(package, {{"a.txt", "new a"}, {"sub/b.txt", "b"}, {"sub/deeper/c.bin", std::string(3000, 'c')}});
    Downloaded(package, "update.7z");
    // An older copy of the same package from an earlier update gives way.
    std::ofstream(staging_ + "/update.7z") << "older package";
    ASSERT_TRUE(Install("update.7z")) << Log();
    EXPECT_NE(Log().find("Download the file successfully [update.7z]"), std::string::npos) << Log();

    // The folder holds what it held plus exactly the package's listing.
    Files expected = {{"keep.txt", "kept"}, {"a.txt", "new a"}, {"sub/", ""}, {"sub/b.txt", "b"},
                      {"sub/deeper/", ""}, {"sub/deeper/c.bin", std::string(3000, 'c')}};
    EXPECT_EQ(Snapshot(program_), expected);  // no package, no ".update", no staging folder left
    for (const std::string& member : updatetest::ListedMembers(package)) EXPECT_EQ(expected.count(member), 1u) << member;
}

TEST_F(InstallerTest, ARunningProgramKeepsItsOldFile) {
    // A copy of sleep runs from the program folder while the package replaces it.
    fs::copy_file("/bin/sleep", program_ + "/helper");
    auto pid = platform::SpawnProcess(program_ + "/helper", {"60"});
    ASSERT_TRUE(pid.has_value());
    const std::string package = testenv::MakeTempDir("pkg") + "/helper.zip";
    updatetest::MakePackage(package, {{"helper", "#!/bin/sh\necho new\n"}});
    Downloaded(package, "helper.zip");
    EXPECT_TRUE(Install("helper.zip")) << Log();
    EXPECT_TRUE(platform::IsProcessAlive(*pid));
    char exe[4096] = {};
    ASSERT_GT(::readlink(("/proc/" + std::to_string(*pid) + "/exe").c_str(), exe, sizeof exe - 1), 0);
    EXPECT_NE(std::string(exe).find("(deleted)"), std::string::npos) << exe;  // still the old file
    EXPECT_EQ(ReadFile(program_ + "/helper"), "#!/bin/sh\necho new\n");
    platform::TerminateProcess(*pid, 1000);
}

TEST_F(InstallerTest, RefusedPackagesChangeNothing) {
    const std::string dir = testenv::MakeTempDir("hostile");
    const std::string outside = fs::path(program_).parent_path().string();
    struct Case {
        const char* what;
        std::string name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"climbs out", "climb.zip",
         [](const std::string& p) { updatetest::MakeRawArchive(p, "zip", {"file:a.txt=evil", "file:../../escaped.txt=x"}); }},
        {"absolute", "absolute.zip",
         [&](const std::string& p) { updatetest::MakeRawArchive(p, "zip", {"file:a.txt=evil", "file:" + outside + "/abs.txt=x"}); }},
        {"zip link", "link.zip",
         [](const std::string& p) { updatetest::MakeRawArchive(p, "zip", {"file:a.txt=evil", "link:lnk=/etc"}); }},
        {"tar link", "link.tar",
         [](const std::string& p) { updatetest::MakeRawArchive(p, "tar", {"file:a.txt=evil", "link:lnk=/etc"}); }},
        {"tar hard link", "hard.tar",
         [](const std::string& p) { updatetest::MakeRawArchive(p, "tar", {"file:a.txt=evil", "hardlink:h=a.txt"}); }},
        {"damaged", "damaged.7z",
         [](const std::string& p) {
             updatetest::MakePackage(p, {{"a.txt", std::string(50000, 'e')}, {"b.txt", "evil"}});
             std::string bytes = ReadFile(p);
             std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
         }},
        {"not an archive", "Vendrix", [](const std::string& p) { std::ofstream(p) << "a program, not a package"; }},
        {"file where a folder goes", "conflict.7z",
         [](const std::string& p) { updatetest::MakePackage(p, {{"a.txt", "evil"}, {"keep.txt/inner", "x"}}); }},
        {"into the staging folder", "staging.7z",
         [](const std::string& p) { updatetest::MakePackage(p, {{"a.txt", "evil"}, {"UpdateStaging/x", "x"}}); }},
    };
    const Files before = Installed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        c.make(dir + "/" + c.name);
        Downloaded(dir + "/" + c.name, c.name);
        EXPECT_FALSE(Install(c.name)) << Log();
        EXPECT_NE(Log().find("nothing was installed"), std::string::npos) << Log();
        EXPECT_EQ(Installed(), before);
        EXPECT_FALSE(fs::exists(outside + "/escaped.txt"));
        EXPECT_FALSE(fs::exists(outside + "/abs.txt"));
    }
}

TEST_F(InstallerTest, EachFailedStepIsLogged) {
    const std::string package = testenv::MakeTempDir("pkg") + "/p.7z";
    updatetest::MakePackage(package, {{"a.txt", "new a"}});
    const Files before = Installed();

    // No downloaded file to rename.
    EXPECT_FALSE(Install("p.7z"));
    EXPECT_NE(Log().find("Rename the file failed [p.7z]"), std::string::npos) << Log();

    // The older copy cannot be deleted (a folder stands in its place).
    log_.clear();
    Downloaded(package, "p.7z");
    fs::create_directories(staging_ + "/p.7z/inner");
    EXPECT_FALSE(Install("p.7z"));
    EXPECT_NE(Log().find("Failed to delete file [p.7z]"), std::string::npos) << Log();
    fs::remove_all(staging_ + "/p.7z");

    // No archiver to unpack with.
    log_.clear();
    CUpdateInstaller installer(program_, staging_);
    installer.SetArchiver("/no/such/7zz");
    EXPECT_FALSE(installer.Install("p.7z", [this](const std::string& l) { log_.push_back(l); }));
    EXPECT_NE(Log().find("nothing was installed"), std::string::npos) << Log();
    EXPECT_EQ(Installed(), before);
}
