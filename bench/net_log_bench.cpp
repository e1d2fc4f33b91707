// Log downloads from fifty simulated networked readers at once through the
// network log download run, each reader on its own loopback address with its own
// log port: the wall time of one run and the bytes per second it stored, for a
// pool of five workers (the default) and of twenty.
#include <benchmark/benchmark.h>

#include "batch/NetLogDownloadModel.h"
#include "bench/BenchFolders.h"
#include "connection/DeviceMnt.h"
#include "devices/NetUpgradeList.h"
#include "sim/ScannerSim.h"

#include <wx/init.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kReaders = 50;
constexpr uint64_t kLogBytes = 4ull << 20;

struct Readers {
    Readers() {
        root = benchfolders::PrepareProgramFolders();
        CDeviceMnt::Instance()->Load(wxString::FromUTF8(VENDRIX_SOURCE_DIR "/Config/devicesinfo.xml"), wxT("cn"));
        CQXDataStreamMnt::Instance()->ClearAll();
        for (int i = 0; i < kReaders; ++i) {
            auto s = std::make_unique<sim::ScannerSim>();
            const std::string address = "127.0.1." + std::to_string(10 + i);
            s->SetTcpAddress(address);
            s->SetLogSize(kLogBytes);
            std::string error;
            if (!s->StartTcp(0, 0, &error)) failure = error;
            auto record = std::make_shared<DeviceRecord>();
            record->connectionType = kConnectionNetwork;
            record->productName = wxT("ZEPH-FR500");
            record->serialNumber = wxString::Format(wxT("LOG%02d"), i);
            std::wcsncpy(record->netInfo.ipAddress, wxString::FromUTF8(address).wc_str(), 31);
            std::wcsncpy(record->netInfo.serialNumber, record->serialNumber.wc_str(), 63);
            std::wcsncpy(record->netInfo.macAddress, wxString::Format(wxT("02:00:00:00:07:%02X"), i).wc_str(), 17);
            record->netInfo.controlPort = s->ControlPort();
            record->netInfo.logPort = s->LogPort();
            CDeviceMnt::Instance()->AttachDeviceInfo(record.get());
            int changed = 0;
            CQXDataStreamMnt::Instance()->AddOrUpdateDevice(record, &changed);
            sims.push_back(std::move(s));
        }
    }
    ~Readers() {
        for (auto& s : sims) s->Stop();
        CQXDataStreamMnt::Instance()->ClearAll();
        CDeviceMnt::Instance()->Clear();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string root, failure;
    std::vector<std::unique_ptr<sim::ScannerSim>> sims;
};

void BM_NetLogDownload(benchmark::State& state) {
    wxInitializer wx;
    Readers readers;
    if (!readers.failure.empty()) {
        state.SkipWithError(readers.failure.c_str());
        return;
    }
    CBatchJobQueue queue(static_cast<int>(state.range(0)));
    int run = 0;
    for (auto _ : state) {
        CNetUpgradeList list(60);
        CNetLogDownloadModel model(&queue, &list);
        model.path = wxString::FromUTF8(readers.root + "/logs" + std::to_string(run++));
        if (model.AddDeviceRows(true) != kReaders || !model.PrepareStart()) {
            state.SkipWithError("readers not listed");
            return;
        }
        DeviceRecordList all;
        CQXDataStreamMnt::Instance()->GetNetworkDevices(all);
        model.Start(all);
        model.WaitForJobs({});
        int failed = 0;
        for (const DeviceRecordPtr& r : all) failed += list.FindSameDevice(*r)->Succeeded() ? 0 : 1;
        if (failed) {
            state.SkipWithError("a download failed");
            return;
        }
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove_all(model.path.utf8_string(), ignored);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kReaders * static_cast<int64_t>(kLogBytes));
}
BENCHMARK(BM_NetLogDownload)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
