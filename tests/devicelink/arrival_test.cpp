// The arrival watch and the reconnect, fed with made-up arrivals.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devicelink/ArrivalWatch.h"
#include "devicelink/OpenPaths.h"
#include "devicelink/Stream.h"
#include "platform/HidDevice.h"
#include "platform/Tick.h"
#include "support/DeviceLinkFixture.h"
#include "support/PostedArrivals.h"

using namespace devicelink;
using namespace dltest;

namespace {

class Arrival : public DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        arrivals_ = std::make_shared<PostedArrivals>();
        SetArrivalSource(arrivals_);
        h_ = qxds_create();
    }
    void TearDown() override {
        qxds_destory(h_);
        SetArrivalSource(nullptr);
        DeviceLinkTest::TearDown();
    }
    // The COM port interface of port n as the system source names it now.
    std::string ComName(uint32_t port) {
        for (const auto& e : DeviceSource().SerialPorts())
            if (e.data == "COM" + std::to_string(port)) return ComInterfaceName(e);
        return {};
    }
    std::shared_ptr<PostedArrivals> arrivals_;
    qxds_handle* h_ = nullptr;
};

std::string HidPath(uint16_t pid, const std::string& serial = "SN7") {
    return platform::BuildInterfacePath("hid", 0xF0F0, pid, -1, serial, platform::kHidInterfaceClass);
}

}  // namespace

TEST(ArrivalPattern, ReductionAndMatching) {
    EXPECT_EQ(ReducePattern("\\\\?\\usb#vid_f0f0&pid_1302#SN1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}"),
              "\\\\?\\usb#vid_f0f0&pid_1302");
    EXPECT_EQ(ReducePattern("\\\\?\\USB\\VID_F0F0&PID_1302\\SN1"), "\\\\?\\USB#VID_F0F0&PID_1302");

    struct Case { const char* name; const char* pattern; bool match; } cases[] = {
        {"\\\\?\\hid#vid_f0f0&pid_1302#sn#{x}", "\\\\?\\HID#VID_F0F0&PID_1302", true},
        {"\\\\?\\hid#vid_f0f0&pid_1a02#sn#{x}", "\\\\?\\hid#vid_f0f0&pid_1302", true},
        {"\\\\?\\hid#vid_f0f0&pid_1302#sn#{x}", "\\\\?\\hid#vid_f0f0&pid_1A02", true},
        {"\\\\?\\hid#vid_f0f0&pid_1b02#sn#{x}", "\\\\?\\hid#vid_f0f0&pid_1302", false},
        {"\\\\?\\hid#vid_f0f0&pid_1a02#sn#{x}", "\\\\?\\hid#vid_f0f0&pid_1202", false},
        {"\\\\?\\hid#vid_f0f0&pid_1a02&mi_01#sn", "\\\\?\\hid#vid_f0f0&pid_1302&mi_01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match);
    }
}

TEST_F(Arrival, HidDeviceReturningWithTheOtherProductIdIsReopened) {
    // The device is watched as 1302 and comes back as 1A02 under a new path.
    const std::string returned = HidPath(0x1A02);
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sv), 0);
    platform::RegisterTestHidDevice(returned, sv[0], nullptr);
    close(sv[0]);

    qxds_usb_device watched = UsbRecord(HidPath(0x1302), QXDS_KIND_HID);
    ThreadData watch(watched, 2, 0, 0);
    ASSERT_TRUE(watch.Start());
    arrivals_->Post(InterfaceClass::ComPort, ComName(1));  // another class: ignored
    arrivals_->Post(InterfaceClass::Hid, HidPath(0x1B02));  // another device: ignored
    arrivals_->Post(InterfaceClass::Hid, returned);
    ASSERT_TRUE(watch.arrived_event.Wait(3000));
    EXPECT_EQ(Narrow(PathOf(watch.new_device.path, 254)), LowerAscii(returned));
    EXPECT_EQ(watch.new_device.kind, QXDS_KIND_HID);

    ASSERT_TRUE(wait_and_reconnect(h_, &watch, 0, nullptr, 1000));
    EXPECT_EQ(qxds_is_open(h_), 1);
    // Reopened like any USB open: held in the table until the close.
    EXPECT_TRUE(IsPathOpen(PathOf(watch.new_device.path, 254)));
    qxds_close(h_);
    EXPECT_FALSE(IsPathOpen(PathOf(watch.new_device.path, 254)));
    platform::UnregisterTestHidDevice(returned);
    close(sv[1]);
}

