#pragma once
// What the home page's window tests share: the program files with the model
// catalogue, the device link's port table for the simulators, and discovery kept
// on loopback.
#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/NetDiscovery.h"
#include "connection/QXDataStreamMnt.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace hometest {

// Installs the program files and the catalogue, points the device link library at
// a port table of its own and lets the manager enumerate without delay. Returns
// the port table's path; empty when the catalogue could not be read.
inline std::string PrepareProgram(CQXDataStreamMnt& manager) {
    testenv::InstallProgramFiles(true);
    if (!CDeviceMnt::Instance()->Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"),
                                      wxT("cn")))
        return std::string();
    const std::string ini = testenv::SettingsDir() + "/QxDataStream.ini";
    setenv("QXDS_INI", ini.c_str(), 1);
    manager.SetEnumerationDelayMs(0);
    return ini;
}

// Queries go to the simulated segment, answers come to 127.0.0.1.
inline DiscoveryOptions LoopbackDiscovery(uint16_t devicePort, uint16_t listenPort, int refreshMs) {
    DiscoveryOptions options;
    options.devicePort = devicePort;
    options.listenPort = listenPort;
    options.target = "127.0.0.1";
    options.listenAddress = "127.0.0.1";
    options.localAddresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
    options.refreshIntervalMs = [refreshMs] { return refreshMs; };
    return options;
}

}  // namespace hometest
