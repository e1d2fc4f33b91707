#pragma once
// What the home page's window tests share: the program files with the model
// catalogue, the device link's port table for the simulators, and discovery kept
// on loopback.
#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/NetDiscovery.h"
#include "connection/QXDataStreamMnt.h"

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <functional>
#include <memory>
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

// Scripts run inside the modal loops of the dialogs that the code under test opens.
class ModalScripts {
public:
    ~ModalScripts() { Stop(); }
    // Runs `script` inside the modal loop of the next dialog of type Dlg; a dialog
    // still open long after is ended, so that the test fails instead of hanging.
    template <class Dlg>
    void WhenOpen(std::function<void(Dlg&)> script) {
        auto find = []() -> Dlg* {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* dlg = dynamic_cast<Dlg*>(w); dlg && dlg->IsModal()) return dlg;
            return nullptr;
        };
        auto* poll = timers_.emplace_back(std::make_unique<wxTimer>()).get();
        auto* guard = timers_.emplace_back(std::make_unique<wxTimer>()).get();
        poll->Bind(wxEVT_TIMER, [this, poll, guard, find, script](wxTimerEvent&) {
            Dlg* dlg = find();
            if (!dlg) return;
            poll->Stop();
            guard->StartOnce(60000);
            script(*dlg);
            ++run_;
        });
        guard->Bind(wxEVT_TIMER, [find](wxTimerEvent&) {
            if (Dlg* dlg = find()) {
                ADD_FAILURE() << "the dialog did not end";
                dlg->EndModal(-100);
            }
        });
        poll->Start(20);
    }
    // Scripts run since the last reset.
    int Run() const { return run_; }
    void Reset() { run_ = 0; }
    void Stop() {
        for (auto& timer : timers_) timer->Stop();
    }

private:
    std::vector<std::unique_ptr<wxTimer>> timers_;
    int run_ = 0;
};

}  // namespace hometest
