// A test program whose processes fail outside their tests, each suite in its own
// way: the test command's counting of such a process is checked against it, run by
// CTest in the groups a test program gets (test_results_test.py). It is no test of
// the suite: CTest does not run it.
//   Passes                  every test passes and the process ends well
//   EndsAtStart             ends with status 1 before the test framework starts, as
//                           a process whose display did not come up: no results, no
//                           progress
//   EndsQuietlyAtStart      the same with status 0
//   EndsBeforeItsFirstTest  ends with status 1 once its progress names its tests,
//                           before the first of them runs
//   CrashesAfterItsResults  crashes once its results are written, as a process that
//                           a leak check or a destructor ends
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>

namespace {

// The suite that the process's --gtest_filter names (read before the test framework
// has parsed its arguments).
std::string SuiteOfThisProcess() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string flag = "--gtest_filter=";
    for (size_t at = 0; at < all.size(); at = all.find('\0', at) + 1) {
        if (all.compare(at, flag.size(), flag) == 0) {
            const size_t from = at + flag.size();
            return all.substr(from, all.find('.', from) - from);
        }
        if (all.find('\0', at) == std::string::npos) break;
    }
    return "";
}

const int g_endedAtStart = [] {
    const std::string suite = SuiteOfThisProcess();
    if (suite == "EndsAtStart") std::_Exit(1);
    if (suite == "EndsQuietlyAtStart") std::_Exit(0);
    return 0;
}();

class EndBeforeTheFirstTest : public ::testing::Environment {
    void SetUp() override {
        if (SuiteOfThisProcess() == "EndsBeforeItsFirstTest") std::exit(1);
    }
};

::testing::Environment* const g_endBefore = ::testing::AddGlobalTestEnvironment(new EndBeforeTheFirstTest);

void CrashNow() {
    // No core file left beside the test.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}

}  // namespace

TEST(Passes, First) { SUCCEED(); }
TEST(Passes, Second) { SUCCEED(); }

TEST(EndsAtStart, First) { SUCCEED(); }
TEST(EndsQuietlyAtStart, First) { SUCCEED(); }

TEST(EndsBeforeItsFirstTest, First) { SUCCEED(); }
TEST(EndsBeforeItsFirstTest, Second) { SUCCEED(); }

// The results are written when the tests have ended; the crash comes after, as the
// process ends.
TEST(CrashesAfterItsResults, First) { std::atexit(CrashNow); }
TEST(CrashesAfterItsResults, Second) { SUCCEED(); }
