// The updater's command line, package names, log lines and the bar's percent.
#include "updater/Update/TambleUpdateRules.h"

#include <gtest/gtest.h>

TEST(UpdaterRules, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        std::string address;
        bool autoStart;
    } cases[] = {
        {{"-URL", "http://h/p.7z", "-AUTO"}, "http://h/p.7z", true},
        {{"-url", "http://h/p.7z", "-auto"}, "http://h/p.7z", true},
        {{"-Url", "http://h/p.7z"}, "http://h/p.7z", false},
        {{"-AUTO", "-URL", "a", "-URL", "b"}, "b", true},  // a later -URL wins
        {{"-URL", "-AUTO"}, "-AUTO", true},                // the address is itself a switch
        {{"-URL"}, "", false},                              // nothing after it
        {{"-AUTO", "-URL"}, "", true},
        {{}, "", false},
        {{"http://h/p.7z", "-x"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        UpdaterCommandLine line = ParseUpdaterCommandLine(c.args);
        EXPECT_EQ(line.address, c.address);
        EXPECT_EQ(line.autoStart, c.autoStart);
    }
}

TEST(UpdaterRules, PackageNames) {
    struct Case {
        const char* address;
        const char* name;
        bool plain;
    } cases[] = {
        {"http://h/dir/pkg.7z", "pkg.7z", true},
        {"pkg.7z", "pkg.7z", true},
        {"http://h/dir/", "", false},
        {"http://h/name?x=1", "name?x=1", false},
        {"http://h/..", "..", false},
        {"http://h/.", ".", false},
        {"http://h/a\\b", "a\\b", false},
        {"http://h/a:b", "a:b", false},
        {"http://h/a\tb", "a\tb", false},
        {"http://h/...7z", "...7z", true},
        {"http://h/升级包.7z", "升级包.7z", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(PackageFileName(c.address), c.name);
        EXPECT_EQ(IsPlainPackageName(c.name), c.plain);
    }
    EXPECT_EQ(StagingFolder("/opt/app/"), "/opt/app/UpdateStaging");
    EXPECT_EQ(StagingFolder("/opt/app"), "/opt/app/UpdateStaging");
}

TEST(UpdaterRules, LogLinesTextsAndPercent) {
    EXPECT_EQ(FormatLogLine(9, 5, 0, "updating file:p.7z"), "09:05:00 updating file:p.7z");
    EXPECT_EQ(FormatLogLine(23, 59, 59, ""), "23:59:59 ");
    EXPECT_EQ(std::string(InetFileErrorText(8)), "Take the initiative to cancel the connection");
    EXPECT_EQ(std::string(InetFileErrorText(42)), "Connect server fail");
    EXPECT_EQ(MakeInetParam(1, 1024), 0x10400u);
    EXPECT_EQ(InetParamLow(MakeInetParam(1, 7)), 7u);
    EXPECT_EQ(InetParamKind(MakeInetParam(1, 7)), 1u);
    // 64-bit arithmetic: a package beyond 42 MB does not wrap the percent.
    EXPECT_EQ(ReceivedPercent(50'000'000, 100'000'000), 50);
    EXPECT_EQ(ReceivedPercent(10, 0), 0);
    EXPECT_EQ(ReceivedPercent(200, 100), 100);  // more than announced
}
