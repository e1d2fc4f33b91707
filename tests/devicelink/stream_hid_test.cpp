// HID and HID point-of-sale streams over the report socket test backend.
#include <gtest/gtest.h>

#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

#include "devicelink/OpenPaths.h"
#include "devicelink/Stream.h"
#include "platform/HidDevice.h"
#include "platform/SharedTable.h"
#include "platform/Tick.h"
#include "support/DeviceLinkFixture.h"
#include "support/TableHolder.h"

using namespace dltest;

namespace {

using Report = std::vector<uint8_t>;

// Runs HID streams against a simulated device: a socket pair carries the reports, and a callback
// records feature reports and decides whether they are accepted. SetUp registers the device under
// a built interface path and creates the handle, and the tests then open that path as plain HID or
// as point of sale. They play the device's part with SendReport and NextReport and watch the
// result through the exported calls. The later tests follow the path in the table of open paths,
// which other processes share, so an entry left behind would affect later tests.
class HidStream : public DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        path_ = platform::BuildInterfacePath("hid", 0xF0F0, 0x1A22, 1, "SN0001", platform::kHidInterfaceClass);
        Plug(path_);
        h_ = qxds_create();
    }
    void TearDown() override {
        // The handle goes first: destroying an open point-of-sale stream still sends a disable
        // report through the callback, which uses this fixture's members.
        qxds_destory(h_);
        platform::UnregisterTestHidDevice(path_);
        if (device_ >= 0) close(device_);
        DeviceLinkTest::TearDown();
    }
    void Plug(const std::string& path) {
        int sv[2];
        // SOCK_SEQPACKET keeps message boundaries, so one recv returns exactly one report; a
        // stream socket could join or split them.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sv), 0);
        platform::RegisterTestHidDevice(path, sv[0], [this](const uint8_t* r, size_t n) {
            std::lock_guard<std::mutex> lock(featureLock_);
            features_.emplace_back(r, r + n);
            return acceptEnable_;
        });
        close(sv[0]);
        device_ = sv[1];
    }
    Report NextReport(uint32_t timeoutMs = 2000) {
        // The timeout is split into seconds and microseconds: 2000 ms becomes 2 s and 0 us, 100 ms
        // becomes 0 s and 100000 us.
        struct timeval tv {static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
        setsockopt(device_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        Report r(256);
        ssize_t n = recv(device_, r.data(), r.size(), 0);
        // A timeout or an error gives an empty report, which is how a test sees that nothing was
        // sent.
        r.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return r;
    }
    // Builds a 64-byte input report: id, length byte, then data from byte 2 and zeros to the end.
    // The length is passed apart from the data so that a test can send one that does not match.
    // Data must be at most 62 bytes, or the copy would run past the report.
    void SendReport(uint8_t id, uint8_t length, const std::string& data) {
        Report r(64, 0);
        r[0] = id;
        r[1] = length;
        std::copy(data.begin(), data.end(), r.begin() + 2);
        ASSERT_EQ(send(device_, r.data(), r.size(), 0), 64);
    }
    bool WaitClosed() {
        uint64_t end = platform::GetTickMs64() + 3000;
        while (qxds_is_open(h_) && platform::GetTickMs64() < end) platform::SleepMs(5);
        return qxds_is_open(h_) == 0;
    }
    // Returns a copy made under the lock, because the callback may add to the list from another
    // thread.
    std::vector<Report> Features() {
        std::lock_guard<std::mutex> lock(featureLock_);
        return features_;
    }

    std::string path_;
    int device_ = -1;
    qxds_handle* h_ = nullptr;
    std::mutex featureLock_;
    std::vector<Report> features_;
    bool acceptEnable_ = true;
};

}  // namespace

