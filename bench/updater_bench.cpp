// Time of a 20 MiB update package: its download (1024-byte chunks, one progress
// message each) and its installation (member check, unpack with the 7-Zip program,
// one rename per file into the program folder).
#include <benchmark/benchmark.h>

#include "PmsServer.h"
#include "platform/Process.h"
#include "updater/Update/InetFile.h"
#include "updater/Update/TambleUpdateRules.h"
#include "updater/Update/UpdateInstaller.h"

#include <condition_variable>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr size_t kPackageBytes = 20u << 20;

// A package of about 20 MiB: four files of random bytes, stored without compression.
std::string MakePackage(const std::string& dir) {
    const std::string content = dir + "/content";
    fs::create_directories(content + "/sub");
    std::mt19937_64 random(66);
    std::vector<std::string> names = {"Vendrix", "libQxData.so", "sub/data1.bin", "sub/data2.bin"};
    for (const std::string& name : names) {
        std::string bytes(kPackageBytes / names.size(), '\0');
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const uint64_t v = random();
            std::memcpy(&bytes[i], &v, 8);
        }
        std::ofstream(content + "/" + name, std::ios::binary) << bytes;
    }
    platform::SpawnOptions options;
    options.quiet = true;
    options.workingDir = content;
    std::vector<std::string> args = {"a", "-mx0", dir + "/package.7z"};
    args.insert(args.end(), names.begin(), names.end());
    platform::RunProcess("7zz", args, 120000, options);
    return dir + "/package.7z";
}

struct Done {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    uint32_t result = 0;
    uint64_t progressMessages = 0;
};

void BM_UpdatePackage20MiB(benchmark::State& state) {
    ::setenv("no_proxy", "*", 1);
    char pattern[] = "/tmp/vendrix-updbench-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string package = MakePackage(dir);
    pmstest::PmsServer server;
    if (!server.Ready() || !fs::exists(package)) {
        state.SkipWithError("no test server or no package");
        return;
    }
    server.Behave("/pkg/package.7z", "{\"file\":\"" + package + "\"}");
    const std::string program = dir + "/program";
    const bool install = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(program);
        fs::create_directories(StagingFolder(program));
        Done done;
        CInetFile file;
        file.m_address = server.BaseUrl() + "/pkg/package.7z";
        file.m_fileName = "package.7z";
        file.m_localPath = StagingFolder(program) + "/package.7z";
        file.m_notify = [&](uint32_t message, uint32_t param, CInetFile*) {
            std::lock_guard<std::mutex> l(done.lock);
            if (message == WM_INETFILE_PROGRESS) ++done.progressMessages;
            if (message == WM_INETFILE_DONE) {
                done.done = true;
                done.result = InetParamLow(param);
                done.changed.notify_all();
            }
        };
        state.ResumeTiming();
        file.Start();
        {
            std::unique_lock<std::mutex> l(done.lock);
            done.changed.wait(l, [&] { return done.done; });
        }
        file.WaitForEnd();
        bool ok = done.result == 0;
        if (install) {
            CUpdateInstaller installer(program, StagingFolder(program));
            ok = ok && installer.Install("package.7z", [](const std::string&) {});
        }
        if (!ok) {
            state.SkipWithError("the update did not complete");
            break;
        }
        state.counters["progress_messages"] = double(done.progressMessages);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(package)));
    fs::remove_all(dir);
}
// 0: download only; 1: download and install.
BENCHMARK(BM_UpdatePackage20MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
