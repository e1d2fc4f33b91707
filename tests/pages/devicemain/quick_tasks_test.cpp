// The quick view's long exchanges against the scanner simulator over TCP: the
// focus run and the self-learning run, with the frames the device received
// checked, time and sleeping injected so that the 90-second bound and the poll
// spacing are seen without waiting for them.
#include "pages/devicemain/QuickDeviceTasks.h"

#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/SaveCfg.h"
#include "connection/SimLink.h"
#include "pages/library/ConfigRecord.h"
#include "sim/CommandEngine.h"
#include "sim/ScannerSim.h"

#define LIBRARY_TEST_SUPPORT_COMMAND_OBJECT
#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using sim::SimAnswer;

size_t CountOf(const std::vector<std::string>& bodies, const std::string& body) {
    return size_t(std::count(bodies.begin(), bodies.end(), body));
}

std::vector<SimAnswer> Repeat(const std::string& value, int times, std::vector<SimAnswer> then = {}) {
    std::vector<SimAnswer> answers(size_t(times), SimAnswer{value, SimAnswer::Ack});
    answers.insert(answers.end(), then.begin(), then.end());
    return answers;
}

class QuickTasks : public testing::Test {
public:
    void SetUp() override {
        testenv::InstallProgramFiles();
        COutSaveCmdMnt::Instance().Load();
        sim_ = std::make_unique<sim::ScannerSim>(simlink::BasicTable());
        for (const sim::SimCommand& c : {
                 sim::SimCommand{"ATLQPR", "40", "", "", sim::SimCommand::ReadOnly},
                 sim::SimCommand{"FOCAUT", "0", "0", "0-1"},
                 sim::SimCommand{"FOCPOT", "", "", ""},
                 sim::SimCommand{"FOCQAT", "0", "", "", sim::SimCommand::ReadOnly},
                 sim::SimCommand{"FOCPOS", "7", "2", "0-500"},
                 sim::SimCommand{"ATLSTP", "5AM20X", "0AM", "0-9AM"},
                 sim::SimCommand{"ATLQLS", "0", "", "", sim::SimCommand::ReadOnly},
                 sim::SimCommand{"ATLQLP", "3A2B", "", "", sim::SimCommand::ReadOnly},
                 sim::SimCommand{"ATLSOP", "", "", ""},
             })
            sim_->Engine().SetCommand(c);
        ASSERT_TRUE(sim_->StartTcp());
        simlink::PointAtTcp(record_, *sim_);
        record_.catalogueModel = &model_;
        model_.m_name = model_.m_key = model_.m_typeName = wxT("ZEPH-HS100");
        cfg_ = std::make_unique<CSaveCfg>(&record_);
        cfg_->SetOnline(1);
        ASSERT_EQ(cfg_->OpenDevice(&record_, 0), 1);
        // Each reading of the clock moves it on by a second.
        hooks_.now = [this] { return start_ + std::chrono::seconds(++clockReads_); };
        hooks_.sleep = [this](int ms) { sleeps_.push_back(ms); };
        hooks_.captureImage = [this] { ++captures_; };
        hooks_.captureSingle = [this] { ++singles_; };
    }
    void TearDown() override {
        cfg_.reset();
        record_.catalogueModel = nullptr;
        sim_->Stop();
    }
    std::vector<std::string> Sent() const { return sim::FrameBodies(sim_->ReceivedFrames()); }
    FocusTaskInput Focus(bool byPoint, std::optional<PickedPoint> point = std::nullopt, bool images = false) {
        FocusTaskInput in;
        in.cmd = cfg_.get();
        in.byPoint = byPoint;
        in.point = point;
        in.imageTransfer = images;
        in.hooks = hooks_;
        return in;
    }
    SelfLearningInput Learning(bool images = false) {
        SelfLearningInput in;
        in.cmd = cfg_.get();
        in.parameters = wxT("1AM20X");
        in.abort = &abort_;
        in.stopped = [this] { return stop_.load(); };
        in.imageTransfer = images;
        in.hooks = hooks_;
        return in;
    }

    std::unique_ptr<sim::ScannerSim> sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    std::unique_ptr<CSaveCfg> cfg_;
    QuickTaskHooks hooks_;
    Clock::time_point start_ = Clock::now();
    int clockReads_ = 0;
    std::vector<int> sleeps_;
    int captures_ = 0, singles_ = 0;
    std::atomic<int32_t> abort_{0};
    std::atomic<bool> stop_{false};
};

