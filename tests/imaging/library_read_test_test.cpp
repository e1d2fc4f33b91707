// The library read test: the start value, the test message's header, records and
// counting rules, and whole runs against the scanner simulator over a
// pseudo-terminal and over TCP, read from the simulator's frame log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SimLink.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/SaveCfg.h"
#include "imaging/LibraryReadTest.h"
#include "sim/ScannerSim.h"

namespace {

// Only ISO15415 grades are given, so a record with this text has grades while its ISO15416 values
// stay at -1.
const std::string kQualityJson = R"({"CodeQualitySt":{"ISO15415":{"cALL":3,"cDEC":4}}})";

// The number before "B" is the library choice itself for ordinary choices, 3 giving 1A3B and 12
// giving 1A12B. The choices 0 and 255 are special: they differ in the digit before "A" and both
// have 0 before "B".
TEST(LibraryReadTestRules, StartValueForEachLibraryChoice) {
    const std::pair<int32_t, const wchar_t*> cases[] = {{0, L"0A0B"}, {3, L"1A3B"}, {255, L"2A0B"}, {12, L"1A12B"}};
    for (const auto& [choice, value] : cases) EXPECT_EQ(LibraryTestValue(choice), wxString(value)) << choice;
}

// The header is two 0x02 bytes and eight hex digits, ten characters, and the length it states
// includes them: 0x10 = 16 gives a body of 16-10 = 6, and 0x4E = 78 gives 68. Bodies from 6 to
// 20000 are accepted, and -1 stands for a header that is refused.
TEST(LibraryReadTestRules, MessageHeaderGivesTheBodyLength) {
    const std::string stx2{0x02, 0x02};
    const struct {
        std::string header;
        int32_t body;
    } cases[] = {
        {stx2 + "0000000F", -1},                 // 15: a body of 5 is too short
        {stx2 + "00000010", 6},                  // the shortest body
        {stx2 + "00004E2A", 20000},              // 20010: the longest body
        {stx2 + "00004E2B", -1},                 // 20011
        {stx2 + "0000004e", 68},                 // lower-case digits
        {std::string{0x02, 0x03} + "00000010", -1},
        {stx2 + "0000001G", -1},                 // not a hex digit
        {stx2 + "000010", -1},                   // too short
        {stx2 + "FFFFFFFF", -1},                 // no overflow into a valid length
        {stx2 + "00000005", -1},                 // below the header itself
    };
    // The failure text leaves out the two control characters in front; each header in the table is
    // long enough for that.
    for (const auto& c : cases) EXPECT_EQ(LibraryMessageBodyLength(c.header), c.body) << c.header.substr(2);
}

// The "G" that ends a record stays in it. The code text travels as hex digits, 41424344 for ABCD,
// so the text itself can never contain a "G" that would cut the record short.
TEST(LibraryReadTestRules, BodyIsCutIntoRecordsEndingWithG) {
    const struct {
        const wchar_t* body;
        std::vector<wxString> records;
    } cases[] = {
        {L"N12M3S85QJ4L41424344G", {L"12M3S85QJ4L41424344G"}},
        {L"xxN1M2SG3M4SGtail", {L"1M2SG", L"3M4SG"}},       // "N" inside the first six; the tail goes
        {L"X12M3SG", {L"12M3SG"}},                          // no "N": the first character goes
        {L"123456N7M8SG", {L"23456N7M8SG"}},                // "N" past the first six counts as no "N"
        {L"N12M3S85Q", {}},                                 // no "G": no record
    };
    for (const auto& c : cases) EXPECT_EQ(CutLibraryRecords(c.body), c.records) << wxString(c.body);
}

TEST(LibraryReadTestRules, RecordFillsTheTestRecord) {
    CSymbologies symbologies;
    // The program files have to be in place before the symbologies are loaded, since the name
    // expected for number 3 comes from that table.
    testenv::InstallProgramFiles();
    ASSERT_TRUE(symbologies.Load());
    // The text is three bytes but two characters; the expected value below holds only if the bytes
    // are decoded together as UTF-8.
    const wxString record = wxString::FromUTF8(sim::ScannerSim::LibraryTestRecord(17, 3, 72, kQualityJson, "h\xC3\xA9"));
    ReadTestResult r;
    int32_t time = 0;
    ParseLibraryRecord(record, wxT("50.00%"), &symbologies, r, time);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(time, 17);
    EXPECT_EQ(r.decodeTimeText, wxT("17"));
    EXPECT_EQ(r.symbologyId, 3);
    EXPECT_EQ(r.symbologyName, wxT("Code 39"));
    EXPECT_EQ(r.qualityText, wxT("B"));
    EXPECT_EQ(r.codeText, wxString::FromUTF8("h\xC3\xA9"));  // UTF-8 when valid
    EXPECT_EQ(r.readRateText, wxT("50.00%"));
    EXPECT_EQ(r.hasGrades, 1);
    EXPECT_EQ(r.iso15415[0], 3);
    EXPECT_EQ(r.iso15415[1], 4);
    EXPECT_EQ(r.iso15416[0], -1);

    // Without quality JSON there are no grades; the record is reset first.
    ParseLibraryRecord(wxT("5M3S40Q2L4142G"), wxT("1.00%"), &symbologies, r, time);
    EXPECT_EQ(r.hasGrades, 0);
    EXPECT_EQ(r.iso15415[0], -1);
    EXPECT_EQ(r.qualityText, wxT("D"));
    EXPECT_EQ(r.codeText, wxT("AB"));
    EXPECT_EQ(time, 5);
}

// No reads at all give 0.00% and not a division by zero. The rate is rounded to two places: 2 of 3
// is 66.67%.
TEST(LibraryReadTestRules, RateText) {
    const struct {
        long success, total;
        const wchar_t* text;
    } cases[] = {{0, 0, L"0.00%"}, {1, 1, L"100.00%"}, {2, 3, L"66.67%"}, {0, 4, L"0.00%"}};
    for (const auto& c : cases) EXPECT_EQ(ReadRateText(c.success, c.total), wxString(c.text));
}

// What the window would show: the reads and the counts, on the test's thread.
struct Row {
    int32_t result = 0;
    wxString codeText, readRateText, decodeTimeText;
    uint8_t hasGrades = 0;
    // Holds the first ISO15416 value of the record, with -1 for no grade.
    int32_t overall1D = -1;
};

// Stands in for the window and keeps what it is shown. The call counts for images let a test tell
// the picture of a successful read from those taken after a failed one.
struct RecordingView : ILibraryTestView {
    std::vector<Row> rows;
    std::vector<ReadTestCounters> counts;
    std::function<void(const ReadTestCounters&)> onCounts;
    int captures = 0, triggerImages = 0, failedImages = 0;

