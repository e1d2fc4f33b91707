// The live image of the image panel against the simulated scanner: images per
// second over TCP and a pseudo-terminal at a 50 ms interval (640 x 480 raw at
// ratio 1), and the time from a received 640 x 480 raw image to the shown picture.
// Needs a display; run under xvfb-run. Part of bench_imaging.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <thread>

#include "bench/BenchFolders.h"
#include "connection/SaveCfg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "sim/ScannerSim.h"
#include "sim/images/SimImageDevice.h"

namespace {

constexpr int kSerialPort = 251;

void LiveImages(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    const bool network = state.range(0) == 1;
    const std::string root = benchfolders::PrepareProgramFolders();
    sim::ScannerSim sim;
    sim::SimImageDevice camera(640, 480);
    camera.Install(sim);
    DeviceRecord record;
    if (network) {
        sim.StartTcp();
        record.connectionType = kConnectionNetwork;
        std::wcsncpy(record.netInfo.ipAddress, L"127.0.0.1", 31);
        record.netInfo.controlPort = sim.ControlPort();
        record.netInfo.logPort = sim.LogPort();
    } else {
        const std::string ini = root + "/settings/QxDataStream.ini";
        ::setenv("QXDS_INI", ini.c_str(), 1);
        sim.StartSerial(kSerialPort, ini);
        record.connectionType = kConnectionSerial;
        record.serialSettings.port = kSerialPort;
        record.serialSettings.baud = 115200;
        record.serialSettings.byte_size = 8;
    }
    CSaveCfg cmd(&record);
    cmd.SetOnline(1);
    if (cmd.OpenDevice(&record, 0) != 1 || cmd.QueryImageFormat() != 1) {
        state.SkipWithError("no device");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(1100, 700));
    CImageOptDlg::Setup setup;
    setup.command = &cmd;
    auto* panel = new CImageOptDlg(frame, setup);
    frame->Show();
    ImageCaptureSettings s = panel->Settings();
    s.type = 0, s.ratio = 1, s.format = 0, s.interval = 50;
    panel->SetSettings(s);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load()) panel->PollDevice();
    });
    panel->StartPreview();
    size_t shown = 0;
    for (auto _ : state) {
        const size_t target = panel->ImagesShown() + 20;
        while (panel->ImagesShown() < target) {
            wxTheApp->ProcessPendingEvents();
            wxMilliSleep(1);
        }
        shown += 20;
    }
    state.counters["images_per_s"] = benchmark::Counter(double(shown), benchmark::Counter::kIsRate);
    panel->StopPreview();
    stop = true;
    worker.join();
    panel->Close();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    cmd.CloseDevice(0);
    sim.Stop();
}
BENCHMARK(LiveImages)->Arg(1)->Arg(0)->ArgName("tcp")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void ReplyToPicture(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    benchfolders::PrepareProgramFolders();
    sim::SimImageDevice camera(640, 480);
    const std::vector<uint8_t> pixels = camera.Pixels(1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(1100, 700));
    auto* panel = new CImageOptDlg(frame, CImageOptDlg::Setup{});
    frame->Show();
    for (auto _ : state) {
        auto image = std::make_unique<CapturedImage>();
        image->data = pixels;  // the copy out of the receive buffer is part of the path
        image->width = 640;
        image->height = 480;
        panel->OnImageReady(std::move(image));
        panel->Update();  // painted
    }
    panel->Close();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(ReplyToPicture)->Unit(benchmark::kMillisecond);

}  // namespace