TEST_F(QuickTasks, FocusRunsAsTheDeviceAnswers) {
    struct Case {
        const char* name;
        bool byPoint;
        std::optional<PickedPoint> point;
        bool progressAcked;
        int focqatBusy;  // FOCQAT answers 1 this often before 0
        bool ok;
        std::vector<std::string> frames;
        int progress;  // -5: never written
    } cases[] = {
        {"auto, progress reported", false, std::nullopt, true, 1, true,
         {"@ATLQPR;", "@FOCAUT1;", "@ATLQPR;", "@FOCQAT*;", "@ATLQPR;", "@FOCQAT*;", "@FOCPOS*;"}, 1000},
        // ATLQPR answered without acknowledgement: no progress reporting, no further ATLQPR.
        {"auto, progress refused", false, std::nullopt, false, 1, true,
         {"@ATLQPR;", "@FOCAUT1;", "@FOCQAT*;", "@FOCQAT*;", "@FOCPOS*;"}, -5},
        {"point", true, PickedPoint{120, 45}, false, 0, true, {"@ATLQPR;", "@FOCPOT120X45Y;", "@FOCQAT*;", "@FOCPOS*;"},
         -5},
        // Point focus without a picked point fails at once.
        {"point, none picked", true, std::nullopt, true, 0, false, {"@ATLQPR;"}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->ClearReceived();
        sim_->Engine().SetCommand({"ATLQPR", "40", "", "", c.progressAcked ? sim::SimCommand::ReadOnly : sim::SimCommand::Nak});
        sim_->Engine().QueueAnswers("FOCQAT", Repeat("1", c.focqatBusy));
        std::atomic<int32_t> progress{-5};
        FocusTaskResult out;
        EXPECT_EQ(RunFocusExchange(Focus(c.byPoint, c.point), out, &progress), c.ok);
        EXPECT_EQ(Sent(), c.frames);
        EXPECT_EQ(progress.load(), c.progress);
        if (c.ok) {
            EXPECT_EQ(out.position, wxT("7"));
            EXPECT_TRUE(out.acknowledged);
        }
    }
}

TEST_F(QuickTasks, FocusThatNeverEndsPollsForNinetySecondsThenReadsThePosition) {
    sim_->Engine().SetCommand({"ATLQPR", "40", "", "", sim::SimCommand::Nak});
    sim_->Engine().SetCommand({"FOCQAT", "1", "", "", sim::SimCommand::ReadOnly});
    FocusTaskResult out;
    ASSERT_TRUE(RunFocusExchange(Focus(false), out, nullptr));
    const std::vector<std::string> sent = Sent();
    // The clock moves a second per reading: polls at 1 s to 90 s after the start.
    EXPECT_EQ(CountOf(sent, "@FOCQAT*;"), 90u);
    EXPECT_EQ(sent.back(), "@FOCPOS*;");
    EXPECT_EQ(out.position, wxT("7"));
    // Without image transfer each poll rests 25 ms; nothing was captured.
    EXPECT_EQ(sleeps_, std::vector<int>(90, 25));
    EXPECT_EQ(captures_, 0);
}

TEST_F(QuickTasks, FocusWithImagesKeepsTheViewLive) {
    sim_->Engine().QueueAnswers("FOCQAT", Repeat("2", 3));
    FocusTaskResult out;
    ASSERT_TRUE(RunFocusExchange(Focus(false, std::nullopt, true), out, nullptr));
    EXPECT_EQ(captures_, 3);
    EXPECT_EQ(singles_, 1);
    EXPECT_TRUE(sleeps_.empty());
}

TEST_F(QuickTasks, FocusStopsAtAMissingReply) {
    // The device stops answering FOCQAT: the run fails and FOCPOS is never asked.
    sim_->Engine().QueueAnswers("FOCQAT", {SimAnswer{"", SimAnswer::Silent}});
    cfg_->SetReadTimeout(300);
    FocusTaskResult out;
    EXPECT_FALSE(RunFocusExchange(Focus(false), out, nullptr));
    EXPECT_EQ(CountOf(Sent(), "@FOCPOS*;"), 0u);
}

TEST_F(QuickTasks, SelfLearningOutcomes) {
    struct Case {
        const char* name;
        std::vector<SimAnswer> atlqls;
        std::string atlqlp;
        int outcome;
        int learned, configured;
        bool readsCounts;
    } cases[] = {
        {"failed with counts", Repeat("0", 2, {{"1"}}), "2A3B", 1, 2, 3, true},
        {"failed, nothing learned", Repeat("0", 1, {{"1"}}), "0A3B", 1, 0, 3, true},
        {"succeeded", Repeat("0", 3, {{"2"}}), "1A1B", 2, 0, 0, false},
        {"multi-region", {{"3"}}, "", 3, 0, 0, true},
        {"burst", {{"4"}}, "", 4, 0, 0, true},
        // A device that does not answer ends the run at once, after the re-read.
        {"silent", {{"", SimAnswer::Silent}}, "", -1, 0, 0, false},
    };
    cfg_->SetReadTimeout(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->ClearReceived();
        sleeps_.clear();
        sim_->Engine().QueueAnswers("ATLQLS", c.atlqls);
        sim_->Engine().SetCommand({"ATLQLP", c.atlqlp, "", "", sim::SimCommand::ReadOnly});
        SelfLearningResult out;
        EXPECT_TRUE(RunSelfLearningExchange(Learning(), out, nullptr));
        EXPECT_EQ(out.outcome, c.outcome);
        EXPECT_EQ(out.learnedCount, c.learned);
        EXPECT_EQ(out.configuredCount, c.configured);
        const std::vector<std::string> sent = Sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), "@ATLSTP1AM20X;");
        EXPECT_EQ(CountOf(sent, "@ATLQLS;"), c.atlqls.size());
        EXPECT_EQ(CountOf(sent, "@ATLQLP;"), c.readsCounts ? 1u : 0u);
        EXPECT_EQ(sent.back(), "@*;");
        EXPECT_EQ(CountOf(sent, "@ATLSOP;"), 0u);
        // One second in 10 ms steps, then 500 ms between polls without image transfer.
        std::vector<int> expected(100, 10);
        expected.insert(expected.end(), size_t(c.atlqls.size() - 1), 500);
        EXPECT_EQ(sleeps_, expected);
    }
    // The re-read filled the value map.
    EXPECT_EQ(cfg_->GetValueMap().count(wxT("ATLSTP")), 1u);
}