    void ShowResult(std::unique_ptr<ReadTestResult> record) override {
        // The view owns the record and it is destroyed when this returns, so the fields needed
        // later are copied out.
        rows.push_back({record->result, record->codeText, record->readRateText, record->decodeTimeText,
                        record->hasGrades, record->iso15416[0]});
    }
    void ShowCounts(const ReadTestCounters& c) override {
        counts.push_back(c);
        // The hook runs after the counts are stored, so the display that ends a run is also in
        // `counts`.
        if (onCounts) onCounts(c);
    }
    void FetchTriggerImage() override { ++triggerImages; }
    void CaptureImage() override { ++captures; }
    void CaptureFailedReadImages() override { ++failedImages; }
};

// Each test runs once per link. The parameter "serial" selects the pseudo-terminal and any other
// value TCP, and `serial_` lets a test choose what it expects where the links differ.
class LibraryReadTestRun : public ::testing::TestWithParam<const char*> {
protected:
    // The simulator must be up and the record pointing at it before the device is opened. A failed
    // ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        testenv::InstallProgramFiles();
        COutSaveCmdMnt::Instance().Load();
        serial_ = std::string(GetParam()) == "serial";
        if (serial_) {
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 243, record_, &error)) << error;
        } else {
            ASSERT_TRUE(sim_.StartTcp());
            simlink::PointAtTcp(record_, sim_);
        }
        record_.productName = wxT("ZEPH-HS100");
        model_.m_name = model_.m_key = model_.m_typeName = wxT("ZEPH-HS100");
        record_.catalogueModel = &model_;
        cfg_ = std::make_unique<CSaveCfg>(&record_);
        cfg_->SetOnline(1);
        ASSERT_EQ(cfg_->OpenDevice(&record_, 0), 1);
        // Starts each test with the simulator's default profile; tests that need another one
        // replace it before the run.
        sim_.SetLibraryTest({});
    }
    void TearDown() override {
        // The command object was built on `record_` and has the link open, so it goes first,
        // before the record is changed and the simulator stopped.
        cfg_.reset();
        record_.catalogueModel = nullptr;
        sim_.Stop();
    }
    // Runs the test until `stopWhen` says so after a display of the counts.
    bool RunUntil(const AutoTestParameters& settings, std::function<bool(const ReadTestCounters&)> stopWhen) {
        // `stopWhen` is held by reference, so the hook is good only until this function returns.
        // Once set, `stop_` is not cleared, which makes one run per test the rule.
        view_.onCounts = [&](const ReadTestCounters& c) {
            if (stopWhen(c)) stop_ = true;
        };
        CLibraryReadTest::Setup setup;
        setup.command = cfg_.get();
        setup.settings = settings;
        setup.view = &view_;
        setup.running = [this] { return !stop_; };
        setup.resetRequest = &reset_;
        setup.imagesAllowed = true;
        CLibraryReadTest test(setup);
        // Drops the frames from opening the device, so that Sent returns only what the test run
        // itself sent.
        sim_.ClearReceived();
        const bool ran = test.Run();
        // The test object ends with this function; the counters are copied for the checks that
        // follow.
        final_ = test.Counters();
        return ran;
    }
    std::vector<std::string> Sent() const { return sim::FrameBodies(sim_.ReceivedFrames()); }
    // Saving of failed images is on for every run, so whether failed reads produce pictures
    // depends on the reads and not on the settings.
    static AutoTestParameters Settings(int32_t choice, int32_t intervalMs, bool autoTrigger) {
        AutoTestParameters p;
        p.configChoice = choice;
        p.intervalMs = intervalMs;
        p.autoTrigger = autoTrigger ? 1 : 0;
        p.saveFailedImages = 1;
        return p;
    }

    bool serial_ = false;
    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    std::unique_ptr<CSaveCfg> cfg_;
    RecordingView view_;
    bool stop_ = false;
    std::atomic<int> reset_{0};
    ReadTestCounters final_;
};

