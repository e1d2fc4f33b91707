// The command console and the device log against the scanner simulator: the port
// console over pseudo-terminals, the console lent to a device worker through its
// slot, and the log reader over the simulator's TCP log port.
#include "batch/CommandCenter.h"
#include "batch/ConsoleText.h"
#include "batch/DeviceLog.h"
#include "batch/PortConsole.h"
#include "common/TestEnvironment.h"
#include "connection/PushedData.h"
#include "connection/SaveCfg.h"
#include "platform/Process.h"
#include "sim/ScannerSim.h"
#include "tests/connection/SimLink.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

const std::string kFrameHead = std::string("~\x01") + "0000";

// Wakes the test whenever the console or the log reader has something new.
class Signal {
public:
    std::function<void()> Notifier() {
        return [this] {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                ++m_count;
            }
            m_cv.notify_all();
        };
    }
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            lock.unlock();
            const bool ok = done();
            lock.lock();
            return ok;
        });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    int m_count = 0;
};

bool HasLine(const std::vector<wxString>& lines, const wxString& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The line settings of the terminal as stty reports them.
std::string SttyOf(const std::string& path) {
    const std::string out = testenv::MakeTempDir("stty") + "/stty.txt";
    platform::SpawnOptions options;
    options.stdoutPath = out;
    EXPECT_EQ(platform::RunProcess("stty", {"-F", path, "-a"}, 10000, options).value_or(-1), 0);
    std::ifstream in(out);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool HasFlag(const std::string& stty, const std::string& flag) {
    return (" " + stty + " ").find(" " + flag + " ") != std::string::npos ||
           stty.find(" " + flag + "\n") != std::string::npos;
}

class PortConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(simlink::StartSerial(sim_, 241, record_, &error)) << error;
        console_.SetViewNotifier(signal_.Notifier());
        // The program's symbology table, here one with the code types the test pushes.
        const std::string config = testenv::ProgramDir() + "/Config";
        std::filesystem::create_directories(config);
        std::filesystem::copy_file(testenv::FixturePath("symbologies_codes.xml"), config + "/Symbologies.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(console_.LoadSymbologies());
    }
    void TearDown() override {
        port_.Close();
        sim_.Stop();
    }
    bool Send(const wxString& text) { return console_.QueueCommand(text); }
    bool WaitForLine(const wxString& line) {
        return signal_.WaitFor([&] { return HasLine(console_.TextLines(), line); });
    }

    sim::ScannerSim sim_{simlink::BasicTable()};
    DeviceRecord record_;
    Signal signal_;
    CCommandCenter console_;
    CPortConsole port_{console_};
};

}  // namespace

TEST_F(PortConsoleTest, OpensWithTheChosenSerialSettingsAndAppliesChanges) {
    // A pseudo-terminal keeps the speed, the stop bits and the parity kind; its
    // driver forces 8 data bits and no parity enable, so those two are read from
    // the record the link was set from.
    port_.baud = 9600;
    port_.dataBits = 7;
    port_.parity = 2;
    port_.stopBits = kStopBitsTwo;
    ASSERT_EQ(port_.Open({wxT("com241"), nullptr}), PortOpenResult::Opened);
    std::string stty = SttyOf(sim_.SerialPath());
    EXPECT_NE(stty.find("speed 9600 baud"), std::string::npos) << stty;
    for (const char* flag : {"-parodd", "-cmspar", "cstopb"}) EXPECT_TRUE(HasFlag(stty, flag)) << flag << stty;
    EXPECT_EQ(port_.Record().serialSettings.byte_size, 7);
    EXPECT_EQ(port_.Record().serialSettings.parity, 2);

    // Changes apply to the open link at once.
    struct Case {
        std::function<bool()> change;
        std::vector<std::string> flags;
    } cases[] = {
        {[&] { return port_.ChangeBaud(19200); }, {"cstopb"}},
        {[&] { return port_.ChangeParity(3); }, {"parodd", "cmspar"}},
        {[&] { return port_.ChangeParity(4); }, {"-parodd", "cmspar"}},
        {[&] { return port_.ChangeStopBits(kStopBitsOne); }, {"-cstopb"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.change());
        stty = SttyOf(sim_.SerialPath());
        EXPECT_NE(stty.find("speed 19200 baud"), std::string::npos) << stty;
        for (const std::string& flag : c.flags) EXPECT_TRUE(HasFlag(stty, flag)) << flag << stty;
    }
    ASSERT_TRUE(port_.ChangeDataBits(8));
    EXPECT_EQ(port_.Record().serialSettings.byte_size, 8);

    // One and a half stop bits: refused on the open link and for an opening.
    EXPECT_FALSE(port_.ChangeStopBits(kStopBitsOneAndHalf));
    EXPECT_TRUE(HasFlag(SttyOf(sim_.SerialPath()), "-cstopb"));
    port_.Close();
    port_.stopBits = kStopBitsOneAndHalf;
    EXPECT_EQ(port_.Open({wxT("COM241"), nullptr}), PortOpenResult::StopBitsRefused);
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.Open({wxT(""), nullptr}), PortOpenResult::NothingChosen);
    port_.stopBits = kStopBitsOne;
    EXPECT_EQ(port_.Open({wxT("COM249"), nullptr}), PortOpenResult::Failed);
}

