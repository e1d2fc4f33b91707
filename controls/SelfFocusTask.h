#pragma once
// The reader focuses itself: "FOCAUT1" starts it, "FOCQAT*" is polled until the
// device reports 0 (or 60 seconds have passed), then "FOCPOS*" is read back into
// the page's FOCPOS item and, when a configuration of the library is shown, into
// that configuration. Runs on the worker of a wait dialog; the item is updated on
// the user-interface thread.
#include <cstdint>
#include <functional>

class CCmdNameXmlInfo;
class CSaveCfg;
class wxWindow;

struct SelfFocusEnvironment {
    std::function<uint32_t()> tickMs;          // the clock of the 60-second limit
    std::function<void(uint32_t)> sleepMs;     // the wait between polls of a local device
    // Networked devices (and those on interface 8) show images while they focus:
    // one live image in place of each wait, one current image at the end.
    std::function<void()> captureLiveImage;
    std::function<void()> captureSingleImage;
    // Runs the work on the user-interface thread and returns when it is done.
    std::function<void(std::function<void()>)> runOnUiThread;
};

// The platform clock and sleep, the image source installed for the program, and
// the user-interface thread through wx.
SelfFocusEnvironment DefaultSelfFocusEnvironment();
// The live-image panel's captures (the program connects them to its image panel).
void SetSelfFocusImageSource(std::function<void()> captureLive, std::function<void()> captureSingle);

constexpr uint32_t kSelfFocusLimitMs = 60001;
constexpr uint32_t kSelfFocusPollMs = 25;
constexpr int32_t kSelfFocusPositionTimeoutMs = 4000;

// True when the device answered the final position query; false when any query
// got no reply.
bool SelfFocusTask(CCmdNameXmlInfo* item, const SelfFocusEnvironment& environment);
bool SelfFocusTask(CCmdNameXmlInfo* item);
// Runs SelfFocusTask in a modal wait dialog over `parent`; nothing without an item.
void RunSelfFocus(wxWindow* parent, CCmdNameXmlInfo* item);
