// The batch pages' rules without devices: records from arrival notices, the
// notices made from device nodes, the pool size, the seen devices across a tick
// wrap, the row slots, and the reading of a settings file.
#include "BatchFixture.h"
#include "batch/BatchWriteModels.h"
#include "shell/ToolSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

using batchtest::BatchDevices;

namespace {

std::u16string PathOf(const DeviceRecord& r) { return std::u16string(r.usbEntry.path); }

std::u16string U16(const wchar_t* text) {
    std::u16string out;
    for (; *text; ++text) out.push_back(static_cast<char16_t>(*text));
    return out;
}

}  // namespace

TEST(BatchNotice, PortNoticesGiveSerialRecordsAt9600_8N1) {
    struct Case {
        const wchar_t* name;
        int answer;
        uint16_t port;
    } cases[] = {{L"COM12", 1, 12}, {L"COM3x", 1, 3}, {L"COM0", 0, 0}, {L"COM", 0, 0}, {L"COM70000", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name));
        DeviceRecord r;
        EXPECT_EQ(FillSerialDeviceRecord({kNoticePort, c.name}, r), c.answer);
        EXPECT_EQ(r.serialSettings.port, c.port);
        if (c.answer) {
            EXPECT_EQ(r.connectionType, kConnectionSerial);
            EXPECT_EQ(r.serialSettings.baud, 9600u);
            EXPECT_EQ(r.serialSettings.byte_size, 8);
            EXPECT_EQ(r.serialSettings.stop_bits, 0);
            EXPECT_EQ(r.serialSettings.parity, 0);
        } else {
            EXPECT_EQ(r.connectionType, kConnectionUsb);  // unchanged
        }
    }
}

TEST(BatchNotice, InterfaceNoticesGiveUsbRecordsOfTheirKind) {
    struct Case {
        const wchar_t* path;
        int kind;
    } cases[] = {
        {L"\\\\?\\HID#VID_1EAB&PID_5622#7&1A2B#{4D1E55B2-F16F-11CF-88CB-001111000030}", 3},
        {L"\\\\?\\HID#VID_1EAB&PID_5621#7&1A2B#{4D1E55B2-F16F-11CF-88CB-001111000030}", 2},
        {L"\\\\?\\hid#vid_1eab&pid_5622#7&1a2b", 3},  // the rule reads capitals only: no "HID#"
        {L"\\\\?\\USB#VID_1EAB&PID_5621#SN1#{A5DCBF10-6530-11D2-901F-00C04FB951ED}", 3},
        {L"\\\\?\\HID#VID_1EAB", 2},
        {L"\\\\?\\HID#VID_1EAB&PID_56", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.path));
        DeviceRecord r;
        r.connectionType = kConnectionSerial;
        EXPECT_EQ(FillUsbDeviceRecord({kNoticeInterface, c.path}, r), 1);
        EXPECT_EQ(r.connectionType, kConnectionUsb);
        EXPECT_EQ(r.usbEntry.kind, c.kind);
        EXPECT_EQ(PathOf(r), U16(c.path));
    }
}

TEST(BatchNotice, DeviceNodesBecomeNoticesThroughThePortTableAndTheHidList) {
    std::vector<platform::PortEntry> ports(2);
    ports[0].number = 12;
    ports[0].path = "/dev/pts/7";
    ports[1].number = 33;
    ports[1].path = "/dev/ttyUSB0";
    std::vector<platform::HidrawInfo> hids(1);
    hids[0].node = "/dev/hidraw2";
    hids[0].interfacePath = "\\\\?\\hid#vid_1eab&pid_5622#sn9#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    struct Case {
        const char* node;
        bool made;
        int type;
        const wchar_t* name;
    } cases[] = {
        {"/dev/pts/7", true, kNoticePort, L"COM12"},
        {"/dev/ttyUSB0", true, kNoticePort, L"COM33"},
        {"/dev/hidraw2", true, kNoticeInterface,
         L"\\\\?\\HID#VID_1EAB&PID_5622#SN9#{4D1E55B2-F16F-11CF-88CB-001111000030}"},
        {"/dev/sda", false, 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        DeviceNotice notice;
        EXPECT_EQ(MakeDeviceNotice(c.node, ports, hids, notice), c.made);
        EXPECT_EQ(notice.deviceType, c.type);
        EXPECT_EQ(notice.name, wxString(c.name));
    }
    // The hidraw notice's record is a HID record of the "22" kind.
    DeviceNotice notice;
    ASSERT_TRUE(MakeDeviceNotice("/dev/hidraw2", ports, hids, notice));
    DeviceRecord r;
    FillUsbDeviceRecord(notice, r);
    EXPECT_EQ(r.usbEntry.kind, 3);
}

