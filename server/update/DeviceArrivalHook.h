#pragma once
// A window that must see every device arrival while it exists (the batch device
// update) sets this hook; the main window then hands it each arrival instead of
// handling it itself, and ignores removals. Set, cleared and called on the
// user-interface thread.
#include "batch/BatchNotice.h"

#include <functional>

using DeviceArrivalHook = std::function<void(const DeviceNotice&)>;

// An empty hook clears it.
void SetDeviceArrivalHook(DeviceArrivalHook hook);
bool HasDeviceArrivalHook();
// Hands the notice to the hook; false when none is set.
bool CallDeviceArrivalHook(const DeviceNotice& notice);
