// A download gives up in bounded time whatever the device answers: against the
// loader simulator misbehaving, on an idle machine and with every core busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "FirmwareFixture.h"
#include "devicelink/firmware/Download.h"
#include "devicelink/firmware/Timing.h"
#include "devicelink/support/BusyCores.h"
#include "platform/Tick.h"

using fwtest::LoaderTest;
using fwtest::Pattern;

namespace {

// Watches the prepare step of one image the way the user-interface thread polls the
// status record: when it began and whether its percent ever went back.
class PrepareWatcher {
public:
    PrepareWatcher(const qxds_update_status* status, uint32_t image)
        : status_(status), image_(image), thread_([this] { Poll(); }) {}
    ~PrepareWatcher() { Finish(); }
    void Finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    uint64_t seenAt = 0;  // tick when the image's prepare step was first seen
    bool wentBack = false;
    uint32_t highest = 0;

private:
    void Poll() {
        while (!stop_) {
            const uint32_t image = __atomic_load_n(&status_->image_index, __ATOMIC_ACQUIRE);
            const uint32_t step = __atomic_load_n(&status_->progress.step, __ATOMIC_ACQUIRE);
            const uint32_t percent = __atomic_load_n(&status_->progress.prepare_percent, __ATOMIC_ACQUIRE);
            if (image == image_ && step == 0) {
                if (seenAt == 0) seenAt = platform::GetTickMs64();
                if (percent < highest) wentBack = true;
                highest = std::max(highest, percent);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    const qxds_update_status* status_;
    uint32_t image_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Ending {
    uint32_t code = 99;
    uint64_t at = 0;  // tick when the call returned
};

// Runs the call on its own thread; a call that has not ended by the deadline is a
// failure, and the device is then taken away so that the test itself ends.
template <class Call>
Ending EndsBy(uint32_t deadlineMs, sim::LoaderSim& device, Call call) {
    auto future = std::async(std::launch::async, [&] {
        const uint32_t code = call();
        return Ending{code, platform::GetTickMs64()};
    });
    if (future.wait_for(std::chrono::milliseconds(deadlineMs)) != std::future_status::ready) {
        ADD_FAILURE() << "still running after " << deadlineMs << " ms";
        device.Stop();
    }
    return future.get();
}

}  // namespace

TEST_F(LoaderTest, ProbeWindowEndsTheProbeWhateverTheDeviceAnswers) {
    // Windows as the run computes them, with seconds of silence divided by ten here.
    struct Case {
        const char* what;
        sim::LoaderSimOptions options;
        uint32_t images;         // group-A images in the run
        uint32_t probedImage;    // the image whose probe loop must give up
        uint16_t configuredMs;   // probe_window_ms of the options (first image only)
        uint32_t windowMs;
    };
    sim::LoaderSimOptions everyProbe;  // ignores the switch to its loader for the probes
    everyProbe.probeAnswer = '!';
    sim::LoaderSimOptions backInFirmware;  // takes the first image, then runs its firmware again
    backInFirmware.firmwareAfterImage = true;
    sim::LoaderSimOptions talking;  // never falls quiet
    talking.probeAnswer = '!';
    talking.flood = "!!!!!!!!!!!!!!!!";
    const Case cases[] = {
        {"answers every probe at once with '!'", everyProbe, 1, 0, 4000, 400},
        {"first image, default window", everyProbe, 1, 0, 0, 2000},
        {"back in its firmware for the second image", backInFirmware, 2, 1, 0, 1000},
        {"sends '!' without pause", talking, 1, 0, 10000, 1000},
    };
    for (bool busy : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (busy ? ", all cores busy" : ", idle"));
            TearDown();
            SetUp();
            StartDevice(c.options);
            const std::string data[2] = {Pattern(31, 1500), Pattern(32, 700)};
            qxfw::qxds_section_info images[2];
            for (uint32_t k = 0; k < 2; ++k) {
                images[k].data = reinterpret_cast<const uint8_t*>(data[k].data());
                images[k].length = static_cast<uint32_t>(data[k].size());
                images[k].type = k == 0 ? 2 : 4;
            }
            qxds_update_options options{};
            options.size = sizeof options;
            options.probe_window_ms = c.configuredMs;
            qxds_update_status status{};

            dltest::BusyCores load(busy);
            PrepareWatcher watcher(&status, c.probedImage);
            const uint64_t called = platform::GetTickMs64();
            const Ending end = EndsBy(c.windowMs + 20000, sim_, [&] {
                return qxfw::RunDownload(handle_, images, c.images, &status, nullptr, 0, &options, 0);
            });
            watcher.Finish();

            EXPECT_EQ(end.code, 11u);
            EXPECT_GE(end.at - called, c.windowMs);  // the window was given in full
            EXPECT_EQ(status.image_index, c.probedImage);
            EXPECT_EQ(status.progress.step, 0u);
            EXPECT_GT(status.progress.prepare_percent, 0u);
            EXPECT_LT(status.progress.prepare_percent, 100u);
            EXPECT_FALSE(watcher.wentBack);
            EXPECT_EQ(sim_.Images().size(), c.probedImage);

            // The device did answer the loop's probes. Figures for the record, not goals:
            // from the loop's first probe to its last one and to the return, which
            // includes the "@Exit" a failed run sends.
            const std::vector<uint64_t> probes = sim_.ProbeTicks();
            ASSERT_NE(watcher.seenAt, 0u);
            ASSERT_GE(probes.size(), 2u);
            const auto first = std::find_if(probes.begin() + (c.probedImage == 0 ? 1 : 0), probes.end(),
                                            [&](uint64_t t) { return t >= watcher.seenAt; });
            ASSERT_GE(probes.end() - first, 2);
            std::printf("[ probe    ] %s%s: window %u ms, %d probes, last one at %llu ms, returned at %llu ms, "
                        "progress %u%%\n",
                        c.what, busy ? " (busy)" : " (idle)", c.windowMs, static_cast<int>(probes.end() - first),
                        static_cast<unsigned long long>(probes.back() - *first),
                        static_cast<unsigned long long>(end.at - *first), status.progress.prepare_percent);
        }
    }
}

TEST_F(LoaderTest, FastEraseThatNeverEndsIsGivenUp) {
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "all cores busy" : "idle");
        TearDown();
        SetUp();
        // The whole erase is allowed 3000 ms here, each dot 80 ms.
        qxfw::SetLongWaitDivisor(50);
        sim::LoaderSimOptions o;
        o.startInLoader = true;
        o.startStatus = '4';
        o.eraseDots = -1;
        StartDevice(o);
        const std::string image = Pattern(33, 3000);
        qxds_update_progress progress{};

        dltest::BusyCores load(busy);
        const uint64_t called = platform::GetTickMs64();
        const Ending end = EndsBy(20000, sim_, [&] {
            uint32_t err = 99;
            qxds_update_kernel(handle_, image.data(), static_cast<uint32_t>(image.size()), &progress, &err);
            return err;
        });
        EXPECT_EQ(end.code, 11u);
        EXPECT_EQ(progress.step, 1u);
        EXPECT_TRUE(sim_.Images().empty());
        std::printf("[ erase    ] %s: limit 3000 ms, ended after %llu ms\n", busy ? "busy" : "idle",
                    static_cast<unsigned long long>(end.at - called));
    }
}
