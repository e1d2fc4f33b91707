#pragma once
// Networked readers for the network batch page tests: each reader listens on its
// own 127.0.0.x address (a scanner simulator with its control and log ports, or
// the loader simulator behind a TCP bridge) and is announced through the
// discovery simulator; live discovery and the home page's intake put the readers
// into the program's device manager, as they arrive in the program.
#include "BatchFixture.h"
#include "UpgradeFixture.h"
#include "connection/DeviceMnt.h"
#include "connection/NetDiscovery.h"
#include "connection/QXDataStreamMnt.h"
#include "devices/AnnouncementIntake.h"
#include "sim/DiscoverySim.h"
#include "tests/connection/SimLink.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace nettest {

inline uint16_t TestListenPort() { return static_cast<uint16_t>(44000 + (getpid() % 300) * 64); }

inline std::string Address(int n) { return "127.0.0." + std::to_string(n); }
inline std::string Mac(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "02:00:00:00:05:%02X", n & 0xFF);
    return text;
}

// A scanner simulator on its own address with the batch pages' small command set.
struct NetScanner {
    NetScanner(int n, const std::string& serial, const std::string& product)
        : scanner(0, serial, product, "1", "50", "abc"), address(Address(n)), mac(Mac(n)) {}
    bool Start(std::string* error) {
        scanner.device->SetTcpAddress(address);
        return scanner.device->StartTcp(0, 0, error);
    }
    sim::ScannerSim& Sim() { return *scanner.device; }
    batchtest::Scanner scanner;
    std::string address, mac;
};

// The loader simulator as COM `port`, reached over TCP on its own address.
struct NetLoader {
    NetLoader(int n, int port, const std::string& serial) : n(n), port(port), serial(serial) {}
    ~NetLoader() { Stop(); }
    bool Start(sim::LoaderSimOptions options, std::string* error) {
        const std::string ini = testenv::SettingsDir() + "/QxDataStream.ini";
        ::setenv("QXDS_INI", ini.c_str(), 1);
        if (!sim.Start(port, ini, std::move(options), error)) return false;
        terminal = platform::GetProfileString(ini, "ports", "COM" + std::to_string(port), "");
        tcpPort = static_cast<uint16_t>(testenv::FreeLoopbackPort());
        return Bridge(error);
    }
    // The bridge carries one connection: a later run needs a new one.
    bool Bridge(std::string* error) { return bridge.Start(tcpPort, terminal, error, Address(n)); }
    void Stop() {
        bridge.Stop();
        sim.Stop();
    }
    size_t ImageCount() const { return sim.Images().size(); }

    int n, port;
    std::string serial, terminal;
    uint16_t tcpPort = 0;
    sim::LoaderSim sim;
    sim::TcpBridge bridge;
};

// The simulated segment, discovery and the intake into the program's manager.
class NetSegment {
public:
    // The catalogue as the tool loads it in `language`.
    bool Start(std::string* error, const wxString& language = wxT("cn")) {
        CQXDataStreamMnt::Instance()->ClearAll();
        if (!CDeviceMnt::Instance()->Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"),
                                          language)) {
            *error = "catalogue";
            return false;
        }
        if (!segment.Start("127.0.0.1", 0, error)) return false;
        return StartNetworkDiscovery(&m_intake, 0, simlink::LoopbackDiscovery(segment.Port(), TestListenPort())) == 1;
    }
    ~NetSegment() {
        StopNetworkDiscovery();
        segment.Stop();
        CQXDataStreamMnt::Instance()->ClearAll();
    }
    bool Announce(const std::string& product, const std::string& serial, int n, int controlPort, int logPort) {
        return segment.AddDevice(sim::MakeTextDevice(product, serial, Mac(n), Address(n), controlPort, logPort)) >= 0;
    }
    bool Announce(NetScanner& s, int logPort = -1) {
        return Announce(s.scanner.product, s.scanner.serial, std::stoi(s.address.substr(8)), s.Sim().ControlPort(),
                        logPort < 0 ? s.Sim().LogPort() : logPort);
    }
    bool Announce(NetLoader& l, const std::string& product) { return Announce(product, l.serial, l.n, l.tcpPort, 0); }
    // Asks the readers and waits until the manager holds `count` of them.
    bool WaitForDevices(size_t count) {
        g_discoverySendNow = 1;
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(20),
                                  [&] { return CQXDataStreamMnt::Instance()->NetworkDeviceCount() >= count; });
    }
    static DeviceRecordList Devices() {
        DeviceRecordList list;
        CQXDataStreamMnt::Instance()->GetNetworkDevices(list);
        return list;
    }
    static DeviceRecordPtr Device(const char* serial) {
        return CQXDataStreamMnt::Instance()->FindNetworkDeviceBySerial(wxString::FromUTF8(serial));
    }

    sim::DiscoverySim segment;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::atomic<int32_t> m_enabled{1};
    CAnnouncementIntake m_intake{*CQXDataStreamMnt::Instance(), m_enabled,
                                 [this](std::function<void()> call) {
                                     // The test has no user-interface thread: merge at once.
                                     call();
                                     std::lock_guard<std::mutex> hold(m_lock);
                                     m_changed.notify_all();
                                 },
                                 [](CAnnouncementIntake::Outcome) {}, [](const wxString&, const wxString& t) {
                                     return t;
                                 }};
};

}  // namespace nettest
