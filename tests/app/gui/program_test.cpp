// The Vendrix program started from a copy of the build's program folder: start-up,
// the first shown window (saved as a picture), shutdown with the FTP server it
// started, and a crash that leaves its report and starts the reporter.
#include "platform/Process.h"
#include "common/Artifacts.h"
#include "common/TestEnvironment.h"
#include "app/AppTestUtil.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using apptest::ReadAll;
using apptest::WaitFor;


class Program : public ::testing::Test {
protected:
    void SetUp() override {
        program = testenv::ProgramDir();
        const std::string built = testenv::BuildProgramDir();
        ASSERT_TRUE(fs::exists(built + "/Vendrix")) << "build the Vendrix program first";
        for (const auto& e : fs::directory_iterator(built)) {
            const std::string name = e.path().filename().string();
            if (name == "Vendrix" || name == "cjson.so" || e.path().extension() == ".so")
                fs::copy_file(e.path(), program + "/" + name, fs::copy_options::overwrite_existing);
            else if (name == "Config" || name == "Images" || name == "ftp")
                fs::copy(e.path(), program + "/" + name, fs::copy_options::recursive);
        }
        // The crash reporter is a stub that records its arguments, one a line.
        std::ofstream(program + "/VendrixCrashReporter")
            << "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/reporter-args.tmp\"\n"
               "mv \"$d/reporter-args.tmp\" \"$d/reporter-args.txt\"\n";
        fs::permissions(program + "/VendrixCrashReporter", fs::perms::owner_all);
        report = program + "/run-report.txt";
        // The FTP server serves a folder of the test on a port that is free now.
        fs::create_directories(program + "/ftproot");
        std::ofstream(program + "/ftp/server_config.json")
            << "{\"root\":\"" << program << "/ftproot\",\"user\":\"test\",\"pass\":\"test\",\"port\":"
            << testenv::FreeLoopbackPort() << "}";
    }

    int Run(std::vector<std::string> env) {
        platform::SpawnOptions options;
        options.extraEnv = {"VENDRIX_SETTINGS_DIR=" + testenv::SettingsDir(), "VENDRIX_TEST_REPORT=" + report,
                            "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "VENDRIX_TEST_DISCOVERY_ADDRESS=127.0.0.1"};
        options.extraEnv.insert(options.extraEnv.end(), env.begin(), env.end());
        options.stdoutPath = program + "/output.txt";
        auto rc = platform::RunProcess(program + "/Vendrix", {}, 90000, options);
        EXPECT_TRUE(rc.has_value()) << "the program did not end in time";
        return rc.value_or(-1);
    }

    // The FTP server process the program reported, or 0.
    pid_t FtpPid() const {
        std::istringstream lines(ReadAll(report));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("ftp ", 0) == 0) return pid_t(std::stol(line.substr(4)));
        return 0;
    }

    std::string program, report;
};

TEST_F(Program, StartsShowsTheMainWindowAndShutsDown) {
    const std::string shot = testenv::ArtifactDir("app") + "/vendrix-main-window.png";
    fs::remove(shot);
    EXPECT_EQ(Run({"VENDRIX_TEST_SCREENSHOT=" + shot, "VENDRIX_TEST_CLOSE_AFTER_SHOW=1"}), 0)
        << ReadAll(program + "/output.txt");
    const std::string text = ReadAll(report);
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(shown \d+)"))) << text;
    EXPECT_NE(text.find("screenshot"), std::string::npos);
    EXPECT_NE(text.find("exit"), std::string::npos);  // the shutdown steps ran
    for (const char* name : {"dump", "auth", "tmp", "log"}) EXPECT_TRUE(fs::is_directory(program + "/" + name)) << name;
    EXPECT_TRUE(fs::exists(testenv::SettingsDir() + "/zeph.ini"));
    EXPECT_TRUE(fs::is_directory(testenv::SettingsDir() + "/QXFirmware"));
    // The program's own picture of its window: at least the window's smallest size,
    // at most the screen's.
    EXPECT_TRUE(testenv::IsReadablePng(shot, wxSize(800, 600), wxGetDisplaySize()));
    if (pid_t ftp = FtpPid()) {
        EXPECT_NE(text.find("ftp running 1"), std::string::npos) << "the FTP server did not stay up: " << text;
        EXPECT_TRUE(WaitFor([&] { return !platform::IsProcessAlive(ftp); }, 5000)) << "FTP server " << ftp;
    } else {
        ADD_FAILURE() << "the FTP server was not started: " << ReadAll(program + "/output.txt");
    }
    EXPECT_TRUE(fs::is_empty(program + "/dump"));
    // Debugging lines stay off the terminal and land in the log folder.
    const std::string output = ReadAll(program + "/output.txt");
    EXPECT_EQ(output.find("Debug:"), std::string::npos) << output;
    EXPECT_NE(ReadAll(program + "/log/debug.log").find(testenv::SettingsDir()), std::string::npos);
}

TEST_F(Program, CrashLeavesADatedReportAndStartsTheReporter) {
    const int rc = Run({"VENDRIX_TEST_CRASH_AFTER_SHOW=1"});
    EXPECT_EQ(rc, 128 + 11) << ReadAll(program + "/output.txt");
    EXPECT_NE(ReadAll(report).find("crashing"), std::string::npos);
    std::vector<fs::path> dumps;
    for (const auto& e : fs::directory_iterator(program + "/dump")) dumps.push_back(e.path());
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(std::regex_match(dumps[0].filename().string(), std::regex(R"(Vendrix\d{8}-\d{6}\.dmp)")));
    const std::string dump = ReadAll(dumps[0].string());
    EXPECT_NE(dump.find("SIGSEGV"), std::string::npos);
    EXPECT_NE(dump.find("Vendrix"), std::string::npos);  // the program in the backtrace and map
    ASSERT_TRUE(WaitFor([&] { return fs::exists(program + "/reporter-args.txt"); }, 10000));
    EXPECT_EQ(ReadAll(program + "/reporter-args.txt"), dumps[0].string() + "\nCN\n");
    if (pid_t ftp = FtpPid()) {
        EXPECT_NE(ReadAll(report).find("ftp running 1"), std::string::npos);
        EXPECT_TRUE(WaitFor([&] { return !platform::IsProcessAlive(ftp); }, 5000)) << "FTP server " << ftp;
    }
}

}  // namespace
