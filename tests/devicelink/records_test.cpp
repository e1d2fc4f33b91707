// The records keep the layouts callers and the other processes rely on.
#include <gtest/gtest.h>

#include <cstddef>

#include "devicelink/include/QxDataStream.h"

// Compares the record sizes reported through a function with C linkage with those this C++ source
// sees; the numbers 0 to 3 must name the same records on both sides.
extern "C" size_t qxds_c_record_size(int which);

TEST(Records, CProgramsSeeTheSameSizes) {
    EXPECT_EQ(qxds_c_record_size(0), sizeof(qxds_com_settings));
    EXPECT_EQ(qxds_c_record_size(1), sizeof(qxds_serial_port));
    EXPECT_EQ(qxds_c_record_size(2), sizeof(qxds_usb_device));
    EXPECT_EQ(qxds_c_record_size(3), sizeof(qxds_vidpid_entry));
}

// Equal sizes would not reveal two swapped fields, so the offsets of selected fields are pinned as
// well.
TEST(Records, FieldOffsetsAreFixed) {
    EXPECT_EQ(offsetof(qxds_com_settings, baud), 4u);
    EXPECT_EQ(offsetof(qxds_com_settings, flow), 11u);
    EXPECT_EQ(offsetof(qxds_serial_port, kind), 2u);
    EXPECT_EQ(offsetof(qxds_serial_port, status), 3u);
    EXPECT_EQ(offsetof(qxds_usb_device, kind), 508u);
    EXPECT_EQ(offsetof(qxds_vidpid_entry, pid_max), 8u);
    EXPECT_EQ(offsetof(qxds_vidpid_entry, has_interface), 11u);
}
