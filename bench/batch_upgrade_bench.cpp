// Eight simulated devices upgraded at once through the batch upgrade run, each on
// its own pseudo-terminal, with a .zfp package whose two module groups make the
// devices of one page take turns: the wall time of one run of one page with all
// eight, and of eight pages with one device each (no device waits for another).
#include <benchmark/benchmark.h>

#include "batch/BatchUpgradeModel.h"
#include "connection/DeviceMnt.h"
#include "devices/NetUpgradeList.h"
#include "bench/BenchFolders.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "sim/LoaderSim.h"

#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kDevices = 8;
constexpr int kUpgradeFirstPort = 60;

struct UpgradeDevices {
    UpgradeDevices() {
        root = benchfolders::PrepareProgramFolders();
        CDeviceMnt::Instance()->Load(wxString::FromUTF8(VENDRIX_SOURCE_DIR "/Config/devicesinfo.xml"), wxT("cn"));
        const std::string generator = VENDRIX_SOURCE_DIR "/tests/devicelink/firmware";
        const std::string code = "import sys; sys.path.insert(0, '" + generator +
                                 "'); import make_packages as m; "
                                 "open('" + root + "/turns.zfp', 'wb').write(m.zfp([('kern', 2, 3000, 0)], "
                                 "[('exfl', 6, 800, 9998)]))";
        if (platform::RunProcess("python3", {"-c", code}, 60000).value_or(-1) != 0) failure = "no packages";
        const std::string ini = root + "/settings/QxDataStream.ini";
        ::setenv("QXDS_INI", ini.c_str(), 1);
        for (int i = 0; i < kDevices; ++i) {
            sim::LoaderSimOptions o;
            const std::string serial = "SN" + std::to_string(i);
            o.commands.push_back({"QRYSYS", "Product Name:HS100", "", "", sim::SimCommand::ReadOnly});
            o.commands.push_back({"BASQSY", "", "", "", sim::SimCommand::ReadOnly});
            o.commands.push_back({"QRYPDN", "Zeph-HS100-S", "", "", sim::SimCommand::ReadOnly});
            o.commands.push_back({"QRYPSN", serial, "", "", sim::SimCommand::ReadOnly});
            auto s = std::make_unique<sim::LoaderSim>();
            std::string error;
            if (!s->Start(kUpgradeFirstPort + i, ini, std::move(o), &error)) failure = error;
            sims.push_back(std::move(s));
        }
    }
    ~UpgradeDevices() {
        for (auto& s : sims) s->Stop();
        CDeviceMnt::Instance()->Clear();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string root, failure;
    std::vector<std::unique_ptr<sim::LoaderSim>> sims;
};

// `pages` pages share the devices between them, each page its own gate.
void UpgradeEight(benchmark::State& state, int pages) {
    UpgradeDevices devices;
    if (!devices.failure.empty()) {
        state.SkipWithError(devices.failure.c_str());
        return;
    }
    for (auto _ : state) {
        // Each page with a pool of its own: a page's stop waits for its whole pool.
        std::vector<std::unique_ptr<CBatchJobQueue>> queues;
        std::vector<std::unique_ptr<CNetUpgradeList>> lists;
        std::vector<std::unique_ptr<CBatchUpgradeModel>> runs;
        for (int p = 0; p < pages; ++p) {
            queues.push_back(std::make_unique<CBatchJobQueue>(kDevices / pages + 1));
            lists.push_back(std::make_unique<CNetUpgradeList>(60));
            runs.push_back(std::make_unique<CBatchUpgradeModel>(queues.back().get(), lists.back().get()));
            runs.back()->SetEnumerator([p, pages](DeviceRecordList& out) {
                for (int i = p; i < kDevices; i += pages) {
                    auto record = std::make_shared<DeviceRecord>();
                    record->connectionType = kConnectionSerial;
                    record->serialSettings.port = static_cast<uint16_t>(kUpgradeFirstPort + i);
                    record->serialSettings.baud = 115200;
                    record->serialSettings.byte_size = 8;
                    out.push_back(record);
                }
            });
            runs.back()->path = wxString::FromUTF8(devices.root + "/turns.zfp");
        }
        bool started = true;
        for (auto& run : runs) started = started && run->OnStart({}, {}) == CBatchUpgradeModel::StartResult::Started;
        int finished = 0, succeeded = 0;
        while (started && finished < kDevices) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = succeeded = 0;
            for (auto& list : lists)
                list->ForEachRow([&](CNetUpgradeInfo& row) {
                    finished += row.Item().Finished();
                    succeeded += row.Item().Succeeded();
                });
        }
        for (auto& run : runs) run->StopRun({});
        if (!started) state.SkipWithError("a run did not start");
        else if (succeeded != kDevices) state.SkipWithError("not every device was upgraded");
    }
    state.SetItemsProcessed(state.iterations() * kDevices);
}

void BM_EightDevicesTakingTurns(benchmark::State& state) { UpgradeEight(state, 1); }
void BM_EightDevicesWithoutTheGate(benchmark::State& state) { UpgradeEight(state, kDevices); }
BENCHMARK(BM_EightDevicesTakingTurns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_EightDevicesWithoutTheGate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    if (!wx.IsOk()) return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