TEST_P(LibraryReadTestRun, ProgramTriggersEachReadAndCountsWhatTheDeviceRead) {
    ASSERT_TRUE(RunUntil(Settings(3, 300, false), [](const ReadTestCounters& c) { return c.total == 3; }));
    // One start value, one trigger for each read, and a single stop at the end: a read that
    // succeeds needs no stop of its own.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@TESLIB1A3B;", "@TESSEN1;", "@TESSEN1;", "@TESSEN1;", "@TESSEN0;"}));
    EXPECT_EQ(sim_.LibraryTestReads(), 3u);
    EXPECT_EQ(final_.success, 3);
    EXPECT_EQ(final_.total, 3);
    EXPECT_EQ(final_.timeSum, 36);  // 12 ms a read
    ASSERT_EQ(view_.rows.size(), 3u);
    const wchar_t* codes = serial_ ? L"ABCD" : L"123456";
    for (const Row& r : view_.rows) {
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.codeText, wxString(codes));
        EXPECT_EQ(r.readRateText, wxT("100.00%"));
        EXPECT_EQ(r.decodeTimeText, wxT("12"));
    }
    EXPECT_EQ(view_.triggerImages, 3);
    EXPECT_EQ(view_.captures, 0);
    // The pushed data of other readers is made into packets again.
    EXPECT_EQ(cfg_->Connection()->PushedDataMode(), kPushedMakePackets);
}

