// Whole downloads against the loader simulator over a pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "FirmwareFixture.h"
#include "devicelink/firmware/Timing.h"

using fwtest::LoaderTest;
using fwtest::Pattern;

namespace {

// Polls a status record the way the user-interface thread does while a download runs.
class StatusPoller {
public:
    explicit StatusPoller(qxds_update_status* status) : status_(status), thread_([this] { Poll(); }) {}
    ~StatusPoller() { Finish(); }
    void Finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool sendWentBack = false;  // send_percent fell within one image
    uint32_t highestImage = 0;

private:
    void Poll() {
        uint32_t lastImage = 0, lastSend = 0;
        while (!stop_) {
            const uint32_t image = __atomic_load_n(&status_->image_index, __ATOMIC_ACQUIRE);
            const uint32_t send = __atomic_load_n(&status_->progress.send_percent, __ATOMIC_ACQUIRE);
            const uint32_t step = __atomic_load_n(&status_->progress.step, __ATOMIC_ACQUIRE);
            if (image != lastImage) lastSend = 0;
            if (step == 2 && image == lastImage && send < lastSend) sendWentBack = true;
            if (step == 2) lastSend = send;
            lastImage = image;
            highestImage = std::max(highestImage, image);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    qxds_update_status* status_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

uint32_t UpdateFile(qxds_handle* h, const std::string& package, uint32_t mask, qxds_update_status* status,
                    const qxds_update_options* options = nullptr) {
    uint32_t err = 99;
    const std::u16string path = fwtest::U16(fwtest::PackagePath(package));
    const int ok = qxds_update_firmware_file(h, path.c_str(), mask, status, options, &err);
    EXPECT_EQ(ok, err == 0 ? 1 : 0);
    return err;
}

uint32_t UpdateKernel(qxds_handle* h, const std::string& image, qxds_update_progress* progress = nullptr) {
    uint32_t err = 99;
    qxds_update_kernel(h, image.data(), static_cast<uint32_t>(image.size()), progress, &err);
    return err;
}

}  // namespace

TEST_F(LoaderTest, ZfpWithTwoImagesAndAnExpansionBlockArrivesWhole) {
    // A device already in its loader, and a running one that takes "~upGrade~".
    for (bool inLoader : {true, false}) {
        SCOPED_TRACE(inLoader ? "in loader" : "running");
        TearDown();
        SetUp();
        sim::LoaderSimOptions o;
        o.startInLoader = inLoader;
        StartDevice(o);
        qxds_update_status status{};
        StatusPoller poller(&status);
        EXPECT_EQ(UpdateFile(handle_, "two_plus_one.zfp", 0, &status), 0u);  // mask 0 means all
        poller.Finish();

        const auto images = sim_.Images();
        ASSERT_EQ(images.size(), 3u);
        EXPECT_EQ(images[0].bytes, Pattern(11, 3000));
        EXPECT_EQ(images[1].bytes, Pattern(12, 1500));
        EXPECT_EQ(images[2].bytes, Pattern(13, 800));
        EXPECT_EQ(images[0].fileType, "kern");
        EXPECT_EQ(images[1].fileType, "appl");
        EXPECT_EQ(images[2].fileType, "flah:9998");
        EXPECT_EQ(sim_.RateRequested(), 115200u);

        EXPECT_EQ(status.progress.send_percent, 100u);
        EXPECT_EQ(status.progress.complete_percent, 100u);
        EXPECT_EQ(status.image_index, 2u);
        EXPECT_EQ(status.image_types[0], 2);
        EXPECT_EQ(status.image_types[1], 4);
        EXPECT_EQ(status.image_types[2], 16);
        EXPECT_EQ(poller.highestImage, 2u);
        EXPECT_FALSE(poller.sendWentBack);
    }
}

TEST_F(LoaderTest, ImageOf1025BytesGoesInThreeFrames) {
    sim::LoaderSimOptions o;
    o.startInLoader = true;
    StartDevice(o);
    qxds_update_progress progress{};
    const std::string image = Pattern(21, 1025);
    EXPECT_EQ(UpdateKernel(handle_, image, &progress), 0u);
    const auto images = sim_.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].frameSize, 512u);
    EXPECT_EQ(images[0].framesAnnounced, 3u);
    EXPECT_EQ(images[0].framesReceived, 3u);
    EXPECT_EQ(images[0].bytes, image);
    EXPECT_EQ(progress.complete_percent, 100u);
    EXPECT_EQ(progress.send_percent, 100u);
}

TEST_F(LoaderTest, LateProbeAnswerAheadOfACommandReplyIsPassedOver) {
    // The loader's '<' comes only with the reply to the command that follows the
    // unanswered '?': the device is still known to be in its loader.
    sim::LoaderSimOptions o;
    o.startInLoader = true;
    o.probeAnswersWithReplies = true;
    StartDevice(o);
    const std::string image = Pattern(25, 1500);
    EXPECT_EQ(UpdateKernel(handle_, image), 0u);
    const auto images = sim_.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].bytes, image);
    for (const auto& c : sim_.Commands()) EXPECT_NE(c.front(), '~') << c;  // no switch was sent
}

