/*
 * Keeps one process-wide arrival hook behind a mutex.
 */
#include "server/update/DeviceArrivalHook.h"

#include <mutex>

namespace {

std::mutex g_lock;
DeviceArrivalHook g_hook;

}  // namespace

void SetDeviceArrivalHook(DeviceArrivalHook hook) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_hook = std::move(hook);
}

bool HasDeviceArrivalHook() {
    std::lock_guard<std::mutex> lock(g_lock);
    return bool(g_hook);
}

bool CallDeviceArrivalHook(const DeviceNotice& notice) {
    // The hook runs on a copy, after the mutex is released, so it may set or clear the hook itself
    // without locking the mutex twice.
    DeviceArrivalHook hook;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        hook = g_hook;
    }
    if (!hook) return false;
    hook(notice);
    return true;
}
