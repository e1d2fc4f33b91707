// Port and USB device enumeration over a made-up device tree.
#include <gtest/gtest.h>

#include "devicelink/DeviceSource.h"
#include "devicelink/Enumerate.h"
#include "devicelink/OpenPaths.h"
#include "platform/HidDevice.h"
#include "support/DeviceLinkFixture.h"

using namespace devicelink;
using dltest::U16;

namespace {

class FakeTree : public IDeviceSource {
public:
    std::vector<SerialSourceEntry> serial;
    std::vector<UsbInterfaceEntry> interfaces;
    std::vector<SerialSourceEntry> SerialPorts() override { return serial; }
    std::vector<UsbInterfaceEntry> Interfaces(InterfaceClass cls) override {
        std::vector<UsbInterfaceEntry> out;
        for (const auto& i : interfaces)
            if (i.cls == cls) out.push_back(i);
        return out;
    }
};

class Enumeration : public ::testing::Test {
protected:
    void SetUp() override { SetDeviceSource(&tree_); }
    void TearDown() override { SetDeviceSource(nullptr); }
    void AddHid(uint16_t vid, uint16_t pid, int mi, const std::string& serial = "SN0001") {
        tree_.interfaces.push_back(
            {InterfaceClass::Hid, platform::BuildInterfacePath("hid", vid, pid, mi, serial, platform::kHidInterfaceClass)});
    }
    void AddMaker(uint16_t vid, uint16_t pid, int mi) {
        tree_.interfaces.push_back(
            {InterfaceClass::MakerUsb, platform::BuildInterfacePath("usb", vid, pid, mi, "SN0002", kMakerInterfaceClass)});
    }
    std::vector<std::pair<std::string, int>> Usb(uint32_t capacity = 256) {
        std::vector<qxds_usb_device> d(capacity);
        uint32_t n = qxds_enum_usb_device(d.data(), capacity);
        return Rows(d, n);
    }
    static std::vector<std::pair<std::string, int>> Rows(const std::vector<qxds_usb_device>& d, uint32_t n) {
        std::vector<std::pair<std::string, int>> rows;
        for (uint32_t i = 0; i < n; ++i) rows.emplace_back(Narrow(PathOf(d[i].path, 254)), d[i].kind);
        return rows;
    }
    FakeTree tree_;
};

std::vector<std::pair<int, int>> PortsOf(const qxds_serial_port* p, uint32_t n) {
    std::vector<std::pair<int, int>> out;
    for (uint32_t i = 0; i < n; ++i) out.emplace_back(p[i].port, p[i].kind);
    return out;
}

}  // namespace

TEST_F(Enumeration, SerialPortsAreSortedOnceAndClassified) {
    tree_.serial = {
        {"ttyACM0", "COM10", "cdc_acm", "usb", "", ""},
        {"ttyS1", "COM2", "serial8250", "platform", "", ""},
        {"ttyS9", "COM2", "serial8250", "platform", "", ""},  // the same number again
        {"COM3X", "COM3x", "pty", "", "", ""},
        {"COM0", "COM0", "pty", "", "", ""},
        {"LPT1", "LPT1", "", "", "", ""},
        {"COM7", "com7", "pty", "", "", ""},
        {"ttyUSB0", "COM33", "ftdi_sio", "usb-serial", "", ""},
        {"rfcomm0", "COM40", "", "", "", ""},
    };
    qxds_serial_port ports[16] = {};
    uint32_t n = qxds_enum_serial_ports(ports, 16);
    EXPECT_EQ(PortsOf(ports, n), (std::vector<std::pair<int, int>>{
                                     {2, QXDS_PORT_ONBOARD},
                                     {7, QXDS_PORT_NULL_MODEM},
                                     {10, QXDS_PORT_USB_SERIAL},
                                     {33, QXDS_PORT_USB_SERIAL},
                                     {40, QXDS_PORT_PLAIN}}));
    EXPECT_EQ(ports[0].baud, 0u);
    EXPECT_EQ(ports[0].byte_size, 0u);

    // Capacity 2: the first two valid entries in the tree's order, sorted.
    qxds_serial_port two[2] = {};
    n = qxds_enum_serial_ports(two, 2);
    EXPECT_EQ(PortsOf(two, n), (std::vector<std::pair<int, int>>{{2, QXDS_PORT_ONBOARD}, {10, QXDS_PORT_USB_SERIAL}}));
    EXPECT_EQ(qxds_enum_serial_ports(nullptr, 4), 0u);
    EXPECT_EQ(qxds_enum_serial_ports(two, 0), 0u);
}

