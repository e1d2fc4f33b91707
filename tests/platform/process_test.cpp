/*
 * Starts real child processes to check argument passing, exit codes, timeouts, lookup by name and
 * termination.
 */
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(Process, ArgumentsReachTheChildUnchanged) {
    const std::vector<std::string> args = {"plain", "with blanks", "\"double\" quotes", "'single'", "$HOME; rm -rf /",
                                           "back\\slash", "", "中文"};
    std::string out = testenv::SettingsDir() + "/args.bin";
    // The output path goes first because the child opens argv[1] and echoes from argv[2] on.
    std::vector<std::string> all = {out};
    all.insert(all.end(), args.begin(), args.end());
    auto rc = platform::RunProcess(ECHO_ARGS_PATH, all, 10000);
    ASSERT_TRUE(rc.has_value());
    // The child returns 7 after writing, but 3 or 4 when its file name is missing or cannot be
    // opened.
    EXPECT_EQ(*rc, 7);
    std::string content;
    ASSERT_TRUE(platform::ReadWholeFile(out, content));
    std::vector<std::string> got;
    size_t start = 0;
    for (size_t i = 0; i < content.size(); ++i)
        if (content[i] == '\0') {
            // Two NULs in a row give a zero-length piece, which is how the empty argument
            // survives.
            got.push_back(content.substr(start, i - start));
            start = i + 1;
        }
    EXPECT_EQ(got, args);
}

TEST(Process, MissingProgramAndTimeout) {
    EXPECT_FALSE(platform::SpawnProcess("/no/such/program", {}).has_value());
    auto pid = platform::SpawnProcess("sleep", {"30"});
    ASSERT_TRUE(pid.has_value());
    // A wait that times out has no exit code to give and leaves the child running.
    EXPECT_FALSE(platform::WaitProcess(*pid, 50).has_value());
    EXPECT_TRUE(platform::IsProcessAlive(*pid));
    auto found = platform::FindProcessesByName("sleep");
    EXPECT_NE(std::find(found.begin(), found.end(), *pid), found.end());
    EXPECT_TRUE(platform::TerminateProcess(*pid, 1000));
    EXPECT_FALSE(platform::IsProcessAlive(*pid));
}