// With no data arriving, each trigger is followed by a stop once the 150 ms are over, and the end
// of the run adds one more: two triggers, three stops. A failed read is shown as "/" and takes
// pictures through both failure calls.
TEST_P(LibraryReadTestRun, MissedReadEndsTheDevicesReadAndCountsAsFailed) {
    sim::ScannerSim::LibraryTestProfile silent;
    silent.silent = true;
    sim_.SetLibraryTest(silent);
    ASSERT_TRUE(RunUntil(Settings(0, 150, false), [](const ReadTestCounters& c) { return c.total == 2; }));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@TESLIB0A0B;", "@TESSEN1;", "@TESSEN0;", "@TESSEN1;", "@TESSEN0;",
                                                "@TESSEN0;"}));
    EXPECT_EQ(final_.success, 0);
    ASSERT_EQ(view_.rows.size(), 2u);
    for (const Row& r : view_.rows) {
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.codeText, wxT("/"));
        EXPECT_EQ(r.readRateText, wxT("0.00%"));
    }
    EXPECT_EQ(view_.captures, 2);
    EXPECT_EQ(view_.failedImages, 2);
}

TEST_P(LibraryReadTestRun, SelfTriggeringDeviceGetsOnlyStartAndStop) {
    sim::ScannerSim::LibraryTestProfile self;
    // The simulated device reads every 40 ms, far inside the 5000 ms allowed for a read, so no
    // failure can slip into the three counts.
    self.intervalMs = 40;
    sim_.SetLibraryTest(self);
    ASSERT_TRUE(RunUntil(Settings(255, 5000, true), [](const ReadTestCounters& c) { return c.total == 3; }));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@TESLIB2A0B;", "@TESSEN2;", "@TESSEN0;"}));
    EXPECT_EQ(final_.success, 3);
    EXPECT_EQ(view_.rows.size(), 3u);
}

// The device's first read leaves in the same write as its answer to "TESSEN2".
TEST_P(LibraryReadTestRun, SelfTriggeringDevicesFirstReadThatFollowsTheAnswerIsCounted) {
    sim::ScannerSim::LibraryTestProfile self;
    self.intervalMs = 0;  // no further reads
    sim_.SetLibraryTest(self);
    // Each link carries a read in its own form: a library test message on the serial line, a
    // results frame on the network.
    sim_.PushAfterReplyTo("TESSEN2", serial_ ? sim::ScannerSim::LibraryTestMessage(self.body)
                                             : sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload(self.codes)));
    // The long interval keeps a lost first read from passing: it could only come out as a failure
    // after 30 seconds, with no success counted.
    ASSERT_TRUE(RunUntil(Settings(0, 30000, true), [](const ReadTestCounters& c) { return c.total == 1; }));
    EXPECT_EQ(final_.success, 1);
    ASSERT_EQ(view_.rows.size(), 1u);
    EXPECT_EQ(view_.rows[0].result, 1);
    EXPECT_EQ(view_.rows[0].codeText, wxString(serial_ ? L"ABCD" : L"123456"));
}

// What comes with the answer to a trigger belongs to no read of the test. Only a
// network link reads the answer and what follows it in its write together every
// time: a serial link may end the answer's read before the rest arrives.
TEST_P(LibraryReadTestRun, DataThatFollowsTheAnswerToATriggerIsNotARead) {
    if (serial_) GTEST_SKIP() << "a serial read may end with the answer";
    sim::ScannerSim::LibraryTestProfile stray;
    // The text differs from the default 123456, so a stray code taken for a read would show in the
    // rows. The profile only supplies the pushed frame; the simulator's reads keep the default.
    stray.codes[0].data = "STRAY";
    sim_.PushAfterReplyTo("TESSEN1", sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload(stray.codes)));
    ASSERT_TRUE(RunUntil(Settings(0, 300, false), [](const ReadTestCounters& c) { return c.total == 2; }));
    EXPECT_EQ(final_.success, 2);
    ASSERT_EQ(view_.rows.size(), 2u);
    for (const Row& r : view_.rows) EXPECT_EQ(r.codeText, wxT("123456"));
}

// Failures are counted by the 100 ms interval alone. Unlike a run with triggers, no stop is sent
// after a missed read, since the device starts its own reads.
TEST_P(LibraryReadTestRun, SelfTriggeringDeviceThatStaysSilentCountsFailuresWithoutTriggers) {
    sim::ScannerSim::LibraryTestProfile silent;
    silent.silent = true;
    sim_.SetLibraryTest(silent);
    ASSERT_TRUE(RunUntil(Settings(0, 100, true), [](const ReadTestCounters& c) { return c.total == 2; }));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@TESLIB0A0B;", "@TESSEN2;", "@TESSEN0;"}));
    EXPECT_EQ(final_.success, 0);
    EXPECT_EQ(view_.rows.size(), 2u);
}

