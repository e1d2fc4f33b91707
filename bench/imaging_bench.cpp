// Adding decode results of a networked reader to the result panel: the row texts
// alone, and the panel's table with them (needs a display; run under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <cstdlib>

#include "connection/DecodeResult.h"
#include "imaging/ResultHistory.h"
#include "imaging/ui/ImageOutPutDlg.h"

namespace {

DecodeResult Sample() {
    DecodeResult r;
    r.dataText = L"ABCDEFGHIJ0123456789";
    r.dataLength = 20;
    r.symbologyId = 8;
    r.ppmText = wxT("2.50");
    r.ownerIp = wxT("192.168.1.20");
    r.ownerMac = wxT("00:11:22:33:44:55");
    r.ownerSerial = wxT("SN000001");
    r.quality = 90;
    r.timeText = wxT("12");
    return r;
}

void RowTexts(benchmark::State& state) {
    const DecodeResult r = Sample();
    OutPutSettings settings;
    settings.connectionType = 2;
    for (auto _ : state) {
        CResultHistory history(settings);
        for (int i = 0; i < 10000; ++i) history.AddResultRow(BuildDecodeRow(r, RowContext{}));
        benchmark::DoNotOptimize(history.ResultRows().size());
    }
}
BENCHMARK(RowTexts)->Unit(benchmark::kMillisecond);

void PanelTable(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    const DecodeResult r = Sample();
    OutPutSettings settings;
    settings.connectionType = 2;
    for (auto _ : state) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(1200, 400));
        auto* panel = new CImageOutPutDlg(frame, settings, RowContext{}, frame, {});
        frame->Show();
        for (int i = 0; i < 10000; ++i) panel->AddDecodeResult(r);
        benchmark::DoNotOptimize(panel->ResultList()->GetItemCount());
        state.PauseTiming();
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(PanelTable)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    const bool gui = std::getenv("DISPLAY") && wxEntryStart(wxArgc, wxArgv) && wxTheApp->CallOnInit();
    if (!gui) wxInitialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
