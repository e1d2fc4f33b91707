#include "devicelink/firmware/DownloadSettings.h"

#include "devicelink/Settings.h"

#include <algorithm>

namespace qxfw {

int ReadSetting(const char* key, int defaultValue) { return devicelink::ReadLibrarySetting(key, defaultValue); }

DownloadSettings ReadDownloadSettings() {
    DownloadSettings s;
    s.send_interval_ms = ReadSetting("FUSendInterval", -1);
    // Negative values read as unsigned are huge, so they are limited like any other.
    const uint32_t extra = static_cast<uint32_t>(ReadSetting("ExtraFlashSeconds", 0));
    s.extra_flash_ms = std::min<uint32_t>(extra, 180) * 1000;
    s.extra_baud = static_cast<uint32_t>(ReadSetting("ExtraBaudRate", 115200));
    return s;
}

uint32_t ReadFrameSize(bool* fromDefault) {
    const int value = ReadSetting("FrameSize", 0);
    *fromDefault = value == 0;
    if (value == 0) return 512;
    return static_cast<uint32_t>(std::clamp(value, 32, 4091));
}

}  // namespace qxfw
