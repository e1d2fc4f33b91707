// Retrieving 100000 stored records from a reader (the scanner simulator on a
// pseudo-terminal): the transfer queries, the unframed stream cut into records,
// cells, output lines and a TXT file. The per-read time-out that ends the stream
// is shortened to 300 ms so that it weighs little in the figure; the figure is
// bounded by the simulator's pace (below) as much as by the tool.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/BrisyncRetrieval.h"
#include "batch/StoredDataDevice.h"
#include "connection/SaveCfg.h"

namespace {

class CountingSink : public IBrisyncSink {
public:
    void ClearView() override {}
    void AppendViewText(const wxString& text) override { characters += text.size(); }
    void ShowFileName(const wxString&) override {}
    void ShowTime(const wxString&) override {}
    size_t characters = 0;
};

void BM_Retrieve100000Records(benchmark::State& state) {
    char folderTemplate[] = "/tmp/vendrix-bench-brisync-XXXXXX";
    const char* folder = ::mkdtemp(folderTemplate);
    if (!folder) {
        state.SkipWithError("no temporary folder");
        return;
    }
    storedsim::StoredDataDevice device;
    std::string error;
    if (!device.Start(250, std::string(folder) + "/QxDataStream.ini", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    device.Cfg()->SetReadTimeout(300);
    const int records = 100000;
    std::string stream;
    for (int i = 0; i < records; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "2024/01/02,10:20:30,CODE%06d\r\n", i);
        stream += line;
    }
    BrisyncRunValues values;
    values.options.displayDate = true;
    values.options.displaySerial = true;
    values.options.saveToFile = true;
    values.options.filePath = wxString::FromUTF8(folder);
    values.nameEditText = wxT("bench");
    for (auto _ : state) {
        CountingSink sink;
        CBrisyncRetrieval retrieval(device.Cfg(), &sink);
        retrieval.SetStartPauseMs(0);
        // Pieces of 16 KiB 5 ms apart (about 3 MB/s, a fast network reader): a pseudo-
        // terminal unpaced would outrun the device link's 2 MiB receive ring, which
        // drops what does not fit, where no real line could.
        std::vector<std::string> pieces;
        for (size_t at = 0; at < stream.size(); at += 16384) pieces.push_back(stream.substr(at, 16384));
        // The device starts sending a moment after its reply to the transfer command.
        device.Sim().SetStoredStream(std::move(pieces), 100, 5);
        if (retrieval.RetrieveBarcodes(values) != 1 || retrieval.EntryCount() != size_t(records)) {
            state.SkipWithError("the records did not all arrive");
            break;
        }
        std::remove((std::string(folder) + "/bench.txt").c_str());
    }
    state.counters["records_per_second"] =
        benchmark::Counter(double(records) * double(state.iterations()), benchmark::Counter::kIsRate);
    device.Stop();
    std::remove((std::string(folder) + "/QxDataStream.ini").c_str());
    ::rmdir(folder);
}
BENCHMARK(BM_Retrieve100000Records)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