TEST_F(PortConsoleTest, HexSendWithPackingSendsTheFrameAndShowsTheReply) {
    ASSERT_EQ(port_.Open({wxT("COM241"), nullptr}), PortOpenResult::Opened);
    console_.hexSend = true;
    ASSERT_TRUE(Send(wxT("51 52 59 50 44 4E")));
    ASSERT_TRUE(WaitForLine(wxT("QRYPDNZEPH-HS100<ACK>;\r\n")));
    EXPECT_EQ(sim_.ReceivedFrames().back(), kFrameHead + "@QRYPDN;\x03");
    EXPECT_EQ(console_.TextLines().front(), wxT("QRYPDN\r\n"));
    EXPECT_EQ(console_.HexLines().front(), wxT("51 52 59 50 44 4E\r\n"));

    // Expanded, with tags: the whole frame both ways.
    console_.expand = true;
    console_.showTags = true;
    console_.hexSend = false;
    ASSERT_TRUE(Send(wxT("QRYPSN")));
    ASSERT_TRUE(WaitForLine(wxT("<STX><SOH>0000@QRYPSNSIM0001<ACK>;<ETX>\r\n")));
    const std::vector<wxString> shown = console_.ShownLines();
    EXPECT_TRUE(HasLine(shown, wxT("Request: ~<SOH>0000@QRYPSN;<ETX>\r\n")));
    EXPECT_TRUE(HasLine(shown, wxT("Response: <STX><SOH>0000@QRYPSNSIM0001<ACK>;<ETX>\r\n")));

    // The hex display rebuilds the view from the hexadecimal lines, without tags;
    // the saved log keeps the lines as first shown.
    console_.hexDisplay = true;
    const wxString view = console_.RebuildView();
    EXPECT_TRUE(view.StartsWith(wxT("51 52 59 50 44 4E\r\n"))) << view;
    EXPECT_EQ(view.Find(wxT("Request")), wxNOT_FOUND);
    const std::string path = testenv::ProgramDir() + "/console.txt";
    ASSERT_TRUE(console_.SaveLog(path));
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("Request: ~<SOH>0000@QRYPSN;<ETX>\r\n"), std::string::npos) << saved;
}

TEST_F(PortConsoleTest, PackingOffSendsTheTextAsTyped) {
    ASSERT_EQ(port_.Open({wxT("COM241"), nullptr}), PortOpenResult::Opened);
    console_.hexSend = true;
    console_.packing = false;
    // A frame typed whole in hexadecimal goes out exactly once framed.
    ASSERT_TRUE(Send(wxT("7E 01 30 30 30 30 40 51 52 59 50 53 4E 3B 03")));
    ASSERT_TRUE(WaitForLine(wxT("QRYPSNSIM0001<ACK>;\r\n")));
    EXPECT_EQ(sim_.ReceivedFrames().back(), kFrameHead + "@QRYPSN;\x03");
    EXPECT_EQ(console_.TextLines().front(), wxT("~<SOH>0000@QRYPSN;<ETX>\r\n"));
}