TEST_F(LoaderTest, FastEraseTakesSmallFramesUnlessTheSizeIsConfigured) {
    struct Case { int frameSize; char status; uint32_t expected; } cases[] = {
        {0, '4', 256}, {1024, '4', 1024}, {0, '3', 256}, {0, '0', 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.status) + " " + std::to_string(c.frameSize));
        TearDown();
        SetUp();
        SetMain("FrameSize", c.frameSize);
        sim::LoaderSimOptions o;
        o.startInLoader = true;
        o.startStatus = c.status;
        StartDevice(o);
        const std::string image = Pattern(22, 5000);
        EXPECT_EQ(UpdateKernel(handle_, image), 0u);
        const auto images = sim_.Images();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].frameSize, c.expected);
        EXPECT_EQ(images[0].bytes, image);
    }
}

TEST_F(LoaderTest, DeviceThatRestartsIntoItsLoaderIsFoundAgain) {
    // The real reconnect wait: it ends when the device announces that it is back.
    qxfw::SetReconnectWaitMs(0);
    sim::LoaderSimOptions o;
    o.restartOnUpDate = true;
    StartDevice(o);
    const std::string image = Pattern(23, 2000);
    EXPECT_EQ(UpdateKernel(handle_, image), 0u);
    EXPECT_EQ(sim_.Restarts(), 1);
    const auto images = sim_.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].bytes, image);
    EXPECT_EQ(qxds_is_open(handle_), 1);
}

TEST_F(LoaderTest, FailuresOfTheLoaderAreReported) {
    auto loader = [](auto change) {
        sim::LoaderSimOptions o;
        o.startInLoader = true;
        change(o);
        return o;
    };
    // A silent loader is waited out in tenths; one that answers gets the real times.
    struct Case { const char* what; sim::LoaderSimOptions options; uint32_t code; bool silent; } cases[] = {
        {"stops answering mid-image", loader([](auto& o) { o.silentAfterFrames = 2; }), 11, true},
        {"reports programming failed", loader([](auto& o) { o.completion = '!'; }), 13, false},
        {"refuses the start", loader([](auto& o) { o.startStatus = '1'; }), 11, false},
        {"asks for the reset button for a firmware image", loader([](auto& o) { o.startStatus = '2'; }), 11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.silent) ShortenSilence();
        StartDevice(c.options);
        EXPECT_EQ(UpdateKernel(handle_, Pattern(24, 3000)), c.code);
    }
}