TEST_F(HidStream, WriteIsCutIntoOutputReports) {
    qxds_usb_device d = UsbRecord(path_, QXDS_KIND_HID);
    uint32_t err = 99;
    ASSERT_EQ(qxds_open_usb(h_, &d, 3, &err), 1) << err;
    EXPECT_EQ(h_->inter_byte_ms.load(), 20u);

    // One byte more than a report carries: 57 bytes need one report of 56 and another of 1.
    std::string data(57, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('A' + i % 26);
    ASSERT_EQ(qxds_write(h_, data.data(), 57), 1);
    Report first = NextReport(), second = NextReport();
    ASSERT_EQ(first.size(), 64u);
    ASSERT_EQ(second.size(), 64u);
    EXPECT_EQ(first[0], 4);
    EXPECT_EQ(first[1], 56);
    EXPECT_EQ(std::string(first.begin() + 2, first.begin() + 58), data.substr(0, 56));
    // The last byte tells whether more follows: 1 in the first report, 0 in the final one.
    EXPECT_EQ(first[63], 1);
    EXPECT_EQ(second[0], 4);
    EXPECT_EQ(second[1], 1);
    EXPECT_EQ(second[2], data[56]);
    // Bytes 3 to 62, 60 in all, must be zero, so nothing of the first report's data is left in the
    // second.
    EXPECT_EQ(Report(second.begin() + 3, second.end() - 1), Report(60, 0));
    EXPECT_EQ(second[63], 0);

    // Zero bytes succeed without a report.
    EXPECT_EQ(qxds_write(h_, "", 0), 1);
    EXPECT_TRUE(NextReport(100).empty());
}

TEST_F(HidStream, InputReportsAreUnpacked) {
    qxds_usb_device d = UsbRecord(path_, QXDS_KIND_HID);
    ASSERT_EQ(qxds_open_usb(h_, &d, 3, nullptr), 1);
    SendReport(2, 5, "hello");
    // An empty report between two others must add nothing to the data and must not end the stream.
    SendReport(2, 0, "");
    SendReport(2, 3, ";\x03z");
    char buffer[64];
    uint32_t err = 99;
    uint32_t n = qxds_read_until(h_, buffer, sizeof buffer, 2000, 200, ";\x03", 2, &err);
    // Only the 7 characters up to the end of the terminator are compared; whether the z behind it
    // was also returned is left open.
    EXPECT_EQ(std::string(buffer, n).substr(0, 7), "hello;\x03");
    EXPECT_EQ(err, 0u);
}

TEST_F(HidStream, MalformedInputReportClosesTheDevice) {
    // An input report must have id 2, and its length must fit: 64 bytes less the two in front
    // leave 62, so 63 is one too many.
    struct Case { const char* what; uint8_t id, length; } cases[] = {
        {"report id 1", 1, 4},
        {"length byte 63", 2, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qxds_usb_device d = UsbRecord(path_, QXDS_KIND_HID);
        ASSERT_EQ(qxds_open_usb(h_, &d, 3, nullptr), 1);
        SendReport(2, 2, "ok");
        SendReport(c.id, c.length, "bad!");
        EXPECT_TRUE(WaitClosed());
        char buffer[16];
        uint32_t err = 99;
        // Data received before the bad report is still delivered. The same read returns both the
        // two bytes and error 3, so a caller must not drop the data on seeing an error.
        EXPECT_EQ(std::string(buffer, qxds_read(h_, buffer, sizeof buffer, 500, &err)), "ok");
        EXPECT_EQ(err, 3u);
        qxds_close(h_);
    }
}

TEST_F(HidStream, PointOfSaleEnableAndDisable) {
    qxds_usb_device d = UsbRecord(path_, QXDS_KIND_HID_POS);
    ASSERT_EQ(qxds_open_usb(h_, &d, 3, nullptr), 1);
    ASSERT_EQ(Features().size(), 1u);
    EXPECT_EQ(Features()[0], (Report{0xFE, 0x01}));
    qxds_close(h_);
    ASSERT_EQ(Features().size(), 2u);
    EXPECT_EQ(Features()[1], (Report{0xFE, 0x00}));

    // Destroying an open handle sends the disable report before the object goes.
    ASSERT_EQ(qxds_open_usb(h_, &d, 3, nullptr), 1);
    qxds_destory(h_);
    // Cleared so that TearDown does not destroy the same handle a second time.
    h_ = nullptr;
    // Two reports come from the first open and close, and two from this open and the destroy.
    ASSERT_EQ(Features().size(), 4u);
    EXPECT_EQ(Features()[3], (Report{0xFE, 0x00}));
}

TEST_F(HidStream, RefusedEnableGivesSevenAndLeavesNoTrace) {
    // Must be set before the open, which sends the enable report and fails with 7 when it is
    // refused.
    acceptEnable_ = false;
    qxds_usb_device d = UsbRecord(path_, QXDS_KIND_HID_POS);
    uint32_t err = 99;
    EXPECT_EQ(qxds_open_usb(h_, &d, 3, &err), 0);
    EXPECT_EQ(err, 7u);
    EXPECT_EQ(qxds_is_open(h_), 0);
    EXPECT_FALSE(devicelink::IsPathOpen(U16(path_)));
}

TEST_F(HidStream, OpenPathIsHeldInTheTableUntilClose) {
    qxds_usb_device d = UsbRecord(path_, QXDS_KIND_HID);
    ASSERT_EQ(qxds_open_usb(h_, &d, 3, nullptr), 1);
    EXPECT_TRUE(devicelink::IsPathOpen(U16(path_)));
    // Letter case matters.
    std::string upper = path_;
    for (auto& c : upper) c = static_cast<char>(toupper(c));
    EXPECT_FALSE(devicelink::IsPathOpen(U16(upper)));

    // A refused second open (4) leaves the table as it was.
    uint32_t err = 99;
    EXPECT_EQ(qxds_open_usb(h_, &d, 3, &err), 0);
    EXPECT_EQ(err, 4u);
    EXPECT_TRUE(devicelink::IsPathOpen(U16(path_)));
    qxds_close(h_);
    EXPECT_FALSE(devicelink::IsPathOpen(U16(path_)));

    // A device that is not there: 2, nothing recorded.
    qxds_usb_device missing = UsbRecord(path_ + "x", QXDS_KIND_HID);
    EXPECT_EQ(qxds_open_usb(h_, &missing, 3, &err), 0);
    EXPECT_EQ(err, 2u);
    EXPECT_FALSE(devicelink::IsPathOpen(U16(path_ + "x")));
    EXPECT_EQ(qxds_open_usb(h_, nullptr, 3, &err), 0);
    EXPECT_EQ(err, 8u);
}

TEST_F(HidStream, CloseThatMeetsAHeldTableFreesTheSlotAtTheNextOperation) {
    // Another process holds the table past the wait while this one closes the
    // device: the slot stays until this process's next table operation frees it.
    qxds_usb_device d = UsbRecord(path_, QXDS_KIND_HID);
    ASSERT_EQ(qxds_open_usb(h_, &d, 3, nullptr), 1);
    ASSERT_TRUE(devicelink::IsPathOpen(U16(path_)));
    TableHolder holder;
    ASSERT_TRUE(holder.Hold(U16(path_)));
    qxds_close(h_);  // waits for the table in vain
    ASSERT_TRUE(holder.LetGo());

    // Any operation of this process, here the look-up of another device.
    EXPECT_FALSE(devicelink::IsPathOpen(U16(path_ + "-other")));
    // Asked in the other process as well, so the slot itself has to be free and not just hidden
    // from this process.
    EXPECT_FALSE(holder.Finds()) << "the other process still finds the closed device";
    EXPECT_FALSE(devicelink::IsPathOpen(U16(path_)));

    // Opened again, it is recorded and freed as before.
    ASSERT_EQ(qxds_open_usb(h_, &d, 3, nullptr), 1);
    EXPECT_TRUE(devicelink::IsPathOpen(U16(path_)));
    qxds_close(h_);
    EXPECT_FALSE(devicelink::IsPathOpen(U16(path_)));
}

TEST_F(HidStream, FullTableReportsFailureAndTheOpenGoesOn) {
    // Each record must succeed, so this relies on the table being empty at the start; an entry
    // left by an earlier test would make the last filler fail.
    for (int i = 0; i < platform::kSharedTableSlots; ++i)
        ASSERT_TRUE(devicelink::RecordOpenPath(U16("\\\\?\\hid#filler" + std::to_string(i))));
    EXPECT_FALSE(devicelink::RecordOpenPath(U16("\\\\?\\hid#eleventh")));

    qxds_usb_device d = UsbRecord(path_, QXDS_KIND_HID);
    ASSERT_EQ(qxds_open_usb(h_, &d, 3, nullptr), 1);
    // A full table does not stop the open: the device works, but a look-up does not find its path.
    EXPECT_FALSE(devicelink::IsPathOpen(U16(path_)));
    qxds_close(h_);
    for (int i = 0; i < platform::kSharedTableSlots; ++i) {
        // Closing a device that was never recorded must not free a slot belonging to another path,
        // so each filler has to be there still. They are then removed to give the slots back to
        // later tests.
        EXPECT_TRUE(devicelink::IsPathOpen(U16("\\\\?\\hid#filler" + std::to_string(i))));
        devicelink::RemoveOpenPath(U16("\\\\?\\hid#filler" + std::to_string(i)));
    }
}
