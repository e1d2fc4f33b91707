/*
 * Exercises timed waits, both reset modes and a cross-thread wake-up of CEvent, whose constructor
 * takes the manual-reset flag first and the initial state second.
 */
#include "platform/Event.h"
#include "platform/Tick.h"

#include <gtest/gtest.h>

#include <thread>

using platform::CEvent;

TEST(Event, WaitTimesOutWhenNotSignalled) {
    CEvent ev(true, false);
    const uint64_t start = platform::GetTickMs64();
    EXPECT_FALSE(ev.Wait(50));
    // The bound sits 5 ms under the 50 ms wait, so a coarse tick still passes.
    EXPECT_GE(platform::GetTickMs64() - start, 45u);
}

TEST(Event, AutoResetReleasesOneWaitManualResetStays) {
    CEvent autoEv(false, true);
    EXPECT_TRUE(autoEv.Wait(0));
    EXPECT_FALSE(autoEv.Wait(0));

    CEvent manual(true, true);
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));
}

TEST(Event, SetFromAnotherThreadWakesTheWaiter) {
    CEvent ev;
    std::thread t([&] { ev.Set(); });
    EXPECT_TRUE(ev.Wait(5000));
    t.join();
}
