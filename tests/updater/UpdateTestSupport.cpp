#include "UpdateTestSupport.h"

#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace updatetest {

void MakePackage(const std::string& package, const Files& files) {
    const std::string content = testenv::MakeTempDir("pkgcontent");
    std::vector<std::string> args = {"a", package};
    for (const auto& [name, bytes] : files) {
        fs::create_directories(fs::path(content + "/" + name).parent_path());
        std::ofstream(content + "/" + name, std::ios::binary) << bytes;
        args.push_back(name);
    }
    platform::SpawnOptions options;
    options.quiet = true;
    options.workingDir = content;
    ASSERT_EQ(platform::RunProcess("7zz", args, 60000, options).value_or(-1), 0) << package;
}

void MakeRawArchive(const std::string& archive, const std::string& kind, const std::vector<std::string>& members) {
    std::vector<std::string> args = {testenv::SourceDir() + "/tests/sim/make_archive.py", archive, kind};
    args.insert(args.end(), members.begin(), members.end());
    ASSERT_EQ(platform::RunProcess(PMS_PYTHON, args, 30000).value_or(-1), 0) << archive;
}

Files Snapshot(const std::string& folder) {
    Files files;
    if (!fs::exists(folder)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(e.path(), folder).generic_string();
        if (e.is_symlink())
            files[relative] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            files[relative + "/"] = "";
        else
            files[relative] = ReadFile(e.path().string());
    }
    return files;
}

std::vector<std::string> ListedMembers(const std::string& package) {
    const std::string listing = testenv::MakeTempDir("listing") + "/listing.txt";
    platform::SpawnOptions options;
    options.stdoutPath = listing;
    EXPECT_EQ(platform::RunProcess("7zz", {"l", "-slt", "-ba", "--", package}, 30000, options).value_or(-1), 0);
    std::istringstream lines(ReadFile(listing));
    std::vector<std::string> members;
    std::string path;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Path = ", 0) == 0) path = line.substr(7);
        if (line == "Folder = +" || line.rfind("Attributes = D", 0) == 0) path += "/";
        if (line.empty() && !path.empty()) {
            members.push_back(path);
            path.clear();
        }
    }
    if (!path.empty()) members.push_back(path);
    return members;
}

std::string ReadFile(const std::string& path) {
    std::string content;
    platform::ReadWholeFile(path, content);
    return content;
}

std::string ServePackage(pmstest::PmsServer& server, const std::string& file, const std::string& name) {
    server.Behave("/pkg/" + name, "{\"file\":\"" + file + "\"}");
    return server.BaseUrl() + "/pkg/" + name;
}

void BypassProxies() {
    ::setenv("no_proxy", "*", 1);
    ::setenv("NO_PROXY", "*", 1);
}

}  // namespace updatetest
