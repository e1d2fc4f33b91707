#pragma once
// Device records that point at the scanner simulator.
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "common/TestEnvironment.h"
#include "connection/DeviceRecord.h"
#include "connection/NetDiscovery.h"
#include "sim/ScannerSim.h"

namespace simlink {

// The small table these tests count on, apart from the tables other areas add.
inline sim::CommandTable BasicTable() {
    sim::CommandTable table;
    // Appended in place: GCC 12 misreads a moved temporary's bounds at -O3.
    std::string path(VENDRIX_SIM_COMMANDS_DIR);
    path += "/basic.tbl";
    table.LoadFile(path);
    return table;
}

// A network record for the simulator's control and log ports on 127.0.0.1.
inline void PointAtTcp(DeviceRecord& record, const sim::ScannerSim& sim) {
    record.connectionType = kConnectionNetwork;
    std::wcsncpy(record.netInfo.ipAddress, L"127.0.0.1", 31);
    record.netInfo.controlPort = sim.ControlPort();
    record.netInfo.logPort = sim.LogPort();
    std::wcsncpy(record.netInfo.serialNumber, L"SIM0001", 63);
    std::wcsncpy(record.netInfo.macAddress, L"00:11:22:33:44:55", 17);
}

// Starts the simulator's serial side as COM `port` (the device link library
// reads its port table from the file named by QXDS_INI) and fills a serial record.
inline bool StartSerial(sim::ScannerSim& sim, int port, DeviceRecord& record, std::string* error) {
    const std::string ini = testenv::SettingsDir() + "/QxDataStream.ini";
    setenv("QXDS_INI", ini.c_str(), 1);
    if (!sim.StartSerial(port, ini, error)) return false;
    record.connectionType = kConnectionSerial;
    record.serialSettings.port = static_cast<uint16_t>(port);
    record.serialSettings.baud = 115200;
    record.serialSettings.byte_size = 8;
    return true;
}

// Discovery kept on loopback: queries go to the simulated segment at
// `devicePort`, answers come to `listenPort` (or the next free one) on 127.0.0.1,
// and queries leave only on request.
inline DiscoveryOptions LoopbackDiscovery(uint16_t devicePort, uint16_t listenPort) {
    DiscoveryOptions options;
    options.devicePort = devicePort;
    options.listenPort = listenPort;
    options.target = "127.0.0.1";
    options.listenAddress = "127.0.0.1";
    options.localAddresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
    options.refreshIntervalMs = [] { return 600000; };
    return options;
}

}  // namespace simlink