TEST_F(QuickTasks, SelfLearningWithImagesPollsEvery50MsAfterACapture) {
    sim_->Engine().QueueAnswers("ATLQLS", Repeat("0", 2, {{"2"}}));
    SelfLearningResult out;
    EXPECT_TRUE(RunSelfLearningExchange(Learning(true), out, nullptr));
    EXPECT_EQ(out.outcome, 2);
    EXPECT_EQ(captures_, 2);
    EXPECT_EQ(singles_, 1);
    std::vector<int> expected(100, 10);
    expected.insert(expected.end(), {50, 50});
    EXPECT_EQ(sleeps_, expected);
}

TEST_F(QuickTasks, SelfLearningAbortAndStop) {
    // Abort: seen at the next poll; ATLSOP, a rest of 500 ms, then the re-read.
    sim_->Engine().QueueAnswers("ATLQLS", Repeat("0", 2));
    hooks_.sleep = [this](int ms) {
        sleeps_.push_back(ms);
        if (ms == 500) abort_ = 1;
    };
    SelfLearningResult out;
    EXPECT_TRUE(RunSelfLearningExchange(Learning(), out, nullptr));
    EXPECT_EQ(out.outcome, -1);
    std::vector<std::string> sent = Sent();
    const std::vector<std::string> tail(sent.end() - 3, sent.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"@ATLQLS;", "@ATLSOP;", "@*;"}));
    EXPECT_EQ(sleeps_.back(), 500);

    // A stop during the first second ends the run without a re-read.
    sim_->ClearReceived();
    abort_ = 0;
    int waited = 0;
    hooks_.sleep = [&](int) {
        if (++waited == 30) stop_ = true;
    };
    EXPECT_FALSE(RunSelfLearningExchange(Learning(), out, nullptr));
    EXPECT_EQ(out.outcome, -1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"@ATLSTP1AM20X;"});
    EXPECT_EQ(waited, 30);
}

