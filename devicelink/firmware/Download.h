#pragma once
// The download run: brings the device into its loader, sets the parameters, lets
// the loader erase, streams each image in data frames and waits until the loader
// reports it programmed. The caller polls the status/progress record meanwhile.
#include "devicelink/include/QxDataStream.h"

#include <cstdint>

namespace qxfw {

// One image to download (not owned).
struct qxds_section_info {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t type = 0;         // 1 boot, 2 kernel, 3 flash data or expansion block, 4 application
    uint32_t extra = 0;        // sent in "!FileType", selects the long completion wait
    uint32_t switch_mode = 0;  // 0 by the single-run flag, 1 "~upDate~" at once, 2 "~upGrade~" only
    char prefix[32] = {};
};

uint32_t RunDownload(qxds_handle* h, const qxds_section_info* images, uint32_t countA, qxds_update_status* status,
                     qxds_update_progress* progress, uint8_t singleRun, const qxds_update_options* options,
                     uint32_t countB);
uint32_t RunExtendedDownload(qxds_handle* h, const qxds_section_info* images, uint32_t countA,
                             uint32_t groupBMode, qxds_update_status* status, qxds_update_progress* progress,
                             uint8_t singleRun, const qxds_update_options* options, uint32_t countB);

struct ProgressTimer {
    uint32_t start = 0;
    uint32_t now = 0;
    uint32_t total = 1;  // ms
};
// Elapsed share of the timer in percent; false when it has reached 100.
bool ProgressPercent(ProgressTimer& timer, uint32_t* percent);
void ClearUpdateStatus(qxds_update_status* status);

}  // namespace qxfw
