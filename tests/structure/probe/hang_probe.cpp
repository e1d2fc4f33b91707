// A test program whose third test never ends: the test command's counting of a
// stopped test is checked against it (test_results_test.py). It is no test of the
// suite: CTest does not run it.
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(HangProbe, EndsAtOnce) { SUCCEED(); }

// Outlasts the watch's bound for each test within the bound it sets itself.
TEST(HangProbe, OutlastsTheWatchsBoundWithItsOwn) {
    testenv::SetHangBoundOfThisTest(std::chrono::seconds(30));
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
}

TEST(HangProbe, NeverEnds) {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(HangProbe, NeverReached) { SUCCEED(); }
