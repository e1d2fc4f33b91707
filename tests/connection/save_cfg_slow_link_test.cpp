// The configuration window's save over a slow link: the device takes its time
// over every reply (each after a delay, or trickling in), so that a save of many
// settings takes seconds, while the user-interface thread (this test's thread)
// goes on editing and another thread asks the device something, as the image
// panel's picture decoding does from a thread of its own. The ThreadSanitizer
// phase runs these too.
#include "save_cfg_fixture.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

using namespace savecfg_test;

namespace {

using Clock = std::chrono::steady_clock;

// The image view of the command object: which messages came, on which thread.
class CThreadNotingView : public IImageViewWindow {
public:
    long SendViewMessage(int message, long, long) override {
        std::lock_guard<std::mutex> hold(lock);
        calls.emplace_back(message, std::this_thread::get_id());
        return 0;
    }
    std::mutex lock;
    std::vector<std::pair<int, std::thread::id>> calls;
};

constexpr int kSettings = 12;
constexpr int kReplyDelayMs = 450;

// Names that share no first three letters: a frame groups those that do.
wxString SettingName(int k) { return wxString::Format(wxT("T%cXSET"), static_cast<char>('A' + k)); }

struct SlowLink {
    const char* how;
    bool trickle;  // replies in small pieces instead of after a delay
};

class SlowLinkSave : public SimulatedDevice {
protected:
    // A device with a small buffer (a batch holds few commands), many settings and
    // the crop area's left edge; the small table keeps its whole-device reply short.
    void ReadManySettings() {
        sim_.Engine().ReplaceTable(simlink::BasicTable());
        std::vector<sim::SimCommand> rows = {SimRow("BUFQRY", "120", "120", "", sim::SimCommand::ReadOnly),
                                             SimRow("CADLEF", "0", "0", "0-100")};
        std::vector<std::string> commands = {Command("CADLEF", "RANGEEDIT")};
        for (int k = 1; k <= kSettings; ++k) {
            rows.push_back(SimRow(SettingName(k).utf8_string(), "1000"));
            commands.push_back(Command(SettingName(k).utf8_string(), "EDIT"));
        }
        ReadDeviceWith(rows, commands);
    }
    void Change(const wxString& name, const wxString& value) {
        CCmdNameXmlInfo* item = Item(name);
        ASSERT_NE(item, nullptr) << name;
        item->SetValue(value);
    }
    void SlowDown(bool trickle) {
        if (trickle) sim_.SetReplyChunks(16, 40);
        else sim_.SetReplyDelayMs(kReplyDelayMs);
    }
    void SpeedUp() {
        sim_.SetReplyChunks(0, 0);
        sim_.SetReplyDelayMs(0);
    }
};

}  // namespace

