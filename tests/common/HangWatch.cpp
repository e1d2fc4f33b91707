// A test that hangs is killed by CTest at its time limit with nothing said of
// where it stood. This watch notices a test that has run for longer than a bound
// below that limit, prints the test's name and the stack of every thread of the
// process to standard error, and ends the process, so that the log of a run on
// another machine says where it hung.
//
// A process ended that way (or by CTest, or by a crash) writes no results file.
// Its progress does: beside the results file named by --gtest_output
// (<file>.progress), a line for each test to run when the program starts, a
// line as each test ends and one for a test the watch stopped. The test
// command counts every test of a process that left no results and did not end
// as failed (scripts/test-results.py).
//
// A test that is long by nature (a part of the crawl, which walks the whole
// program) sets a bound of its own as it starts (SetHangBoundOfThisTest), written
// to the progress as well, so that the summary names the bound that applies.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <execinfo.h>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace testenv {

// The hang watch's bound, in seconds (the test command's summary names it).
constexpr long kHangSeconds = 240;

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> g_dumped{0};

// Runs on the signalled thread: its own stack, written straight to the descriptor.
void DumpOwnStack(int) {
    void* frames[64];
    const int n = backtrace(frames, 64);
    char header[64];
    const int len = std::snprintf(header, sizeof header, "--- thread %ld\n", static_cast<long>(syscall(SYS_gettid)));
    if (len > 0) (void)!write(STDERR_FILENO, header, static_cast<size_t>(len));
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    g_dumped.fetch_add(1);
}

void DumpAllThreads() {
    const int signal = SIGRTMIN + 7;
    struct sigaction action {};
    action.sa_handler = DumpOwnStack;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
    const long self = syscall(SYS_gettid);
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    while (dirent* entry = readdir(tasks)) {
        const long tid = std::strtol(entry->d_name, nullptr, 10);
        if (tid <= 0 || tid == self) continue;
        const int before = g_dumped.load();
        if (syscall(SYS_tgkill, getpid(), tid, signal) != 0) continue;
        // A thread blocked with the signal masked never answers: go on after a while.
        const auto until = Clock::now() + std::chrono::milliseconds(500);
        while (g_dumped.load() == before && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    closedir(tasks);
}

// What the listener and the watch thread share. The thread is never joined (it
// runs until the process ends) and the listener goes when the test framework is
// torn down, so the state lives as long as the process: one object reached from
// a global, never destroyed (a child of a death test exits without the thread).
struct WatchState {
    std::mutex lock;
    std::string name;
    Clock::time_point started;
    bool running = false;
    std::chrono::seconds bound{0};      // the process's bound for each test
    std::chrono::seconds testBound{0};  // the running test's
    int progress = -1;                  // the progress file, or -1
};

// One line to the progress file, whole (the file is opened for appending).
void WriteProgress(WatchState* state, const std::string& line) {
    if (state->progress < 0) return;
    const std::string whole = line + "\n";
    (void)!write(state->progress, whole.data(), whole.size());
}

WatchState* const g_state = new WatchState;

void Watch(WatchState* state) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        std::string name;
        std::chrono::seconds bound{0};
        {
            std::lock_guard<std::mutex> guard(state->lock);
            bound = state->testBound;
            if (!state->running || Clock::now() - state->started < bound) continue;
            name = state->name;
            WriteProgress(state, "stopped " + name);
        }
        std::fprintf(stderr, "\n=== hang: %s still running after %lld s; the stacks of its threads:\n", name.c_str(),
                     static_cast<long long>(bound.count()));
        std::fprintf(stderr, "--- thread %ld (the watch)\n", static_cast<long>(syscall(SYS_gettid)));
        std::fflush(stderr);
        DumpAllThreads();
        std::fprintf(stderr, "=== end of hang report\n");
        std::fflush(stderr);
        std::_Exit(3);
    }
}

// The results file --gtest_output names ("" when none, or in a death test's child).
std::string ResultsFile() {
    const std::string output = ::testing::GTEST_FLAG(output);
    if (!::testing::GTEST_FLAG(internal_run_death_test).empty() || output.rfind("xml:", 0) != 0) return "";
    return output.substr(4);
}

class CHangWatch : public ::testing::EmptyTestEventListener {
public:
    CHangWatch(std::chrono::seconds bound, bool watch) : m_bound(watch ? bound.count() : 0) {
        if (!watch) return;
        // backtrace() loads its unwinder on first use, which a signal handler must not do.
        void* warm[4];
        backtrace(warm, 4);
        {
            std::lock_guard<std::mutex> guard(g_state->lock);
            g_state->bound = g_state->testBound = bound;
        }
        std::thread(Watch, g_state).detach();
    }

private:
    void OnTestProgramStart(const ::testing::UnitTest& unit) override {
        const std::string results = ResultsFile();
        if (results.empty()) return;
        std::lock_guard<std::mutex> guard(g_state->lock);
        // The test framework makes the results' folder only when it writes them.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(results).parent_path(), ignored);
        g_state->progress = ::open((results + ".progress").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        // The bound that applies to each test: the watch's, or none (0) without it.
        WriteProgress(g_state, "bound " + std::to_string(m_bound));
        for (int i = 0; i < unit.total_test_suite_count(); ++i) {
            const ::testing::TestSuite* suite = unit.GetTestSuite(i);
            for (int j = 0; j < suite->total_test_count(); ++j)
                if (suite->GetTestInfo(j)->should_run())
                    WriteProgress(g_state, std::string("planned ") + suite->name() + "." + suite->GetTestInfo(j)->name());
        }
    }
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard<std::mutex> guard(g_state->lock);
        g_state->name = std::string(info.test_suite_name()) + "." + info.name();
        g_state->started = Clock::now();
        g_state->testBound = g_state->bound;
        g_state->running = true;
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        std::lock_guard<std::mutex> guard(g_state->lock);
        g_state->running = false;
        const ::testing::TestResult* result = info.result();
        const char* verdict = result->Skipped() ? "skipped " : result->Failed() ? "failed " : "passed ";
        WriteProgress(g_state, verdict + g_state->name + " " +
                                   std::to_string(static_cast<double>(result->elapsed_time()) / 1000.0));
    }
    const long long m_bound;
};

}  // namespace

void SetHangBoundOfThisTest(std::chrono::seconds bound) {
    std::lock_guard<std::mutex> guard(g_state->lock);
    // Without the watch there is no bound to set.
    if (g_state->bound.count() <= 0 || !g_state->running) return;
    g_state->testBound = bound;
    WriteProgress(g_state, "bound_of " + g_state->name + " " + std::to_string(bound.count()));
}

// The bound a test of this process may run for before the watch stops it.
long HangSeconds() {
    // Well below CTest's time-out of a process (cmake/VendrixHelpers.cmake).
    long seconds = kHangSeconds;
    if (const char* text = std::getenv("VENDRIX_TEST_HANG_SECONDS")) seconds = std::strtol(text, nullptr, 10);
    return seconds;
}

// VENDRIX_TEST_HANG_SECONDS overrides the bound; 0 turns the watch off (the
// progress is written all the same).
void InstallHangWatch() {
    bool watch = HangSeconds() > 0;
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer lets no child of a process with threads start threads of its
    // own, and some tests fork children that do: its build runs without the watch.
    watch = false;
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new CHangWatch(std::chrono::seconds(HangSeconds()), watch));
}

}  // namespace testenv