// With the single-data display a binary result packet shows as its code type's
// name and its code alone, each packet of a read on its own; without it (the raw
// view) the console shows what the device sent.
TEST_F(PortConsoleTest, UnaskedSingleDataPacketShowsItsCodeTypeNameAndCode) {
    using sim::BinaryResultPacket;
    ASSERT_EQ(port_.Open({wxT("COM241"), nullptr}), PortOpenResult::Opened);
    console_.showTags = true;
    const std::string twoKinds = BinaryResultPacket('6', "4711") + BinaryResultPacket(';', "CODE9");
    const std::string bodyOnly = BinaryResultPacket(';', "CODE9", sim::ResultLength::BodyOnly);
    struct Case {
        const char* what;
        std::string pushed;
        bool singleData;
        std::vector<wxString> lines;  // shown, in order
    } cases[] = {
        {"kind 6", BinaryResultPacket('6', "4711"), true, {wxT("Device: Code 128\r\n4711\r\n")}},
        {"kind ;", BinaryResultPacket(';', "4711"), true, {wxString::FromUTF8("Device: QR 码\r\n4711\r\n")}},
        {"the length counting only the code", bodyOnly, true, {wxString::FromUTF8("Device: QR 码\r\nCODE9\r\n")}},
        {"two packets in one read", twoKinds, true,
         {wxT("Device: Code 128\r\n4711\r\n"), wxString::FromUTF8("Device: QR 码\r\nCODE9\r\n")}},
        {"the raw view", bodyOnly, false,
         {wxT("Device: ") +
          DevicePacketText(DeviceBytesToText(reinterpret_cast<const uint8_t*>(bodyOnly.data()), bodyOnly.size())) +
          wxT("\r\n")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console_.singleData = c.singleData;
        console_.ClearLog();
        ASSERT_TRUE(sim_.Push(c.pushed));
        ASSERT_TRUE(signal_.WaitFor([&] { return console_.ShownLines().size() >= c.lines.size(); }));
        EXPECT_EQ(console_.ShownLines(), c.lines);
    }
    // The raw view's hexadecimal form holds every byte the device sent.
    std::string hex;
    for (unsigned char b : bodyOnly) {
        char two[4];
        std::snprintf(two, sizeof two, hex.empty() ? "%02X" : " %02X", b);
        hex += two;
    }
    EXPECT_EQ(console_.HexLines().back(), wxString(hex) + wxT("\r\n"));
}

TEST_F(PortConsoleTest, ChoosingAnotherPortWhileOpenReopensThere) {
    sim::ScannerSim second{simlink::BasicTable()};
    DeviceRecord other;
    std::string error;
    ASSERT_TRUE(simlink::StartSerial(second, 242, other, &error)) << error;
    ASSERT_EQ(port_.Open({wxT("COM241"), nullptr}), PortOpenResult::Opened);
    ASSERT_EQ(port_.Open({wxT("COM242"), nullptr}), PortOpenResult::Opened);
    EXPECT_EQ(port_.OpenName(), wxT("COM242"));
    ASSERT_TRUE(Send(wxT("QRYPDN")));
    ASSERT_TRUE(WaitForLine(wxT("QRYPDNZEPH-HS100<ACK>;\r\n")));
    EXPECT_EQ(second.ReceivedFrames().size(), 1u);
    EXPECT_TRUE(sim_.ReceivedFrames().empty());
    port_.Close();
    EXPECT_FALSE(Send(wxT("QRYPDN")));  // nothing to send to once closed
    second.Stop();
}

// A device worker as the configuration window runs it: the lent console when one
// is attached, else its own step (here a query in place of the live image).
TEST(DeviceConsoleSlot, QueuedCommandWaitsForTheWorkerAndLeavingAbortsAPendingRead) {
    sim::ScannerSim sim{simlink::BasicTable()};
    DeviceRecord record;
    std::string error;
    ASSERT_TRUE(simlink::StartSerial(sim, 243, record, &error)) << error;
    CSaveCfg cfg(&record);
    ASSERT_EQ(cfg.OpenDevice(&record, 0), 1);

    CConsoleSlot slot;
    Signal signal;
    // On the heap, and gone right after it left: a later call by the worker would
    // be a use after free, which the sanitize configuration reports.
    auto owned = std::make_unique<CCommandCenter>();
    CCommandCenter& console = *owned;
    console.SetViewNotifier(signal.Notifier());
    console.SetConsoleSlot(&slot);
    console.SetCommandObject(&cfg);

    std::atomic<bool> stop{false};
    std::atomic<int> ownSteps{0};
    std::atomic<int> ownReplies{0};
    std::thread worker([&] {
        while (!stop) {
            if (slot.Poll()) continue;
            wxString value;
            if (cfg.QueryValue(wxT("QRYPDN"), wxT(""), value, nullptr, wxT(""), false) && value == wxT("ZEPH-HS100"))
                ++ownReplies;
            ++ownSteps;
            signal.Notifier()();
        }
    });

    ASSERT_TRUE(console.QueueCommand(wxT("QRYPSN")));
    EXPECT_EQ(console.QueuedCount(), 1u);  // the worker does not serve the console yet
    console.OnPageEnter();
    ASSERT_TRUE(signal.WaitFor([&] { return HasLine(console.TextLines(), wxT("QRYPSNSIM0001<ACK>;\r\n")); }));
    EXPECT_EQ(console.QueuedCount(), 0u);

    // The device keeps the next reply: leaving returns once the worker has left
    // the console, which then is never called again.
    sim.DropNextReplies(1);
    const size_t before = sim.ReceivedFrames().size();
    ASSERT_TRUE(console.QueueCommand(wxT("QRYPDN")));
    ASSERT_TRUE(sim.WaitForFrames(before + 1, 10000));
    console.OnPageLeave();
    EXPECT_FALSE(slot.HasConsole());
    owned.reset();
    EXPECT_FALSE(cfg.Connection()->IsAborted());
    const int replies = ownReplies;
    ASSERT_TRUE(signal.WaitFor([&] { return ownReplies > replies; }));  // the worker's own step is back
    stop = true;
    worker.join();
    cfg.CloseDevice(0);
    sim.Stop();
}

TEST(DeviceLogReaderTest, SwitchesTheLogAndListsFilteredEntries) {
    sim::ScannerSim sim{simlink::BasicTable()};
    ASSERT_TRUE(sim.StartTcp());
    DeviceRecord record;
    simlink::PointAtTcp(record, sim);
    CSaveCfg cfg(&record);
    ASSERT_EQ(cfg.OpenLogPort(&record), 1);

    Signal signal;
    CDeviceLogReader reader;
    reader.SetNotifier(signal.Notifier());
    reader.SetCommandObject(&cfg);
    reader.SetFilter(1);
    reader.Start();
    reader.RequestClear();
    reader.RequestStartLog();
    ASSERT_TRUE(sim.WaitForLogActs(1, 10000));
    EXPECT_EQ(sim.LogActValues(), std::vector<std::string>{"1"});

    struct Case {
        int level;
        std::string text;
    } cases[] = {{1, "disk\r\nfull"}, {3, "info"}, {7, "all"}};
    for (const Case& c : cases) ASSERT_TRUE(sim.PushLog(c.level, c.text));
    ASSERT_TRUE(signal.WaitFor([&] { return reader.Store().Size() == 3; }));
    std::vector<LogRow> rows;
    reader.TakeRows(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, wxT("diskfull"));
    EXPECT_EQ(reader.Store().Lines()[0].AfterFirst('\t').AfterFirst('\t'), wxT("disk\r\nfull\r\n"));

    // Escape: clear and stop the log; the clear empties the store and the list.
    reader.RequestClear();
    reader.RequestStopLog();
    ASSERT_TRUE(sim.WaitForLogActs(2, 10000));
    EXPECT_EQ(sim.LogActValues().back(), "0");
    ASSERT_TRUE(signal.WaitFor([&] { return reader.Store().Size() == 0; }));
    EXPECT_TRUE(reader.TakeRows(rows));

    // Showing again starts it; ending the reader stops it before the thread ends.
    reader.RequestStartLog();
    ASSERT_TRUE(sim.WaitForLogActs(3, 10000));
    reader.Stop();
    EXPECT_EQ(sim.LogActValues(), (std::vector<std::string>{"1", "0", "1", "0"}));
    cfg.CloseDevice(0);
    sim.Stop();
}
