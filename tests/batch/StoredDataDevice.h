#pragma once
// A reader with stored data on the scanner simulator (a pseudo-terminal), its
// command object opened as a configuration window holds it, and a worker that
// stands in for that window's: it runs the task of a wait dialog that waits in the
// command object's slot and sends the commands queued for it, one frame each.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection/DeviceInfo.h"
#include "connection/DeviceRecord.h"
#include "connection/SaveCfg.h"
#include "platform/Tick.h"
#include "sim/ScannerSim.h"

namespace storedsim {

// What a shell command prints (standard output; add 2>&1 for the errors too).
inline std::string RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
}

inline sim::CommandTable StoredDataTable() {
    sim::CommandTable table;
    table.LoadFile(std::string(VENDRIX_SIM_COMMANDS_DIR) + "/basic.tbl");
    table.LoadFile(std::string(VENDRIX_SIM_COMMANDS_DIR) + "/../stored/stored_data.tbl");
    return table;
}

inline sim::SimCommand Row(const std::string& name, const std::string& current,
                           sim::SimCommand::Mode mode = sim::SimCommand::Ok) {
    sim::SimCommand c;
    c.name = name;
    c.current = current;
    c.mode = mode;
    return c;
}

class StoredDataDevice {
public:
    StoredDataDevice() : sim_(StoredDataTable()) {}
    ~StoredDataDevice() { Stop(); }

    // `ini` is the device link library's settings file, where the port goes.
    bool Start(int port, const std::string& ini, std::string* error) {
        setenv("QXDS_INI", ini.c_str(), 1);
        if (!sim_.StartSerial(port, ini, error)) return false;
        record_.connectionType = kConnectionSerial;
        record_.serialSettings.port = static_cast<uint16_t>(port);
        record_.serialSettings.baud = 115200;
        record_.serialSettings.byte_size = 8;
        record_.productName = wxT("ZEPH-HS100");
        record_.serialNumber = wxT("SN0001");
        model_.m_name = model_.m_key = model_.m_typeName = wxT("ZEPH-HS100");
        record_.catalogueModel = &model_;
        cfg_ = std::make_unique<CSaveCfg>(&record_);
        cfg_->SetOnline(1);
        if (cfg_->OpenDevice(&record_, 0) != 1) {
            if (error) *error = "the command object did not open the simulator";
            return false;
        }
        return true;
    }

    void StartWorker() {
        stop_ = false;
        worker_ = std::thread([this] {
            while (!stop_) {
                bool worked = cfg_->RunPendingWait();
                std::deque<wxString> queued;
                {
                    std::lock_guard<std::mutex> lock(lock_);
                    queued.swap(queued_);
                }
                for (const wxString& c : queued) {
                    int n = 0;
                    bool got = false;
                    const wxString text = wxT("@") + c;
                    cfg_->SendCommand(text.wc_str(), L"", &n, &got, false);
                    worked = true;
                }
                if (!worked) platform::SleepMs(5);
            }
        });
    }
    void StopWorker() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }
    void Stop() {
        StopWorker();
        cfg_.reset();
        record_.catalogueModel = nullptr;
        sim_.Stop();
    }

    // What the configuration window's QueueLiveCommand does: the worker sends it later.
    void Queue(const wxString& command) {
        std::lock_guard<std::mutex> lock(lock_);
        queued_.push_back(command);
    }

    // Request bodies the simulator received: "@WLSBAT*;".
    std::vector<std::string> Bodies() const {
        std::vector<std::string> bodies;
        for (const std::string& f : sim_.ReceivedFrames()) bodies.push_back(f.size() > 7 ? f.substr(6, f.size() - 7) : f);
        return bodies;
    }

    sim::ScannerSim& Sim() { return sim_; }
    CSaveCfg* Cfg() { return cfg_.get(); }

private:
    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    std::unique_ptr<CSaveCfg> cfg_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::deque<wxString> queued_;
};

}  // namespace storedsim
