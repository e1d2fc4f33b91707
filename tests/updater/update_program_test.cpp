// The updater program started without a display: with no address it ends at once,
// before it would open any window.
#include "platform/Process.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(UpdaterProgram, NoAddressEndsAtOnce) {
    const std::string program = testenv::BuildProgramDir() + "/TambleExUpdate";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    platform::SpawnOptions options;
    options.extraEnv = {"DISPLAY=", "WAYLAND_DISPLAY="};
    options.quiet = true;
    for (std::vector<std::string> args : {std::vector<std::string>{}, std::vector<std::string>{"-URL"},
                                          std::vector<std::string>{"-AUTO", "-url"},
                                          std::vector<std::string>{"http://h/p.7z", "-AUTO"}}) {
        auto rc = platform::RunProcess(program, args, 20000, options);
        ASSERT_TRUE(rc.has_value()) << testing::PrintToString(args);
        EXPECT_EQ(*rc, 0) << testing::PrintToString(args);
    }
}