TEST_F(Enumeration, UsbDevicesByTheMakerTable) {
    const uint16_t vid = QXDS_MAKER_VID_FOR_TESTS;
    AddHid(vid, 0x1A22, 1);       // point-of-sale interface: kind 3
    AddHid(vid, 0x1A22, 0);       // the same device's interface 0: not listed
    AddHid(vid, 0x1A10, -1);      // HID: kind 2
    AddHid(vid, 0x1A02, -1);      // kind 6 is not one of the default kinds
    AddHid(0x1234, 0x1A10, -1);   // another vendor
    AddMaker(vid, 0x0101, -1);    // the maker's driver interface: kind 1
    tree_.interfaces.push_back({InterfaceClass::Hid, "\\\\?\\hid#vid_f0f0&pid_1a10#short"});  // under 64 characters
    tree_.interfaces.push_back({InterfaceClass::Hid, "\\\\?\\hid#vid_f0f0&pxd_1a10#SN0001#" + std::string(platform::kHidInterfaceClass)});

    auto rows = Usb();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].second, 1);  // the driver-interface pass comes first
    EXPECT_NE(rows[1].first.find("pid_1a22&mi_01"), std::string::npos);
    EXPECT_EQ(rows[1].second, 3);
    EXPECT_NE(rows[2].first.find("pid_1a10#"), std::string::npos);
    EXPECT_EQ(rows[2].second, 2);

    // Capacity ends the search.
    EXPECT_EQ(Usb(2).size(), 2u);

    // A device some process holds open is left out, whatever its kind.
    ASSERT_TRUE(RecordOpenPath(Widen(rows[1].first)));
    auto held = Usb();
    RemoveOpenPath(Widen(rows[1].first));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1].second, 2);
}

TEST_F(Enumeration, ExtendedMasksAndExtraTable) {
    const uint16_t vid = QXDS_MAKER_VID_FOR_TESTS;
    AddHid(vid, 0x1A22, 1);
    AddHid(vid, 0x1A10, -1);
    AddMaker(vid, 0x0102, -1);    // kind 6, admitted by the driver-interface pass only
    AddHid(0x2345, 0x0042, -1);   // another vendor's device, only in the extra table
    std::vector<qxds_usb_device> d(16);

    // An extra table pointer with 0 rows behaves like the plain enumeration.
    qxds_vidpid_entry extra[] = {{0x2345, 0xFFFF, 0x0040, 2, 0, 0x0045, 0, 0}};
    uint32_t n = qxds_enum_usb_device_ex(d.data(), 16, 0x0E, 0x0E, 0x02, extra, 0, 0x0E);
    EXPECT_EQ(Rows(d, n), Usb());

    // With its row the other vendor's device is listed (product id in 0x40..0x45).
    n = qxds_enum_usb_device_ex(d.data(), 16, 0x0E, 0x0E, 0x02, extra, 1, 0x0E);
    auto rows = Rows(d, n);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[2].first.find("vid_2345&pid_0042"), std::string::npos);

    // Kinds chosen by the caller: only kind 6 from the maker's table.
    n = qxds_enum_usb_device_ex(d.data(), 16, 1u << 6, 0, 0, nullptr, 0, 0);
    rows = Rows(d, n);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].second, 6);
}

TEST_F(Enumeration, UsbSerialPathOfAPort) {
    tree_.serial = {
        {"ttyACM0", "COM65", "cdc_acm", "usb", "USB\\VID_F0F0&PID_1306\\SN9",
         platform::BuildInterfacePath("usb", 0xF0F0, 0x1306, -1, "SN9", kUsbDeviceClass)},
        {"ttyS0", "COM1", "serial8250", "platform", "ROOT\\PORTS\\_dev_ttyS0", ""},
    };
    char16_t path[262] = {};
    ASSERT_EQ(qxds_get_usbser_path(65, path), 1);
    EXPECT_EQ(Narrow(PathOf(path, 262)), tree_.serial[0].usbDevicePath);
    EXPECT_EQ(qxds_get_usbser_path(1, path), 0);
    EXPECT_EQ(qxds_get_usbser_path(0, path), 0);
}