TEST_F(LoaderTest, LoaderSilentAfterTheLastFrameHasProgrammedAPackageImage) {
    // The wait for '^' would last over a minute here; a package image or a raw kernel
    // whose loader says nothing is done after a tenth of a second.
    const auto started = std::chrono::steady_clock::now();
    SetMain("ExtraFlashSeconds", 60);
    sim::LoaderSimOptions o;
    o.startInLoader = true;
    o.completion = 0;
    StartDevice(o);
    qxds_update_status status{};
    EXPECT_EQ(UpdateFile(handle_, "good.pak", 30, &status), 0u);
    const auto images = sim_.Images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].bytes, Pattern(2, 1500));
    EXPECT_EQ(images[1].bytes, Pattern(3, 700));
    EXPECT_EQ(status.progress.complete_percent, 100u);

    TearDown();
    SetUp();
    SetMain("ExtraFlashSeconds", 60);
    StartDevice(o);
    const std::string kernel = Pattern(26, 2000);
    EXPECT_EQ(UpdateKernel(handle_, kernel), 0u);
    ASSERT_EQ(sim_.Images().size(), 1u);
    EXPECT_EQ(sim_.Images()[0].bytes, kernel);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST_F(LoaderTest, SingleRunStillWaitsForTheLoadersSign) {
    // A bin package is one run: its loader always signs off, so silence is a failure.
    ShortenSilence();
    sim::LoaderSimOptions o;
    o.startInLoader = true;
    o.completion = 0;
    StartDevice(o);
    const std::string bin = fwtest::ReadFile(fwtest::PackagePath("good.bin"));
    uint32_t err = 0;
    EXPECT_EQ(qxds_update_firmware_data(handle_, bin.data(), static_cast<uint32_t>(bin.size()), 2, 30, nullptr,
                                        nullptr, &err),
              0);
    EXPECT_EQ(err, 11u);
    EXPECT_EQ(sim_.Images().size(), 1u);
}

TEST_F(LoaderTest, DeviceThatDoesNotComeBackAfterTheRunIsLeftClosed) {
    // Both images are programmed: the run succeeded, only the reopen did not.
    sim::LoaderSimOptions o;
    o.startInLoader = true;
    o.stayGoneAfterExit = true;
    StartDevice(o);
    const std::string bin = fwtest::ReadFile(fwtest::PackagePath("good.bin"));
    uint32_t err = 99;
    EXPECT_EQ(qxds_update_firmware_data(handle_, bin.data(), static_cast<uint32_t>(bin.size()), 2, 30, nullptr,
                                        nullptr, &err),
              1);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(sim_.Images().size(), 2u);
    EXPECT_EQ(qxds_is_open(handle_), 0);
}

TEST_F(LoaderTest, ArgumentsAndSelectionsFailBeforeTheDevice) {
    sim::LoaderSimOptions o;
    StartDevice(o);
    qxds_update_status status{};
    EXPECT_EQ(UpdateFile(handle_, "good.zfp", 1, &status), 8u);
    EXPECT_EQ(UpdateFile(handle_, "pak_only_boot.pak", 30, &status), 14u);
    EXPECT_EQ(UpdateFile(handle_, "zfp_bad_crc.zfp", 30, &status), 9u);
    for (auto change : {+[](qxds_update_options& x) { x.size = 28; }, +[](qxds_update_options& x) { x.flags = 1; },
                        +[](qxds_update_options& x) { x.probe_window_ms = 60001; }}) {
        qxds_update_options options{};
        options.size = 32;
        change(options);
        EXPECT_EQ(UpdateFile(handle_, "missing.zfp", 30, &status, &options), 8u);
    }
    EXPECT_TRUE(sim_.Commands().empty());

    uint32_t err = 0;
    const std::u16string kernelBin = fwtest::U16(fwtest::PackagePath("bin_app_only.bin"));
    EXPECT_EQ(qxds_update_kernel_file(handle_, kernelBin.c_str(), nullptr, &err), 0);
    EXPECT_EQ(err, 14u);
}

