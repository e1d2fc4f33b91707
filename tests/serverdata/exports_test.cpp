// The library offers exactly its interface: the calls of the server client and
// nothing of the code it carries inside.
#include "platform/Process.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

TEST(QxDataExports, ExactlyTheInterfaceIsExported) {
    const std::set<std::string> expected = {
        "Qx_Login", "Qx_Logout", "Qx_UserChangePasswords",
        "Qx_GetAgentsInfo", "Qx_GetAgentsAllDeviceType", "Qx_GetAgentsAllDevices", "Qx_DeleteProject",
        "Qx_AddProject", "Qx_EditProject", "Qx_GetAllProjectsCntByAgent", "Qx_GetAllProjectsByAgent",
        "Qx_GetAllDeviceTypeByProject", "Qx_GetAllTypeChange", "Qx_AddFirmwareRecord", "Qx_AddXmlRecord",
        "Qx_AddTypeChangeRecord", "Qx_AddProblem", "Qx_GetAllProblems", "Qx_GetAllProjectsCntBySalesMan",
        "Qx_GetAllProjectsBySalesMan", "Qx_GetAgentsBySalesMan", "Qx_GetAllAgentsDevicesInfoByAgents",
        "Qx_GetAllAgentsDevicesInfoBySalesMan", "Qx_GetDeviceStatisticsCntBySalesMan",
        "Qx_GetDeviceStatisticsBySalesMan", "Qx_GetDeviceStatisticsCntByAgents",
        "Qx_GetAgentsDeviceStatisticsByAgents", "Qx_IsXmlUpdate", "Qx_IsFirmwareUpdate",
        "Qx_GetFirmwareUpdateCnt", "Qx_GetXmlUpdateCnt", "Qx_GetXmlAndFirmwareFile",
        "Qx_Upload", "Qx_DownLoadFile",
        "Qx_FreeProjectInfo", "Qx_DeleteNewTchar", "Qx_FreeUnsignedChar", "Qx_FreeAgentsInfo", "QX_FreeDevicesInfo",
    };
    std::string listing = testenv::MakeTempDir("nm") + "/symbols.txt";
    platform::SpawnOptions options;
    options.stdoutPath = listing;
    auto rc = platform::RunProcess("nm", {"-D", "--defined-only", QXDATA_LIBRARY_PATH}, 30000, options);
    ASSERT_TRUE(rc.has_value());
    ASSERT_EQ(*rc, 0);

    std::set<std::string> exported;
    std::ifstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) exported.insert(name.substr(0, name.find('@')));
    }
    EXPECT_EQ(exported, expected);
}
