// The polling step and the inventory runs against a scripted reader and a clock
// that only moves when the code under test waits or reads.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "rfid/TagInventory.h"

namespace {

class FakeClock : public IInventoryClock {
public:
    uint64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    uint64_t now = 1000000;
};

// One answer of ReadTagReport: a tag, a stop, or nothing (the hunt's 200 ms).
struct Step {
    enum Kind { kTag, kStop, kNothing } kind = kNothing;
    std::string epc;
    int code = 0;
    int costMs = 20;
    bool cancelAfter = false;  // the user presses stop after this read
};
Step Tag(const std::string& epc, int costMs = 20) { return {Step::kTag, epc, 0, costMs, false}; }
Step Stop(int code) { return {Step::kStop, "", code, 20, false}; }

class FakeReader : public IRfidReader {
public:
    explicit FakeReader(FakeClock& clock) : clock_(clock) {}
    bool IsConnected() override { return connected; }
    bool ReadTagReport(RfidTagReport* report) override {
        ++reads;
        if (script.empty()) {
            clock_.now += 200;
            return false;
        }
        const Step step = script.front();
        script.pop_front();
        clock_.now += static_cast<uint64_t>(step.costMs);
        if (step.cancelAfter && cancel) cancel->store(1);
        if (step.kind == Step::kNothing) return false;
        if (step.kind == Step::kStop) {
            report->stopSeen = true;
            report->stopCode = static_cast<uint16_t>(step.code);
            return true;
        }
        report->hasEpc = true;
        std::copy(step.epc.begin(), step.epc.end(), report->epc);
        report->epcLength = static_cast<uint32_t>(step.epc.size());
        report->hasReadCount = true;
        report->readCount = 1;
        return true;
    }
    bool QueryValue(const wxString& command) override {
        log.push_back("query " + command.ToStdString());
        if (refusals > 0) {
            --refusals;
            return false;
        }
        return true;
    }
    bool WriteChunked(const uint8_t* bytes, size_t length, bool discard) override {
        const std::string frame(reinterpret_cast<const char*>(bytes), length);
        log.push_back(std::string(discard ? "write! " : "write ") + frame.substr(6, 9));
        EXPECT_EQ(length, 16u);
        EXPECT_EQ(frame.front(), '\x7E');
        EXPECT_EQ(frame.back(), '\x03');
        return true;
    }
    void SendQueuedCommand(const wxString& text) override { log.push_back("send " + text.ToStdString()); }