// The worker's exchange holds the link from its first batch to the read back: a
// request of another thread waits until it is over, and no frame of the device's
// log comes between. The worker leaves the value map and the crop state alone;
// the user-interface thread takes in what was read back, and the image view
// hears of the crop area there only. Edits made meanwhile wait for the next save.
TEST_P(SlowLinkSave, ManySettingsTakeSecondsWhileTheUserAndAnotherThreadGoOn) {
    ReadManySettings();
    CThreadNotingView view;
    cfg_->SetImageView(&view);
    for (const SlowLink& link : {SlowLink{"delay", false}, SlowLink{"trickle", true}}) {
        SCOPED_TRACE(link.how);
        const wxString base = link.trickle ? wxT("3") : wxT("2");
        for (int k = 1; k <= kSettings; ++k) Change(SettingName(k), base + wxString::Format(wxT("%03d"), k));
        Change(wxT("CADLEF"), link.trickle ? wxT("30") : wxT("10"));
        const std::thread::id ui = std::this_thread::get_id();

        CSaveCfg::WritePlan plan = cfg_->TakeWritePlan();
        EXPECT_TRUE(cfg_->SaveRunning());
        const CSaveCfg::ValueMap valuesBefore = cfg_->GetValueMap();
        sim_.ClearReceived();
        SlowDown(link.trickle);
        const auto start = Clock::now();
        bool ok = false;
        std::thread worker([&] { ok = cfg_->SendWritePlan(plan, false, true, false); });
        ASSERT_TRUE(sim_.WaitForFrames(1, 10000));
        // Another thread's question while the first batch is out.
        bool answered = false;
        wxString volume;
        std::thread other([&] {
            bool got = false;
            answered = cfg_->QueryValue(wxT("BEPFQ1"), wxT("*"), volume, &got, wxT("@"), false);
        });
        // The user goes on: a value being written and the crop edge, edited again.
        Change(SettingName(1), wxT("9999"));
        Change(wxT("CADLEF"), wxT("55"));
        worker.join();
        other.join();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        SpeedUp();
        EXPECT_TRUE(ok) << FailureText();
        EXPECT_TRUE(answered);
        EXPECT_EQ(volume, wxT("2700"));

        // The frames: the batches with the whole write list, the read back, then
        // the other thread's question.
        const std::vector<std::string> sent = Sent();
        const auto reread = std::find(sent.begin(), sent.end(), std::string("@*;"));
        ASSERT_NE(reread, sent.end()) << testing::PrintToString(sent);
        const size_t batches = static_cast<size_t>(reread - sent.begin());
        EXPECT_GE(batches, 4u);
        std::string written, planned;
        for (size_t i = 0; i < batches; ++i) written += sent[i].substr(1);
        for (const wxString& command : plan.writeList) planned += command.utf8_string() + ";";
        EXPECT_EQ(written, planned);
        ASSERT_EQ(sent.size(), batches + 2) << testing::PrintToString(sent);
        EXPECT_EQ(sent.back(), "@BEPFQ1*;");
        EXPECT_EQ(sim_.InterleavedRequests(), 0u);
        // Every reply took its time: the save took seconds, each batch answered in time.
        std::printf("[ figure ] %s %s save of %d settings in %zu batches: %lld ms\n", GetParam(), link.how,
                    kSettings + 1, batches, static_cast<long long>(took.count()));
        if (!link.trickle) {
            EXPECT_GE(took.count(), static_cast<long long>((batches + 1) * kReplyDelayMs));
        }

        // Nothing the user-interface thread owns was touched by the worker.
        EXPECT_EQ(cfg_->GetValueMap(), valuesBefore);
        EXPECT_EQ(cfg_->m_crop[1], 55);
        cfg_->FinishWritePlan(plan);
        EXPECT_FALSE(cfg_->SaveRunning());
        // What was read back is in the value map; the crop edge follows the edit,
        // which the device shows for the moment.
        EXPECT_EQ(cfg_->GetValueMap().at(SettingName(2)), base + wxT("002"));
        EXPECT_EQ(cfg_->GetValueMap().at(wxT("CADLEF")), link.trickle ? wxT("30") : wxT("10"));
        EXPECT_EQ(cfg_->m_crop[1], 55);
        {
            std::lock_guard<std::mutex> hold(view.lock);
            ASSERT_FALSE(view.calls.empty());
            for (const auto& call : view.calls) EXPECT_EQ(call.first, kMsgCropChanged);
            for (const auto& [message, thread] : view.calls) EXPECT_EQ(thread, ui) << message;
            view.calls.clear();
        }
        // The device holds what was written; the edits made meanwhile are the next save's.
        for (int k = 1; k <= kSettings; ++k)
            EXPECT_EQ(wxString::FromUTF8(sim_.Engine().Current(SettingName(k).utf8_string())),
                      base + wxString::Format(wxT("%03d"), k));
        std::vector<wxString> waiting;
        for (const CCmdNameXmlInfo* item : cfg_->UndoList().GetItems()) waiting.push_back(item->m_commandName);
        EXPECT_EQ(waiting, (std::vector<wxString>{SettingName(1), wxT("CADLEF")}));
        EXPECT_EQ(Item(SettingName(1))->m_deviceValue, base + wxT("001"));
        ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, true, false)) << FailureText();
        EXPECT_EQ(sim_.Engine().Current(SettingName(1).utf8_string()), "9999");
        EXPECT_EQ(sim_.Engine().Current("CADLEF"), "55");
    }
    cfg_->SetImageView(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Links, SlowLinkSave, ::testing::Values("serial", "tcp"), LinkName);