TEST_F(QuickTasks, SelfLearningSendsTheUnsavedLibraryAndFollowsProgress) {
    sim_->Engine().QueueAnswers("ATLQLS", Repeat("0", 1, {{"2"}}));
    sim_->Engine().QueueAnswers("ATLQPR", {{"30"}, {"80"}});
    SelfLearningInput in = Learning();
    in.progressQuery = true;
    in.unsavedLibrary = [] { return wxString(wxT("0102")); };
    int requeried = 0;
    in.requerySelectedSet = [&] { ++requeried; };
    std::vector<int32_t> seen;
    std::atomic<int32_t> progress{0};
    in.hooks.sleep = [&](int ms) {
        if (ms == 500) seen.push_back(progress.load());
    };
    SelfLearningResult out;
    EXPECT_TRUE(RunSelfLearningExchange(in, out, &progress));
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(sent[0], "@MPCADD0102;");
    EXPECT_EQ(sent[1], "@ATLSTP1AM20X;");
    EXPECT_EQ(seen, std::vector<int32_t>{300});
    EXPECT_EQ(progress.load(), 1000);
    EXPECT_EQ(requeried, 1);
}

// The focus position reaching the pages and the library on the user-interface thread.
struct FocusLibrary : testing::Test {
    CLibraryObject object;
    CMultipleConfigurationMnt& lib = object.library;
    CRecordingQueue device;

    void SetUp() override {
        g_currentConfigIndex = kCurrentSettingsIndex;
        object.undo.SetDeviceWindow(&device);
        object.undo.SetDeviceQueueEnabled(true);
        lib.SetCommandObject(&object, &object.undo);
        std::vector<wxString> records;
        const wxChar* positions[] = {wxT("2"), wxT("9"), wxT("9")};
        for (int i = 0; i < 3; ++i) {
            configrecord::RecordValues v;
            v.number = i;
            v.name = wxString::Format(wxT("S%d"), i);
            v.retry = 3;
            v.commands = {{wxT("FOCPOS"), positions[i]}, {wxT("EXPFET"), wxT("20")}};
            records.push_back(configrecord::Encode(v));
        }
        lib.LoadConfigurations(configrecord::JoinLibrary(records));
        AddRecord(object, wxT("FOCPOS"), wxT("2"), wxT("2"), wxT("0-500"));
        AddRecord(object, wxT("EXPFET"), wxT("10"), wxT("10"), wxT("1-1000"));
        ASSERT_TRUE(LoadPage(object, {CommandXml("FOCPOS", "RANGEEDIT"), CommandXml("EXPFET", "RANGEEDIT")}));
        ASSERT_EQ(lib.Count(), 3);
    }
    wxString SetValue(int n) { return lib.GetConfiguration(n)->FindItem(wxT("FOCPOS"))->m_currentValue; }
    size_t RecordsSent() const {
        return size_t(std::count_if(device.texts.begin(), device.texts.end(),
                                    [](const wxString& t) { return t.StartsWith(wxT("#MPCADD")); }));
    }
};

TEST_F(FocusLibrary, EverySetTakesThePositionAndEachChangedOneIsSentOnce) {
    ApplyFocusPosition(wxT("9"), object.description.get(), &lib, 0, kCurrentSettingsIndex);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SetValue(i), wxT("9"));
    // Only the first set changed.
    EXPECT_EQ(RecordsSent(), 1u);
    EXPECT_EQ(object.description->FindCommand(wxT("FOCPOS"))->m_currentValue, wxT("9"));
}

TEST_F(FocusLibrary, OnlyTheSelectedSetWhenAsked) {
    ApplyFocusPosition(wxT("40"), object.description.get(), &lib, 1, kCurrentSettingsIndex);
    EXPECT_EQ(SetValue(0), wxT("2"));
    EXPECT_EQ(SetValue(1), wxT("9"));
    EXPECT_EQ(SetValue(2), wxT("9"));
    ApplyFocusPosition(wxT("40"), object.description.get(), &lib, 1, 1);
    EXPECT_EQ(SetValue(0), wxT("2"));
    EXPECT_EQ(SetValue(1), wxT("40"));
    EXPECT_EQ(SetValue(2), wxT("9"));
    EXPECT_EQ(RecordsSent(), 1u);
}

}  // namespace
