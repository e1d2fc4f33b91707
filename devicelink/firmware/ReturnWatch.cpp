#include "devicelink/firmware/ReturnWatch.h"

#include "devicelink/Stream.h"
#include "devicelink/firmware/FwLog.h"
#include "devicelink/firmware/Timing.h"
#include "platform/Tick.h"

namespace qxfw {

void ReturnWatch::Prepare(qxds_handle* h) {
    kind_ = h->kind.load();
    port_ = devicelink::SerialPortOf(h);
    device_ = h->device_record;
    enabled_ = kind_ == QXDS_KIND_SERIAL ? port_ != 0 : kind_ != QXDS_KIND_NONE;
}

bool ReturnWatch::WaitAndReconnect(qxds_handle* h) const {
    if (!enabled_) return false;
    const uint32_t window = LongWait(kReconnectWindowMs);
    const uint32_t start = platform::GetTickMs();
    for (;;) {
        uint32_t err = 0;
        bool ok = false;
        if (kind_ == QXDS_KIND_SERIAL)
            ok = devicelink::OpenSerial(h, port_, 9600, 8, 0, 0, 0, &err);
        else
            ok = devicelink::OpenUsb(h, &device_, 3, &err, false);
        if (ok) {
            QXFW_LOG(4, "%s=%i", "WaitTick", static_cast<int>(platform::GetTickMs() - start));
            if (kind_ == QXDS_KIND_SERIAL) QXFW_LOG(4, "Open COM%u succ:%u", port_, 1u);
            return true;
        }
        if (err == QXDS_ERR_ALREADY_OPEN) return true;
        if (platform::GetTickMs() - start >= window) {
            QXFW_LOG(2, "%s %s", "wait_and_reconnect", "error");
            return false;
        }
        platform::SleepMs(50);
    }
}

}  // namespace qxfw
