#include "connection/DeviceRecord.h"

#include <cstring>

DeviceRecord::DeviceRecord() {
    std::memset(&usbEntry, 0, sizeof usbEntry);
    std::memset(&serialSettings, 0, sizeof serialSettings);
    std::memset(&netInfo, 0, sizeof netInfo);
}
