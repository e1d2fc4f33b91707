// The command console under a flood of unasked packets from the scanner
// simulator over a pseudo-terminal, and the device log's entries, store and save
// at 100000 entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "batch/CommandCenter.h"
#include "batch/DeviceLog.h"
#include "connection/SaveCfg.h"
#include "bench/BenchFolders.h"
#include "platform/Process.h"
#include "sim/ScannerSim.h"

#include <unistd.h>
#include <wx/init.h>

namespace {

// Bursts of 100 pushed results (about 3 kB) read and logged by the console.
void BM_ConsoleUnaskedFlood(benchmark::State& state) {
    wxInitializer init;
    const std::string dir = benchfolders::MakeTemporary();
    const std::string ini = dir + "/QxDataStream.ini";
    ::setenv("QXDS_INI", ini.c_str(), 1);
    sim::ScannerSim sim;
    std::string error;
    if (!sim.StartSerial(251, ini, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DeviceRecord record;
    record.connectionType = kConnectionSerial;
    record.serialSettings.port = 251;
    record.serialSettings.baud = 115200;
    record.serialSettings.byte_size = 8;
    CSaveCfg cfg(&record);
    if (cfg.OpenDevice(&record, 0) != 1) {
        state.SkipWithError("the simulated port did not open");
        return;
    }
    CCommandCenter console;
    console.SetCommandObject(&cfg);
    int64_t bytes = 0;
    for (auto _ : state) {
        console.ClearLog();
        std::string burst;
        for (int i = 0; i < 100; ++i) burst += "CODE-" + std::to_string(100000 + i) + "-PUSHED\r\n";
        burst += "END-OF-BURST\r\n";
        sim.Push(burst);
        bytes += static_cast<int64_t>(burst.size());
        for (;;) {
            console.PollDevice();
            const auto lines = console.TextLines();
            if (!lines.empty() && lines.back().Find(wxT("END-OF-BURST")) != wxNOT_FOUND) break;
        }
    }
    state.SetBytesProcessed(bytes);
    cfg.CloseDevice(0);
    sim.Stop();
}
BENCHMARK(BM_ConsoleUnaskedFlood)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100000 log entries added (all listed) and their rows taken for the list.
void BM_DeviceLog100000Entries(benchmark::State& state) {
    wxInitializer init;
    for (auto _ : state) {
        CDeviceLogReader reader;
        std::tm fixed{};
        reader.SetClock([fixed] { return fixed; });
        for (int i = 0; i < 100000; ++i) reader.AddLogEntry(i % 6, wxT("sensor temperature 41 C, frame 1234567"));
        std::vector<LogRow> rows;
        reader.TakeRows(rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DeviceLog100000Entries)->Unit(benchmark::kMillisecond);

// Saving 100000 stored lines in the OEM code page.
void BM_DeviceLogSave100000Lines(benchmark::State& state) {
    wxInitializer init;
    const std::string path = benchfolders::MakeTemporary() + "/device.log";
    CDeviceLogStore store;
    for (int i = 0; i < 100000; ++i)
        store.Add(wxString::FromUTF8("2026-01-01_00:00:00\t错误\tsensor temperature 41 C, frame 1234567\r\n"));
    for (auto _ : state) benchmark::DoNotOptimize(store.SaveOem(path));
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DeviceLogSave100000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
