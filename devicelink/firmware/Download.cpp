/*
 * Sends up to four firmware images to a device and publishes progress while it does so. StartRun
 * checks the arguments, clears the status records and hands over to Run::Execute, which takes each
 * image through Prepare, RaiseRate, Parameters, Send, Complete and AfterImage in that order. The
 * images form two groups, countA first and countB after them, and the switch to the loader and the
 * closing steps happen once per group. The first step that returns a nonzero code ends the run,
 * and StartRun then sends "@Exit" before passing the code on.
 */
#include "devicelink/firmware/Download.h"

#include "devicelink/ArrivalWatch.h"
#include "devicelink/Stream.h"
#include "devicelink/firmware/FwLog.h"
#include "devicelink/firmware/LoaderFrames.h"
#include "devicelink/firmware/LoaderLink.h"
#include "devicelink/firmware/PackageReader.h"
#include "devicelink/firmware/DownloadSettings.h"
#include "devicelink/firmware/Tags.h"
#include "devicelink/firmware/Timing.h"
#include "platform/Tick.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstring>

namespace qxfw {
namespace {

// The caller's thread polls these records while the run writes them: every field
// is one aligned atomic store.
void Put(uint32_t& field, uint32_t value) { std::atomic_ref<uint32_t>(field).store(value, std::memory_order_release); }
void Put(uint8_t& field, uint8_t value) { std::atomic_ref<uint8_t>(field).store(value, std::memory_order_release); }

bool IsSerial(qxds_handle* h) { return h->kind.load() == QXDS_KIND_SERIAL; }

void CloseAndWait(qxds_handle* h) { devicelink::StopReader(h); }

// Empties the ring and drops whatever still trickles in, in 4096-byte reads of 10 ms,
// for no longer than a clean would wait.
void DrainInput(qxds_handle* h) {
    devicelink::DiscardUnwantedData(h, 0);
    devicelink::DrainFor(h, 10, 10, 10 + h->clean_limit_ms);
}

// What is left of a window that began at start.
uint32_t Remaining(uint32_t start, uint32_t window) {
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    const uint32_t elapsed = platform::GetTickMs() - start;
    return elapsed >= window ? 0 : window - elapsed;
}

// A discard inside the probe loop waits for a quiet line no longer than this: a
// device that keeps talking is probed again rather than waited out.
constexpr uint32_t kProbeDiscardLimitMs = 100;

// The longest erase a loader is granted (the slow erase's time-out); a fast erase
// that keeps signalling is not given more.
constexpr uint32_t kEraseLimitMs = 150000;

// Holds what has to survive from one image to the next, such as how the device entered its loader
// and whether the handle was reopened, because the closing steps of a group depend on it. An
// object is good for one Execute call, since these flags are not reset.
class Run {
public:
    // The images, status and progress are kept as pointers and must outlive the run; the options
    // are copied.
    Run(qxds_handle* h, const qxds_section_info* images, uint32_t countA, uint32_t countB, bool extended,
        uint32_t groupBMode, qxds_update_status* status, qxds_update_progress* progress, bool singleRun,
        const qxds_update_options& options)
        : h_(h), images_(images), countA_(countA), countB_(countB), extended_(extended), groupBMode_(groupBMode),
          status_(status), progress_(progress), singleRun_(singleRun), options_(options),
          name_(extended ? "upgrade_kernel_impl_2" : "upgrade_kernel_impl_1") {}

    uint32_t Execute();

private:
    uint32_t Prepare(uint32_t i);
    uint32_t SwitchToLoader(uint32_t i, const qxds_section_info& image);
    uint32_t ProbeLoop(uint32_t i);
    uint32_t RaiseRate(uint32_t i);
    uint32_t Parameters(const qxds_section_info& image, uint32_t& frameSize, uint32_t& frames);
    uint32_t Send(const qxds_section_info& image, uint32_t frameSize, uint32_t frames);
    uint32_t Complete(const qxds_section_info& image);
    uint32_t AfterImage(uint32_t next);
    void SetLine(uint32_t baud) { devicelink::SetLineSettings(h_, baud, 8, 0, 0); }
    void PrepareWatch();
    bool Reconnect();

    qxds_handle* h_;
    const qxds_section_info* images_;
    // images_ holds the countA_ images first and the countB_ images right after them.
    uint32_t countA_, countB_;
    bool extended_;
    // Matters for extended runs only. Mode 2 treats the second group as expansion blocks, mode 1
    // sends "@NextDown" between images, and mode 3 sends nothing between images and leaves out
    // "@Exit" after a single run.
    uint32_t groupBMode_;
    qxds_update_status* status_;
    qxds_update_progress* progress_;
    bool singleRun_;
    qxds_update_options options_;
    const char* name_;

