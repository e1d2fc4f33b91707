// The tag table under a full inventory: 20000 distinct tags added and listed.
#include <benchmark/benchmark.h>

#include "rfid/TagTable.h"

namespace {

void AddAndRefresh20000Tags(benchmark::State& state) {
    constexpr int kTags = 20000;
    std::vector<RfidTagReport> reports(kTags);
    for (int i = 0; i < kTags; ++i) {
        RfidTagReport& r = reports[i];
        r.hasEpc = true;
        r.epcLength = 12;
        r.epc[0] = 0xE2;
        r.epc[9] = static_cast<uint8_t>(i >> 16);
        r.epc[10] = static_cast<uint8_t>(i >> 8);
        r.epc[11] = static_cast<uint8_t>(i);
        r.hasRssi = true;
        r.rssi = -50;
        r.hasFrequency = true;
        r.frequency[0] = 0x0D;
        r.hasReadCount = true;
        r.readCount = 1;
    }
    for (auto _ : state) {
        CTagTable table;
        for (const RfidTagReport& r : reports) table.AddTag(r);
        TagListBatch batch = table.Refresh();
        benchmark::DoNotOptimize(batch.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kTags);
}
BENCHMARK(AddAndRefresh20000Tags)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
