// Download speed of a kernel image to the loader simulator over a pseudo-terminal,
// beside the time the same bytes would take on the wire at the download rate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "devicelink/include/QxDataStream.h"
#include "platform/IniFile.h"
#include "sim/LoaderSim.h"

namespace {

void BM_KernelDownload(benchmark::State& state) {
    const uint32_t imageSize = static_cast<uint32_t>(state.range(0));
    const int frameSize = static_cast<int>(state.range(1));
    char dirPattern[] = "/tmp/vendrix-fwbench-XXXXXX";
    const std::string dir = ::mkdtemp(dirPattern);
    const std::string ini = dir + "/QxDataStream.ini";
    platform::WriteProfileString(ini, "main", "FrameSize", std::to_string(frameSize));
    setenv("QXDS_INI", ini.c_str(), 1);

    sim::LoaderSim device;
    sim::LoaderSimOptions options;
    // Each run switches the running device to its loader, which restarts the
    // firmware after the image: no reconnect wait is part of the figure.
    options.firmwareAfterImage = true;
    std::string error;
    if (!device.Start(42, ini, options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    qxds_handle* h = qxds_create();
    qxds_com_settings settings{};
    settings.port = 42;
    settings.baud = 115200;
    settings.byte_size = 8;
    uint32_t err = 0;
    if (!qxds_open_com(h, &settings, &err)) {
        state.SkipWithError("cannot open the simulated port");
        return;
    }
    std::string image(imageSize, '\0');
    for (uint32_t i = 0; i < imageSize; ++i) image[i] = static_cast<char>(i * 31 + 7);

    for (auto _ : state) {
        if (!qxds_update_kernel(h, image.data(), imageSize, nullptr, &err)) {
            state.SkipWithError(("download failed: " + std::to_string(err)).c_str());
            break;
        }
    }
    // Bytes on the wire per image: data frames (F + 5 each) and their '*' answers;
    // at 115200 baud with 10 bits per byte.
    const uint64_t frames = (imageSize + frameSize - 1) / frameSize;
    const uint64_t wireBytes = frames * (frameSize + 5) + frames + 1;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * imageSize);
    state.counters["wire_ms_at_115200"] = static_cast<double>(wireBytes) * 10.0 * 1000.0 / 115200.0;
    state.counters["frames"] = static_cast<double>(frames);
    qxds_destory(h);
    device.Stop();
    unsetenv("QXDS_INI");
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_KernelDownload)->Args({256 * 1024, 512})->Args({256 * 1024, 4091})->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