    DownloadSettings settings_;
    bool keepRate_ = false, noForceClose_ = false;
    uint32_t port_ = 0;
    bool vadozPort_ = false;
    bool watchEnabled_ = false;
    qxds_usb_device savedPort_{};
    std::unique_ptr<devicelink::ThreadData> watch_;

    // True while the current image is handled as an expansion block. Prepare works it out afresh
    // for each image, and SwitchToLoader may clear it, after which the later steps treat that
    // image as an ordinary one.
    bool second_ = false;
    // Once set, these three stay set for the rest of the run, so the second group still sees what
    // was learned during the first.
    bool inKernel_ = false, wasInLoader_ = false, upgradeAcknowledged_ = false;
    // canReconnect_ is set when the upDate frame is about to go out and is used up by the single
    // reconnect in ProbeLoop; reconnected_ then makes AfterImage reopen the device at the end of
    // the group.
    bool canReconnect_ = false, reconnected_ = false, rateRaised_ = false;
    // The serial settings as SwitchToLoader found them, before ProbeLoop and RaiseRate change the
    // line; AfterImage puts them back.
    devicelink::CommState savedState_;
};

uint32_t Run::Execute() {
    settings_ = ReadDownloadSettings();
    keepRate_ = (options_.flags & QXDS_OPTION_KEEP_RATE) != 0;
    noForceClose_ = (options_.flags & QXDS_OPTION_NO_FORCE_CLOSE) != 0;
    port_ = devicelink::SerialPortOf(h_);
    // Without a first group there is no watch, so Reconnect fails at once and a lost device ends
    // the run.
    if (countA_ != 0) PrepareWatch();

    const uint32_t total = countA_ + countB_;
    for (uint32_t i = 0; i < total; ++i) {
        const qxds_section_info& image = images_[i];
        if (uint32_t e = Prepare(i)) return e;
        if (uint32_t e = RaiseRate(i)) return e;
        uint32_t frameSize = 0, frames = 0;
        if (uint32_t e = Parameters(image, frameSize, frames)) return e;
        if (uint32_t e = Send(image, frameSize, frames)) return e;
        if (uint32_t e = Complete(image)) return e;
        if (uint32_t e = AfterImage(i + 1)) return e;
    }
    return kOk;
}

// The device may restart under a new path (USB) or behind the same port; the watch
// recognises it when it comes back.
void Run::PrepareWatch() {
    // The watch is started here, before any command that can restart the device has been sent.
    if (!IsSerial(h_)) {
        const uint32_t kind = h_->kind.load();
        watch_ = std::make_unique<devicelink::ThreadData>(h_->device_record, kind == QXDS_KIND_USB ? 1 : 2, 0, 0);
        watchEnabled_ = true;
        watch_->Start();
        return;
    }
    uint8_t virtualBus = 0;
    // If the port lookup fails, the watch object still exists but is not started, and ProbeLoop
    // gives up on a failed write instead of reconnecting.
    watchEnabled_ = devicelink::get_port_info_from_reg(&savedPort_, port_, &virtualBus);
    vadozPort_ = virtualBus != 0;
    QXFW_LOG(5, "GetReg: succ:%u type:%u pat:COM%u", unsigned{watchEnabled_}, unsigned{savedPort_.kind}, port_);
    watch_ = std::make_unique<devicelink::ThreadData>(savedPort_, 10, virtualBus, port_);
    if (watchEnabled_) watch_->Start();
}

bool Run::Reconnect() {
    if (!watch_) return false;
    return devicelink::wait_and_reconnect(h_, watch_.get(), port_, &savedPort_, ReconnectWaitMs());
}

// Decides how the image is handled and gets the loader ready for it. An expansion block is not
// probed; neither is the first image when the loader was already running.
uint32_t Run::Prepare(uint32_t i) {
    Put(progress_->prepare_percent, 0);
    Put(progress_->step, 0);
    Put(status_->image_index, i);
    // For a run that is not extended, with countA_ 1 and countB_ 2, this is false for image 0 and
    // true for images 1 and 2.
    second_ = i >= countA_ && (!extended_ || groupBMode_ == 2);
    QXFW_LOG(5, "<<<----------------Step 1: Prepare  ---------------->>>");
    // The device is switched once at the start of each group. With countA_ 0 both conditions name
    // image 0, so there is still one switch.
    if (i == 0 || i == countA_) {
        if (uint32_t e = SwitchToLoader(i, images_[i])) return e;
    }
    if (!second_ && (i > 0 || inKernel_)) return ProbeLoop(i);
    return kOk;
}

// Finds out whether the device is running its kernel or its loader, and in the first case sends
// the frame that makes it switch. Success does not prove that the loader is up: after a plain
// upDate, ProbeLoop has to establish that.
uint32_t Run::SwitchToLoader(uint32_t i, const qxds_section_info& image) {
    if (!devicelink::IsOpen(h_)) return kErrNoAnswer;
    if (IsSerial(h_)) savedState_ = devicelink::GetCommState(h_);
    QXFW_LOG(5, "    ---------------- Checking  ----------------");
    if (!WriteBytes(h_, "?")) return kErrNoAnswer;
    const int answer = ReadByte(h_, 500);
    // A loader prompt is accepted for ordinary images only; for an expansion block it drops
    // through to the error for unexpected bytes.
    if (answer == kLoaderReady && !second_) {
        wasInLoader_ = true;
    } else if (answer == kInKernel) {
        inKernel_ = true;
    } else if (answer >= 0) {
        return kErrNoAnswer;
    } else {
        if (second_) return kErrNoAnswer;
        // A device that ignores "?" but accepts this command is already in its loader. If it
        // ignores this too, it is taken to be running its kernel.
        if (!SendCommand(h_, 2000, "!Frames:9")) inKernel_ = true;
    }
    QXFW_LOG(5, "in_kernel:%u check_kernel:%u", unsigned{inKernel_}, unsigned{wasInLoader_});
    if (!inKernel_) return kOk;

    bool asGroupA = !second_;
    if (second_) {
        QXFW_LOG(5, "    ---------------- Send  ~upBlock~ ----------------");
        // In an extended run a failed write here is not final: the image falls back to the
        // ordinary upGrade or upDate route.
        if (!WriteBytes(h_, UpBlockFrame())) {
            if (!extended_) return kErrNoAnswer;
            second_ = false;
            asGroupA = true;
        } else {
            int ack = ReadByte(h_, 500);
            // second_ stays true on this path, so Prepare goes on without the probe loop.
            if (ack == kSwitchAck) return kOk;
            // Only silence leads to a retry at other rates; a wrong byte is a refusal and ends the
            // run.
            if (ack >= 0) return kErrNoAnswer;
            if (IsSerial(h_)) {
                for (uint32_t rate : {settings_.extra_baud, 9600u}) {
                    if (!devicelink::SetBaudOnly(h_, rate)) continue;  // already at this rate
                    if (!WriteBytes(h_, UpBlockFrame())) return kErrNoAnswer;
                    ack = ReadByte(h_, 500);
                    if (ack == kSwitchAck) {
                        Put(status_->rate_switched, 1);
                        break;
                    }
                    if (ack >= 0) return kErrNoAnswer;
                }
            }
            second_ = false;
            if (!extended_) return kOk;
            asGroupA = true;
        }
    }
    (void)i;
    // Mode 2 always tries upGrade, and mode 0 does so in single runs. When no answer comes, mode 2
    // stops here and leaves the rest to the probe loop, while mode 0 goes on to upDate.
    if (asGroupA && (image.switch_mode == 2 || (image.switch_mode == 0 && singleRun_))) {
        QXFW_LOG(5, "    ---------------- Send  ~upGrade~ ----------------");
        if (WriteBytes(h_, UpGradeFrame())) {
            const int ack = ReadByte(h_, 500);
            if (ack == kSwitchAck) {
                // Makes AfterImage close the device at the end of the group and reopen it if more
                // images follow.
                upgradeAcknowledged_ = true;
                return kOk;
            }
            if (ack >= 0) return kErrNoAnswer;
            if (image.switch_mode == 2) return kOk;
        } else {
            if (!extended_) return kErrNoAnswer;
            if (image.switch_mode == 2) return kOk;
        }
    }
    QXFW_LOG(5, "    ---------------- Send  ~upDate~ ----------------");
    // From here on the device may restart, so a failed write in ProbeLoop is taken as the device
    // having left rather than as an error.
    canReconnect_ = true;
    if (!WriteBytes(h_, UpDateFrame())) return kErrNoAnswer;
    // The answer does not decide anything: silence is only logged, because the probe loop shows
    // whether the loader came up.
    const int ack = ReadByte(h_, 500);
    if (ack < 0) QXFW_LOG(4, "cmd_upDate reponse: 0x%02X", 0u);
    return kOk;
}

// Sends "?" until the loader's ready byte comes back or the window runs out. For the first image,
// one failed write may be answered by waiting for the device to reappear; for later images it is
// an error.
uint32_t Run::ProbeLoop(uint32_t i) {
    uint32_t window = 10000, readTime = 10;
    if (i == 0) {
        // An option of 0 means 20000 ms, and a smaller wish is lifted to 4000: asking for 1000
        // gives 4000. The read time is likewise at least 10 ms.
        window = options_.probe_window_ms == 0 ? 20000 : std::max<uint32_t>(options_.probe_window_ms, 4000);
        readTime = std::max<uint32_t>(options_.probe_read_ms, 10);
    }
    window = LongWait(window);
    // The window bounds the whole loop, the line change and the first discard too.
    const uint32_t start = platform::GetTickMs();
    ProgressTimer timer{start, start, window};
    auto discard = [&] {
        const uint32_t left = Remaining(start, window);
        devicelink::DiscardUnwantedData(h_, std::min<uint32_t>(20, left), std::min(kProbeDiscardLimitMs, left));
    };
    // Serial probes go out at 9600, which also undoes the rate that RaiseRate left behind for the
    // previous image.
    if (IsSerial(h_)) SetLine(9600);
    discard();
    // Requires canReconnect_ because the only way to reopen the handle in this function is the
    // failed-write branch below, which needs that flag too.
    if (i == 0 && vadozPort_ && !singleRun_ && canReconnect_ && !noForceClose_) {
        QXFW_LOG(4, "Force Close VADOZ Serial Port");
        CloseAndWait(h_);
    }
    uint32_t percent = 0;
    for (;;) {
        // Drops late bytes from the previous probe so that they are not read as the answer to this
        // one.
        devicelink::DiscardUnwantedData(h_, 0);
        if (!WriteBytes(h_, "?")) {
            if (i > 0) {
                QXFW_LOG(2, "write failed. error");
                return kErrNoAnswer;
            }
            QXFW_LOG(2, "write failed. close. can_reconnect:%u enable_detect_usb:%u", unsigned{canReconnect_},
                     unsigned{watchEnabled_});
            CloseAndWait(h_);
            if (!canReconnect_ || !watchEnabled_) return kErrNoAnswer;
            // Happens once a run: the reconnect is one bounded wait, and the device
            // that comes back gets at least one probe before the window is looked at.
            canReconnect_ = false;
            reconnected_ = true;
            QXFW_LOG(4, "%s %s", name_, "wait_and_reconnect");
            if (!Reconnect()) return kErrNoAnswer;
            continue;
        }
        const int b = ReadByte(h_, readTime);
        if (b == kLoaderReady) break;
        if (b >= 0) {
            QXFW_LOG(2, "********** Error: Invalid Reponse ch:%02X !!!!!!!!!!", static_cast<unsigned>(b));
            discard();
        }
        // Whatever came back, the window is looked at on every pass: a device that
        // answers each probe at once with anything but '<' must not keep the run here.
        if (!ProgressPercent(timer, &percent)) return kErrNoAnswer;
        Put(progress_->prepare_percent, percent);
    }
    QXFW_LOG(5, "%s=%i", "Send", static_cast<int>(platform::GetTickMs() - start));
    return kOk;
}

// Moves a serial line to the configured rate. Failing to agree on the rate is not an error here:
// the first command in Parameters shows whether the line works and can try the new rate again.
uint32_t Run::RaiseRate(uint32_t i) {
    devicelink::DiscardUnwantedData(h_, 20);
    // In a run that is not extended, the first image of the second group may change the rate and
    // the ones after it keep it: with countA_ 1, image 1 is handled and image 2 is skipped.
    if (!IsSerial(h_) || keepRate_ || (!extended_ && i > countA_)) return kOk;
    rateRaised_ = false;
    const devicelink::CommState cs = devicelink::GetCommState(h_);
    if (cs.baud == settings_.extra_baud && cs.byte_size == 8 && cs.parity == 0 && cs.stop_bits == 0) {
        QXFW_LOG(5, "BaudRate is %u. No need to change", settings_.extra_baud);
        return kOk;
    }
    // Set before the command is sent, so that it also covers a device that changed its rate but
    // whose answer was lost; Parameters relies on this for its second attempt.
    rateRaised_ = true;
    QXFW_LOG(5, "    ---------------- Try to change baudrate to %u ----------------", settings_.extra_baud);
    if (!SendCommand(h_, 2000, "#COMM:%i,8,0,1", static_cast<int>(settings_.extra_baud))) return kOk;
    QXFW_LOG(5, "    ---------------- BaudRate is %u !! ----------------", settings_.extra_baud);
    // The order matters: the command and its answer travel at the old rate, and the host may
    // change its own side only afterwards.
    platform::SleepMs(20);
    SetLine(settings_.extra_baud);
    if (!WriteBytes(h_, "*")) return kErrNoAnswer;
    if (ReadByte(h_, 200) != kFrameAck) QXFW_LOG(2, "******** Error: No reponse to change BaudRate ********");
    return kOk;
}

// Announces the image's length, type, frame size and frame count, then asks the loader to start.
// If the loader refuses, its status character selects an erase, a retry or failure. Both output
// values can change on the way, and Send must use the final pair.
uint32_t Run::Parameters(const qxds_section_info& image, uint32_t& frameSize, uint32_t& frames) {
    Put(progress_->prepare_percent, 100);
    Put(progress_->parameters_percent, 1);
    Put(progress_->step, 1);
    devicelink::DiscardUnwantedData(h_, 20);
    bool defaultSize = false;
    frameSize = ReadFrameSize(&defaultSize);
    // Rounds up so that a partial last frame counts: 1000 bytes in frames of 256 give 1255 / 256 =
    // 4. The 64-bit sum cannot wrap for lengths near the 32-bit limit.
    auto countFrames = [&] { frames = static_cast<uint32_t>((uint64_t{image.length} + frameSize - 1) / frameSize); };
    countFrames();
    const uint32_t startTimeout = second_ ? 3000 : 2000;
    const bool withExtra = image.type == 3 && (singleRun_ || second_);
    QXFW_LOG(5, "----------------Step 2: Settings Parameters(DataLens:%u, FileType:%s%s:%u,FrameSize:%u, Frames:%u)----------------",
             image.length, image.prefix, TagOfType(image.type), image.extra, frameSize, frames);

    // This is the first exchange after a possible rate change. If it fails, the host sets the new
    // rate and tries once more, provided RaiseRate attempted a change.
    if (!SendCommand(h_, 2000, "!DataLens:%u", image.length)) {
        QXFW_LOG(2, "Failed to get reponse");
        if (!rateRaised_) return kErrNoAnswer;
        QXFW_LOG(3, "********** Warning: Change BaudRate to %u and test **********", settings_.extra_baud);
        SetLine(settings_.extra_baud);
        devicelink::DiscardUnwantedData(h_, 20);
        if (!SendCommand(h_, 2000, "!DataLens:%u", image.length)) return kErrNoAnswer;
    }
    const bool typed = withExtra ? SendCommand(h_, 2000, "!FileType:%s%.4s:%u", image.prefix, TagOfType(image.type), image.extra)
                                 : SendCommand(h_, 2000, "!FileType:%s%.4s", image.prefix, TagOfType(image.type));
    if (!typed) return kErrNoAnswer;
    if (!SendCommand(h_, 2000, "!FrameSize:%u", frameSize) || !SendCommand(h_, 2000, "!Frames:%u", frames))
        return kErrNoAnswer;

    char c = 0;
    // An accepted start needs no erase, and the sending can begin.
    if (SendCommandStatus(h_, startTimeout, &c, ">Start")) return kOk;
    QXFW_LOG(5, "    >Start reponse:%02X(%c) ", static_cast<unsigned>(static_cast<uint8_t>(c)), c);
    const uint32_t start = platform::GetTickMs();
    if ((c == '4' || c == '3') && defaultSize && frameSize != 256) {
        // A loader that erases first takes smaller frames unless the size was configured.
        frameSize = 256;
        countFrames();
        if (!SendCommand(h_, 2000, "!FrameSize:%u", frameSize) || !SendCommand(h_, 2000, "!Frames:%u", frames))
            return kErrNoAnswer;
    }
    // This loader keeps signalling while it erases. Each signal has its own time-out, and the
    // total is limited as well, counted from the refused start, so endless signals cannot hold the
    // run.
    if (c == '4') {
        if (!SendCommand(h_, LongWait(4000), ">Erase")) return kErrNoAnswer;
        const uint32_t eraseLimit = LongWait(kEraseLimitMs);
        int b;
        while ((b = ReadByte(h_, LongWait(4000))) == kErasing) {
            if (platform::GetTickMs() - start >= eraseLimit) return kErrNoAnswer;
        }
        if (b != kEraseDone) return kErrNoAnswer;
        devicelink::DiscardUnwantedData(h_, 20);
    } else if (c == '3') {
        // This loader is silent while it erases, so the one answer gets the whole erase time.
        if (!SendCommand(h_, LongWait(150000), ">Erase")) return kErrNoAnswer;
    } else if (c == '2' && second_) {
        ProgressTimer timer{start, start, LongWait(10000)};
        uint32_t percent = 0;
        QXFW_LOG(4, "Retry...   Please press reset button on the scanner in %u ms.", 10000u);
        // Lets the polling caller ask the user to press the reset button. Both ways out of the
        // loop clear it again.
        Put(status_->waiting_for_reset, 1);
        for (;;) {
            char retry = 0;
            if (SendCommandStatus(h_, startTimeout, &retry, ">Retry")) break;
            // Only another '2' keeps the loop going; a different status or the end of the window
            // fails the run.
            if (retry != '2' || !ProgressPercent(timer, &percent)) {
                Put(status_->waiting_for_reset, 0);
                return kErrNoAnswer;
            }
            Put(progress_->parameters_percent, percent);
        }
        Put(status_->waiting_for_reset, 0);
    } else {
        return kErrNoAnswer;
    }
    QXFW_LOG(5, "%s=%i", "Erase", static_cast<int>(platform::GetTickMs() - start));
    return kOk;
}

// Sends the frames one at a time, each waiting for the acknowledgement of the one before. The
// frame count must be the length divided by the frame size, rounded up; a larger count would make
// the offset run past the image.
uint32_t Run::Send(const qxds_section_info& image, uint32_t frameSize, uint32_t frames) {
    Put(progress_->parameters_percent, 100);
    Put(progress_->send_percent, 0);
    Put(progress_->step, 2);
    devicelink::DiscardUnwantedData(h_, 0);
    QXFW_LOG(5, "----------------Step 3: Sending data ----------------");
    // An interval outside 0 to 200 ms switches the pause between frames off.
    const bool pause = settings_.send_interval_ms >= 0 && settings_.send_interval_ms <= 200;
    for (uint32_t k = 0; k < frames; ++k) {
        if (pause) platform::SleepMs(static_cast<uint32_t>(settings_.send_interval_ms));
        // Shows the share already acknowledged: before the second of 4 frames it is 25. The value
        // 100 is stored by Complete, after the last acknowledgement.
        Put(progress_->send_percent, static_cast<uint32_t>(uint64_t{k} * 100 / frames));
        const uint64_t at = uint64_t{k} * frameSize;
        // Passes all that is left of the image, not the size of this frame: for 1000 bytes in
        // frames of 256 that is 1000, 744, 488 and finally 232.
        const Bytes frame = BuildDataFrame(image.data + at, static_cast<uint32_t>(image.length - at), frameSize);
        if (!WriteBytes(h_, frame)) return kErrNoAnswer;
        if (ReadByte(h_, LongWait(4000)) != kFrameAck) return kErrNoAnswer;
    }
    // The loader sends one more acknowledgement after the last frame's own, so 4 frames take 5 in
    // all. Left unread, it would be taken for the result in Complete.
    if (ReadByte(h_, LongWait(4000)) != kFrameAck) return kErrNoAnswer;
    return kOk;
}

// Waits for the loader's verdict on the image. Running out of time gives kErrNoAnswer, while a
// byte other than kProgrammed gives kErrProgramFailed.
uint32_t Run::Complete(const qxds_section_info& image) {
    Put(progress_->send_percent, 100);
    Put(progress_->complete_percent, 0);
    Put(progress_->step, 3);
    QXFW_LOG(5, "----------------Step 4: Wait Update to complete ----------------");
    const bool longWait = image.type == 3 && singleRun_ &&
                          (image.extra == 9998 || (image.extra >= 9990 && image.extra <= 9995));
    const uint64_t factor = longWait ? 500 : 50;
    // The time grows with the image: 204800 bytes are 200 KiB, which gives 3000 + 200 * 50 = 13000
    // ms plus the configured extra, or 103000 ms plus the extra with the factor of 500.
    uint64_t limit = settings_.extra_flash_ms + 3000 + uint64_t{image.length / 1024} * factor;
    if (limit == 0) limit = 1;
    const uint32_t start = platform::GetTickMs();
    ProgressTimer timer{start, start, LongWait(static_cast<uint32_t>(limit))};
    uint32_t percent = 0;
    int b = ReadByte(h_, 100);
    // Loaders of package images and raw kernels may go straight on (or restart)
    // without a word once the last frame is taken: their silence means the image is
    // in place. Expansion blocks and single runs always sign off, so only they are
    // waited for.
    const bool silenceIsDone = !second_ && !singleRun_;
    // A byte that did arrive is always judged, even for images whose silence would count as
    // success.
    if (b >= 0 || !silenceIsDone) {
        while (b < 0) {
            if (!ProgressPercent(timer, &percent)) return kErrNoAnswer;
            Put(progress_->complete_percent, percent);
            b = ReadByte(h_, 100);
        }
        QXFW_LOG(5, "\t    Get reponse:%02X(%c)    ", static_cast<unsigned>(b), b);
        if (b != kProgrammed) return kErrProgramFailed;
    }
    QXFW_LOG(5, "%s=%i", "Program", static_cast<int>(platform::GetTickMs() - start));
    return kOk;
}

// Takes the number of images finished so far. Inside a group it announces the next image where the
// run's mode calls for it; at the end of a group it ends the loader session and brings the handle
// and line back into shape.
uint32_t Run::AfterImage(uint32_t next) {
    // With countA_ 1 and countB_ 2 this holds after images 1 and 3 but not after 2. With countA_ 0
    // the first test never matches, as next starts at 1.
    const bool endOfGroup = next == countA_ || next == countA_ + countB_;
    if (endOfGroup) {
        QXFW_LOG(5, " _____________________________________________________________");
        const bool exitWanted = singleRun_ || second_;
        // An extended run sends "@Exit" unless it is mode 3 with a single run or an expansion
        // block; other runs send it only for those two cases.
        if (extended_ ? !(exitWanted && groupBMode_ == 3) : exitWanted) {
            QXFW_LOG(5, "    ---------------- Send @Exit ----------------");
            // A missing answer is only logged, since the images of the group have already been
            // accepted.
            if (!SendCommand(h_, 500, "@Exit")) QXFW_LOG(2, " ************* Error:@Exit  !!!!!!!!!!!!!!!!");
        }
        Put(progress_->complete_percent, 100);
        DrainInput(h_);
        if (reconnected_ || wasInLoader_) {
            QXFW_LOG(4, "Close Port and Try to reconnect");
            CloseAndWait(h_);
            // The images are in place: a device that does not come back in time is
            // logged, and the caller finds the handle closed.
            if (!Reconnect()) QXFW_LOG(2, "%s %s", "wait_and_reconnect", "error");
        } else {
            if (upgradeAcknowledged_) {
                QXFW_LOG(4, "Close Port");
                CloseAndWait(h_);
                // Expansion blocks still follow: they need the device open again.
                if (next < countA_ + countB_ && !Reconnect()) {
                    QXFW_LOG(2, "%s %s", "wait_and_reconnect", "error");
                    return kErrDeviceClosed;
                }
            }
            if (IsSerial(h_)) {
                // Takes the line back from the loader's rate to the settings in force before the
                // run.
                devicelink::RestoreCommState(h_, savedState_);
                if (countA_ != 0 && countB_ != 0) platform::SleepMs(1000);
            }
        }
        return kOk;
    }
    if (extended_ && groupBMode_ == 3) return kOk;
    // The end of the first group was handled above, so a larger next means the run is between two
    // images of the second group.
    if (next > countA_ && !(extended_ && groupBMode_ == 1)) {
        QXFW_LOG(5, "    ---------------- Send @NextBlock ----------------");
        devicelink::DiscardUnwantedData(h_, 100);
        if (!SendCommand(h_, 500, "@NextBlock")) QXFW_LOG(2, " ************* Error:@NextBlock  !!!!!!!!!!!!!!!!");
        Put(progress_->complete_percent, 100);
    } else if (singleRun_ || (extended_ && groupBMode_ == 1)) {
        QXFW_LOG(5, "    ---------------- Send @NextDown ----------------");
        if (!SendCommand(h_, 500, "@NextDown")) QXFW_LOG(2, " ************* Error:@NextBlock  !!!!!!!!!!!!!!!!");
        Put(progress_->complete_percent, 100);
    }
    return kOk;
}

// The common entry of both public functions. It runs on the caller's thread and returns when the
// run is over, which is why the local status record can stand in for a missing one.
uint32_t StartRun(qxds_handle* h, const qxds_section_info* images, uint32_t countA, uint32_t countB, bool extended,
                  uint32_t groupBMode, qxds_update_status* status, qxds_update_progress* progress, uint8_t singleRun,
                  const qxds_update_options* options) {
    if (!h || !images) return kErrInvalidArgument;
    const uint32_t total = countA + countB;
    // The groups are checked one by one because their sum can wrap: 0xFFFFFFFF and 2 would add up
    // to 1 and pass the check on the total.
    if (countA > 4 || countB > 4 || total == 0 || total > 4) return kErrInvalidArgument;
    // A separate progress record is allowed only for one image and without a status record, which
    // has a progress record of its own.
    if (progress && (status || total > 1)) return kErrInvalidArgument;
    for (uint32_t i = 0; i < total; ++i) {
        const qxds_section_info& image = images[i];
        if (!image.data || image.length == 0 || image.type < 1 || image.type > 4) return kErrInvalidArgument;
        if (!extended && i >= countA && image.type != 3) return kErrInvalidArgument;
    }
    if (!devicelink::IsOpen(h)) return kErrDeviceClosed;

    qxds_update_status privateStatus{};
    if (!status) status = &privateStatus;
    // From here on both pointers are set, so the run stores its progress without checking for
    // null.
    if (!progress) progress = &status->progress;
    ClearUpdateStatus(status);
    // ClearUpdateStatus resets the record inside status; a separate progress record has to be
    // cleared here.
    Put(progress->prepare_percent, 0);
    Put(progress->parameters_percent, 0);
    Put(progress->send_percent, 0);
    Put(progress->complete_percent, 0);
    Put(progress->step, 0);
    for (uint32_t i = 0; i < total; ++i) {
        // The same rule as for second_ in Prepare; the two must change together, or the reported
        // types no longer fit how the images are sent.
        const bool block = i >= countA && (!extended || groupBMode == 2);
        Put(status->image_types[i], static_cast<uint8_t>(block ? QXDS_IMAGE_EXPANSION_BLOCK : images[i].type));
    }
    // Missing options become all zeros, which ProbeLoop turns into its default window and its
    // shortest read time.
    qxds_update_options copy{};
    if (options) copy = *options;

    Run run(h, images, countA, countB, extended, groupBMode, status, progress, singleRun != 0, copy);
    const uint32_t result = run.Execute();
    if (result != kOk) {
        QXFW_LOG(2, "%s=%i", extended ? "upgrade_kernel_impl_2" : "upgrade_kernel_impl_1", static_cast<int>(result));
        // A last attempt to get the device out of its loader; its outcome is ignored so that the
        // caller receives the original error.
        SendCommand(h, 100, "@Exit");
    }
    return result;
}

}  // namespace

// Returns false once the time is up and then leaves *percent as it was, so callers use the result
// as their time-out. With a total of 10000 ms, 2500 ms give 25, and 10000 ms give false.
bool ProgressPercent(ProgressTimer& timer, uint32_t* percent) {
    timer.now = platform::GetTickMs();
    const uint64_t p = uint64_t{timer.now - timer.start} * 100 / (timer.total == 0 ? 1 : timer.total);
    if (p >= 100) return false;
    *percent = static_cast<uint32_t>(p);
    return true;
}

// Clears field by field through Put instead of in one block, because another thread may already be
// polling the record.
void ClearUpdateStatus(qxds_update_status* status) {
    if (!status) return;
    qxds_update_progress& p = status->progress;
    for (uint32_t* f : {&p.prepare_percent, &p.parameters_percent, &p.send_percent, &p.complete_percent, &p.step,
                        &status->reserved1, &status->image_index})
        Put(*f, 0);
    for (uint8_t& b : status->reserved2) Put(b, 0);
    for (uint8_t& b : status->image_types) Put(b, 0);
    Put(status->waiting_for_reset, 0);
    Put(status->rate_switched, 0);
    for (uint8_t& b : status->reserved3) Put(b, 0);
}

// The second group consists of expansion blocks here, so StartRun accepts only images of type 3 in
// it.
uint32_t RunDownload(qxds_handle* h, const qxds_section_info* images, uint32_t countA, qxds_update_status* status,
                     qxds_update_progress* progress, uint8_t singleRun, const qxds_update_options* options,
                     uint32_t countB) {
    return StartRun(h, images, countA, countB, false, 0, status, progress, singleRun, options);
}

// Here groupBMode decides how the second group is treated, and its images may have any of the
// accepted types.
uint32_t RunExtendedDownload(qxds_handle* h, const qxds_section_info* images, uint32_t countA, uint32_t groupBMode,
                             qxds_update_status* status, qxds_update_progress* progress, uint8_t singleRun,
                             const qxds_update_options* options, uint32_t countB) {
    return StartRun(h, images, countA, countB, true, groupBMode, status, progress, singleRun, options);
}

}  // namespace qxfw
