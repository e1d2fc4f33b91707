// A test program whose second test never ends: the test command's counting of a
// stopped test is checked against it (test_results_test.py). It is no test of the
// suite: CTest does not run it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(HangProbe, EndsAtOnce) { SUCCEED(); }

TEST(HangProbe, NeverEnds) {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(HangProbe, NeverReached) { SUCCEED(); }