TEST(BatchPool, SizeComesFromTheSettingsOnlyWhenBurnIsOn) {
    struct Case {
        int burn, thread, size;
    } cases[] = {{0, 12, 5}, {1, 12, 12}, {2, 3, 3}, {0, 5, 5}};
    for (const Case& c : cases) {
        ToolSettings s;
        s.burn = c.burn;
        s.threadCount = c.thread;
        EXPECT_EQ(BatchPoolSize(s), c.size) << c.burn << " " << c.thread;
    }
}

TEST(BatchSeenDevices, DebounceUsesUnsignedTickArithmetic) {
    CBatchPageModel page(nullptr);
    page.MarkDeviceSeen(wxT("SN1"), wxT("HS100SN1V1"), 0xFFFFFC00u);
    struct Case {
        const wchar_t* serial;
        const wchar_t* identity;
        uint32_t now;
        int state;
    } cases[] = {
        {L"SN1", L"HS100SN1V1", 0x00000200u, 2},  // 1536 ms later, across the wrap
        {L"SN1", L"HS100SN1V1", 0x000003CFu, 2},  // 1999 ms
        {L"SN1", L"HS100SN1V1", 0x000003D0u, 1},  // 2000 ms
        {L"SN1", L"other", 0x00100000u, 1},       // found by its serial number
        {L"", L"HS100SN1V1", 0x00100000u, 1},     // found by its identity
        {L"SN2", L"HS100SN2V1", 0x00000200u, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page.GetDeviceSeenState(c.serial, c.identity, c.now), c.state) << c.now << " " << c.identity;
    page.ForgetDevice(wxT("SN1"), wxT("HS100SN1V1"));
    EXPECT_EQ(page.GetDeviceSeenState(wxT("SN1"), wxT("HS100SN1V1"), 0x00000200u), 0);
    // Without a serial number only the identity is entered.
    page.MarkDeviceSeen(wxT(""), wxT("ID"), 10);
    EXPECT_EQ(page.GetDeviceSeenState(wxT(""), wxT("nothing"), 5000), 0);
}

TEST(BatchRowSlots, FirstInFirstOutAndMinusOneWhenAllAreTaken) {
    CBatchPageModel page(nullptr);
    page.InitRowSlots();
    std::vector<int> taken;
    for (int i = 0; i < CBatchRows::kRows; ++i) taken.push_back(page.TakeRowSlot());
    for (int i = 0; i < CBatchRows::kRows; ++i) ASSERT_EQ(taken[i], i);
    EXPECT_EQ(page.TakeRowSlot(), -1);
    page.ReleaseRowSlot(-1);
    page.ReleaseRowSlot(5);
    page.ReleaseRowSlot(2);
    page.ReleaseRowSlot(5);  // not in use any more: ignored
    EXPECT_EQ(page.TakeRowSlot(), 5);
    EXPECT_EQ(page.TakeRowSlot(), 2);
    EXPECT_EQ(page.TakeRowSlot(), -1);
    // Row -1 takes no text.
    page.Rows().SetText(-1, 1, wxT("x"));
    page.Rows().SetText(3, 1, wxT("y"));
    EXPECT_EQ(page.Rows().TakeChanged().size(), 1u);
}

TEST_F(BatchDevices, SettingsFilesAreReadByTheirOwnRules) {
    const std::string dir = testenv::MakeTempDir("settings");
    auto file = [&](const std::string& name, const std::string& body) {
        const std::string path = dir + "/" + name;
        platform::WriteFileAtomically(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
        return wxString::FromUTF8(path);
    };
    struct Case {
        const char* name;
        std::string body;
        bool valid;
        const char* deviceType;
        std::map<wxString, wxString> settings;
    } cases[] = {
        {"tambel", "<Tambel DeviceType=\"ZEPH-HS100\"><Command CommandName=\"BEPVOL\" Value=\"2\"/></Tambel>", true,
         "ZEPH-HS100", {{wxT("BEPVOL"), wxT("2")}}},
        {"tamble", "<Tamble DeviceType=\"HS2\"><Command CommandName=\"BEPVOL\" Value=\"0\"/><Other/></Tamble>", true,
         "HS2", {{wxT("BEPVOL"), wxT("0")}}},
        {"wrong root", "<Settings DeviceType=\"X\"><Command CommandName=\"BEPVOL\" Value=\"0\"/></Settings>", false,
         "HS2", {{wxT("BEPVOL"), wxT("0")}}},
        {"no children", "<Tambel DeviceType=\"HS3\"></Tambel>", false, "HS3", {{wxT("BEPVOL"), wxT("0")}}},
        {"duplicates and missing",
         "<Tambel><Command CommandName=\"ILLBRT\" Value=\"10\"/><Command CommandName=\"ILLBRT\" Value=\"90\"/>"
         "<Command Value=\"7\"/><Command CommandName=\"TXA001\"/></Tambel>",
         true, "", {{wxT("ILLBRT"), wxT("10")}, {wxT("TXA001"), wxT("")}}},
        {"a value that adds a command",
         "<Tambel DeviceType=\"HS4\"><Command CommandName=\"TXA001\" Value=\"x;FACDEF\"/></Tambel>", false, "HS4",
         {{wxT("ILLBRT"), wxT("10")}, {wxT("TXA001"), wxT("")}}},
        {"not XML", "<Tambel", false, "HS4", {{wxT("ILLBRT"), wxT("10")}, {wxT("TXA001"), wxT("")}}},
    };
    CDeviceBatchFileCopyModel page(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.LoadSettingsFile(file(std::string(c.name) + ".xml", c.body)), c.valid);
        EXPECT_EQ(page.DeviceType(), wxString::FromUTF8(c.deviceType));
        EXPECT_EQ(page.Settings(), c.settings);
    }
    EXPECT_FALSE(page.LoadSettingsFile(wxString::FromUTF8(dir + "/missing.xml")));
    EXPECT_TRUE(ui_.Messages().empty());
}

namespace {

// A job that waits until the test lets it go, counting how many run at once.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int running = 0, most = 0, deleted = 0;
};

class GatedJob final : public CJob {
public:
    explicit GatedJob(Gate& gate) : m_gate(gate) {}
    ~GatedJob() override {
        std::lock_guard<std::mutex> lock(m_gate.lock);
        ++m_gate.deleted;
    }
    void Run(void*) override {
        std::unique_lock<std::mutex> lock(m_gate.lock);
        m_gate.most = std::max(m_gate.most, ++m_gate.running);
        m_gate.changed.notify_all();
        m_gate.changed.wait(lock, [this] { return m_gate.open; });
        --m_gate.running;
    }

private:
    Gate& m_gate;
};

}  // namespace

TEST(BatchJobQueue, HandingOverNeverWaitsAndEveryJobIsFreedOnceItRan) {
    Gate gate;
    CBatchJobQueue queue(5);
    // 40 jobs while none can end: the pool runs 30, the rest wait in the queue,
    // and no hand-over waits for a worker.
    for (int i = 0; i < 40; ++i) queue.Submit(std::make_unique<GatedJob>(gate), nullptr);
    EXPECT_EQ(queue.Outstanding(), 40u);
    {
        std::unique_lock<std::mutex> lock(gate.lock);
        gate.changed.wait(lock, [&] { return gate.running == CThreadPool::kMaxBusy; });
        gate.open = true;
    }
    gate.changed.notify_all();
    int pumped = 0;
    queue.WaitIdle([&] { ++pumped; });
    EXPECT_EQ(queue.Outstanding(), 0u);
    std::lock_guard<std::mutex> lock(gate.lock);
    EXPECT_EQ(gate.most, CThreadPool::kMaxBusy);
    EXPECT_EQ(gate.deleted, 40);
}
