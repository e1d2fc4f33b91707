// Inventory runs through a real command object and device connection against the
// simulated reader, over a pseudo-terminal and over TCP. The reader's packets are
// pushed when the run has started the reader (after the query's reply, after the
// raw start frame), as a reader sends them.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>

#include "connection/save_cfg_fixture.h"
#include "rfid/DeviceTagReader.h"
#include "rfid/TagInventory.h"

namespace {

std::string TagPacket(const std::string& epc, int reads, int rssi) {
    return sim::RfidPacket({{4, epc}, {0x0E, std::string(1, static_cast<char>(reads))},
                            {9, std::string(1, static_cast<char>(rssi))}});
}
std::string StopPacket(int code) { return sim::RfidPacket({{0xEE, std::string("\x00", 1) + static_cast<char>(code)}}); }

const std::string kEpc1("\xE2\x00\x01", 3), kEpc2("\xE2\x00\x02", 3);
const std::string kTags = TagPacket(kEpc1, 2, -50) + TagPacket(kEpc2, 1, -61) + TagPacket(kEpc1, 3, -45);

// The device reader, pushing the simulated reader's packets at the moments a
// reader would send them.
class PushingReader : public IRfidReader {
public:
    PushingReader(CSaveCfg* cfg, sim::ScannerSim& sim) : real_(cfg), sim_(sim) {}
    bool IsConnected() override { return real_.IsConnected(); }
    bool ReadTagReport(RfidTagReport* report) override {
        const bool ok = real_.ReadTagReport(report);
        if (ok && !report->stopSeen && ++tags == cancelAfterTags && cancel) cancel->store(1);
        return ok;
    }
    bool QueryValue(const wxString& command) override {
        const bool ok = real_.QueryValue(command);
        if (ok && command.StartsWith(wxT("URFISY"))) sim_.Push(kTags + StopPacket(0));
        return ok;
    }
    bool WriteChunked(const uint8_t* bytes, size_t length, bool discard) override {
        const bool ok = real_.WriteChunked(bytes, length, discard);
        const std::string frame(reinterpret_cast<const char*>(bytes), length);
        if (frame.find("URFIST1") != std::string::npos) sim_.Push(kTags);
        if (frame.find("URFIST0") != std::string::npos) sim_.Push(StopPacket(1));
        return ok;
    }
    void SendQueuedCommand(const wxString& text) override { real_.SendQueuedCommand(text); }

    int tags = 0;
    int cancelAfterTags = -1;
    WaitCancelFlag* cancel = nullptr;

private:
    CDeviceTagReader real_;
    sim::ScannerSim& sim_;
};

class RowsView : public IInventoryView {
public:
    void PostTotals(int) override {}
    void PostRows(TagListBatch batch) override {
        if (batch.clearRows) rows.clear();
        for (auto& r : batch.rows) rows[r.columns[kTagColumnEpc].ToStdString()] = r.columns;
    }
    std::map<std::string, std::array<wxString, kTagColumnCount>> rows;
};

class InventoryOnSim : public savecfg_test::SimulatedDevice {
protected:
    void SetUp() override {
        SimulatedDevice::SetUp();
        sim_.Engine().SetCommand(savecfg_test::SimRow("URFISY", "1000"));
        sim_.Engine().SetCommand(savecfg_test::SimRow("URFIST", "0"));
        sim_.ClearReceived();
    }
    CSystemInventoryClock clock_;
    RowsView view_;
};

TEST_P(InventoryOnSim, SyncRunListsTheReadersTags) {
    PushingReader reader(cfg_.get(), sim_);
    CTagInventory inventory(reader, clock_, view_);
    inventory.RequestClear();
    ASSERT_TRUE(inventory.RunInventorySync(5000));
    EXPECT_EQ(Sent(), std::vector<std::string>{"@URFISY5000;"});
    ASSERT_EQ(view_.rows.size(), 2u);
    EXPECT_EQ(view_.rows["E20001"][kTagColumnReads], "5");  // 2 + 3
    EXPECT_EQ(view_.rows["E20001"][kTagColumnRssi], "-45");  // the latest
    EXPECT_EQ(view_.rows["E20002"][kTagColumnReads], "1");
    EXPECT_EQ(inventory.Table().TotalReads(), 6);
}

TEST_P(InventoryOnSim, AsyncRunStopsOnTheButtonAndReportsHighTemperature) {
    PushingReader reader(cfg_.get(), sim_);
    CTagInventory inventory(reader, clock_, view_);
    WaitCancelFlag cancel{0};
    reader.cancel = &cancel;
    reader.cancelAfterTags = 3;
    inventory.PrepareRun();
    ASSERT_TRUE(inventory.RunInventoryAsync(0, &cancel));
    EXPECT_TRUE(inventory.HighTemperatureStop());
    // The run may end on the stop report before the simulator has logged the stop frame.
    ASSERT_TRUE(sim_.WaitForFrames(2, 10000));
    const auto frames = sim_.ReceivedFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], std::string(reinterpret_cast<const char*>(inventory::kStartFrame), 16));
    EXPECT_EQ(frames[1], std::string(reinterpret_cast<const char*>(inventory::kStopFrame), 16));
    ASSERT_EQ(view_.rows.size(), 2u);
    EXPECT_EQ(view_.rows["E20001"][kTagColumnReads], "5");
    EXPECT_EQ(inventory.Table().TotalReads(), 6);
}

INSTANTIATE_TEST_SUITE_P(Links, InventoryOnSim, ::testing::Values("serial", "tcp"));

}  // namespace
