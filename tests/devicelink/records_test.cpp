// The records keep the layouts callers and the other processes rely on.
#include <gtest/gtest.h>

#include <cstddef>

#include "devicelink/include/QxDataStream.h"

TEST(Records, FieldOffsetsAreFixed) {
    EXPECT_EQ(offsetof(qxds_com_settings, baud), 4u);
    EXPECT_EQ(offsetof(qxds_com_settings, flow), 11u);
    EXPECT_EQ(offsetof(qxds_serial_port, kind), 2u);
    EXPECT_EQ(offsetof(qxds_serial_port, status), 3u);
    EXPECT_EQ(offsetof(qxds_usb_device, kind), 508u);
    EXPECT_EQ(offsetof(qxds_vidpid_entry, pid_max), 8u);
    EXPECT_EQ(offsetof(qxds_vidpid_entry, has_interface), 11u);
}
