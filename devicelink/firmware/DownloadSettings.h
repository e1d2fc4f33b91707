#pragma once
// The download's keys of section "main" of the library settings file.
#include <cstdint>

namespace qxfw {

int ReadSetting(const char* key, int defaultValue);

struct DownloadSettings {
    int send_interval_ms = -1;       // "FUSendInterval": 0 to 200 pauses before every frame
    uint32_t extra_flash_ms = 0;     // "ExtraFlashSeconds", at most 180 s
    uint32_t extra_baud = 115200;    // "ExtraBaudRate"
};
DownloadSettings ReadDownloadSettings();
// "FrameSize": 0 gives 512 (and *fromDefault), other values are clamped to 32..4091.
uint32_t ReadFrameSize(bool* fromDefault);

}  // namespace qxfw
