#pragma once
// Puts an optics table where the quick selection tool reads it: the test's own
// program folder, Config/deviceTool_quick.xml.
#include "common/TestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace quicktest {

inline std::string TablePath() { return testenv::ProgramDir() + "/Config/deviceTool_quick.xml"; }

inline void WriteTable(const std::string& text) {
    std::filesystem::create_directories(testenv::ProgramDir() + "/Config");
    std::ofstream(TablePath(), std::ios::binary) << text;
}

inline void InstallFixtureTable(const std::string& name = "quick_selection_worked.xml") {
    std::filesystem::create_directories(testenv::ProgramDir() + "/Config");
    std::filesystem::copy_file(testenv::FixturePath(name), TablePath(),
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace quicktest
