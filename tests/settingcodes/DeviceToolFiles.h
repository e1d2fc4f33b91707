#pragma once
// Puts a device table where the barcode calculators read it: the test's own
// program folder, Config/deviceTool.xml.
#include "common/TestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace devicetooltest {

inline std::string TablePath() { return testenv::ProgramDir() + "/Config/deviceTool.xml"; }

inline void WriteTable(const std::string& text) {
    std::filesystem::create_directories(testenv::ProgramDir() + "/Config");
    std::ofstream(TablePath(), std::ios::binary) << text;
}

inline std::string Tool(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tool>" + body + "</tool>";
}

}  // namespace devicetooltest
