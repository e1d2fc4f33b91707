// The crash reporter: which texts a language code selects, and that a wrong number
// of arguments ends it at once without a window.
#include "platform/Process.h"
#include "updater/CrashReporter/CrashReporterRules.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(CrashReporter, LanguageCodeSelectsTheTexts) {
    struct Case {
        const wchar_t* code;
        const wchar_t* caption;
        const wchar_t* button;
    } cases[] = {
        {L"CN", L"Error Report", L"Exit"},   {L"cn", L"Error Report", L"Exit"},   {L"Cn", L"Error Report", L"Exit"},
        {L"EN", L"Bug report", L"Cancel"},   {L"", L"Bug report", L"Cancel"},     {L"CHN", L"Bug report", L"Cancel"},
    };
    for (const Case& c : cases) {
        CrashReporterTexts t = CrashReporterTextsFor(c.code);
        EXPECT_EQ(t.caption, c.caption) << wxString(c.code);
        EXPECT_EQ(t.button, c.button) << wxString(c.code);
    }
    EXPECT_TRUE(CrashReporterTextsFor(wxT("cn")).notice.StartsWith(wxT("Vendrix program error aborted.")));
    EXPECT_TRUE(CrashReporterTextsFor(wxT("en")).notice.StartsWith(wxT("Tamble program error has a halt.")));
}

TEST(CrashReporter, OnlyExactlyTwoArgumentsShowTheNotice) {
    EXPECT_FALSE(CrashReporterShouldShow(1));
    EXPECT_FALSE(CrashReporterShouldShow(2));
    EXPECT_TRUE(CrashReporterShouldShow(3));
    EXPECT_FALSE(CrashReporterShouldShow(4));

    // Without a display a shown window would fail; these end at once and leave the report.
    const std::string program = testenv::BuildProgramDir() + "/VendrixCrashReporter";
    ASSERT_TRUE(std::filesystem::exists(program));
    const std::string dump = testenv::ProgramDir() + "/Vendrix20240904-153012.dmp";
    std::ofstream(dump) << "report";
    platform::SpawnOptions options;
    options.extraEnv = {"DISPLAY=", "WAYLAND_DISPLAY="};
    options.quiet = true;
    for (std::vector<std::string> args : {std::vector<std::string>{dump},
                                          std::vector<std::string>{dump, "CN", "extra"},
                                          // A path with blanks that arrives unquoted is several arguments.
                                          std::vector<std::string>{"/tmp/My", "Dump.dmp", "CN"}}) {
        auto rc = platform::RunProcess(program, args, 20000, options);
        ASSERT_TRUE(rc.has_value());
        EXPECT_EQ(*rc, 0) << args.size();
    }
    EXPECT_TRUE(std::filesystem::exists(dump));
}
