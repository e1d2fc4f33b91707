#include "shell/SpreadsheetExport.h"
#include "shell/ThreadPool.h"
#include "shell/ui/ImageLoadMnt.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// A stored-barcodes table of three columns, written as one workbook.
void BM_ExportRows(benchmark::State& state) {
    const int rows = int(state.range(0));
    std::vector<wxString> titles = {wxT("No."), wxT("Code"), wxT("Time")};
    std::vector<wxString> cells;
    for (int i = 0; i < rows; ++i) {
        cells.push_back(wxString::Format(wxT("%d"), i));
        cells.push_back(wxString::Format(wxT("CODE-%08d"), i));
        cells.push_back(wxT("2026-12-14 07:00:00"));
    }
    std::string path = TempPath("vendrix-bench-export.xlsx");
    for (auto _ : state) benchmark::DoNotOptimize(ExportXlsTable(titles, wxString::FromUTF8(path), cells));
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ExportRows)->Arg(1000)->Arg(60000)->Unit(benchmark::kMillisecond);

// Submitting a short job and waiting until it has run: the hand-over cost of a parked worker.
void BM_PoolHandOver(benchmark::State& state) {
    struct Job : CJob {
        std::atomic<int> done{0};
        void Run(void*) override { done.fetch_add(1, std::memory_order_release); }
    } job;
    CThreadPool pool(5);
    int expected = 0;
    for (auto _ : state) {
        pool.Run(&job, nullptr);
        ++expected;
        while (job.done.load(std::memory_order_acquire) != expected) {
        }
    }
}
BENCHMARK(BM_PoolHandOver);

// A cached picture asked for on every paint.
void BM_ImageCacheHit(benchmark::State& state) {
    CImageLoadMnt cache;
    for (int i = 0; i < 200; ++i) cache.GetImage(wxString::Format(wxT("/nonexistent/Images/picture%03d.png"), i));
    const wxString path = wxT("/nonexistent/Images/picture100.png");
    for (auto _ : state) benchmark::DoNotOptimize(cache.GetImage(path));
}
BENCHMARK(BM_ImageCacheHit);

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
