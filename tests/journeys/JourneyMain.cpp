// Main of the journeys: the program runs on the main thread, as the toolkit wants,
// started when the running test asks for it; the tests run on a thread of their own
// and drive it through the X server. One program run per process: CTest runs each
// journey in a process of its own.
#include "Journey.h"

#include "app/ProgramMain.h"
#include "common/ChildWork.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace testenv { void SetUpCommon(); }

namespace journey {
namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_startAsked = false;
bool g_running = false;
bool g_ran = false;
bool g_testsDone = false;
bool g_logging = false;
int g_status = -1;

}  // namespace

bool RequestProgramStart(bool logging) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_ran || g_startAsked) return false;
    g_startAsked = true;
    g_logging = logging;
    g_changed.notify_all();
    return true;
}

int WaitForProgramEnd(int timeoutMs) {
    std::unique_lock<std::mutex> lock(g_mutex);
    if (!g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_ran && !g_running; }))
        return -1;
    return g_status;
}

bool ProgramRunning() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_running || (g_startAsked && !g_ran);
}

}  // namespace journey

int main(int argc, char** argv) {
    if (const int status = testenv::RunChildWorkIfAsked(argc, argv); status >= 0) return status;
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    // The toolkit's file chooser keeps its settings in memory, not in a desktop
    // settings service the test machine does not run.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    testenv::SetUpCommon();

    using namespace journey;
    int testStatus = 1;
    std::thread tests([&] {
        testStatus = RUN_ALL_TESTS();
        std::lock_guard<std::mutex> lock(g_mutex);
        g_testsDone = true;
        g_changed.notify_all();
    });
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(g_mutex);
            g_changed.wait(lock, [] { return g_testsDone || (g_startAsked && !g_ran); });
            if (g_testsDone) break;
            g_running = true;
        }
        // Logging is switched for the thread that runs the program.
        wxLog::EnableLogging(g_logging);
        char* programArgv[] = {argv[0], nullptr};
        const int status = RunVendrixProgram(1, programArgv);
        std::lock_guard<std::mutex> lock(g_mutex);
        g_running = false;
        g_ran = true;
        g_status = status;
        g_changed.notify_all();
    }
    tests.join();
    return testStatus;
}