TEST_P(LibraryReadTestRun, RefusedStartShowsNothing) {
    sim::ScannerSim::LibraryTestProfile refusing;
    refusing.refuse = true;
    sim_.SetLibraryTest(refusing);
    // The condition stops at the first display of counts, so a run that wrongly went on would end
    // by itself and be caught by the checks for empty rows and counts.
    EXPECT_FALSE(RunUntil(Settings(0, 100, false), [](const ReadTestCounters&) { return true; }));
    EXPECT_EQ(Sent(), std::vector<std::string>{"@TESLIB0A0B;"});
    EXPECT_TRUE(view_.rows.empty());
    EXPECT_TRUE(view_.counts.empty());
}

TEST_P(LibraryReadTestRun, ResetDuringTheRunZeroesTheCounts) {
    bool resetDone = false;
    // `resetDone` separates the two times the total is 1: the first comes before the reset and
    // must not stop the run, the second ends it. It also keeps the reset from being requested
    // twice.
    ASSERT_TRUE(RunUntil(Settings(0, 300, false), [&](const ReadTestCounters& c) {
        if (!resetDone && c.total == 2) {
            reset_ = 1;
            resetDone = true;
            return false;
        }
        return resetDone && c.total == 1;
    }));
    // The run sets the request back to 0 when it has carried it out.
    EXPECT_EQ(reset_.load(), 0);
    std::vector<long> totals;
    for (const ReadTestCounters& c : view_.counts) totals.push_back(c.total);
    // Zeros when the test starts and when it is reset: the statistics chart starts again.
    EXPECT_EQ(totals, (std::vector<long>{0, 1, 2, 0, 1}));
    // Only the read after the reset is left: one success and its 12 ms.
    EXPECT_EQ(final_.success, 1);
    EXPECT_EQ(final_.timeSum, 12);
}

// A serial message with two codes is one read; a network batch of three codes is three.
TEST_P(LibraryReadTestRun, CodesOfOneReadCount) {
    sim::ScannerSim::LibraryTestProfile several;
    several.body = "N" + sim::ScannerSim::LibraryTestRecord(10, 3, 90, kQualityJson, "A1") +
                   sim::ScannerSim::LibraryTestRecord(11, 3, 90, "", "B2");
    several.codes = {sim::SimBarcode{}, sim::SimBarcode{}, sim::SimBarcode{}};
    several.codes[1].data = "two";
    several.codes[2].data = "three";
    sim_.SetLibraryTest(several);
    // The condition is "more than 0" because the first read brings the total to 1 on the serial
    // link and to 3 on the network.
    ASSERT_TRUE(RunUntil(Settings(0, 300, false), [](const ReadTestCounters& c) { return c.total > 0; }));
    const long reads = serial_ ? 1 : 3;
    EXPECT_EQ(final_.total, reads);
    EXPECT_EQ(final_.success, reads);
    std::vector<wxString> codes, rates;
    for (const Row& r : view_.rows) {
        codes.push_back(r.codeText);
        rates.push_back(r.readRateText);
        // A1 is named separately because its grades are ISO15415 only: it has grades although its
        // ISO15416 value is -1. For the other codes the two must agree.
        EXPECT_EQ(r.hasGrades, r.overall1D != -1 || r.codeText == wxT("A1") ? 1 : 0) << r.codeText;
    }
    if (serial_) {
        EXPECT_EQ(codes, (std::vector<wxString>{wxT("A1"), wxT("B2")}));
        EXPECT_EQ(final_.timeSum, 11);  // the last record's time
    } else {
        EXPECT_EQ(codes, (std::vector<wxString>{wxT("123456"), wxT("two"), wxT("three")}));
        // Each of the three codes counts as a read of 12 ms, while the serial message adds one
        // time for both of its records.
        EXPECT_EQ(final_.timeSum, 36);
    }
    for (const wxString& rate : rates) EXPECT_EQ(rate, wxT("100.00%"));
}

INSTANTIATE_TEST_SUITE_P(Links, LibraryReadTestRun, ::testing::Values("serial", "tcp"));

}  // namespace
