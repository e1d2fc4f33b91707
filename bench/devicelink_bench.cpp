// Device link measurements over pseudo-terminals, reported (not asserted):
//  - BlockedReadCpu: CPU time of a 2 s read that waits on a silent port;
//  - DetectSilentPorts/N: wall time of detecting N silent ports at probe time-out 100 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <pty.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "devicelink/include/QxDataStream.h"
#include "platform/IniFile.h"
#include "platform/Tick.h"

namespace {

struct Ptys {
    std::vector<int> masters;
    std::string ini;
    explicit Ptys(int count) {
        char dir[] = "/tmp/qxds_bench_XXXXXX";
        ini = std::string(mkdtemp(dir)) + "/QxDataStream.ini";
        setenv("QXDS_INI", ini.c_str(), 1);
        setenv("QXDS_SHM_NAME", ("/qxds_bench_" + std::to_string(getpid())).c_str(), 1);
        for (int i = 0; i < count; ++i) {
            int m, s;
            char name[128];
            openpty(&m, &s, name, nullptr, nullptr);
            close(s);
            masters.push_back(m);
            platform::WriteProfileString(ini, "ports", "COM" + std::to_string(101 + i), name);
        }
    }
    ~Ptys() {
        for (int m : masters) close(m);
        unlink(ini.c_str());
    }
};

double CpuMs() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

void BlockedReadCpu(benchmark::State& state) {
    Ptys ptys(1);
    qxds_handle* h = qxds_create();
    qxds_com_settings s{};
    s.port = 101;
    s.baud = 115200;
    s.byte_size = 8;
    qxds_open_com(h, &s, nullptr);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        char buffer[64];
        uint32_t err = 0;
        double c0 = CpuMs();
        uint64_t t0 = platform::GetTickMs64();
        benchmark::DoNotOptimize(qxds_read(h, buffer, sizeof buffer, 2000, &err));
        wall = static_cast<double>(platform::GetTickMs64() - t0);
        cpu = CpuMs() - c0;
    }
    state.counters["wall_ms"] = wall;
    state.counters["cpu_ms"] = cpu;  // both the caller and the handle's worker thread
    qxds_destory(h);
}

void DetectSilentPorts(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Ptys ptys(count);
    std::vector<qxds_serial_port> ports(static_cast<size_t>(count));
    double wall = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            ports[static_cast<size_t>(i)] = qxds_serial_port{};
            ports[static_cast<size_t>(i)].port = static_cast<uint16_t>(101 + i);
        }
        uint64_t t0 = platform::GetTickMs64();
        benchmark::DoNotOptimize(qxds_detect_serial_settings(ports.data(), static_cast<uint32_t>(count), 100));
        wall = static_cast<double>(platform::GetTickMs64() - t0);
    }
    state.counters["wall_ms"] = wall;
}

}  // namespace

BENCHMARK(BlockedReadCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DetectSilentPorts)->Arg(1)->Arg(16)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
