// Synchronous inventories against the simulated RFID reader with each of its
// faults, over a pseudo-terminal and TCP: what the tool lists, and what it sent.
#include <gtest/gtest.h>

#include "connection/save_cfg_fixture.h"
#include "rfid/DeviceTagReader.h"
#include "rfid/TagInventory.h"
#include "sim/RfidReaderSim.h"

namespace {

class CountingView : public IInventoryView {
public:
    void PostTotals(int) override {}
    void PostRows(TagListBatch) override {}
};

struct FaultCase {
    const char* name;
    sim::RfidReaderSim::Knobs knobs;
    size_t tags;      // distinct tags listed
    int reads;        // reads counted
    int starts;       // URFISY requests sent
};

sim::RfidReaderSim::Knobs Knobs(bool noise, bool badCheck, bool zeroLength, int nakStarts, bool silence) {
    sim::RfidReaderSim::Knobs k;
    k.noise = noise;
    k.badCheck = badCheck;
    k.zeroLength = zeroLength;
    k.nakStarts = nakStarts;
    k.silence = silence;
    return k;
}

class ReaderFaults : public savecfg_test::SimulatedDevice {
protected:
    void SetUp() override {
        SimulatedDevice::SetUp();
        if (HasFatalFailure()) return;
        reader_ = std::make_unique<sim::RfidReaderSim>(sim_);
        sim_.ClearReceived();
    }
    void TearDown() override {
        reader_.reset();
        SimulatedDevice::TearDown();
    }
    std::unique_ptr<sim::RfidReaderSim> reader_;
};

TEST_P(ReaderFaults, SyncRunListsWhatGetsThroughAndEndsWithoutIt) {
    // The default population: three tags, 2 + 1 + 1 reads (the third has no read count).
    const FaultCase cases[] = {
        {"clean", Knobs(false, false, false, 0, false), 3, 4, 1},
        {"stray bytes before packets", Knobs(true, false, false, 0, false), 3, 4, 1},
        {"empty packets before tags", Knobs(false, false, true, 0, false), 3, 4, 1},
        {"start refused once", Knobs(false, false, false, 1, false), 3, 4, 2},
        {"wrong check bytes", Knobs(false, true, false, 0, false), 0, 0, 1},
        {"silent reader", Knobs(false, false, false, 0, true), 0, 0, 1},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        reader_->SetKnobs(c.knobs);
        ASSERT_TRUE(reader_->WaitIdle(10000));
        sim_.ClearReceived();
        CDeviceTagReader reader(cfg_.get());
        CSystemInventoryClock clock;
        CountingView view;
        CTagInventory inventory(reader, clock, view);
        EXPECT_TRUE(inventory.RunInventorySync(200));
        EXPECT_EQ(inventory.Table().Size(), c.tags);
        EXPECT_EQ(inventory.Table().TotalReads(), c.reads);
        int starts = 0;
        for (const std::string& body : Sent()) starts += body == "@URFISY200;" ? 1 : 0;
        EXPECT_EQ(starts, c.starts);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ReaderFaults, ::testing::Values("serial", "tcp"));

}  // namespace
