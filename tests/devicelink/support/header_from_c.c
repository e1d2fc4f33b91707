/* The public header as a C program sees it: it compiles as C and gives the same layouts. */
#include "devicelink/include/QxDataStream.h"

size_t qxds_c_record_size(int which) {
    switch (which) {
        case 0: return sizeof(qxds_com_settings);
        case 1: return sizeof(qxds_serial_port);
        case 2: return sizeof(qxds_usb_device);
        default: return sizeof(qxds_vidpid_entry);
    }
}
