// Start-up rules without a window: the settings folder and its first zeph.ini, the
// program's folders, and the crash handler in a child process.
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "app/CrashHandler.h"
#include "app/StartupSteps.h"
#include "common/TestEnvironment.h"
#include "app/AppTestUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

using apptest::ReadAll;
namespace {
// Waits until the file exists and ends with a line break.
bool WaitForFile(const std::string& path, int limitMs) {
    return apptest::WaitFor([&] {
        std::string text = ReadAll(path);
        return !text.empty() && text.back() == '\n';
    }, limitMs);
}
}  // namespace

TEST(Startup, ProgramFoldersAreCreatedAndExistingOnesKept) {
    const std::string dir = testenv::ProgramDir();
    fs::create_directories(dir + "/log");
    std::ofstream(dir + "/log/keep.txt") << "x";
    CreateProgramFolders(dir);
    for (const char* name : {"dump", "auth", "tmp", "log"}) EXPECT_TRUE(fs::is_directory(dir + "/" + name)) << name;
    EXPECT_TRUE(fs::exists(dir + "/log/keep.txt"));
}

TEST(Startup, SettingsFolderRules) {
    const std::string program = testenv::ProgramDir();
    // A writable program folder keeps the settings itself.
    SettingsFolderChoice same = ChooseSettingsFolder(program, "");
    EXPECT_EQ(same.folder, program);
    EXPECT_FALSE(same.moved);
    EXPECT_FALSE(fs::exists(program + "/zeph.ini"));

    // A moved folder gets only [cfg] lang from the program folder's zeph.ini ...
    platform::WriteProfileString(program + "/zeph.ini", "cfg", "lang", "en");
    platform::WriteProfileString(program + "/zeph.ini", "cfg", "Lock", "1");
    const std::string moved = testenv::MakeTempDir("settings") + "/vendrix";
    SettingsFolderChoice choice = ChooseSettingsFolder(program, moved);
    EXPECT_TRUE(choice.moved);
    EXPECT_EQ(platform::GetProfileString(moved + "/zeph.ini", "cfg", "lang", ""), "en");
    EXPECT_EQ(platform::GetProfileString(moved + "/zeph.ini", "cfg", "Lock", "none"), "none");
    // ... and only the first time.
    platform::WriteProfileString(moved + "/zeph.ini", "cfg", "lang", "cn");
    ChooseSettingsFolder(program, moved);
    EXPECT_EQ(platform::GetProfileString(moved + "/zeph.ini", "cfg", "lang", ""), "cn");

    // Without a zeph.ini in the program folder the language is "cn".
    fs::remove(program + "/zeph.ini");
    const std::string fresh = testenv::MakeTempDir("settings2");
    ChooseSettingsFolder(program, fresh);
    EXPECT_EQ(platform::GetProfileString(fresh + "/zeph.ini", "cfg", "lang", ""), "cn");
}

TEST(CrashHandler, ReportNameAndCivilTime) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 8;
    t.tm_mday = 4;
    t.tm_hour = 15;
    t.tm_min = 30;
    t.tm_sec = 12;
    EXPECT_EQ(CrashReportFileName("Vendrix", t), "Vendrix20240904-153012.dmp");
    EXPECT_EQ(CrashReportFileName("My Tool 1.2", t), "My_Tool_1-220240904-153012.dmp");
    struct Case {
        long long seconds;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {0, 1970, 1, 1, 0, 0, 0},
        {1725463812, 2024, 9, 4, 15, 30, 12},
        {951782400, 2000, 2, 29, 0, 0, 0},   // leap day of a century leap year
        {4107542399, 2100, 2, 28, 23, 59, 59},  // 2100 is no leap year
    };
    for (const Case& c : cases) {
        std::tm r = CivilTimeOf(c.seconds);
        EXPECT_EQ(r.tm_year + 1900, c.year) << c.seconds;
        EXPECT_EQ(r.tm_mon + 1, c.month) << c.seconds;
        EXPECT_EQ(r.tm_mday, c.day) << c.seconds;
        EXPECT_EQ(r.tm_hour * 3600 + r.tm_min * 60 + r.tm_sec, c.hour * 3600 + c.minute * 60 + c.second);
    }
}

namespace {
// Crashes a child with the handler installed; returns its wait status.
int CrashChild(const CrashHandlerSetup& setup, pid_t childToEnd = 0) {
    pid_t pid = ::fork();
    if (pid == 0) {
        InstallCrashHandler(setup);
        if (childToEnd) SetCrashHandlerChildToEnd(childToEnd);
        volatile int* nowhere = nullptr;
        *nowhere = 1;
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}
}  // namespace

TEST(CrashHandler, WritesAReportStartsTheReporterAndFails) {
    const std::string dir = testenv::ProgramDir();
    fs::create_directories(dir + "/dump");
    const std::string reporter = dir + "/reporter";
    std::ofstream(reporter) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/reporter-args.tmp\"\n"
                               "mv \"$(dirname \"$0\")/reporter-args.tmp\" \"$(dirname \"$0\")/reporter-args.txt\"\n";
    fs::permissions(reporter, fs::perms::owner_all);
    // A stand-in for the FTP server that must not outlive the crash.
    pid_t server = ::fork();
    if (server == 0) {
        for (;;) ::pause();
    }

    int status = CrashChild({dir + "/dump", "Vendrix", reporter, "CN"}, server);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
    int serverStatus = 0;
    EXPECT_EQ(::waitpid(server, &serverStatus, 0), server);
    EXPECT_TRUE(WIFSIGNALED(serverStatus) && WTERMSIG(serverStatus) == SIGTERM);

    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(dir + "/dump")) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(std::regex_match(reports[0].filename().string(), std::regex(R"(Vendrix\d{8}-\d{6}\.dmp)")));
    const std::string report = ReadAll(reports[0].string());
    for (const char* part : {"signal: 11 (SIGSEGV)", "address: 0x0000000000000000", "registers:", "backtrace:",
                             "memory map:", "[stack]"})
        EXPECT_NE(report.find(part), std::string::npos) << part;

    ASSERT_TRUE(WaitForFile(dir + "/reporter-args.txt", 10000));
    EXPECT_EQ(ReadAll(dir + "/reporter-args.txt"), reports[0].string() + "\nCN\n");
}

TEST(CrashHandler, WithoutReporterTheSignalTakesItsDefaultCourse) {
    const std::string dir = testenv::ProgramDir();
    fs::create_directories(dir + "/dump");
    int status = CrashChild({dir + "/dump", "Vendrix", dir + "/missing-reporter", "CN"});
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(fs::is_empty(dir + "/dump"));  // the report is still written

    // A dump folder that cannot be written: no report, default course as well.
    status = CrashChild({dir + "/no-such-folder", "Vendrix", dir + "/missing-reporter", "CN"});
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}