TEST_F(LoaderTest, ExpansionGroupAloneIsSelectable) {
    // An expansion block may also have to wait for the reset button (">Retry").
    for (char start : {'0', '2'}) {
        SCOPED_TRACE(start);
        TearDown();
        SetUp();
        sim::LoaderSimOptions o;
        o.startStatus = start;
        StartDevice(o);
        qxds_update_status status{};
        EXPECT_EQ(UpdateFile(handle_, "one_expansion.zfp", 0x40000000u, &status), 0u);
        const auto images = sim_.Images();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].bytes, Pattern(6, 800));
        EXPECT_EQ(status.image_types[0], 16);
        EXPECT_EQ(status.waiting_for_reset, 0);
        const auto commands = sim_.Commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), ">Retry"), start == '2' ? 3 : 0);
    }
}

TEST_F(LoaderTest, CheckModeComparesTheDevice) {
    struct Case { const char* what; const char* package; bool inLoader; std::map<std::string, std::string> queries;
                  uint32_t code; } cases[] = {
        {"answers CPNQRY", "one_kernel_named.zfp", false, {{"CPNQRY", "C1"}, {"PRNQRY", "VX-100"}}, 17},
        {"other product", "one_kernel_named.zfp", false, {{"PRNQRY", "VX-900"}, {"INTERF*", "OK"}}, 18},
        {"answers nothing", "one_kernel_named.zfp", false, {}, 11},
        {"pk2 never fits", "good.pk2", true, {}, 18},
        {"right product", "one_kernel_named.zfp", false, {{"PRNQRY", "VX-100"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sim::LoaderSimOptions o;
        o.startInLoader = c.inLoader;
        o.queries = c.queries;
        StartDevice(o);
        uint32_t err = 99;
        const std::u16string path = fwtest::U16(fwtest::PackagePath(c.package));
        qxds_update_firmware_file_1(handle_, path.c_str(), 1, 30, nullptr, nullptr, &err);
        EXPECT_EQ(err, c.code);
        EXPECT_EQ(sim_.Images().size(), c.code == 0 ? 1u : 0u);
    }
}

TEST_F(LoaderTest, NewPackageChecksTheDeviceAndSendsBothGroups) {
    struct Case { const char* what; std::string cpn; uint32_t code; size_t images; } cases[] = {
        {"matching device", "CPN-7", 0, 2},
        {"other CPN", "CPN-8", 17, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sim::LoaderSimOptions o;
        o.queries = {{"PRNQRY", "VX-100"}, {"CPNQRY", c.cpn}};
        StartDevice(o);
        qxds_update_status status{};
        EXPECT_EQ(UpdateFile(handle_, "new_two_groups.efp", 30, &status), c.code);
        const auto images = sim_.Images();
        ASSERT_EQ(images.size(), c.images);
        if (c.images == 0) continue;
        EXPECT_EQ(images[0].bytes, Pattern(15, 900));
        EXPECT_EQ(images[1].bytes, Pattern(16, 600));
        EXPECT_EQ(images[1].fileType, "flah:9998");
        EXPECT_EQ(status.image_types[1], 16);
    }
}

TEST_F(LoaderTest, ExpandPackageSendsTheImagesTheModulesTake) {
    struct Case { const char* what; std::string version; uint32_t code; } cases[] = {
        {"handheld module new enough", "V3.00.00", 0},
        {"handheld module too old", "V1.00.00", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sim::LoaderSimOptions o;
        o.queries = {{"PRNQRY", "VX-200"}, {"HPIQRY", "HANDLE," + c.version + ",T,kern,\r\n"}};
        StartDevice(o);
        EXPECT_EQ(UpdateFile(handle_, "expand_download.efp", 30, nullptr), c.code);
        const auto images = sim_.Images();
        if (c.code != 0) {
            EXPECT_TRUE(images.empty());
            continue;
        }
        // The base image finds no base unit; the handheld's kernel goes with its prefix,
        // switched by "~upGrade~" because it matched the module's first item list.
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].bytes, Pattern(18, 300));
        EXPECT_EQ(images[0].fileType, "skern");
        const auto commands = sim_.Commands();
        EXPECT_NE(std::find(commands.begin(), commands.end(), "~upGrade~"), commands.end());
        EXPECT_EQ(std::find(commands.begin(), commands.end(), "~upDate~"), commands.end());
    }
}