TEST_F(Arrival, ChecksOfArrivingNames) {
    qxds_usb_device watched = UsbRecord(HidPath(0x1310), QXDS_KIND_HID);
    {
        ThreadData watch(watched, 2, 0, 0);
        std::string longName = LowerAscii(HidPath(0x1310, std::string(189, 'x')));
        ASSERT_EQ(longName.size(), 254u);
        EXPECT_FALSE(watch.check(longName, InterfaceClass::Hid));
        EXPECT_FALSE(watch.arrived_event.IsSet());
        EXPECT_TRUE(watch.check(LowerAscii(HidPath(0x1310)), InterfaceClass::Hid));
        EXPECT_TRUE(watch.arrived_event.IsSet());
    }
    {
        // A HID device arriving twice: the first arrival sets the event, the second is ignored.
        ThreadData watch(watched, 2, 0, 0);
        ASSERT_TRUE(watch.Start());
        arrivals_->Post(InterfaceClass::Hid, HidPath(0x1310, "FIRST"));
        arrivals_->Post(InterfaceClass::Hid, HidPath(0x1310, "SECOND"));
        ASSERT_TRUE(watch.arrived_event.Wait(3000));
        platform::SleepMs(50);
        EXPECT_NE(Narrow(PathOf(watch.new_device.path, 254)).find("first"), std::string::npos);
    }
    {
        // With the virtual-bus flag, an arriving serial interface matching the pattern is refused.
        qxds_usb_device serial = UsbRecord("\\\\?\\USB#VID_F0F0&PID_1306", 10);
        ThreadData watch(serial, 10, 1, 5);
        EXPECT_FALSE(watch.check("\\\\?\\usb#vid_f0f0&pid_1306#sn#{86e0d1e0-8089-11d0-9ce4-08003e301f73}",
                                 InterfaceClass::ComPort));
        EXPECT_FALSE(watch.arrived_event.IsSet());
    }
}

TEST_F(Arrival, PseudoTerminalComingBackUnderItsNumberIsReopened) {
    auto first = std::make_unique<Pty>();
    MapPort(9, first->SlavePath());
    qxds_com_settings s = ComSettings(9, 115200);
    ASSERT_EQ(qxds_open_com(h_, &s, nullptr), 1);

    qxds_usb_device pattern{};
    uint8_t vbus = 9;
    ASSERT_TRUE(get_port_info_from_reg(&pattern, 9, &vbus));
    EXPECT_EQ(vbus, 0);
    EXPECT_EQ(pattern.kind, 10);
    ThreadData watch(pattern, 10, vbus, 9);
    EXPECT_EQ(watch.m_use_usb, 0);
    ASSERT_TRUE(watch.Start());

    // The device goes away (the stream ends) and comes back as another pty under COM9;
    // another port arriving first changes nothing.
    first.reset();
    uint64_t end = platform::GetTickMs64() + 3000;
    while (qxds_is_open(h_) && platform::GetTickMs64() < end) platform::SleepMs(5);
    ASSERT_EQ(qxds_is_open(h_), 0);
    Pty second, other;
    MapPort(9, second.SlavePath());
    MapPort(6, other.SlavePath());
    arrivals_->Post(InterfaceClass::ComPort, ComName(6));
    platform::SleepMs(50);
    EXPECT_FALSE(watch.arrived_event.IsSet());
    arrivals_->Post(InterfaceClass::ComPort, ComName(9));
    ASSERT_TRUE(watch.arrived_event.Wait(3000));

    ASSERT_TRUE(wait_and_reconnect(h_, &watch, 9, &pattern, 1000));
    EXPECT_EQ(second.Baud(), 9600u);  // reopened at 9600 8N1
    ASSERT_EQ(qxds_write(h_, "hi", 2), 1);
    EXPECT_EQ(second.Read(2, 2000), "hi");
}

TEST_F(Arrival, TimedOutWaitOpensOnlyTheSameDevice) {
    Pty pty;
    MapPort(5, pty.SlavePath());
    qxds_usb_device pattern{};
    ASSERT_TRUE(get_port_info_from_reg(&pattern, 5, nullptr));
    ThreadData watch(pattern, 10, 0, 5);
    ASSERT_TRUE(watch.Start());

    // Returning as COM6 does not set the event.
    Pty elsewhere;
    MapPort(6, elsewhere.SlavePath());
    arrivals_->Post(InterfaceClass::ComPort, ComName(6));
    EXPECT_FALSE(watch.arrived_event.Wait(200));

    // COM5 now names another tty: the timed-out wait does not open it.
    Pty stranger;
    MapPort(5, stranger.SlavePath());
    EXPECT_FALSE(wait_and_reconnect(h_, &watch, 5, &pattern, 100));
    EXPECT_EQ(qxds_is_open(h_), 0);

    // The same tty back under COM5 (it arrived unseen): opened after the wait.
    MapPort(5, pty.SlavePath());
    EXPECT_TRUE(wait_and_reconnect(h_, &watch, 5, &pattern, 100));
    EXPECT_EQ(qxds_is_open(h_), 1);

    // A USB device that never came back is not opened.
    qxds_close(h_);
    ThreadData usbWatch(UsbRecord(HidPath(0x1310), QXDS_KIND_HID), 2, 0, 0);
    ASSERT_TRUE(usbWatch.Start());
    EXPECT_FALSE(wait_and_reconnect(h_, &usbWatch, 0, nullptr, 100));
    EXPECT_EQ(qxds_is_open(h_), 0);
}