    FakeClock& clock_;
    std::deque<Step> script;
    std::vector<std::string> log;
    bool connected = true;
    int refusals = 0;
    int reads = 0;
    WaitCancelFlag* cancel = nullptr;
};

class FakeView : public IInventoryView {
public:
    void PostTotals(int seconds) override { totals.push_back(seconds); }
    void PostRows(TagListBatch batch) override {
        if (batch.clearRows) rows.clear();
        for (auto& r : batch.rows) {
            if (r.appended) rows.push_back(r.columns[kTagColumnEpc].ToStdString());
        }
    }
    std::vector<int> totals;
    std::vector<std::string> rows;
};

class Inventory : public ::testing::Test {
protected:
    FakeClock clock_;
    FakeReader reader_{clock_};
    FakeView view_;
    CTagInventory inventory_{reader_, clock_, view_};
};

TEST_F(Inventory, PollSendsQueuedCommandsFirstAndFollowsALiveRun) {
    inventory_.QueueCommand(wxT("#URFAPW30"));
    reader_.script = {Tag("\x01"), Tag("\x02"), Tag("\x01"), Stop(0)};
    EXPECT_TRUE(inventory_.PollDevice());  // the queued command, not a tag
    EXPECT_EQ(reader_.reads, 0);
    EXPECT_EQ(reader_.log, std::vector<std::string>{"send #URFAPW30"});
    EXPECT_TRUE(inventory_.PollDevice());
    EXPECT_TRUE(inventory_.LiveRunActive());
    EXPECT_TRUE(inventory_.PollDevice());
    EXPECT_TRUE(inventory_.PollDevice());
    EXPECT_FALSE(inventory_.PollDevice());  // the stop report
    EXPECT_FALSE(inventory_.LiveRunActive());
    EXPECT_EQ(view_.rows, (std::vector<std::string>{"01", "02"}));
    EXPECT_EQ(inventory_.Table().TagCount(), 2);
    EXPECT_EQ(inventory_.Table().TotalReads(), 3);
    EXPECT_FALSE(inventory_.PollDevice());  // nothing to read

    reader_.connected = false;
    reader_.script = {Tag("\x03")};
    EXPECT_FALSE(inventory_.PollDevice());
    EXPECT_EQ(reader_.script.size(), 1u);  // not read without a connection
}

TEST_F(Inventory, SyncRunListsTagsUntilTheStopReport) {
    reader_.script = {Tag("\x30"), Tag("\x20"), {}, Tag("\x10"), Tag("\x30"), Stop(0), Tag("\x99")};
    inventory_.RequestClear();
    EXPECT_TRUE(inventory_.RunInventorySync(500));
    EXPECT_EQ(reader_.log, std::vector<std::string>{"query URFISY500"});
    // The first tag is listed at once; those of the next refresh in EPC order.
    EXPECT_EQ(view_.rows, (std::vector<std::string>{"30", "10", "20"}));
    EXPECT_EQ(inventory_.Table().TotalReads(), 4);
    EXPECT_EQ(reader_.script.size(), 1u);  // nothing read after the stop
    EXPECT_EQ(view_.totals.front(), 0);
}

TEST_F(Inventory, SyncRunEnds) {
    struct Case {
        const char* what;
        int refusals;
        std::deque<Step> script;
        bool result;
        std::vector<std::string> log;
        uint64_t minMs, maxMs;  // time the run took on the fake clock
        size_t rows;
    } cases[] = {
        {"no tag at all: D + 1 s", 0, {}, true, {"query URFISY1000"}, 2000, 2300, 0},
        {"refused once, then started", 1, {Tag("\x01"), Stop(0)}, true,
         {"query URFISY1000", "write @URFIST0;", "query URFISY1000"}, 0, 100, 1},
        {"refused twice: false, nothing read", 2, {Tag("\x01")}, false,
         {"query URFISY1000", "write @URFIST0;", "query URFISY1000"}, 0, 0, 0},
        // Tags, then the reader falls silent: the run must not hang.
        {"silence after tags", 0, {Tag("\x01"), Tag("\x02")}, true, {"query URFISY1000"}, 10000, 10300, 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        FakeReader reader(clock);
        FakeView view;
        CTagInventory inventory(reader, clock, view);
        reader.refusals = c.refusals;
        reader.script = c.script;
        const uint64_t start = clock.now;
        EXPECT_EQ(inventory.RunInventorySync(1000), c.result);
        EXPECT_EQ(reader.log, c.log);
        EXPECT_GE(clock.now - start, c.minMs);
        EXPECT_LE(clock.now - start, c.maxMs);
        EXPECT_EQ(view.rows.size(), c.rows);
    }
}

TEST_F(Inventory, AsyncRunEnds) {
    struct Case {
        const char* what;
        int durationMs;
        std::deque<Step> script;
        bool cancelAtOnce;
        std::vector<std::string> log;
        bool highTemperature;
        size_t rows;
    } cases[] = {
        {"stop button, then the stop report", 0,
         {Tag("\x01"), Tag("\x02"), {Step::kTag, "\x03", 0, 20, true}, Tag("\x01"), Stop(0), Tag("\x04")}, false,
         {"write! @URFIST1;", "write @URFIST0;"}, false, 3},
        {"high temperature", 0, {Tag("\x01"), Stop(1)}, false, {"write! @URFIST1;"}, true, 1},
        {"time limit with tags, stop unanswered: 10 s after the last tag", 500,
         {Tag("\x01", 300), Tag("\x02", 300)}, false, {"write! @URFIST1;", "write @URFIST0;"}, false, 2},
        {"time limit without a tag: stopped by request", 500, {}, false, {"write! @URFIST1;", "query URFIST0"},
         false, 0},
        {"stop button without a tag", 0, {}, true, {"write! @URFIST1;", "query URFIST0"}, false, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        FakeReader reader(clock);
        FakeView view;
        CTagInventory inventory(reader, clock, view);
        WaitCancelFlag cancel{c.cancelAtOnce ? 1 : 0};
        reader.cancel = &cancel;
        reader.script = c.script;
        inventory.PrepareRun();
        EXPECT_TRUE(inventory.RunInventoryAsync(c.durationMs, &cancel));
        EXPECT_EQ(reader.log, c.log);
        EXPECT_EQ(inventory.HighTemperatureStop(), c.highTemperature);
        EXPECT_EQ(view.rows.size(), c.rows);
    }
}

TEST_F(Inventory, PageInventoryReadsUntilStoppedAndListsItsRows) {
    WaitCancelFlag cancel{0};
    reader_.cancel = &cancel;
    reader_.script = {Tag("\x02"), Stop(0), Tag("\x01"), {Step::kTag, "\x02", 0, 20, true}, Tag("\x03")};
    EXPECT_TRUE(inventory_.RunPageInventory(&cancel));
    EXPECT_EQ(reader_.log, (std::vector<std::string>{"query URFIST1", "query URFIST0"}));
    EXPECT_EQ(view_.rows, (std::vector<std::string>{"01", "02"}));  // a stop report does not end it
    EXPECT_EQ(reader_.script.size(), 1u);

    // Stopped before any tag: the stop command is still sent.
    FakeClock clock;
    FakeReader reader(clock);
    FakeView view;
    CTagInventory inventory(reader, clock, view);
    WaitCancelFlag stopped{1};
    EXPECT_TRUE(inventory.RunPageInventory(&stopped));
    EXPECT_EQ(reader.log, (std::vector<std::string>{"query URFIST1", "query URFIST0"}));
    EXPECT_TRUE(view.rows.empty());
}

TEST(InventoryFrames, StartAndStopBytes) {
    const uint8_t start[16] = {0x7E, 0x01, 0x30, 0x30, 0x30, 0x30, 0x40, 0x55,
                               0x52, 0x46, 0x49, 0x53, 0x54, 0x31, 0x3B, 0x03};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(start), 16),
              std::string(reinterpret_cast<const char*>(inventory::kStartFrame), 16));
    std::string stop(reinterpret_cast<const char*>(start), 16);
    stop[13] = 0x30;
    EXPECT_EQ(stop, std::string(reinterpret_cast<const char*>(inventory::kStopFrame), 16));
}

}  // namespace
